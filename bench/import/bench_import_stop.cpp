// A stop in the middle of the previous system's import: a 60,000-family
// cadfam.dbf imported into the large demo school by a child process that
// ends as the program does on SIGTERM (its handler asks the running import to
// stop, the import unwinds, the connection closes, the process ends), stopped
// at ten random moments of the import while six busy loops load the machine.
// Prints the time from each signal to the end of the process and checks,
// after each one, that no guardian of the import is left in the database
// (nothing half-written, whether the import undid its transaction or the
// engine did at the next open). Goal: every stop ends within 2 s.
// Run: build/bench/bench_import_stop [folder [stops]]  (a temporary folder and
// ten stops by default).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/benchstats.h"
#include "bench/support/busyloops.h"
#include "bench/support/demoschool.h"
#include "core/shell/context.h"
#include "core/shell/ending.h"
#include "core/shell/termination.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/messages/runningwork.h"
#include "tests/app/programdriver.h"
#include "utilities/previousimport.h"

namespace {

constexpr int kFamilies = 60000;
constexpr int kStops = 10;
constexpr int kBusyLoops = 6;
constexpr double kGoalSeconds = 2;

// The guardians named as the import's families name their fathers.
int importedGuardians(QSqlDatabase db) {
  return uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADRES WHERE RESNOMPAI STARTING WITH ?"),
                         {QStringLiteral("JOSÉ DA SILVA ")})
      .toInt();
}

// The child: opens the school, says "importing" on its standard output when
// the import starts, and imports until the end or a stop.
int runChild(const QString& dir, const QString& folder) {
  uxa::db::ConnectionSettings settings;
  QString error;
  if (!uxa::db::readSettings(dir, &settings, &error)) return 2;
  // The program's end (core/shell/ending.h) closes the connection the context names.
  uxa::core::context().connectionName = QStringLiteral("child");
  QSqlDatabase db = uxa::db::openDatabase(settings, QStringLiteral("child"), &error);
  if (!db.isOpen()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 2;
  }
  // As the program does: the signals reach the running work as a request to
  // stop, heard in the progress callback, which lets events through every
  // few hundredths of a second as the import's form does.
  uxa::core::TerminationSignals termination;
  uxa::core::TerminationSignals::reclaim();
  QObject::connect(&termination, &uxa::core::TerminationSignals::requested, [] { uxa::requestStop(); });
  uxa::utilities::TransferMonitor monitor;
  QElapsedTimer shown, sinceStop;
  shown.start();
  monitor.progress = [&](double) {
    if (shown.elapsed() >= 40) {
      QCoreApplication::processEvents();
      shown.restart();
    }
    if (uxa::stopRequested() && !sinceStop.isValid()) sinceStop.start();
    return !uxa::stopRequested();
  };
  uxa::RunningWork work;
  std::printf("importing\n");
  std::fflush(stdout);
  uxa::utilities::PreviousImportOptions options;
  options.guardians = true;
  // UXA_BENCH_CANCEL=1: the stop stands for the user's "Cancelar" (the
  // program goes on): the time that counts is until the import returns.
  const bool cancel = qEnvironmentVariableIntValue("UXA_BENCH_CANCEL") == 1;
  options.ending = [cancel] { return !cancel && uxa::stopRequested(); };
  const auto r = uxa::utilities::runPreviousImport(db, folder, options, monitor);
  const double returned = sinceStop.isValid() ? uxa::bench::ms(sinceStop) : -1;
  if (cancel) {
    // The rollback runs aside; the process waits for it before it ends.
    auto undoing = [] {
      for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith(QLatin1String("previous-import-"))) return true;
      return false;
    };
    for (int i = 0; i < 6000 && undoing(); ++i) QThread::msleep(10);
    if (sinceStop.isValid()) std::fprintf(stderr, "  rolled back aside %.0f ms after the stop\n", uxa::bench::ms(sinceStop));
  }
  db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("child"));
  // Where the time after the stop went: the import's unwinding, then the
  // connection's end.
  if (sinceStop.isValid())
    std::fprintf(stderr, "  from the stop heard: import returned %.0f ms, connection closed %.0f ms\n", returned,
                 uxa::bench::ms(sinceStop));
  const int status = r.ok || r.cancelled ? 0 : 1;
  // The program's own end (core/shell/ending.h), after its connection closed.
  return uxa::core::endProgram(status);
}

struct Run {
  bool started = false;
  bool ended = false;
  double endMs = -1;  // from the signal to the end of the process
  int exitCode = -1;
};

