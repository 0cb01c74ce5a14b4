#include "sync/ui/sync_module.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "base/entry_changes.h"
#include "base/folders.h"
#include "base/settings_file.h"
#include "platform/clock.h"
#include "platform/uptime.h"
#include "schedule/day_info.h"
#include "schedule/ical_export.h"
#include "sync/sync_settings.h"
#include "sync/sync_state.h"
#include "sync/ui/sync_conflicts_window.h"
#include "sync/ui/sync_page.h"

namespace mirokata {
namespace {

constexpr char kSection[] = "CalDAV";
constexpr char kLastResultKey[] = "LastResult";
constexpr char kConflictsWindowKey[] = "sync_conflicts";

QDateTime ToDateTime(const LocalTime& t) {
  return QDateTime(QDate(t.year, t.month, t.day),
                   QTime(t.hour, t.minute, t.second));
}

}  // namespace

std::string SyncConflictsFolder(const std::string& data_folder) {
  return SyncFolder(data_folder) + "/conflicts";
}

SyncService::SyncService(const Services& services, SecretStore* secrets,
                         QObject* parent)
    : QObject(parent),
      services_(services),
      own_secrets_(
          secrets ? nullptr
                  : std::make_unique<SettingsSecretStore>(*services.settings)),
      secrets_(secrets ? *secrets : *own_secrets_),
      scheduler_(
          {[this] {
             return requested_.has_value() ||
                    ReadSyncSettings(services_.settings->Open()).use;
           },
           [this] {
             return ReadSyncSettings(services_.settings->Open()).interval;
           },
           [this] { return Start(); }}) {
  launcher_ = [this](SyncJob job, std::function<void(const SyncResult&)> done) {
    auto* run = new SyncRun(std::move(job), &network_, this);
    run->Start([run, done = std::move(done)](const SyncResult& result) {
      // Called by the run itself: it goes once it has returned.
      run->deleteLater();
      done(result);
    });
  };
}

SyncService::~SyncService() = default;

int64_t SyncService::Now() const { return services_.uptime->Seconds(); }

void SyncService::StartUpPainted() { scheduler_.StartUpPainted(Now()); }

void SyncService::EntriesChanged() { scheduler_.EntriesChanged(Now()); }

void SyncService::Tick() { scheduler_.Tick(Now()); }

bool SyncService::SyncNow(std::optional<SyncTarget> target) {
  if (scheduler_.running()) return false;
  requested_ = std::move(target);
  if (!requested_) {
    // The button asks even while `Use` is off: only the timed runs wait
    // for it.
    requested_ = SyncTarget();
  }
  const bool started = scheduler_.SyncNow(Now());
  requested_.reset();
  return started;
}

QString SyncService::last_result() const {
  if (!last_result_.isEmpty()) return last_result_;
  return QString::fromStdString(
      services_.settings->ReadString(kSection, kLastResultKey, ""));
}

bool SyncService::Start() {
  Settings settings = services_.settings->Open();
  const std::string folder = DataFolder(settings);
  std::error_code error;
  if (IsNoDataFolder(folder) || !std::filesystem::is_directory(folder, error)) {
    return false;
  }
  const SyncSettings chosen = ReadSyncSettings(settings);
  // An empty target (the button without fields) means the settings.
  std::optional<SyncTarget> target = std::move(requested_);
  requested_.reset();
  if (target && target->url.isEmpty()) target.reset();
  if (!target && chosen.url.empty()) return false;

  SyncJob job;
  job.data_folder = folder;
  job.settings = services_.settings;
  job.is_holiday = CachedHolidayTest(*services_.settings);
  const LocalTime now = services_.clock->Now();
  job.export_options =
      IcalExportOptionsFor(*services_.settings, folder,
                           {now.year, now.month, now.day}, now.unix_seconds);
  const Clock* clock = services_.clock;
  job.now = [clock] { return ToDateTime(clock->Now()); };
  emit Started();
  if (target) {
    job.url = target->url;
    job.credentials.user = target->user;
    job.credentials.password = target->password;
    Launch(std::move(job));
    return true;
  }
  job.url = QUrl(QString::fromStdString(chosen.url));
  job.credentials.user = QString::fromStdString(chosen.user);
  QPointer<SyncService> alive(this);
  secrets_.Read(kSyncSecretAccount,
                [alive, job = std::move(job)](
                    std::optional<std::string> password) mutable {
                  if (!alive) return;
                  job.credentials.password =
                      QString::fromStdString(password.value_or(""));
                  alive->Launch(std::move(job));
                });
  return true;
}

void SyncService::Launch(SyncJob job) {
  QPointer<SyncService> alive(this);
  launcher_(std::move(job), [alive](const SyncResult& result) {
    if (alive) alive->Done(result);
  });
}

void SyncService::Done(const SyncResult& result) {
  last_result_ = SyncResultText(result);
  services_.settings->WriteString(kSection, kLastResultKey,
                                  last_result_.toStdString());
  if (result.received > 0 && services_.entry_changes) {
    services_.entry_changes->Notify();
  }
  // After the notice just queued: the run's own changes start nothing.
  QTimer::singleShot(0, this, [this] {
    scheduler_.Finished(Now());
    emit Finished(last_result_);
  });
}

std::shared_ptr<SyncService> InstallSync(Services& services,
                                         CommandHost& commands,
                                         TickEvents& events,
                                         PreferencesPages& pages,
                                         SyncHost host) {
  auto service = std::make_shared<SyncService>(services, host.secrets);
  std::weak_ptr<SyncService> weak = service;
  events.OnMinute([weak] {
    if (auto s = weak.lock()) s->Tick();
  });
  if (host.after_first_paint) {
    host.after_first_paint([weak] {
      if (auto s = weak.lock()) s->StartUpPainted();
    });
  }
  if (services.entry_changes) {
    QObject::connect(services.entry_changes, &EntryChanges::Changed,
                     service.get(),
                     [s = service.get()] { s->EntriesChanged(); });
  }
  pages.Add(std::make_unique<SyncPreferencesPage>(service));

  const Services context = services;
  CommandHost* command_host = &commands;
  auto require = host.require_data_folder;
  commands.SetCommand(
      Command::kSyncConflicts, [context, command_host, require] {
        if (require && !require()) return;
        const std::string folder = DataFolder(context.settings->Open());
        if (IsNoDataFolder(folder)) return;
        command_host->OpenOrRaise(kConflictsWindowKey, [context, folder] {
          return new SyncConflictsWindow(context, SyncConflictsFolder(folder));
        });
      });
  return service;
}

}  // namespace mirokata
