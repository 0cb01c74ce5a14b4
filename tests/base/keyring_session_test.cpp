// The secret store against a real keyring daemon in a private session bus
// (run through with_keyring.sh), checked with the keyring's own tool; and
// against a session bus that is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/secret_store.h"
#include "base/settings_file.h"
#include "platform/secret_service_keyring.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace mirokata {
namespace {

constexpr char kSecretTool[] = "/usr/bin/secret-tool";

// Runs the event loop until `ready` or 15 s.
template <typename Ready>
bool RunUntil(Ready ready) {
  QDeadlineTimer deadline(15000);
  while (!ready() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return ready();
}

class KeyringSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("MIROKATA_IN_KEYRING_SESSION")) {
      GTEST_SKIP() << "needs the session of with_keyring.sh";
    }
    if (::access(kSecretTool, X_OK) != 0) GTEST_SKIP() << "no secret-tool";
  }

  std::optional<std::string> Read(SecretStore& store,
                                  const std::string& account) {
    auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
    store.Read(account,
               [answer](std::optional<std::string> p) { *answer = p; });
    EXPECT_TRUE(RunUntil([&] { return answer->has_value(); })) << account;
    return answer->value_or(std::nullopt);
  }
  bool Write(SecretStore& store, const std::string& account,
             const std::string& password) {
    auto answer = std::make_shared<std::optional<bool>>();
    store.Write(account, password, [answer](bool ok) { *answer = ok; });
    EXPECT_TRUE(RunUntil([&] { return answer->has_value(); })) << account;
    return answer->value_or(false);
  }
  // What the keyring's own tool finds for the account, nullopt if nothing.
  std::optional<std::string> SecretTool(const std::string& account) {
    const ProgramRun run = RunProgram(
        {kSecretTool, "lookup", "settings", settings_.path(), "key", account},
        home_.path());
    if (run.exit_code != 0) return std::nullopt;
    std::string out = run.out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  TempFolder home_;
  SettingsFile settings_{home_ / "mirokata.ini"};
};

TEST_F(KeyringSessionTest, PasswordsLiveInTheKeyringAndNotInTheFile) {
  std::unique_ptr<Keyring> keyring = MakeSecretServiceKeyring();
  KeyringSecretStore store(settings_, *keyring);
  settings_.WriteString("pop", "pop1_user", "me");
  const std::vector<std::string> passwords = {
      "P", "pass word", "a=b", "back\\slash", "秘密のパスワード"};
  for (const std::string& password : passwords) {
    SCOPED_TRACE(password);
    EXPECT_TRUE(Write(store, "pop1", password));
    EXPECT_TRUE(Write(store, "CalDAV", password + "2"));
    EXPECT_EQ(SecretTool("pop1"), password);
    EXPECT_EQ(SecretTool("CalDAV"), password + "2");
    EXPECT_EQ(Read(store, "pop1"), password);
    EXPECT_FALSE(settings_.Open().HasKey("pop", "pop1_password"));
    EXPECT_FALSE(settings_.Open().HasKey("CalDAV", "Password"));
  }
  EXPECT_EQ(store.keyring_answered(), true);
  // Another settings file has its own passwords.
  TempFolder other;
  SettingsFile other_settings(other / "mirokata.ini");
  KeyringSecretStore other_store(other_settings, *keyring);
  EXPECT_EQ(Read(other_store, "pop1"), std::nullopt);

  EXPECT_TRUE(Write(store, "pop1", ""));
  EXPECT_EQ(SecretTool("pop1"), std::nullopt);
  EXPECT_EQ(Read(store, "pop1"), std::nullopt);
}

TEST_F(KeyringSessionTest, FileValuesMoveIntoTheKeyring) {
  SettingsSecretStore(settings_).Write("smtp", "送信 a=\\b", {});
  SettingsSecretStore(settings_).Write("pop3", "three", {});
  ASSERT_TRUE(settings_.Open().HasKey("smtp", "smtp_password"));
  std::unique_ptr<Keyring> keyring = MakeSecretServiceKeyring();
  KeyringSecretStore store(settings_, *keyring);
  store.MoveFallbackValues();
  EXPECT_TRUE(RunUntil([&] {
    return !settings_.Open().HasKey("smtp", "smtp_password") &&
           !settings_.Open().HasKey("pop", "pop3_password");
  }));
  EXPECT_EQ(SecretTool("smtp"), "送信 a=\\b");
  EXPECT_EQ(SecretTool("pop3"), "three");
  EXPECT_EQ(Read(store, "smtp"), "送信 a=\\b");
}

// Run with DBUS_SESSION_BUS_ADDRESS naming a socket that does not exist.
TEST(NoKeyringTest, WithoutASessionBusTheFileKeepsThemMasked) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || std::string(bus).find("mirokata-no-bus") == std::string::npos) {
    GTEST_SKIP() << "needs a session bus address that leads nowhere";
  }
  TempFolder home;
  SettingsFile settings(home / "mirokata.ini");
  std::unique_ptr<Keyring> keyring = MakeSecretServiceKeyring();
  KeyringSecretStore store(settings, *keyring);
  auto written = std::make_shared<std::optional<bool>>();
  store.Write("pop2", "P a=\\漢字", [written](bool ok) { *written = ok; });
  ASSERT_TRUE(RunUntil([&] { return written->has_value(); }));
  EXPECT_EQ(**written, true);
  EXPECT_EQ(store.keyring_answered(), false);
  const std::string stored = settings.ReadString("pop", "pop2_password", "");
  EXPECT_EQ(UnmaskSecret(stored), "P a=\\漢字");
  struct stat st {};
  ASSERT_EQ(::stat(settings.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace mirokata

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
