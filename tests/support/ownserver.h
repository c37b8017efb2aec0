#pragma once
// A Firebird server of the test's own (scripts/fbserver.sh) on a free port of
// the loopback, which the test may stop under an open connection or freeze
// (SIGSTOP: a server that no longer answers, its port still accepting); the
// connections of the TestDatabases made while it lives go through it.
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <chrono>
#include <thread>
#include <csignal>
#include <sys/types.h>

#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

namespace uxa::test {

class OwnServer {
 public:
  OwnServer() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return;
    port_ = probe.serverPort();
    probe.close();
    if (qEnvironmentVariable("ISC_PASSWORD").isEmpty()) {
      QFile ini(sourceDir() + "/config/uxa.ini");
      if (ini.open(QIODevice::ReadOnly))
        for (const QByteArray& line : ini.readAll().split('\n'))
          if (line.trimmed().startsWith("senha=")) qputenv("ISC_PASSWORD", line.trimmed().mid(6));
    }
    started_ = script({"start", dir_.path(), QString::number(port_)});
    if (!started_) return;
    previous_ = qgetenv("UXA_TEST_SERVER");
    qputenv("UXA_TEST_SERVER", QStringLiteral("127.0.0.1/%1").arg(port_).toLatin1());
  }
  ~OwnServer() {
    thaw();
    stop();
    if (started_) qputenv("UXA_TEST_SERVER", previous_);
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;

  // Whether this machine has a Firebird server to start.
  static bool installed() { return QFile::exists(QStringLiteral("/usr/sbin/firebird")); }

  bool ok() const { return started_; }
  QString error() const { return error_; }
  bool stop() { return script({"stop", dir_.path()}); }
  // The server stops answering, and answers again.
  bool freeze() { return sendToServer(SIGSTOP); }
  bool thaw() { return sendToServer(SIGCONT); }

 private:
  // The script ends by itself once the server listens or has failed; a
  // busy machine may take minutes to start one, and the bound only keeps a
  // script that never ends from hanging the test.
  bool script(const QStringList& args) {
    QProcess p;
    p.start("bash", QStringList{sourceDir() + "/scripts/fbserver.sh"} + args);
    const int limitMs = scaledMs(kScriptLimitMs);
    if (!p.waitForFinished(limitMs)) {
      p.kill();
      p.waitForFinished();
      error_ = QStringLiteral("scripts/fbserver.sh %1 did not end within %2 s: %3")
                   .arg(args.value(0))
                   .arg(limitMs / 1000)
                   .arg(QString::fromLocal8Bit(p.readAllStandardError()));
      return false;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    error_ = QString::fromLocal8Bit(p.readAllStandardError());
    return false;
  }
  static constexpr int kScriptLimitMs = 120000;
  bool sendToServer(int signal) {
    QFile pid(dir_.filePath(QStringLiteral("pid")));
    if (!pid.open(QIODevice::ReadOnly)) return false;
    const pid_t server = pid_t(pid.readAll().trimmed().toLongLong());
    return server > 0 && ::kill(server, signal) == 0;
  }
  QTemporaryDir dir_;
  quint16 port_ = 0;
  bool started_ = false;
  QByteArray previous_;
  QString error_;
};

// A server of the test's own, made before a fixture's database (a base
// class listed first) so that the database is reached through it; none in
// the run on the suite's server, which such tests do not repeat.
struct OwnServerFirst {
  std::unique_ptr<OwnServer> server =
      TestDatabase::serverMode() || !OwnServer::installed() ? nullptr : std::make_unique<OwnServer>();
};

// While one lives, `server` answers again `ms` at the latest after its
// making: a round trip that nothing gives up holds the test's thread for as
// long as the server is stopped, and the test's times then fail it instead
// of hanging it. done() (or the end of its life) ends the wait.
class ThawDeadline {
 public:
  explicit ThawDeadline(OwnServer& server, qint64 ms = 60000)
      : thread_([this, &server, ms] {
          QElapsedTimer waited;
          waited.start();
          while (!ended_.load() && waited.elapsed() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          server.thaw();
        }) {}
  ~ThawDeadline() { done(); }
  ThawDeadline(const ThawDeadline&) = delete;
  ThawDeadline& operator=(const ThawDeadline&) = delete;
  void done() {
    ended_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

}  // namespace uxa::test
