// The user's keyring (the desktop's secret service). Every call answers
// later through its callback, on the user-interface thread; nothing here
// waits. A keyring that does not answer in time counts as absent.
#ifndef MIROKATA_PLATFORM_KEYRING_H_
#define MIROKATA_PLATFORM_KEYRING_H_

#include <functional>
#include <optional>
#include <string>

namespace mirokata {

// One secret is found by the settings file it belongs to and a name in it.
struct KeyringKey {
  std::string settings;  // the settings file's path
  std::string name;      // "pop1", "smtp", ...
  bool operator==(const KeyringKey&) const = default;
};

class Keyring {
 public:
  // answered: false when no keyring answered (no session bus, no service,
  // an error, a locked keyring left unanswered, or the time ran out).
  using LookupDone =
      std::function<void(bool answered, std::optional<std::string> secret)>;
  using Done = std::function<void(bool answered)>;

  virtual ~Keyring() = default;
  virtual void Lookup(const KeyringKey& key, LookupDone done) = 0;
  // label: what the keyring's own tools show for the item.
  virtual void Store(const KeyringKey& key, const std::string& label,
                     const std::string& secret, Done done) = 0;
  // Removing an item that is not there is answered too.
  virtual void Clear(const KeyringKey& key, Done done) = 0;
};

}  // namespace mirokata

#endif  // MIROKATA_PLATFORM_KEYRING_H_