// One child import; stopped `delayMs` after it started (never when negative).
Run importOnce(const QString& dir, const QString& folder, int delayMs) {
  Run run;
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dir, folder});
  if (!child.waitForStarted(10000)) return run;
  QByteArray said;
  for (int i = 0; i < 600 && !said.contains("importing") && child.state() == QProcess::Running; ++i) {
    child.waitForReadyRead(100);
    said += child.readAllStandardOutput();
  }
  run.started = said.contains("importing");
  QElapsedTimer t;
  if (run.started && delayMs >= 0) {
    QThread::msleep(delayMs);
    t.start();
    ::kill(pid_t(child.processId()), SIGTERM);
  }
  run.ended = child.waitForFinished(120000);
  if (t.isValid()) run.endMs = uxa::bench::ms(t);
  if (!run.ended) {
    child.kill();
    child.waitForFinished();
  }
  run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  std::fputs(child.readAllStandardError().constData(), stderr);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--child")
    return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.open()) return 1;
  const QString folder = QDir(demoSchool.dir).filePath(QStringLiteral("anterior"));
  QString error;
  if (!QDir().mkpath(folder) || !uxa::test::writeFamilies(folder, kFamilies, &error))
    return uxa::bench::fail(error);
  const int untouched = importedGuardians(demoSchool.db);
  demoSchool.db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("bench"));  // the embedded engine: one process at a time

  // The whole import once, on a copy, to know how long it lasts.
  const QString file = QDir(demoSchool.dir).filePath(QStringLiteral("uxa.fdb"));
  const QString saved = file + QStringLiteral(".before");
  if (!QFile::copy(file, saved)) return uxa::bench::fail(QStringLiteral("cannot copy the school"));
  auto putBack = [&] { return QFile::remove(file) && QFile::copy(saved, file); };
  // What the next open finds of the import.
  uxa::db::ConnectionSettings settings;
  if (!uxa::db::readSettings(demoSchool.dir, &settings, &error)) return uxa::bench::fail(error);
  auto found = [&] {
    int n = -1;
    {
      QSqlDatabase check = uxa::db::openDatabase(settings, QStringLiteral("check"), &error);
      if (check.isOpen()) n = importedGuardians(check);
    }
    uxa::db::closeDatabase(QStringLiteral("check"));
    return n;
  };
  QElapsedTimer t;
  t.start();
  const Run whole = importOnce(demoSchool.dir, folder, -1);
  const double wholeMs = uxa::bench::ms(t);
  if (!whole.ended || whole.exitCode != 0) return uxa::bench::fail(QStringLiteral("the whole import failed"));
  const int imported = found();
  std::printf("whole import of %d families (with the opening): %.0f ms; %d guardians so named, %d before\n",
              kFamilies, wholeMs, imported, untouched);
  if (imported == untouched) return uxa::bench::fail(QStringLiteral("the whole import wrote none"));
  if (!putBack()) return uxa::bench::fail(QStringLiteral("cannot put the school back"));

  const uxa::bench::BusyLoops busy(kBusyLoops);
  const quint32 seed = QRandomGenerator::global()->generate();
  QRandomGenerator random(seed);
  std::printf("seed %u, %d busy loops\n", seed, kBusyLoops);
  std::vector<double> times;
  uxa::bench::Verdict verdict;
  const int stops = argc > 2 ? std::max(1, atoi(argv[2])) : kStops;
  for (int i = 0; i < stops; ++i) {
    const int delayMs = int(random.bounded(std::max(1.0, wholeMs)));
    const Run run = importOnce(demoSchool.dir, folder, delayMs);
    const int left = found();
    std::printf("stop %2d after %5d ms: ended in %6.0f ms (exit %d); guardians so named: %d\n", i + 1, delayMs,
                run.endMs, run.exitCode, left);
    std::fflush(stdout);
    verdict.check(run.started && run.ended, QStringLiteral("stop %1: the child did not run or end").arg(i + 1));
    // A stop after the commit leaves the whole import, which is no half.
    verdict.check(left == untouched || left == imported,
                  QStringLiteral("stop %1: %2 guardians so named, neither %3 nor %4").arg(i + 1).arg(left).arg(untouched).arg(imported));
    if (left == imported) {
      std::printf("the import had ended before the stop: the school is put back\n");
      if (!putBack()) return uxa::bench::fail(QStringLiteral("cannot put the school back"));
    }
    if (run.endMs >= 0) times.push_back(run.endMs);
  }
  const uxa::bench::Stats s = uxa::bench::stats(times);
  std::printf("signal to end over %zu stops: median %.0f ms, longest %.0f ms\n", times.size(), s.median, s.max);
  verdict.goal(QStringLiteral("longest stop of an import"), s.max / 1000, kGoalSeconds, QStringLiteral("s"));
  return verdict.exitCode();
}
