#include "base/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/settings_file.h"
#include "platform/testing/fake_keyring.h"
#include "support/rename_watch.h"
#include "support/temp_folder.h"

namespace mirokata {
namespace {

// Passwords whose bytes a settings file or a careless encoder could change.
const std::vector<std::string> kHardPasswords = {"P",
                                                 "pass word",
                                                 "a=b==",
                                                 "back\\slash",
                                                 "秘密のパスワード",
                                                 " lead and trail ",
                                                 "P a=\\漢字\x5A\x50\x57"};

class KeyringStoreTest : public ::testing::Test {
 protected:
  KeyringStoreTest()
      : settings_(home_ / "mirokata.ini"), store_(settings_, keyring_) {}

  // What the store answered before returning. A late answer goes to a
  // copy that outlives the call.
  std::optional<std::string> ReadNow(const std::string& account) {
    auto out = std::make_shared<std::optional<std::string>>("unanswered");
    store_.Read(account, [out](std::optional<std::string> p) { *out = p; });
    return *out;
  }
  std::optional<bool> WriteNow(const std::string& account,
                               const std::string& password) {
    auto out = std::make_shared<std::optional<bool>>();
    store_.Write(account, password, [out](bool ok) { *out = ok; });
    return *out;
  }
  // The masked value in the file, as an older run without a keyring left it.
  void PutInFile(const std::string& account, const std::string& password) {
    SettingsSecretStore(settings_).Write(account, password, {});
  }
  std::string InFile(const std::string& section, const std::string& key) {
    return settings_.ReadString(section, key, "");
  }
  const std::string* InKeyring(const std::string& account) {
    return keyring_.Find(settings_.path(), account);
  }
  mode_t FileMode() {
    struct stat st {};
    if (::stat(settings_.path().c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
  }

  TempFolder home_;
  SettingsFile settings_;
  FakeKeyring keyring_;
  KeyringSecretStore store_;
};

TEST_F(KeyringStoreTest, WithAKeyringNoneIsInTheFile) {
  settings_.WriteString("pop", "pop1_server", "mail.example");
  for (const std::string& password : kHardPasswords) {
    SCOPED_TRACE(password);
    EXPECT_EQ(WriteNow("pop1", password), true);
    EXPECT_EQ(WriteNow("smtp", password), true);
    EXPECT_EQ(WriteNow("CalDAV", password), true);
    ASSERT_TRUE(InKeyring("pop1"));
    EXPECT_EQ(*InKeyring("pop1"), password);
    EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));
    EXPECT_FALSE(settings_.Open().HasKey("smtp", "smtp_password"));
    EXPECT_FALSE(settings_.Open().HasKey("CalDAV", "Password"));
    EXPECT_EQ(ReadNow("pop1"), password);
    EXPECT_EQ(ReadNow("smtp"), password);
    EXPECT_EQ(ReadNow("CalDAV"), password);
  }
  // Found by the settings file's path and the account; the label says whose.
  EXPECT_TRUE(keyring_.Find(settings_.path(), "CalDAV"));
  EXPECT_NE(keyring_.labels.back().find("CalDAV"), std::string::npos);
  EXPECT_EQ(ReadNow("pop2"), std::nullopt);
  EXPECT_EQ(ReadNow("nobody"), std::nullopt);
  EXPECT_EQ(WriteNow("nobody", "x"), false);

