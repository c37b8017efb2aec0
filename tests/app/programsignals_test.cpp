// The built program ended by SIGTERM, SIGINT or SIGHUP (the desktop session
// ending, kill, Ctrl+C in a terminal, the terminal or remote session closed) at any moment of a working day: at the login,
// in the main window, and in the middle of an import from the previous
// system. Each time it ends by itself within the deadline a session's end
// gives, never killed by the signal; the run log is stored exactly when a
// user had logged in; the import is all or nothing.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "platform/db/sql.h"
#include "tests/app/programdriver.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

using uxa::test::VncKeyboard;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);
// Families in the previous system's table: an import of a second or two.
constexpr int kFamilies = 30000;
// The end's own deadline (5 s on a quiet machine, past which the program
// cuts its end with another status), handed to the program grown with the
// machine's load (slowdown.h), and the bound of the time from the signal to
// the end of the process: that deadline and as much again. The times are
// printed; how fast the end is belongs to the benchmarks.
int endDeadlineSeconds() { return uxa::test::scaledSeconds(5); }
qint64 endBoundMs(int deadlineSeconds) { return 2000LL * deadlineSeconds; }

enum class Moment { Login, MainWindow, Import };
const char* nameOf(Moment m) {
  switch (m) {
    case Moment::Login: return "login";
    case Moment::MainWindow: return "main window";
    case Moment::Import: return "import";
  }
  return "";
}

struct Outcome {
  QString failure;  // the program could not be brought to the moment
  qint64 startMs = -1;  // from the program's start to its login on the screen
  bool ended = false;
  bool killedBySignal = false;
  int exitCode = -1;
  qint64 endMs = -1;  // from the signal to the end of the process
  int runLogRows = 0;
  int runLogRowsOfAna = 0;
  int guardians = 0;
  QString errors;  // what the program wrote on its standard error
  int endDeadlineSeconds = 0;  // the end's deadline the program was given
};

// Starts the program on a copy of the office's database, brings it to
// `moment`, waits `delayMs` and sends `signal`.
Outcome runUntilSignal(Moment moment, int signal, int delayMs, const QString& source) {
  Outcome out;
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  if (!tdb.ok()) {
    out.failure = tdb.error();
    return out;
  }
  tdb.closeMain();  // the embedded engine lets one program at a time open the file
  QFile origem(QDir(tdb.dir()).filePath(QStringLiteral("origem.TXT")));
  if (!origem.open(QIODevice::WriteOnly) || origem.write(source.toLocal8Bit() + "\r\n") <= 0) {
    out.failure = QStringLiteral("origem.TXT");
    return out;
  }
  origem.close();

  const quint16 port = uxa::test::freeLocalPort();
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1024x768:port=%1").arg(port));
  // The program says when it has drawn the login: keys typed before would be lost.
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  // And each window it shows: keys are typed once the window that takes them is there.
  env.insert(QStringLiteral("UXA_REPORT_WINDOWS"), QStringLiteral("1"));
  out.endDeadlineSeconds = endDeadlineSeconds();
  env.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(out.endDeadlineSeconds));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(tdb.dir());
  program.setReadChannel(QProcess::StandardError);  // where "login shown" comes
  program.start(kProgram, {});
  if (!program.waitForStarted(uxa::test::scaledMs(10000))) {
    out.failure = QStringLiteral("the program did not start: ") + program.errorString();
    return out;
  }
  const qint64 pid = program.processId();
  QByteArray said;
  // What the test waited for did not come: the failure says how the program
  // ended (or that it was still running), and what it said.
  auto stop = [&](const QString& why) {
    out.failure = why + QStringLiteral(": ") + uxa::test::howItEnded(program, &said);
    return out;
  };

  // The login is drawn once the program's event loop runs, and its screen
  // answers from then on. On a loaded machine a start takes long: it is
  // waited for as long as it takes, up to the step's limit, and a start that
  // never came that far is reported as a start, not as a failed signal.
  QElapsedTimer sinceStart;
  sinceStart.start();
  if (!uxa::test::waitForSaid(program, &said, "uxa: login shown", 0))
    return stop(QStringLiteral("the start: no login drawn within %1 s").arg(sinceStart.elapsed() / 1000));
  VncKeyboard keys;
  if (!uxa::test::connectKeyboard(keys, port))
    return stop(QStringLiteral("the start: no screen on port %1 within %2 s").arg(port).arg(sinceStart.elapsed() / 1000));
  out.startMs = sinceStart.elapsed();

  if (moment != Moment::Login) {
    // The login shows while the database still opens, and what is typed
    // waits for the open: the main window's time below counts from the open.
    if (!uxa::test::waitForDatabaseOpened(program, &said))
      return stop(QStringLiteral("the start: the database was not opened (%1 s after the start)")
                      .arg(sinceStart.elapsed() / 1000));
    if (!uxa::test::logInAsAna(program, keys, &said)) return stop(QStringLiteral("no main window"));
  }
  if (moment == Moment::Import) {
    // Utilitários, its last but one entry "101 - Importação de dados".
    if (!uxa::test::openMenu(program, keys, &said, 'u', QStringLiteral("Utilitários")))
      return stop(QStringLiteral("no menu Utilitários"));
    qsizetype from = said.size();
    keys.stroke(VncKeyboard::Up);
    keys.stroke(VncKeyboard::Up);
    keys.stroke(VncKeyboard::Return);
    if (!uxa::test::waitForSaid(program, &said, "uxa: shown Tfrm_import\n", from))
      return stop(QStringLiteral("no import form"));
    // From the year (it has the focus) "Responsável" ticked, then
    // "Executar", past "Carnes", the code page and the grid.
    from = said.size();
    keys.stroke(VncKeyboard::Tab);
    keys.stroke(VncKeyboard::Space);
    for (int i = 0; i < 4; ++i) keys.stroke(VncKeyboard::Tab);
    keys.stroke(VncKeyboard::Space);
    // The message shown once the families' table is open.
    if (!uxa::test::waitForSaid(program, &said, "uxa: active QMessageBox\n", from))
      return stop(QStringLiteral("no message before the import"));
    const qint64 before = uxa::test::processorMs(pid);
    keys.stroke(VncKeyboard::Return);
    // The import is under way once the program works without pause.
    const QDeadlineTimer limit(uxa::test::stepLimitMs());
    bool working = false;
    while (!working && !limit.hasExpired() && program.state() == QProcess::Running) {
      QThread::msleep(20);
      working = uxa::test::processorMs(pid) - before >= 150;
    }
    if (!working) return stop(QStringLiteral("the import did not start"));
  }

  QThread::msleep(delayMs);
  if (program.state() != QProcess::Running || program.waitForFinished(0))
    return stop(QStringLiteral("the program ended before the signal"));
  QElapsedTimer sinceSignal;
  sinceSignal.start();
  ::kill(pid_t(pid), signal);
  out.ended = program.waitForFinished(int(endBoundMs(out.endDeadlineSeconds)) + uxa::test::scaledMs(5000));
  out.endMs = sinceSignal.elapsed();
  if (!out.ended) {
    program.kill();
    program.waitForFinished();
  }
  out.killedBySignal = program.exitStatus() == QProcess::CrashExit;
  out.exitCode = program.exitCode();
  out.errors = QString::fromLocal8Bit(said + program.readAllStandardError());

  QSqlDatabase check = tdb.connect(QStringLiteral("check"));
  out.runLogRows = uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADLOG")).toInt();
  out.runLogRowsOfAna = uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?"),
                                        {QStringLiteral("ANA")})
                            .toInt();
  out.guardians = uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADRES")).toInt();
  return out;
}

}  // namespace

