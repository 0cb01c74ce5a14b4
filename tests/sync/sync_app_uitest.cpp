// The calendar sync inside the program: when the service starts runs (a
// fake uptime and a stand-in run), the "同期" page in the preferences
// window (one batch, the password kept out of the settings file, a real
// run against the scripted server), the conflicts window and the schedule
// manager's way to it.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/preferences_page.h"
#include "base/secret_store.h"
#include "base/settings_file.h"
#include "platform/testing/fake_shell.h"
#include "schedule/ui/schedule_manager_window.h"
#include "support/fake_command_host.h"
#include "support/fake_world.h"
#include "support/rename_watch.h"
#include "support/window_queries.h"
#include "sync/fake_dav_server.h"
#include "sync/sync_settings.h"
#include "sync/ui/sync_conflicts_window.h"
#include "sync/ui/sync_module.h"
#include "sync/ui/sync_page.h"
#include "tools/ui/preferences_window.h"

namespace mirokata {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

template <typename W>
W* Find(QWidget* root, const char* name) {
  for (W* w : root->findChildren<W*>()) {
    if (w->accessibleName() == U(name)) return w;
  }
  return nullptr;
}

// A keyring in memory; with `later`, answers only when told to.
class MemorySecrets : public SecretStore {
 public:
  void Read(const std::string& account,
            std::function<void(std::optional<std::string>)> done) override {
    ++reads;
    auto answer = [this, account, done] {
      auto it = stored.find(account);
      done(it == stored.end() ? std::nullopt
                              : std::optional<std::string>(it->second));
    };
    if (later) {
      pending.push_back(answer);
    } else {
      answer();
    }
  }
  void Write(const std::string& account, const std::string& password,
             std::function<void(bool)> done) override {
    stored[account] = password;
    if (done) done(true);
  }
  void AnswerAll() {
    auto answers = std::move(pending);
    for (auto& a : answers) a();
  }

  std::map<std::string, std::string> stored;
  bool later = false;
  int reads = 0;
  std::vector<std::function<void()>> pending;
};

// Runs that end when the test says so.
struct FakeRuns {
  SyncService::Launcher Launcher() {
    return [this](SyncJob job, std::function<void(const SyncResult&)> done) {
      jobs.push_back(std::move(job));
      finish.push_back(std::move(done));
    };
  }
  // Ends the last run; its notices are delivered.
  void End(int received = 0, bool ok = true) {
    SyncResult r;
    r.ok = ok;
    r.error = ok ? QString() : U("サーバーの応答がありません");
    r.received = received;
    r.sent = 2;
    r.finished = QDateTime(QDate(2026, 12, 10), QTime(10, 31));
    finish.back()(r);
    FlushEvents();
  }
  std::vector<SyncJob> jobs;
  std::vector<std::function<void(const SyncResult&)>> finish;
};

constexpr int64_t kMinute = 60 * 1000;

// An empty calendar that takes every upload.
FakeDavServer::Script EmptyCalendar() {
  return FakeCalendar([](const FakeRequest& r) {
    FakeAnswer a;
    a.status = 404;
    if (r.method == "PUT") {
      a.status = 201;
      a.headers = {{"ETag", "\"e1\""}};
    }
    return a;
  });
}

class SyncAppTest : public QObject {
  Q_OBJECT

 private slots:
  // The moments that start a run: the first paint, the interval, a change
  // (at most once a minute), never while one runs, never with `Use` off;
  // what a run gets and what its end leaves.
  void SchedulingFollowsTheProgramsMoments() {
    FakeDataWorld w;
    FakeCommandHost commands;
    TickEvents events;
    PreferencesPages pages;
    MemorySecrets secrets;
    secrets.stored["CalDAV"] = "s3cret";
    std::function<void()> first_paint;
    Services context = w.Context();
    std::shared_ptr<SyncService> service = InstallSync(
        context, commands, events, pages,
        {[&](std::function<void()> work) { first_paint = std::move(work); },
         [] { return true; }, &secrets});
    FakeRuns runs;
    service->set_launcher(runs.Launcher());
    QVERIFY(first_paint);
    QCOMPARE(pages.pages().size(), size_t{1});
    QCOMPARE(QString::fromStdString(pages.pages()[0]->Title()), U("同期"));
    QVERIFY(commands.HasCommand(Command::kSyncConflicts));

    // Off: nothing at start-up, nothing on the minute.
    first_paint();
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{0});

