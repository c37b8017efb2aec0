// Start-up benchmark: the real program (build/app/uxa, its own main, with
// its translations, program forms and attributes), from process start to
// the login drawn on the screen, on the default demo school (embedded
// database), beside the floor of any Qt Widgets program here: a bare window
// with a line edit and two buttons (bench_bare_window), from process start to
// its first drawing. Two sittings: quiet, and with six busy loops beside
// (processes that only spin, as other work on the machine would). In each,
// seven rounds, the two started alternately within the same minute; the
// first (cold), best and median start of each, the processor time and the
// peak memory of the program, and the ratio of the two medians.
// Goals: in each sitting the program's median within 2.5 times the bare
// window's; quiet, the program's first start and median under 0.3 s.
//   build/bench/bench_startup [folder]
// The folder gets the demo school when it has none. The program says when it
// has drawn the login through UXA_REPORT_LOGIN_SHOWN (core/shell/login.cpp);
// each run then ends by a termination signal, as a secretary's session might.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/busyloops.h"
#include "tools/demo/demo.h"

namespace {

constexpr double kGoalMs = 300;
constexpr double kGoalRatio = 2.5;
constexpr int kRounds = 7;
constexpr int kBusyLoops = 6;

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

// The peak resident memory of a running process so far, in MB (VmHWM);
// negative when it cannot be read.
double peakMb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

struct Start {
  double ms = -1;  // process start to the first drawing; negative when it never came
  double cpuMs = -1;
  double peakMb = -1;
  QString error;
};

// One start of `program` in `dir` until it says `drawn` on its error output.
Start timeOneStart(const QString& program, const QString& dir, const QByteArray& drawn) {
  Start out;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir);
  // What is waited for comes on the error output: waiting on the standard
  // output would see it only at each wait's timeout.
  p.setReadChannel(QProcess::StandardError);
  QByteArray said;
  QElapsedTimer t;
  t.start();
  p.start(program, {});
  while (t.elapsed() < 60000) {
    if (!p.waitForReadyRead(20) && p.state() == QProcess::NotRunning) break;
    said += p.readAllStandardError();
    if (said.contains(drawn)) {
      out.ms = uxa::bench::ms(t);
      out.cpuMs = processorMs(p.processId());
      out.peakMb = peakMb(p.processId());
      break;
    }
  }
  p.terminate();
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(5000);
  }
  said += p.readAllStandardError();
  if (out.ms < 0)
    out.error = QStringLiteral("%1 was not drawn within 60 s (exit %2): %3")
                    .arg(QFileInfo(program).fileName())
                    .arg(p.exitCode())
                    .arg(QString::fromLocal8Bit(said));
  return out;
}

// One sitting: the program and the bare window started alternately, seven
// rounds, with `busyLoops` spinning beside them. Prints both and their ratio
// and checks the goals.
// The machine's load average of the last minute, as /proc/loadavg gives it.
QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').first()) : QStringLiteral("?");
}

void sitting(const QString& name, int busyLoops, const QString& dir, uxa::bench::Verdict* verdict) {
  std::printf("%s: load average %s before the sitting\n", qPrintable(name), qPrintable(loadAverage()));
  uxa::bench::BusyLoops loops(busyLoops);
  uxa::bench::Rounds program, bare, processor;
  double peak = 0;
  for (int i = 0; i < kRounds; ++i) {
    // Each goes first in every other round: neither always finds the caches
    // the other left warm.
    for (int k = 0; k < 2; ++k) {
      const bool theProgram = (i + k) % 2 == 0;
      const Start s = theProgram ? timeOneStart(QStringLiteral(UXA_PROGRAM), dir, "uxa: login shown")
                                 : timeOneStart(QStringLiteral(UXA_BARE_WINDOW), dir, "bare: shown");
      if (s.ms < 0) {
        verdict->shortfall(QStringLiteral("%1, round %2 of %3: %4").arg(name).arg(i + 1).arg(kRounds).arg(s.error));
        return;
      }
      (theProgram ? program : bare).add(s.ms);
      if (theProgram) {
        processor.add(s.cpuMs);
        peak = std::max(peak, s.peakMb);
      }
    }
  }
  const double ratio = program.median() / std::max(bare.median(), 0.001);
  std::printf("%s: the program, process start to the login drawn (default demo school, embedded): %s; processor "
              "time to the login: %s; peak memory %.0f MB\n",
              qPrintable(name), qPrintable(program.text()), qPrintable(processor.text()), peak);
  std::printf("%s: a bare Qt Widgets window, process start to its first drawing: %s\n", qPrintable(name),
              qPrintable(bare.text()));
  std::printf("%s: the program's median start is %.2f times the bare window's\n", qPrintable(name), ratio);
  verdict->goal(name + QStringLiteral(", the program's median against the bare window's"), ratio, kGoalRatio,
                QStringLiteral("times"));
  if (busyLoops == 0) {
    verdict->goal(name + QStringLiteral(", the program's first start"), program.first(), kGoalMs);
    verdict->goal(name + QStringLiteral(", the program's median start"), program.median(), kGoalMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The engine's lock files in a folder of this run unless one is given: the
  // runs end by a signal, and no other user of the engine waits on their locks.
  QTemporaryDir locks;
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
  QTemporaryDir tmp;
  const QString dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path()).absolutePath();
  if (!QFile::exists(dir + QStringLiteral("/uxa.fdb"))) {
    QString error;
    if (!uxa::demo::createDemoDatabase(dir, uxa::demo::Size::Default, uxa::demo::kDefaultSeed, &error)) {
      std::fprintf(stderr, "demo: %s\n", qPrintable(error));
      return 1;
    }
  }
  uxa::bench::Verdict verdict;
  sitting(QStringLiteral("quiet"), 0, dir, &verdict);
  sitting(QStringLiteral("%1 busy loops beside").arg(kBusyLoops), kBusyLoops, dir, &verdict);
  return verdict.exitCode();
}
