// Start-up benchmark: the real program (build/app/uxa, its own main, with
// its translations, program forms and attributes), from process start to
// the login drawn on the screen, on the default demo school (embedded
// database). Seven starts; the first (cold) one, the best and the median.
// Goal: under 0.3 s on a quiet machine, the first start and the median.
//   build/bench/bench_startup [folder]
// The folder gets the demo school when it has none. The program says when it
// has drawn the login through UXA_REPORT_LOGIN_SHOWN (core/shell/login.cpp);
// each run then ends by a termination signal, as a secretary's session might.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "bench/support/benchstats.h"
#include "tools/demo/demo.h"

namespace {

constexpr double kGoalMs = 300;
constexpr int kRounds = 7;

// The processor time a running process has spent so far (all its threads), in
// milliseconds; on a busy machine it shows what the start costs where the
// wall clock shows how long it waited. Negative when it cannot be read.
double processorMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The fields after the command name in parentheses; utime and stime are the
  // 14th and 15th of the line.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// One start of the program in `dir` until it draws the login; the time in
// milliseconds (and the processor time in `cpuMs`), or a negative value with
// the reason in `error`.
double timeOneStart(const QString& dir, double* cpuMs, QString* error) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir);
  QByteArray said;
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral(UXA_PROGRAM), {});
  double elapsed = -1;
  while (t.elapsed() < 60000) {
    if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning) break;
    said += p.readAllStandardError();
    if (said.contains("uxa: login shown")) {
      elapsed = uxa::bench::ms(t);
      *cpuMs = processorMs(p.processId());
      break;
    }
  }
  p.terminate();
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(5000);
  }
  said += p.readAllStandardError();
  if (elapsed < 0)
    *error = QStringLiteral("the login was not drawn within 60 s (exit %1): %2").arg(p.exitCode()).arg(QString::fromLocal8Bit(said));
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The engine's lock files in a folder of this run unless one is given: the
  // runs end by a signal, and no other user of the engine waits on their locks.
  QTemporaryDir locks;
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
  QTemporaryDir tmp;
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
  if (!QFile::exists(dir + QStringLiteral("/uxa.fdb"))) {
    QString error;
    if (!uxa::demo::createDemoDatabase(dir, uxa::demo::Size::Default, uxa::demo::kDefaultSeed, &error)) {
      std::fprintf(stderr, "demo: %s\n", qPrintable(error));
      return 1;
    }
  }
  uxa::bench::Verdict verdict;
  uxa::bench::Rounds rounds, processor;
  for (int i = 0; i < kRounds; ++i) {
    QString error;
    double cpuMs = -1;
    const double ms = timeOneStart(QDir(dir).absolutePath(), &cpuMs, &error);
    if (ms < 0) {
      verdict.shortfall(QStringLiteral("start %1 of %2: %3").arg(i + 1).arg(kRounds).arg(error));
      return verdict.exitCode();
    }
    rounds.add(ms);
    processor.add(cpuMs);
  }
  std::printf("process start to the login drawn (the program, default demo school, embedded): %s; processor time "
              "to the login: %s\n",
              qPrintable(rounds.text()), qPrintable(processor.text()));
  verdict.goal(QStringLiteral("start-up, first start"), rounds.first(), kGoalMs);
  verdict.goal(QStringLiteral("start-up, median"), rounds.median(), kGoalMs);
  return verdict.exitCode();
}
