// A keyring in memory. It answers at once, or holds every call until
// Answer() when `hold` is set, so tests can see what happens in between.
// With `reachable` false (or a name in `refused`) calls are answered as
// "no keyring".
#ifndef MIROKATA_PLATFORM_TESTING_FAKE_KEYRING_H_
#define MIROKATA_PLATFORM_TESTING_FAKE_KEYRING_H_

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyring.h"

namespace mirokata {

class FakeKeyring : public Keyring {
 public:
  // Items by settings path and name.
  std::map<std::pair<std::string, std::string>, std::string> items;
  bool reachable = true;
  std::set<std::string> refused;
  bool hold = false;
  // "lookup pop1", "store smtp", "clear pop2", in the order asked.
  std::vector<std::string> calls;

  const std::string* Find(const std::string& settings,
                          const std::string& name) const {
    auto it = items.find({settings, name});
    return it == items.end() ? nullptr : &it->second;
  }

  // Answers the held calls in the order they were made (as one bus
  // connection would), each with the state of the moment.
  void Answer() {
    while (!held_.empty()) {
      std::function<void()> next = std::move(held_.front());
      held_.pop_front();
      next();
    }
  }
  // Answers the oldest held call only.
  void AnswerOne() {
    if (held_.empty()) return;
    std::function<void()> next = std::move(held_.front());
    held_.pop_front();
    next();
  }
  size_t held() const { return held_.size(); }

  void Lookup(const KeyringKey& key, LookupDone done) override {
    calls.push_back("lookup " + key.name);
    Run([this, key, done = std::move(done)] {
      if (!Reachable(key)) return done(false, std::nullopt);
      const std::string* found = Find(key.settings, key.name);
      done(true, found ? std::optional<std::string>(*found) : std::nullopt);
    });
  }
  void Store(const KeyringKey& key, const std::string& label,
             const std::string& secret, Done done) override {
    calls.push_back("store " + key.name);
    labels.push_back(label);
    Run([this, key, secret, done = std::move(done)] {
      if (!Reachable(key)) return done(false);
      items[{key.settings, key.name}] = secret;
      done(true);
    });
  }
  void Clear(const KeyringKey& key, Done done) override {
    calls.push_back("clear " + key.name);
    Run([this, key, done = std::move(done)] {
      if (!Reachable(key)) return done(false);
      items.erase({key.settings, key.name});
      done(true);
    });
  }

  std::vector<std::string> labels;

 private:
  bool Reachable(const KeyringKey& key) const {
    return reachable && !refused.count(key.name);
  }
  void Run(std::function<void()> call) {
    if (hold) {
      held_.push_back(std::move(call));
    } else {
      call();
    }
  }
  std::deque<std::function<void()>> held_;
};

}  // namespace mirokata

#endif  // MIROKATA_PLATFORM_TESTING_FAKE_KEYRING_H_
