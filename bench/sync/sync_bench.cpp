// Syncs against a real CalDAV server: the first sync of a large folder
// into an empty calendar, the first sync of a second home that receives
// it all, and a sync with nothing changed. Each reports the requests it
// made by method and the longest the event loop went without turning
// (a 1 ms timer records the gaps between its ticks, in wall-clock time and
// in the CPU time the thread spent between them).
//
// The server comes from the environment: MIROKATA_BENCH_CALDAV_URL (a
// folder under which the benchmark makes its calendars with MKCALENDAR),
// MIROKATA_BENCH_CALDAV_USER and MIROKATA_BENCH_CALDAV_PASSWORD.
// radicale_sync_bench.py starts a local Radicale and runs this program.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/generated_data_folder.h"
#include "sync/sync_run.h"

namespace mirokata {
namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "sync_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

QString Env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// A new empty calendar under the server's folder; empty when none.
QUrl NewCalendar(QNetworkAccessManager& network) {
  const QString base = Env("MIROKATA_BENCH_CALDAV_URL");
  if (base.isEmpty()) return {};
  QUrl url(base + (base.endsWith('/') ? "" : "/") + "bench-" +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + "/");
  QNetworkRequest request(url);
  request.setRawHeader("Authorization",
                       "Basic " + (Env("MIROKATA_BENCH_CALDAV_USER") + ":" +
                                   Env("MIROKATA_BENCH_CALDAV_PASSWORD"))
                                      .toUtf8()
                                      .toBase64());
  QNetworkReply* reply = network.sendCustomRequest(request, "MKCALENDAR");
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const int status =
      reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status == 201 ? url : QUrl();
}

// Entries in the folder: MIROKATA_BENCH_SYNC_COUNT, 10,000 unless set.
int Count() {
  const char* count = std::getenv("MIROKATA_BENCH_SYNC_COUNT");
  return count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 10000;
}

double ThreadCpuMs() {
  timespec t;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Measured {
  SyncResult result;
  double seconds = 0;
  double cpu_seconds = 0;  // of this process: the rest is the server's
  double longest_stall_ms = 0;
  int stalls_over_5ms = 0;
  // The same in this thread's CPU time: on a shared machine the wall-clock
  // gaps include the time the thread waited for a CPU.
  double longest_busy_ms = 0;
  int busy_over_5ms = 0;
  std::map<QByteArray, int> requests;  // by method
};

Measured Sync(const std::string& data_folder, const QUrl& url) {
  App();
  SyncJob job;
  job.url = url;
  job.credentials = {Env("MIROKATA_BENCH_CALDAV_USER"),
                     Env("MIROKATA_BENCH_CALDAV_PASSWORD")};
  job.data_folder = data_folder;
  job.is_holiday = [](int, int, int) { return false; };
  job.export_options.from = {2026, 1, 1};
  job.export_options.to = {2028, 12, 31};
  job.export_options.time_zone = "Asia/Tokyo";
  QNetworkAccessManager network;
  Measured m;
  QObject::connect(
      &network, &QNetworkAccessManager::finished, [&m](QNetworkReply* reply) {
        QByteArray verb = reply->request()
                              .attribute(QNetworkRequest::CustomVerbAttribute)
                              .toByteArray();
        if (verb.isEmpty()) verb = "GET";
        ++m.requests[verb];
      });
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QElapsedTimer since_tick;
  double cpu_at_tick = ThreadCpuMs();
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double cpu_now = ThreadCpuMs();
    const double busy = cpu_now - cpu_at_tick;
    cpu_at_tick = cpu_now;
    m.longest_busy_ms = std::max(m.longest_busy_ms, busy);
    if (busy > 5.0) ++m.busy_over_5ms;
    const double gap = since_tick.nsecsElapsed() / 1e6;
    since_tick.restart();
    // The timer's own millisecond is no stall.
    const double stall = std::max(0.0, gap - 1.0);
    m.longest_stall_ms = std::max(m.longest_stall_ms, stall);
    if (stall > 5.0) ++m.stalls_over_5ms;
  });
  SyncRun run(std::move(job), &network);
  std::optional<SyncResult> result;
  QElapsedTimer clock;
  clock.start();
  const std::clock_t cpu = std::clock();
  since_tick.start();
  cpu_at_tick = ThreadCpuMs();
  ticker.start();
  run.Start([&](const SyncResult& r) { result = r; });
  while (!result)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ticker.stop();
  m.seconds = clock.nsecsElapsed() / 1e9;
  m.cpu_seconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
  m.result = *result;
  return m;
}

