#include "base/secret_store.h"

#include <QByteArray>
#include <utility>
#include <vector>

#include "base/services.h"
#include "base/settings_file.h"
#include "platform/keyring.h"

namespace mirokata {
namespace {

constexpr unsigned char kMask = 0x5A;

std::string Masked(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    c = static_cast<char>(static_cast<unsigned char>(c) ^ kMask);
  return out;
}

}  // namespace

bool SecretSettingsKey(std::string_view account, std::string* section,
                       std::string* key) {
  if (account == "pop1" || account == "pop2" || account == "pop3") {
    *section = "pop";
    *key = std::string(account) + "_password";
    return true;
  }
  if (account == "smtp") {
    *section = "smtp";
    *key = "smtp_password";
    return true;
  }
  if (account == "CalDAV") {
    *section = "CalDAV";
    *key = "Password";
    return true;
  }
  return false;
}

std::string MaskSecret(std::string_view password) {
  const std::string masked = Masked(password);
  return QByteArray(masked.data(), static_cast<qsizetype>(masked.size()))
      .toBase64()
      .toStdString();
}

std::optional<std::string> UnmaskSecret(std::string_view stored) {
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      QByteArray(stored.data(), static_cast<qsizetype>(stored.size())),
      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return Masked(std::string_view(decoded.decoded.constData(),
                                 static_cast<size_t>(decoded.decoded.size())));
}

void SettingsSecretStore::Read(
    const std::string& account,
    std::function<void(std::optional<std::string>)> done) {
  std::string section, key;
  std::optional<std::string> password;
  if (SecretSettingsKey(account, &section, &key)) {
    const std::string stored = settings_.ReadString(section, key, "");
    if (!stored.empty()) password = UnmaskSecret(stored);
  }
  if (done) done(password);
}

void SettingsSecretStore::Write(const std::string& account,
                                const std::string& password,
                                std::function<void(bool)> done) {
  std::string section, key;
  bool ok = false;
  if (SecretSettingsKey(account, &section, &key)) {
    ok = password.empty()
             ? settings_.Open().DeleteKey(section, key)
             : settings_.WriteString(section, key, MaskSecret(password));
  }
  if (done) done(ok);
}

// One pass of MoveFallbackValues: what was asked and what the keyring
// confirmed.
struct KeyringSecretStore::Move {
  int pending = 0;
  // Account and the masked text that was moved.
  std::vector<std::pair<std::string, std::string>> stored;
};

KeyringSecretStore::KeyringSecretStore(SettingsFile& settings, Keyring& keyring)
    : settings_(settings), keyring_(keyring), fallback_(settings) {}

KeyringSecretStore::~KeyringSecretStore() { *alive_ = false; }

std::optional<bool> KeyringSecretStore::keyring_answered() const {
  return answered_;
}

KeyringKey KeyringSecretStore::KeyOf(const std::string& account) const {
  return KeyringKey{settings_.path(), account};
}

std::string KeyringSecretStore::LabelOf(const std::string& account) const {
  return std::string(kProductName) + " " + account + " (" + settings_.path() +
         ")";
}

void KeyringSecretStore::Read(
    const std::string& account,
    std::function<void(std::optional<std::string>)> done) {
  std::string section, key;
  if (!SecretSettingsKey(account, &section, &key)) {
    if (done) done(std::nullopt);
    return;
  }
  if (!settings_.ReadString(section, key, "").empty()) {
    fallback_.Read(account, std::move(done));
    if (answered_ == false) {
      Probe();
    } else {
      MoveFallbackValues();
    }
    return;
  }
  if (accounts_[account].clear_pending || answered_ == false) {
    // Asking a keyring that did not answer last time could take long;
    // the probe finds out whether it is back.
    if (done) done(std::nullopt);
    Probe();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  keyring_.Lookup(
      KeyOf(account), [this, alive, account, done = std::move(done)](
                          bool answered, std::optional<std::string> secret) {
        if (alive.expired()) return;
        Answered(answered);
        std::string section, key;
        SecretSettingsKey(account, &section, &key);
        // A value written to the file meanwhile is the newer one.
        if (!answered || !settings_.ReadString(section, key, "").empty()) {
          fallback_.Read(account, done);
          return;
        }
        if (secret && secret->empty()) secret.reset();
        if (done) done(std::move(secret));
      });
}

void KeyringSecretStore::Write(const std::string& account,
                               const std::string& password,
                               std::function<void(bool)> done) {
  std::string section, key;
  if (!SecretSettingsKey(account, &section, &key)) {
    if (done) done(false);
    return;
  }
  AccountState& state = accounts_[account];
  const int generation = ++state.generation;
  if (answered_ == false) {
    WriteFallback(account, password, std::move(done));
    Probe();
    return;
  }
  ++state.writes_in_flight;
  std::weak_ptr<bool> alive = alive_;
  auto finish = [this, alive, account, password, generation, section, key,
                 done = std::move(done)](bool answered) mutable {
    if (alive.expired()) return;
    AccountState& state = accounts_[account];
    --state.writes_in_flight;
    if (state.generation != generation) {
      // A later write decides where the password lives.
      Answered(answered);
      if (done) done(answered);
      return;
    }
    if (!answered) {
      Answered(false);
      WriteFallback(account, password, std::move(done));
      return;
    }
    state.clear_pending = false;
    // The keyring holds it now: no copy stays in the file.
    Settings s = settings_.Open();
    const bool ok = !s.HasKey(section, key) || s.DeleteKey(section, key);
    Answered(true);
    if (done) done(ok);
  };
  if (password.empty()) {
    keyring_.Clear(KeyOf(account), std::move(finish));
  } else {
    keyring_.Store(KeyOf(account), LabelOf(account), password,
                   std::move(finish));
  }
}

void KeyringSecretStore::WriteFallback(const std::string& account,
                                       const std::string& password,
                                       std::function<void(bool)> done) {
  // An erase the keyring did not hear of: it may still hold the old one.
  if (password.empty()) accounts_[account].clear_pending = true;
  fallback_.Write(account, password, std::move(done));
}

void KeyringSecretStore::Answered(bool answered) {
  const bool recovered = answered && answered_ != true;
  answered_ = answered;
  if (recovered) MoveFallbackValues();
}

void KeyringSecretStore::Probe() {
  if (probing_) return;
  probing_ = true;
  std::weak_ptr<bool> alive = alive_;
  keyring_.Lookup(KeyOf(kSecretAccounts[0]),
                  [this, alive](bool answered, std::optional<std::string>) {
                    if (alive.expired()) return;
                    probing_ = false;
                    Answered(answered);
                  });
}

void KeyringSecretStore::MoveFallbackValues() {
  if (moving_) {
    move_again_ = true;
    return;
  }
  auto move = std::make_shared<Move>();
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> clears;
  {
    Settings s = settings_.Open();
    for (const char* name : kSecretAccounts) {
      const std::string account = name;
      AccountState& state = accounts_[account];
      if (state.writes_in_flight > 0) continue;  // that write decides
      std::string section, key;
      SecretSettingsKey(account, &section, &key);
      const std::string stored = s.ReadString(section, key, "");
      if (!stored.empty()) {
        // A damaged value stays where the user can still see it.
        if (std::optional<std::string> password = UnmaskSecret(stored);
            password && !password->empty()) {
          move->stored.emplace_back(account, stored);
          values.emplace_back(account, *password);
        }
      } else if (state.clear_pending) {
        clears.push_back(account);
      }
    }
  }
  if (values.empty() && clears.empty()) return;
  moving_ = true;
  move->pending = static_cast<int>(values.size() + clears.size());
  auto confirmed = std::make_shared<std::vector<bool>>(values.size(), false);
  std::weak_ptr<bool> alive = alive_;
  auto one_done = [this, move, confirmed] {
    if (--move->pending > 0) return;
    std::vector<std::pair<std::string, std::string>> moved;
    for (size_t i = 0; i < move->stored.size(); ++i) {
      if ((*confirmed)[i]) moved.push_back(move->stored[i]);
    }
    move->stored = std::move(moved);
    FinishMove(*move);
  };
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string& account = values[i].first;
    keyring_.Store(KeyOf(account), LabelOf(account), values[i].second,
                   [this, alive, confirmed, i, one_done](bool answered) {
                     if (alive.expired()) return;
                     (*confirmed)[i] = answered;
                     answered_ = answered;
                     one_done();
                   });
  }
  for (const std::string& account : clears) {
    const int generation = accounts_[account].generation;
    keyring_.Clear(KeyOf(account),
                   [this, alive, account, generation, one_done](bool answered) {
                     if (alive.expired()) return;
                     AccountState& state = accounts_[account];
                     if (answered && state.generation == generation) {
                       state.clear_pending = false;
                     }
                     answered_ = answered;
                     one_done();
                   });
  }
}

void KeyringSecretStore::FinishMove(const Move& move) {
  if (!move.stored.empty()) {
    settings_.Open().Batch([&move](SettingsBatch& batch) {
      for (const auto& [account, stored] : move.stored) {
        std::string section, key;
        SecretSettingsKey(account, &section, &key);
        // Changed meanwhile: that newer value stays.
        if (batch.ReadString(section, key, "") == stored) {
          batch.DeleteKey(section, key);
        }
      }
    });
  }
  moving_ = false;
  if (move_again_) {
    move_again_ = false;
    if (answered_ != false) MoveFallbackValues();
  }
}

}  // namespace mirokata