    w.settings.WriteBool("CalDAV", "Use", true);
    w.settings.WriteString("CalDAV", "Url", "https://dav.example/cal/");
    w.settings.WriteString("CalDAV", "User", "taro");
    w.settings.WriteInteger("CalDAV", "Interval", 15);
    // The start-up wish still stands once it is on.
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{1});
    const SyncJob& job = runs.jobs[0];
    QCOMPARE(job.url.toString(), U("https://dav.example/cal/"));
    QCOMPARE(job.credentials.user, U("taro"));
    QCOMPARE(job.credentials.password, U("s3cret"));
    QCOMPARE(job.data_folder, w.data);
    QVERIFY(job.settings == &w.settings);
    QVERIFY(job.is_holiday);
    QCOMPARE(job.now(), QDateTime(QDate(2026, 12, 10), QTime(10, 30)));
    QVERIFY(service->running());

    // While it runs: no second run from a tick, a change or the button.
    w.uptime.Advance(kMinute);
    events.Minute();
    w.changes.Notify();
    FlushEvents();
    QVERIFY(!service->SyncNow());
    QCOMPARE(runs.jobs.size(), size_t{1});

    // Its own received entries refresh the views and start nothing.
    QSignalSpy changed(&w.changes, &EntryChanges::Changed);
    runs.End(/*received=*/3);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!service->running());
    const QString line =
        U("最終同期: 2026/12/10 10:31  送信 2件 受信 3件 競合 0件");
    QCOMPARE(service->last_result(), line);
    QCOMPARE(QString::fromStdString(
                 w.settings.ReadString("CalDAV", "LastResult", "")),
             line);
    w.uptime.Advance(2 * kMinute);
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{1});

    // The interval counts from the start of the last run.
    w.uptime.Advance(11 * kMinute);  // 14 minutes after it started
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{1});
    w.uptime.Advance(kMinute);
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{2});
    runs.End(/*received=*/0);
    QCOMPARE(changed.count(), 1);  // nothing came in: no refresh

    // A change by the user: a run, but not within a minute of the last.
    w.uptime.Advance(20 * 1000);
    w.changes.Notify();
    FlushEvents();
    QCOMPARE(runs.jobs.size(), size_t{2});
    w.uptime.Advance(40 * 1000);
    events.Minute();
    QCOMPARE(runs.jobs.size(), size_t{3});
    runs.End(0, /*ok=*/false);
    QCOMPARE(service->last_result(),
             U("同期できません: サーバーの応答がありません"));

    // The button runs at once, with `Use` off too.
    w.settings.WriteBool("CalDAV", "Use", false);
    QVERIFY(service->SyncNow());
    QCOMPARE(runs.jobs.size(), size_t{4});
    runs.End();
    // Without an address nothing starts.
    w.settings.WriteString("CalDAV", "Url", "");
    QVERIFY(!service->SyncNow());
    QCOMPARE(runs.jobs.size(), size_t{4});
  }

  // A keyring that answers later: the run starts when it has answered,
  // and nothing else starts in between.
  void RunWaitsForALateSecret() {
    FakeDataWorld w;
    w.settings.WriteBool("CalDAV", "Use", true);
    w.settings.WriteString("CalDAV", "Url", "https://dav.example/cal/");
    MemorySecrets secrets;
    secrets.later = true;
    secrets.stored["CalDAV"] = "late";
    SyncService service(w.Context(), &secrets);
    FakeRuns runs;
    service.set_launcher(runs.Launcher());
    service.StartUpPainted();
    QCOMPARE(secrets.reads, 1);
    QCOMPARE(runs.jobs.size(), size_t{0});
    QVERIFY(service.running());
    w.uptime.Advance(20 * kMinute);
    service.Tick();
    QCOMPARE(secrets.reads, 1);
    secrets.AnswerAll();
    QCOMPARE(runs.jobs.size(), size_t{1});
    QCOMPARE(runs.jobs[0].credentials.password, U("late"));
  }

  // Without a data folder there is nothing to sync.
  void NoDataFolderNoRun() {
    FakeWorld w;
    w.settings.WriteBool("CalDAV", "Use", true);
    w.settings.WriteString("CalDAV", "Url", "https://dav.example/cal/");
    MemorySecrets secrets;
    SyncService service(w.Context(), &secrets);
    FakeRuns runs;
    service.set_launcher(runs.Launcher());
    service.StartUpPainted();
    QVERIFY(!service.SyncNow());
    QCOMPARE(runs.jobs.size(), size_t{0});
    QVERIFY(!service.running());
  }

  // OK writes the page's keys in the dialog's one write; the password goes
  // to the secret storage and never into the file. An untouched page adds
  // nothing to the file.
  void PageSavesInTheDialogsBatch() {
    FakeDataWorld w;
    MemorySecrets secrets;
    auto service = std::make_shared<SyncService>(w.Context(), &secrets);
    PreferencesPages pages;
    pages.Add(std::make_unique<SyncPreferencesPage>(service));
    const std::string ini = w.dir / "mirokata.ini";
    {
      PreferencesWindow window(w.Context(), &pages, {});
      QVERIFY(window.Accept());
      QVERIFY(ReadFile(ini).find("CalDAV") == std::string::npos);
    }
    PreferencesWindow window(w.Context(), &pages, {});
    QWidget* page = PageOf(window);
    QVERIFY(page);
    // Every control has its name (a spin box's inner field is the box's).
    for (QWidget* control : page->findChildren<QWidget*>()) {
      const bool is_control =
          qobject_cast<QAbstractButton*>(control) ||
          qobject_cast<QAbstractSpinBox*>(control) ||
          (qobject_cast<QLineEdit*>(control) &&
           !qobject_cast<QAbstractSpinBox*>(control->parentWidget()));
      if (!is_control) continue;
      QVERIFY2(!control->accessibleName().isEmpty(),
               control->metaObject()->className());
    }
    QVERIFY(Find<QLabel>(page, "最後の同期の結果"));
    auto* use = Find<QCheckBox>(page, "CalDAVサーバーと同期する");
    auto* url = Find<QLineEdit>(page, "カレンダーのアドレス");
    auto* user = Find<QLineEdit>(page, "ユーザー名");
    auto* password = Find<QLineEdit>(page, "パスワード");
    auto* interval = Find<QSpinBox>(page, "同期の間隔(分)");
    QVERIFY(use && url && user && password && interval);
    QCOMPARE(interval->value(), 15);
    QCOMPARE(interval->minimum(), 1);
    QCOMPARE(interval->maximum(), 1440);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    use->click();
    // On without an address: the dialog stays open and writes nothing.
    QVERIFY(!window.Accept());
    QVERIFY(ReadFile(ini).find("CalDAV") == std::string::npos);

    url->setText(U("https://dav.example/カレンダー/"));
    user->setText(U("花子"));
    QTest::keyClicks(password, "pa=ss;word");
    interval->setValue(90);
    RenameWatch watch(w.dir.path());
    QVERIFY(window.Accept());
    QCOMPARE(watch.Take("mirokata.ini").renamed_onto, 1);
    QVERIFY(w.settings.ReadBool("CalDAV", "Use", false));
    QCOMPARE(w.settings.ReadString("CalDAV", "Url", ""),
             std::string("https://dav.example/カレンダー/"));
    QCOMPARE(w.settings.ReadString("CalDAV", "User", ""), std::string("花子"));
    QCOMPARE(w.settings.ReadInteger("CalDAV", "Interval", 0), 90);
    QCOMPARE(secrets.stored["CalDAV"], std::string("pa=ss;word"));
    QVERIFY(ReadFile(ini).find("pa=ss;word") == std::string::npos);

    // Opened again: the fields show what was saved, the password from the
    // storage.
    PreferencesWindow again(w.Context(), &pages, {});
    QWidget* page2 = PageOf(again);
    QCOMPARE(Find<QLineEdit>(page2, "パスワード")->text(), U("pa=ss;word"));
    QCOMPARE(Find<QLineEdit>(page2, "ユーザー名")->text(), U("花子"));
    QCOMPARE(Find<QSpinBox>(page2, "同期の間隔(分)")->value(), 90);
  }

  // Without a keyring the password is kept masked in the settings file:
  // readable back, never there in clear.
  void PasswordWithoutKeyringIsMasked() {
    FakeDataWorld w;
    auto service = std::make_shared<SyncService>(w.Context());
    PreferencesPages pages;
    pages.Add(std::make_unique<SyncPreferencesPage>(service));
    PreferencesWindow window(w.Context(), &pages, {});
    QWidget* page = PageOf(window);
    QTest::keyClicks(Find<QLineEdit>(page, "パスワード"), "hunter2-pass");
    QVERIFY(window.Accept());
    const std::string text = ReadFile(w.dir / "mirokata.ini");
    QVERIFY(text.find("hunter2") == std::string::npos);
    std::optional<std::string> back;
    SettingsSecretStore(w.settings)
        .Read("CalDAV", [&](std::optional<std::string> p) { back = p; });
    QCOMPARE(back.value_or(""), std::string("hunter2-pass"));
  }

  // "今すぐ同期" runs with the fields as typed (before OK) against the
  // scripted server, then shows the result line.
  void SyncNowButtonRunsAndShowsTheResult() {
    FakeDataWorld w;
    w.Put("____0214.30", "{\\rtf1 party\\par}");
    FakeDavServer server(EmptyCalendar());
    auto service = std::make_shared<SyncService>(w.Context());
    PreferencesPages pages;
    pages.Add(std::make_unique<SyncPreferencesPage>(service));
    PreferencesWindow window(w.Context(), &pages, {});
    QWidget* page = PageOf(window);
    auto* result = Find<QLabel>(page, "最後の同期の結果");
    auto* button = Find<QPushButton>(page, "今すぐ同期");
    QVERIFY(result && button);
    QVERIFY(result->text().isEmpty());

    // A wrong address is said on the page.
    QTest::keyClicks(Find<QLineEdit>(page, "カレンダーのアドレス"), "dav");
    button->click();
    QVERIFY(result->text().contains("http://"));
    QVERIFY(!service->running());

    auto* url = Find<QLineEdit>(page, "カレンダーのアドレス");
    url->clear();
    QTest::keyClicks(
        url, QStringLiteral("http://127.0.0.1:%1/cal/").arg(server.port()));
    QTest::keyClicks(Find<QLineEdit>(page, "ユーザー名"), "taro");
    QTest::keyClicks(Find<QLineEdit>(page, "パスワード"), "pw");
    button->click();
    QVERIFY(!button->isEnabled());
    QCOMPARE(result->text(), U("同期しています…"));
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
    QCOMPARE(result->text(),
             U("最終同期: 2026/12/10 10:30  送信 1件 受信 0件 競合 0件"));
    bool put = false;
    for (const FakeRequest& r : server.requests()) {
      QCOMPARE(r.headers.value("authorization"),
               QByteArray("Basic " + QByteArray("taro:pw").toBase64()));
      put = put || r.method == "PUT";
    }
    QVERIFY(put);
    // Nothing of the fields was saved by the button.
    QVERIFY(w.settings.ReadString("CalDAV", "Url", "").empty());

    // A new opening shows the last result.
    PreferencesWindow again(w.Context(), &pages, {});
    QCOMPARE(Find<QLabel>(PageOf(again), "最後の同期の結果")->text(),
             result->text());
  }

  // The server's copies newest first, a preview of the chosen one, the
  // shell opening it; an empty or missing folder says so.
  void ConflictsWindowListsNewestFirst() {
    FakeDataWorld w;
    FakeShell shell;
    Services context = w.Context();
    context.shell = &shell;
    const std::string folder = SyncConflictsFolder(w.data);
    {
      SyncConflictsWindow empty(context, folder);
      QVERIFY(empty.names().isEmpty());
      QVERIFY(!empty.OpenSelected());
    }
    std::filesystem::create_directories(folder);
    const auto now = std::filesystem::file_time_type::clock::now();
    const std::vector<std::pair<std::string, int>> files = {
        {"____0101.30.20261201-090000.ics", 3},
        {"____0202.30.20261205-090000.ics", 1},
        {"0900__25.~~.20261203-090000.ics", 2},
    };
    for (const auto& [name, age_hours] : files) {
      std::ofstream(folder + "/" + name)
          << "BEGIN:VCALENDAR\r\nSUMMARY:" << name << "\r\n";
      std::filesystem::last_write_time(folder + "/" + name,
                                       now - std::chrono::hours(age_hours));
    }
    std::ofstream(folder + "/notes.txt") << "not a copy";
    std::ofstream(folder + "/big.ics") << std::string(1 << 20, 'x');
    std::filesystem::last_write_time(folder + "/big.ics",
                                     now - std::chrono::hours(10));

    SyncConflictsWindow window(context, folder);
    QCOMPARE(window.names(),
             (QStringList{"____0202.30.20261205-090000.ics",
                          "0900__25.~~.20261203-090000.ics",
                          "____0101.30.20261201-090000.ics", "big.ics"}));
    QCOMPARE(window.current_row(), 0);
    QVERIFY(window.preview_text().contains("SUMMARY:____0202.30"));
    window.SelectRow(2);
    QVERIFY(window.preview_text().contains("SUMMARY:____0101.30"));
    QVERIFY(window.OpenSelected());
    QCOMPARE(shell.calls().back().target,
             folder + "/____0101.30.20261201-090000.ics");
    // A huge copy shows its beginning only.
    window.SelectRow(3);
    QVERIFY(window.preview_text().size() <=
            SyncConflictsWindow::kPreviewBytes + 2);
    // A refresh keeps the choice.
    window.Refresh();
    QCOMPARE(window.current_row(), 3);
    for (QWidget* c : window.findChildren<QWidget*>()) {
      if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QListWidget*>(c) ||
          qobject_cast<QPlainTextEdit*>(c)) {
        QVERIFY2(!c->accessibleName().isEmpty(), c->metaObject()->className());
      }
    }
  }

  // The schedule manager reaches the window through the command; without
  // the sync its menu has no such item.
  void ScheduleManagerMenuOpensTheConflicts() {
    FakeDataWorld w;
    FakeCommandHost commands;
    TickEvents events;
    PreferencesPages pages;
    Services context = w.Context();
    auto service = InstallSync(context, commands, events, pages,
                               {{}, [] { return true; }, nullptr});
    auto item = [](ScheduleManagerWindow& window) -> QAction* {
      for (QMenu* m : window.findChildren<QMenu*>()) {
        for (QAction* a : m->actions()) {
          if (a->text() == U("同期の競合を見る")) return a;
        }
      }
      return nullptr;
    };
    {
      ScheduleManagerWindow plain(context, {}, {2026, 12, 10});
      QVERIFY(!item(plain));
    }
    ScheduleManagerHost host;
    host.show_sync_conflicts = [&] {
      commands.RunCommand(Command::kSyncConflicts);
    };
    ScheduleManagerWindow manager(context, host, {2026, 12, 10});
    QAction* action = item(manager);
    QVERIFY(action);
    action->trigger();
    QVERIFY(commands.opened == std::vector<std::string>{"sync_conflicts"});
    // The manager is the test's own: only the opened window goes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (dynamic_cast<SyncConflictsWindow*>(top)) top->close();
    }
    FlushEvents();
  }

 private:
  static QWidget* PageOf(PreferencesWindow& window) {
    QTabWidget* tabs = window.tabs();
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i) == U("同期")) return tabs->widget(i);
    }
    return nullptr;
  }
};

}  // namespace
}  // namespace mirokata

QTEST_MAIN(mirokata::SyncAppTest)
#include "sync_app_uitest.moc"