void Report(benchmark::State& state, const Measured& m) {
  if (!m.result.ok) {
    state.SkipWithError(("sync failed: " + m.result.error).toUtf8().data());
    return;
  }
  state.SetIterationTime(m.seconds);
  state.counters["client_cpu_s"] = m.cpu_seconds;
  state.counters["sent"] = m.result.sent;
  state.counters["received"] = m.result.received;
  state.counters["longest_stall_ms"] = m.longest_stall_ms;
  state.counters["stalls_over_5ms"] = m.stalls_over_5ms;
  state.counters["longest_busy_ms"] = m.longest_busy_ms;
  state.counters["busy_over_5ms"] = m.busy_over_5ms;
  for (const auto& [verb, n] : m.requests) {
    state.counters[verb.toStdString()] = n;
  }
}

std::string EntryText(const std::string& name) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 MS UI Gothic;}}\\f0 "
         "\\u20104?\\u23450? " +
         name + "\\par\n}";
}

// Home A's folder of `count` entries of every kind, synced once into a
// fresh calendar, and home B's empty folder beside it.
struct Homes {
  explicit Homes(int count)
      : a("sync-a", GenerateMixedEntryNames(count), EntryText,
          [](SettingsFile&, const std::string&) {}),
        b("sync-b", {}, EntryText, [](SettingsFile&, const std::string&) {}) {
    App();
    QNetworkAccessManager network;
    url = NewCalendar(network);
  }
  GeneratedDataFolder a, b;
  QUrl url;
};

// Home A's first sync into a fresh calendar, made once and shared: the
// later benchmarks start from the calendar it filled.
class Filled {
 public:
  static Filled& Get(int count) {
    static std::map<int, std::unique_ptr<Filled>> made;
    auto& f = made[count];
    if (!f) f.reset(new Filled(count));
    return *f;
  }
  Homes homes;
  std::optional<Measured> sent;
  bool ok() const { return sent && sent->result.ok; }

 private:
  explicit Filled(int count) : homes(count) {
    if (!homes.url.isEmpty()) sent = Sync(homes.a.path(), homes.url);
  }
};

void BM_FirstSyncSends(benchmark::State& state) {
  Filled& filled = Filled::Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!filled.sent) {
      state.SkipWithError("no CalDAV server (MIROKATA_BENCH_CALDAV_URL)");
      return;
    }
    Report(state, *filled.sent);
  }
}
BENCHMARK(BM_FirstSyncSends)
    ->Arg(Count())
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_FirstSyncReceives(benchmark::State& state) {
  Filled& filled = Filled::Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!filled.ok()) {
      state.SkipWithError("no CalDAV server, or the first sync failed");
      return;
    }
    Report(state, Sync(filled.homes.b.path(), filled.homes.url));
  }
}
BENCHMARK(BM_FirstSyncReceives)
    ->Arg(Count())
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_NothingChanged(benchmark::State& state) {
  Filled& filled = Filled::Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!filled.ok()) {
      state.SkipWithError("no CalDAV server, or the first sync failed");
      return;
    }
    const Measured m = Sync(filled.homes.a.path(), filled.homes.url);
    Report(state, m);
    if (m.result.sent + m.result.received != 0) {
      state.SkipWithError("a sync with nothing changed moved entries");
      return;
    }
  }
}
BENCHMARK(BM_NothingChanged)
    ->Arg(Count())
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirokata
