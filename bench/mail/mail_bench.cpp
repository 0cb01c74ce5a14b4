// A check of three mailboxes of 20,000 messages each, over the scripted
// network and over real sockets to a local server (with the longest wait of
// the event loop during it), and the reminder mail of a popup of 1,000
// lines.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "base/secret_store.h"
#include "base/settings_file.h"
#include "mail/mail_checker.h"
#include "mail/reminder_message.h"
#include "platform/linux_platform.h"
#include "platform/mail_connection.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_mail_network.h"
#include "support/temp_folder.h"

namespace mirokata {
namespace {

void BM_CheckThreeMailboxes(benchmark::State& state) {
  TempFolder home;
  SettingsFile settings(home / "mirokata.ini");
  SettingsSecretStore secrets(settings);
  FakeClock clock;
  FakeUptime uptime;
  FakeMailNetwork network;
  settings.Batch([](SettingsBatch& b) {
    for (int n = 1; n <= 3; ++n) {
      const std::string p = "pop" + std::to_string(n);
      b.WriteBool("pop", p + "_check", true);
      b.WriteString("pop", p + "_name", p);
      b.WriteString("pop", p + "_server", p + ".example");
      b.WriteString("pop", p + "_user", "user");
      b.WriteString("pop", p + "_password", MaskSecret("password"));
    }
  });
  network.on_connect_script = [](FakeMailPeer& p) {
    p.Accept();
    p.Send("+OK ready\r\n");
  };
  network.line_script = [](FakeMailPeer& p, const std::string& line) {
    if (line == "CAPA") {
      p.Send("+OK\r\nUSER\r\nSTLS\r\nSASL PLAIN\r\nTOP\r\nUIDL\r\n.\r\n");
    } else if (line == "STAT") {
      p.Send("+OK 20000 1048576000\r\n");
    } else {
      p.Send("+OK\r\n");
    }
  };
  Services services;
  services.settings = &settings;
  services.clock = &clock;
  services.uptime = &uptime;
  services.mail_network = &network;
  int shown = 0;
  MailCheckHooks hooks;
  hooks.show_results = [&shown](const auto& lines) {
    shown += !lines[2].empty();
  };
  MailChecker checker(services, secrets, hooks);
  for (auto _ : state) {
    checker.Check();
    network.RunPending();
    network.peers.clear();
  }
  if (shown != static_cast<int>(state.iterations()) ||
      checker.count(3) != 20000) {
    state.SkipWithError("the check did not count");
  }
}
BENCHMARK(BM_CheckThreeMailboxes)->Unit(benchmark::kMicrosecond);

QCoreApplication& BenchApplication() {
  static int argc = 1;
  static char name[] = "mail_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// A POP3 server on loopback in its own thread, so that its work does not
// count as a wait of the checking loop. Every mailbox holds 20,000
// messages.
class Pop3Responder {
 public:
  Pop3Responder() {
    std::promise<quint16> port;
    std::future<quint16> listening = port.get_future();
    thread_.reset(QThread::create([&port] {
      QTcpServer server;
      QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* s = server.nextPendingConnection()) Serve(s);
      });
      server.listen(QHostAddress::LocalHost);
      port.set_value(server.serverPort());
      QEventLoop loop;
      loop.exec();
    }));
    thread_->start();
    port_ = listening.get();
  }
  ~Pop3Responder() {
    thread_->quit();
    thread_->wait();
  }
  quint16 port() const { return port_; }

 private:
  static void Serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::disconnected, socket,
                     &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.startsWith("STAT")) {
          socket->write("+OK 20000 1048576000\r\n");
        } else if (line == "QUIT") {
          socket->write("+OK bye\r\n");
          socket->disconnectFromHost();
          return;
        } else {
          socket->write("+OK\r\n");
        }
      }
    });
    socket->write("+OK ready\r\n");
  }

  std::unique_ptr<QThread> thread_;
  quint16 port_ = 0;
};

// The check as the program runs it: the real network on the event loop. A
// 1 ms timer records the gaps between its firings while the check runs
// ("longest_wait_ms", "p99_wait_ms"); the program's one-second tick would be
// late by as much.
void BM_CheckThreeMailboxesOverSockets(benchmark::State& state) {
  BenchApplication();
  Pop3Responder server;
  TempFolder home;
  SettingsFile settings(home / "mirokata.ini");
  SettingsSecretStore secrets(settings);
  FakeClock clock;
  std::unique_ptr<Uptime> uptime = MakeBootUptime();
  std::unique_ptr<MailNetwork> network = MakeLinuxMailNetwork();
  settings.Batch([&server](SettingsBatch& b) {
    for (int n = 1; n <= 3; ++n) {
      const std::string p = "pop" + std::to_string(n);
      b.WriteBool("pop", p + "_check", true);
      b.WriteString("pop", p + "_name", p);
      b.WriteString("pop", p + "_server", "127.0.0.1");
      b.WriteString("pop", p + "_port", std::to_string(server.port()));
      b.WriteInteger("pop", p + "_security", 3);
      b.WriteString("pop", p + "_user", "user");
      b.WriteString("pop", p + "_password", MaskSecret("password"));
    }
  });
  Services services;
  services.settings = &settings;
  services.clock = &clock;
  services.uptime = uptime.get();
  services.mail_network = network.get();
  QEventLoop loop;
  int shown = 0;
  MailCheckHooks hooks;
  hooks.show_results = [&shown, &loop](const auto& lines) {
    shown += lines[0] == "pop1：20000通" && lines[2] == "pop3：20000通";
    loop.quit();
  };
  MailChecker checker(services, secrets, hooks);
  // Every gap, for the 99th percentile too: one late wake-up of a busy
  // machine is not the check's.
  std::vector<qint64> waits_ns;
  QElapsedTimer since_last;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    waits_ns.push_back(since_last.nsecsElapsed());
    since_last.start();
  });
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, &loop, &QEventLoop::quit);
  for (auto _ : state) {
    since_last.start();
    beat.start();
    give_up.start(20000);
    QTimer::singleShot(0, [&checker] { checker.Check(); });
    loop.exec();
    beat.stop();
    waits_ns.push_back(since_last.nsecsElapsed());
  }
  std::sort(waits_ns.begin(), waits_ns.end());
  if (!waits_ns.empty()) {
    state.counters["longest_wait_ms"] = waits_ns.back() / 1e6;
    state.counters["p99_wait_ms"] = waits_ns[waits_ns.size() * 99 / 100] / 1e6;
  }
  if (shown != static_cast<int>(state.iterations())) {
    state.SkipWithError("the check did not count over the sockets");
  }
}
BENCHMARK(BM_CheckThreeMailboxesOverSockets)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReminderMail1000Lines(benchmark::State& state) {
  const bool japanese = state.range(0) != 0;
  ReminderMail mail;
  mail.from = "desk@example.com";
  mail.to = "me@example.com";
  mail.title = "26/12/11 (Fri) 09:05";
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    text +=
        japanese ? "会議の資料を印刷して～持っていく " : "Print the papers ";
    text += std::to_string(i) + "\n";
  }
  mail.texts = {text};
  FakeClock clock;
  mail.date = clock.Now();
  mail.unique = "1.0";
  for (auto _ : state) {
    std::optional<std::string> message = ComposeReminderMessage(mail);
    if (!message) {
      state.SkipWithError("the mail was refused");
      break;
    }
    benchmark::DoNotOptimize(message->data());
  }
}
BENCHMARK(BM_ReminderMail1000Lines)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirokata
