// The calendar sync in the running program: a run at start-up (after the
// first paint), when the interval has passed, after the entries changed
// and on "今すぐ同期"; its page in the preferences and the window of the
// server's copies that conflicts left behind.
#ifndef MIROKATA_SYNC_UI_SYNC_MODULE_H_
#define MIROKATA_SYNC_UI_SYNC_MODULE_H_

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/command.h"
#include "base/preferences_page.h"
#include "base/secret_store.h"
#include "base/services.h"
#include "base/tick_events.h"
#include "sync/sync_run.h"
#include "sync/sync_scheduler.h"
#include "sync/sync_settings.h"

namespace mirokata {

// What the sync needs of the main window.
struct SyncHost {
  // Runs `work` once the main window is on the screen.
  std::function<void(std::function<void()>)> after_first_paint;
  // The data commands' check: false (and the preferences open) without a
  // data folder.
  std::function<bool()> require_data_folder;
  // Where the password lives; null: masked in the settings file.
  SecretStore* secrets = nullptr;
};

// Where a run goes and as whom, when not from the settings (the page's
// fields before OK).
struct SyncTarget {
  QUrl url;
  QString user;
  QString password;
};

// Owns the scheduler and the one run at a time. Every call returns at
// once; a run reports back from the event loop.
class SyncService : public QObject {
  Q_OBJECT

 public:
  // Starts a run of `job`; `done` once, from the event loop. Tests put a
  // stand-in here; the default is a SyncRun on the service's network.
  using Launcher = std::function<void(
      SyncJob job, std::function<void(const SyncResult&)> done)>;

  // `secrets` null: the password masked in the settings file.
  explicit SyncService(const Services& services, SecretStore* secrets = nullptr,
                       QObject* parent = nullptr);
  ~SyncService() override;

  void set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }

  // The program's moments, told with the uptime.
  void StartUpPainted();
  void EntriesChanged();
  void Tick();
  // "今すぐ同期": at once unless one is running, with `target` in place of
  // the settings when given. False when nothing started.
  bool SyncNow(std::optional<SyncTarget> target = std::nullopt);

  bool running() const { return scheduler_.running(); }
  // The line of the last result: this run's, else the one kept in the
  // settings; empty before the first sync.
  QString last_result() const;
  SecretStore& secrets() { return secrets_; }
  const Services& services() const { return services_; }

 signals:
  void Started();
  void Finished(const QString& result_line);

 private:
  bool Start();
  void Launch(SyncJob job);
  void Done(const SyncResult& result);
  int64_t Now() const;

  Services services_;
  std::unique_ptr<SecretStore> own_secrets_;
  SecretStore& secrets_;
  QNetworkAccessManager network_;
  SyncScheduler scheduler_;
  Launcher launcher_;
  std::optional<SyncTarget> requested_;
  QString last_result_;
};

// The sync's folder of the server's copies in `data_folder`.
std::string SyncConflictsFolder(const std::string& data_folder);

// Sets up the service, its page ("同期") and the conflicts command.
// Returns the service, alive as long as the commands.
std::shared_ptr<SyncService> InstallSync(Services& services,
                                         CommandHost& commands,
                                         TickEvents& events,
                                         PreferencesPages& pages,
                                         SyncHost host);

}  // namespace mirokata

#endif  // MIROKATA_SYNC_UI_SYNC_MODULE_H_