TEST(ProgramSignals, EndItCleanlyAtTheLoginInTheMainWindowAndDuringAnImport) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  QTemporaryDir source;
  QString error;
  ASSERT_TRUE(uxa::test::writeFamilies(source.path(), kFamilies, &error)) << error.toStdString();

  const quint32 seed = QRandomGenerator::global()->generate();
  QRandomGenerator random(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  const Moment moments[] = {Moment::Login, Moment::MainWindow, Moment::Import};
  QList<qint64> times;
  for (int run = 0; run < 20; ++run) {
    const Moment moment = moments[run % 3];
    // Every signal meets every moment within nine runs.
    const int signals_[] = {SIGTERM, SIGINT, SIGHUP};
    const int signal = signals_[(run / 3) % 3];
    // Short delays: a moment after the window appeared, or inside the first
    // part of the import (its rollback, and so the end, takes longer the
    // more rows it has to undo).
    const int delayMs = int(random.bounded(300));
    // Keys typed on a busy machine can reach a window before it is up; the
    // program is then killed before any signal and the run is made again.
    Outcome o;
    for (int attempt = 0; attempt < 3; ++attempt) {
      o = runUntilSignal(moment, signal, delayMs, source.path());
      if (!o.failure.startsWith(QStringLiteral("the import did not start"))) break;
      std::printf("the import did not start (attempt %d): started again\n", attempt + 1);
    }
    const std::string what = std::string(nameOf(moment)) + (signal == SIGINT ? ", SIGINT" : signal == SIGHUP ? ", SIGHUP" : ", SIGTERM") +
                             " after " + std::to_string(delayMs) + " ms";
    if (o.failure.startsWith(QStringLiteral("the start")))
      FAIL() << what << ": the program's start failed before any signal was sent (" << o.failure.toStdString() << ")";
    ASSERT_TRUE(o.failure.isEmpty()) << what << ": " << o.failure.toStdString();
    ASSERT_TRUE(o.ended) << what << ": still running; it said: " << o.errors.toStdString();
    std::printf("%-40s started in %lld ms, ended in %lld ms\n", what.c_str(), static_cast<long long>(o.startMs),
                static_cast<long long>(o.endMs));
    times << o.endMs;
    EXPECT_FALSE(o.killedBySignal) << what << o.errors.toStdString();
    EXPECT_EQ(o.exitCode, 0) << what << o.errors.toStdString();
    EXPECT_LE(o.endMs, endBoundMs(o.endDeadlineSeconds)) << what;
    EXPECT_FALSE(o.errors.contains(QStringLiteral("Driver not loaded"))) << what << o.errors.toStdString();
    // The run log: one row of the user who logged in, none without a login.
    EXPECT_EQ(o.runLogRows, moment == Moment::Login ? 0 : 1) << what;
    EXPECT_EQ(o.runLogRowsOfAna, moment == Moment::Login ? 0 : 1) << what;
    if (moment == Moment::Import)
      EXPECT_TRUE(o.guardians == 0 || o.guardians == kFamilies) << what << ": " << o.guardians << " guardians";
    else
      EXPECT_EQ(o.guardians, 0) << what;
  }
  std::sort(times.begin(), times.end());
  std::printf("signal to end: median %lld ms, longest %lld ms\n", static_cast<long long>(times[times.size() / 2]),
              static_cast<long long>(times.last()));
}