  EXPECT_EQ(WriteNow("pop1", ""), true);
  EXPECT_FALSE(InKeyring("pop1"));
  EXPECT_EQ(ReadNow("pop1"), std::nullopt);
}

TEST_F(KeyringStoreTest, WithoutAKeyringTheFileKeepsThemMasked) {
  keyring_.reachable = false;
  for (const std::string& password : kHardPasswords) {
    SCOPED_TRACE(password);
    EXPECT_EQ(WriteNow("pop2", password), true);
    const std::string stored = InFile("pop", "pop2_password");
    EXPECT_EQ(stored, MaskSecret(password));
    EXPECT_EQ(UnmaskSecret(stored), password);
    EXPECT_EQ(FileMode(), 0600u);
    EXPECT_EQ(ReadNow("pop2"), password);
  }
  EXPECT_TRUE(keyring_.items.empty());
  // Once known to be absent, the keyring is not waited for: a probe asks.
  keyring_.hold = true;
  EXPECT_EQ(ReadNow("smtp"), std::nullopt);
  EXPECT_EQ(ReadNow("pop2"), kHardPasswords.back());
  EXPECT_EQ(keyring_.held(), 1u);
}

TEST_F(KeyringStoreTest, FileValuesMoveAfterTheKeyringConfirmsInOneRewrite) {
  PutInFile("pop1", "first 秘密");
  PutInFile("smtp", "a=\\b");
  settings_.WriteString("pop", "pop1_user", "me");
  keyring_.hold = true;
  store_.MoveFallbackValues();
  // Nothing leaves the file before the keyring has it.
  EXPECT_EQ(keyring_.held(), 2u);
  EXPECT_FALSE(InFile("pop", "pop1_password").empty());
  EXPECT_FALSE(InFile("smtp", "smtp_password").empty());
  EXPECT_EQ(ReadNow("pop1"), "first 秘密");

  RenameWatch watch(home_.path());
  keyring_.Answer();
  EXPECT_EQ(watch.Take("mirokata.ini").renamed_onto, 1);
  ASSERT_TRUE(InKeyring("pop1") && InKeyring("smtp"));
  EXPECT_EQ(*InKeyring("pop1"), "first 秘密");
  EXPECT_EQ(*InKeyring("smtp"), "a=\\b");
  EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));
  EXPECT_FALSE(settings_.Open().HasKey("smtp", "smtp_password"));
  EXPECT_EQ(InFile("pop", "pop1_user"), "me");
  keyring_.hold = false;
  EXPECT_EQ(ReadNow("pop1"), "first 秘密");
  EXPECT_EQ(ReadNow("smtp"), "a=\\b");
}

TEST_F(KeyringStoreTest, AFailedMoveKeepsTheFileValue) {
  PutInFile("pop1", "one");
  PutInFile("pop3", "three");
  keyring_.refused = {"pop3"};
  store_.MoveFallbackValues();
  EXPECT_EQ(*InKeyring("pop1"), "one");
  EXPECT_FALSE(InKeyring("pop3"));
  EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));
  EXPECT_EQ(InFile("pop", "pop3_password"), MaskSecret("three"));
  EXPECT_EQ(ReadNow("pop3"), "three");

  // The whole keyring gone: nothing moves, nothing is lost.
  keyring_.refused.clear();
  keyring_.reachable = false;
  keyring_.items.clear();
  PutInFile("pop1", "one");
  store_.MoveFallbackValues();
  EXPECT_EQ(InFile("pop", "pop1_password"), MaskSecret("one"));
  EXPECT_EQ(InFile("pop", "pop3_password"), MaskSecret("three"));
  EXPECT_EQ(ReadNow("pop1"), "one");
}

TEST_F(KeyringStoreTest, AKeyringThatAnswersLaterTakesTheFileValues) {
  keyring_.reachable = false;
  EXPECT_EQ(WriteNow("smtp", "typed offline"), true);
  EXPECT_EQ(InFile("smtp", "smtp_password"), MaskSecret("typed offline"));
  EXPECT_EQ(store_.keyring_answered(), false);

  keyring_.reachable = true;
  // Any later call finds the keyring back and moves the value.
  EXPECT_EQ(ReadNow("pop1"), std::nullopt);
  EXPECT_EQ(store_.keyring_answered(), true);
  ASSERT_TRUE(InKeyring("smtp"));
  EXPECT_EQ(*InKeyring("smtp"), "typed offline");
  EXPECT_FALSE(settings_.Open().HasKey("smtp", "smtp_password"));
  EXPECT_EQ(ReadNow("smtp"), "typed offline");
}

TEST_F(KeyringStoreTest, TheFileValueIsTheNewest) {
  // Written while the keyring was away, after an older value went there.
  keyring_.items[{settings_.path(), "pop2"}] = "old";
  PutInFile("pop2", "new");
  keyring_.hold = true;
  EXPECT_EQ(ReadNow("pop2"), "new");
  keyring_.Answer();
  EXPECT_EQ(*InKeyring("pop2"), "new");

  // A value written to the file while a lookup was under way wins too.
  keyring_.items[{settings_.path(), "pop3"}] = "old";
  std::optional<std::string> read = "unanswered";
  store_.Read("pop3", [&](std::optional<std::string> p) { read = p; });
  PutInFile("pop3", "newer");
  keyring_.Answer();
  EXPECT_EQ(read, "newer");
}

TEST_F(KeyringStoreTest, AWriteDuringAMoveIsNotUndone) {
  PutInFile("pop1", "old");
  keyring_.hold = true;
  store_.MoveFallbackValues();
  std::optional<bool> written;
  store_.Write("pop1", "new", [&](bool ok) { written = ok; });
  keyring_.Answer();
  EXPECT_EQ(written, true);
  EXPECT_EQ(*InKeyring("pop1"), "new");
  EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));

  // A move while a write is under way leaves that account to the write.
  PutInFile("pop1", "stale");
  store_.Write("pop1", "typed", {});
  store_.MoveFallbackValues();
  keyring_.Answer();
  EXPECT_EQ(*InKeyring("pop1"), "typed");
  EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));

  // A value another window wrote to the file during a move stays there.
  PutInFile("pop2", "moved");
  store_.MoveFallbackValues();
  PutInFile("pop2", "typed meanwhile");
  keyring_.Answer();
  EXPECT_EQ(*InKeyring("pop2"), "moved");
  EXPECT_EQ(InFile("pop", "pop2_password"), MaskSecret("typed meanwhile"));

  // A store the keyring refuses leaves the newer value in the file.
  std::optional<bool> first, second;
  store_.Write("smtp", "older", [&](bool ok) { first = ok; });
  keyring_.Answer();
  store_.Write("smtp", "newer", [&](bool ok) { second = ok; });
  keyring_.refused = {"smtp"};
  keyring_.Answer();
  EXPECT_EQ(first, true);
  EXPECT_EQ(second, true);
  EXPECT_EQ(InFile("smtp", "smtp_password"), MaskSecret("newer"));
  keyring_.hold = false;
  EXPECT_EQ(ReadNow("smtp"), "newer");
}

TEST_F(KeyringStoreTest, AnEraseTheKeyringMissedIsNotUndone) {
  keyring_.items[{settings_.path(), "pop1"}] = "old";
  keyring_.reachable = false;
  EXPECT_EQ(WriteNow("pop1", ""), true);
  keyring_.reachable = true;
  keyring_.hold = true;
  // The keyring is back; the erase is on its way to it.
  EXPECT_EQ(ReadNow("smtp"), std::nullopt);
  keyring_.AnswerOne();
  EXPECT_EQ(keyring_.calls.back(), "clear pop1");
  // The old value is never read back meanwhile.
  EXPECT_EQ(ReadNow("pop1"), std::nullopt);
  keyring_.Answer();
  EXPECT_FALSE(InKeyring("pop1"));
  keyring_.hold = false;
  EXPECT_EQ(ReadNow("pop1"), std::nullopt);
}

TEST_F(KeyringStoreTest, AnswersAfterTheStoreIsGoneAreDropped) {
  FakeKeyring keyring;
  keyring.hold = true;
  bool called = false;
  {
    KeyringSecretStore store(settings_, keyring);
    store.Read("pop1", [&](std::optional<std::string>) { called = true; });
    store.Write("pop2", "x", [&](bool) { called = true; });
  }
  keyring.Answer();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace mirokata
