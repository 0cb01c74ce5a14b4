// Where the mail passwords are kept. A keyring answers later, so every call
// reports through a callback (possibly before it returns) and never waits.
#ifndef MIROKATA_BASE_SECRET_STORE_H_
#define MIROKATA_BASE_SECRET_STORE_H_

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirokata {

class Keyring;
struct KeyringKey;
class SettingsFile;

// Accounts: "pop1", "pop2", "pop3", "smtp" and "CalDAV".
inline constexpr std::array<const char*, 5> kSecretAccounts = {
    "pop1", "pop2", "pop3", "smtp", "CalDAV"};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored password; empty when none is stored.
  virtual void Read(const std::string& account,
                    std::function<void(std::optional<std::string>)> done) = 0;
  // Stores (an empty password erases); done(false) when it was not kept.
  virtual void Write(const std::string& account, const std::string& password,
                     std::function<void(bool)> done) = 0;
};

// The settings file's key for an account: pop/popN_password,
// smtp/smtp_password or CalDAV/Password; false for an unknown account.
bool SecretSettingsKey(std::string_view account, std::string* section,
                       std::string* key);

// The stored form without a keyring: every byte XOR one fixed byte, then
// base64, so no byte of the result can be a line break, a blank that a
// reader trims, or bad CP932. Not encryption: it keeps the password from
// being read at a glance; the file itself is 0600.
std::string MaskSecret(std::string_view password);
// Empty when the text is not a masked value.
std::optional<std::string> UnmaskSecret(std::string_view stored);

// Keeps the passwords masked in the settings file. Answers at once.
class SettingsSecretStore : public SecretStore {
 public:
  explicit SettingsSecretStore(SettingsFile& settings) : settings_(settings) {}
  void Read(const std::string& account,
            std::function<void(std::optional<std::string>)> done) override;
  void Write(const std::string& account, const std::string& password,
             std::function<void(bool)> done) override;

 private:
  SettingsFile& settings_;
};

// Keeps the passwords in the user's keyring, found by the settings file's
// path and the account, with none in the settings file. While no keyring
// answers they are kept masked in the settings file as above (0600), and
// a masked value found there moves into the keyring once one answers: it
// is written to the keyring first and erased from the file, all in one
// batch, only after the keyring confirmed it. A masked value in the file
// is therefore always the newest one.
class KeyringSecretStore : public SecretStore {
 public:
  KeyringSecretStore(SettingsFile& settings, Keyring& keyring);
  ~KeyringSecretStore() override;
  KeyringSecretStore(const KeyringSecretStore&) = delete;
  KeyringSecretStore& operator=(const KeyringSecretStore&) = delete;

  void Read(const std::string& account,
            std::function<void(std::optional<std::string>)> done) override;
  void Write(const std::string& account, const std::string& password,
             std::function<void(bool)> done) override;

  // Moves the masked values of the settings file into the keyring; run at
  // start-up. Later moves start by themselves when a keyring that did not
  // answer answers again.
  void MoveFallbackValues();

  // Whether the last keyring call was answered; unknown before the first.
  std::optional<bool> keyring_answered() const;

 private:
  struct AccountState {
    int generation = 0;  // of the latest Write
    int writes_in_flight = 0;
    // Erased while the keyring did not answer: it may still hold a value.
    bool clear_pending = false;
  };
  struct Move;

  KeyringKey KeyOf(const std::string& account) const;
  std::string LabelOf(const std::string& account) const;
  void Answered(bool answered);
  void Probe();
  void WriteFallback(const std::string& account, const std::string& password,
                     std::function<void(bool)> done);
  void FinishMove(const Move& move);

  SettingsFile& settings_;
  Keyring& keyring_;
  SettingsSecretStore fallback_;
  std::optional<bool> answered_;
  bool probing_ = false;
  bool moving_ = false;
  bool move_again_ = false;
  std::map<std::string, AccountState> accounts_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mirokata

#endif  // MIROKATA_BASE_SECRET_STORE_H_