// A program started with SIGHUP ignored (nohup) outlives the terminal it was
// started from: a SIGHUP leaves it running, and SIGTERM still ends it.
TEST(ProgramSignals, AStartUnderAnIgnoredHangUpKeepsIgnoringIt) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  tdb.closeMain();  // the embedded engine lets one program at a time open the file
  QProcess program;
  program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
  QByteArray said;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const int deadline = endDeadlineSeconds();
  env.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(deadline));
  const QString started =
      uxa::test::startUntilLogin(program, kProgram, env, tdb.dir(), uxa::test::freeLocalPort(), &said);
  ASSERT_TRUE(started.isEmpty()) << started.toStdString();
  const qint64 pid = program.processId();
  // Once the open has ended, the program's handlers are in place.
  ASSERT_TRUE(uxa::test::waitForDatabaseOpened(program, &said))
      << "the database was not opened: " << uxa::test::howItEnded(program, &said).toStdString();

  ASSERT_EQ(::kill(pid_t(pid), SIGHUP), 0);
  EXPECT_FALSE(program.waitForFinished(1500))
      << "a SIGHUP ended it: " << uxa::test::howItEnded(program, &said).toStdString();
  ASSERT_EQ(program.state(), QProcess::Running);

  QElapsedTimer sinceSignal;
  sinceSignal.start();
  ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
  const bool ended = program.waitForFinished(int(endBoundMs(deadline)) + uxa::test::scaledMs(5000));
  const qint64 endMs = sinceSignal.elapsed();
  const std::string how = uxa::test::howItEnded(program, &said).toStdString();
  ASSERT_TRUE(ended) << "SIGTERM did not end it: " << how;
  std::printf("under an ignored SIGHUP, SIGTERM ended it in %lld ms\n", static_cast<long long>(endMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << how;
  EXPECT_EQ(program.exitCode(), 0) << how;
  EXPECT_LE(endMs, endBoundMs(deadline));
}

namespace {

// Whether process `pid` has a handler of its own for `signal` (the caught
// signals of /proc/<pid>/status).
bool catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask >> (signal - 1)) & 1;
  }
  return false;
}

}  // namespace

// A signal in the first instant of a start, as soon as the program has its
// handlers (before the application and its screen, long before its window or
// its database), ends it through its end like at any other moment: never by
// the signal itself, with status 0.
TEST(ProgramSignals, ASignalAtTheFirstInstantEndsTheRunThroughItsEnd) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  tdb.closeMain();
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const quint16 port = uxa::test::freeLocalPort();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1024x768:port=%1").arg(port));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(tdb.dir());
    program.start(kProgram, {});
    ASSERT_TRUE(program.waitForStarted(uxa::test::scaledMs(10000))) << program.errorString().toStdString();
    const qint64 pid = program.processId();
    QByteArray said;
    const int limitMs = uxa::test::scaledMs(30000);
    QElapsedTimer clock;
    clock.start();
    while (!catches(pid, signal) && program.state() == QProcess::Running && clock.elapsed() < limitMs)
      QThread::usleep(200);
    ASSERT_TRUE(catches(pid, signal)) << "no handler within " << limitMs / 1000 << " s: "
                                      << uxa::test::howItEnded(program, &said).toStdString();
    const qint64 handlerMs = clock.elapsed();
    // The handler is there before the application: its screen is not served yet.
    QTcpSocket screen;
    screen.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(screen.waitForConnected(200)) << "the handler came after the application had started";
    screen.abort();
    ASSERT_EQ(::kill(pid_t(pid), signal), 0);
    const bool ended = program.waitForFinished(limitMs);
    const std::string how = uxa::test::howItEnded(program, &said).toStdString();
    ASSERT_TRUE(ended) << strsignal(signal) << " at the first instant did not end it: " << how;
    std::printf("%s %lld ms after the start: ended %lld ms later\n", strsignal(signal),
                static_cast<long long>(handlerMs), static_cast<long long>(clock.elapsed() - handlerMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << strsignal(signal) << " ended it by itself: " << how;
    EXPECT_EQ(program.exitCode(), 0) << strsignal(signal) << ": " << how;
  }
}
