// The end's guard in a process of its own (this test program run again, as
// the program's main() would set it up): a termination signal while a long
// PDF is written stops the write at its next page and leaves the file under
// its name whole or as it was; a save waiting for a row another desktop
// holds is given the lock time-out to answer; work that does not stop is cut
// past the lock time-out and the deadline, with a status that says so and a
// last line that names it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/shell/ending.h"
#include "core/shell/termination.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "platform/report/preview.h"
#include "tests/support/desktops.h"
#include "tests/support/longpdf.h"
#include "tests/support/testfiles.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

namespace {

// The lock time-out and the end's deadline the child runs with.
constexpr int kLockSeconds = 3;
constexpr int kDeadlineSeconds = 1;
// The length of the PDF the child writes.
constexpr int kPdfPages = 200;
// The end's deadline of a child stopped in the middle of a PDF: the room a
// process needs to end, 15 s on a quiet machine and more on a loaded one
// (slowdown.h), which the guard would cut.
const int kPdfEndDeadlineSeconds = uxa::test::scaledSeconds(15);
// What a cut end may take past the guard's time: the process's own exit.
const int kCutSlackMs = uxa::test::scaledMs(3000);

void say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
  std::fflush(stderr);
}

struct Child {
  QString failure;
  bool killedBySignal = false;
  int exitCode = -1;
  qint64 endMs = -1;  // from the signal to the end
  QString said;
};

// Runs this program again as the child of `mode`, with the end's deadline
// `deadlineSeconds`, sends `signal` `afterMs` after it says `ready`, and
// waits for its end.
Child runChild(const QString& mode, const QString& argument, const char* ready, int signal, int afterMs,
               int deadlineSeconds = kDeadlineSeconds) {
  Child out;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("UXA_END_CHILD"), mode);
  env.insert(QStringLiteral("UXA_END_ARGUMENT"), argument);
  env.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(deadlineSeconds));
  child.setProcessEnvironment(env);
  // What it says and gtest's report of a step that failed, in one stream.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EndGuardChild.Run")});
  if (!child.waitForStarted(10000)) {
    out.failure = QStringLiteral("the child did not start");
    return out;
  }
  QByteArray said;
  while (!said.contains(ready) && child.waitForReadyRead(60000)) said += child.readAll();
  if (!said.contains(ready)) {
    out.failure = QStringLiteral("the child never said it was ready: ") + QString::fromUtf8(said);
    child.kill();
    child.waitForFinished();
    return out;
  }
  QThread::msleep(afterMs);
  QElapsedTimer clock;
  clock.start();
  ::kill(pid_t(child.processId()), signal);
  const bool ended = child.waitForFinished(60000);
  out.endMs = clock.elapsed();
  if (!ended) {
    child.kill();
    child.waitForFinished();
    out.failure = QStringLiteral("still running a minute after the signal");
  }
  out.said = QString::fromUtf8(said + child.readAll());
  out.killedBySignal = child.exitStatus() == QProcess::CrashExit;
  out.exitCode = child.exitCode();
  return out;
}

}  // namespace

// What the child processes do, as main() sets the program up: the handlers,
// the guard and the window's taking of the signals (here: running work is
// asked to stop, as the window asks it).
TEST(EndGuardChild, Run) {
  const QString mode = qEnvironmentVariable("UXA_END_CHILD");
  if (mode.isEmpty()) GTEST_SKIP() << "run by the end's tests in a process of their own";
  const QString argument = qEnvironmentVariable("UXA_END_ARGUMENT");
  uxa::core::installTerminationHandlers();
  uxa::core::guardEndDeadline();
  uxa::core::TerminationSignals signals_;
  QObject::connect(&signals_, &uxa::core::TerminationSignals::requested, [] { uxa::requestStop(); });
  uxa::db::setLockTimeoutSeconds(kLockSeconds);
  if (mode == QLatin1String("pdf")) {
    uxa::report::PreviewDialog preview(uxa::test::longDocument(kPdfPages));
    // Says "writing" at a page in the middle of the write and waits there
    // for the signal, so that it comes during the write however fast the
    // machine writes.
    uxa::report::PreviewDialog::setPdfPageWatcher([](int page) {
      if (page != kPdfPages / 2) return;
      say(QStringLiteral("writing"));
      while (!uxa::stopRequested()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    say(preview.saveAsPdf(argument) ? QStringLiteral("saved") : QStringLiteral("stopped"));
  } else if (mode == QLatin1String("save")) {
    uxa::db::ConnectionSettings settings;
    QString message;
    ASSERT_TRUE(uxa::db::readSettings(argument, &settings, &message)) << message.toStdString();
    QSqlDatabase db = uxa::db::openDatabase(settings, QStringLiteral("child"), &message);
    ASSERT_TRUE(db.isOpen()) << message.toStdString();
    // As the program does once the database is open: the client library set
    // handlers of its own at its first connection.
    uxa::core::TerminationSignals::reclaim();
    uxa::db::setLockTimeoutSeconds(kLockSeconds);  // the open took uxa.ini's
    // Another desktop holds the row past the lock time-out: the save's answer
    // is the refusal, whenever the machine lets each side run (a row free
    // for a moment now and then could be saved in such a moment).
    uxa::test::HeldRows other(settings, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = 'OUTRO' WHERE UNINUMUNI = ?"),
                              {QStringLiteral("01")}, 60);
    QString held;
    ASSERT_TRUE(other.held(&held)) << held.toStdString();
    say(QStringLiteral("saving"));
    QString error;
    const bool saved = uxa::db::runInTransaction(
        db,
        [&](QString* e) {
          return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = 'FILHO' WHERE UNINUMUNI = '01'"),
                                  {}, e);
        },
        &error);
    say(QStringLiteral("answer: ") + (saved ? QStringLiteral("gravado") : error));
  } else if (mode == QLatin1String("stuck")) {
    // The window's thread held: it takes no signal and never unwinds.
    const uxa::RunningWork work(QStringLiteral("a gravação do PDF \"%1\"").arg(argument));
    say(QStringLiteral("working"));
    for (;;) QThread::sleep(1);
  }
}

// SIGTERM or SIGHUP while a PDF longer than the deadline is written: the
// write stops at its next page, the process ends by itself at once with
// status 0, and under the name is what was there before (or nothing).
TEST(EndGuard, ASignalDuringALongPdfStopsItAndLeavesTheFileThatWasThere) {
  const struct {
    const char* name;
    int signal;
    bool existing;
  } cases[] = {
      {"SIGTERM over a file confirmed for replacement", SIGTERM, true},
      {"SIGHUP, a new file", SIGHUP, false},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Requerimento de Matrícula GERAL.pdf"));
    if (c.existing) ASSERT_TRUE(uxa::test::writeBytes(path, "%PDF-1.4 antigo %%EOF"));
    // The stop comes at the next page; the deadline is the room a loaded
    // machine needs to end the process, which the guard would cut.
    const Child child = runChild(QStringLiteral("pdf"), path, "writing", c.signal, 0, kPdfEndDeadlineSeconds);
    ASSERT_TRUE(child.failure.isEmpty()) << c.name << ": " << child.failure.toStdString();
    std::printf("%s: ended %lld ms after the signal\n", c.name, static_cast<long long>(child.endMs));
    EXPECT_FALSE(child.killedBySignal) << c.name;
    EXPECT_EQ(child.exitCode, 0) << c.name << ": " << child.said.toStdString();
    EXPECT_TRUE(child.said.contains(QStringLiteral("stopped"))) << c.name << ": the write was not long enough";
    EXPECT_LT(child.endMs, kPdfEndDeadlineSeconds * 1000) << c.name;
    if (c.existing)
      EXPECT_EQ(uxa::test::readBytes(path), QByteArray("%PDF-1.4 antigo %%EOF")) << c.name;
    else
      EXPECT_FALSE(QFile::exists(path)) << c.name;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.existing ? 1 : 0) << c.name;
  }
}

// SIGKILL while the long PDF is written: nothing of the program runs, and
// the name holds the old file or the whole new one all the same.
TEST(EndGuard, AKillDuringALongPdfLeavesTheOldFileOrTheWholeNewOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim.pdf"));
  for (const int afterMs : {200, 900}) {
    ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
    const Child child = runChild(QStringLiteral("pdf"), path, "writing", SIGKILL, afterMs);
    ASSERT_TRUE(child.failure.isEmpty()) << child.failure.toStdString();
    EXPECT_TRUE(child.killedBySignal);
    const QByteArray bytes = uxa::test::readBytes(path);
    EXPECT_TRUE(bytes == "antigo" || uxa::test::wholePdf(bytes)) << afterMs << " ms: " << bytes.size() << " bytes, damaged";
  }
}

// A signal just after a save began to wait for a row another desktop holds:
// the save has its own answer (refused in Portuguese, saying only what was
// seen) and the process ends by itself after it, status 0, though the
// answer came past the end's deadline.
TEST(EndGuard, ASaveWaitingForAHeldRowAnswersBeforeTheEnd) {
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ASSERT_TRUE(uxa::db::execute(tdb.db(), QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES ('01', 'A')"),
                               {}, nullptr));
  tdb.closeMain();  // the embedded engine lets one process at a time open the file
  const Child child = runChild(QStringLiteral("save"), tdb.dir(), "saving", SIGTERM, 150);
  ASSERT_TRUE(child.failure.isEmpty()) << child.failure.toStdString();
  std::printf("a save held by another desktop: ended %lld ms after the signal\n", static_cast<long long>(child.endMs));
  EXPECT_FALSE(child.killedBySignal);
  EXPECT_EQ(child.exitCode, 0) << child.said.toStdString();
  EXPECT_TRUE(child.said.contains(QStringLiteral("answer: Espera esgotada: o registro estava em uso por outra conexão")))
      << child.said.toStdString();
  EXPECT_FALSE(child.said.contains(QStringLiteral("não respondeu"))) << child.said.toStdString();
  EXPECT_FALSE(child.said.contains(QStringLiteral("travou"))) << child.said.toStdString();
}

// Work that never stops (the window's thread held) is cut once the lock
// time-out and the deadline have passed since the signal: the status says
// the end was cut, and the last line names the work, no server and no other
// program.
TEST(EndGuard, WorkThatNeverStopsIsCutPastTheLockTimeOutAndTheDeadlineAndNamed) {
  const Child child = runChild(QStringLiteral("stuck"), QStringLiteral("geral.pdf"), "working", SIGTERM, 100);
  ASSERT_TRUE(child.failure.isEmpty()) << child.failure.toStdString();
  std::printf("stuck work: cut %lld ms after the signal\n", static_cast<long long>(child.endMs));
  EXPECT_FALSE(child.killedBySignal);
  EXPECT_EQ(child.exitCode, uxa::core::kEndCutStatus) << child.said.toStdString();
  EXPECT_GE(child.endMs, (kLockSeconds + kDeadlineSeconds) * 1000 - 100);
  EXPECT_LE(child.endMs, (kLockSeconds + kDeadlineSeconds) * 1000 + kCutSlackMs);
  EXPECT_TRUE(child.said.contains(QStringLiteral("uxa: a gravação do PDF \"geral.pdf\" não parou em")))
      << child.said.toStdString();
  EXPECT_FALSE(child.said.contains(QStringLiteral("servidor"))) << child.said.toStdString();
  EXPECT_FALSE(child.said.contains(QStringLiteral("outro programa"))) << child.said.toStdString();
}

// The last line says what was seen running, and nothing else.
TEST(EndGuard, TheLastLineNamesWhatWasStillRunning) {
  using uxa::core::EndCut;
  const auto cut = [](bool remote, bool endBegun, QStringList work, bool save, bool statement,
                      bool runRecordPending = false) {
    EndCut c;
    c.runRecordPending = runRecordPending;
    c.remote = remote;
    c.database = remote ? QStringLiteral("10.0.0.5/3050:/dados/uxa.fdb") : QStringLiteral("/dados/uxa.fdb");
    c.endBegun = endBegun;
    c.work = std::move(work);
    c.saveRunning = save;
    c.statementRunning = statement;
    c.seconds = 10;
    return c;
  };
  const QString pdf = QStringLiteral("a gravação do PDF \"x.pdf\"");
  const struct {
    const char* name;
    EndCut cut;
    const char* line;
  } cases[] = {
      {"the engine's close on a server", cut(true, true, {}, false, false),
       "uxa: o servidor do banco de dados \"10.0.0.5/3050:/dados/uxa.fdb\" não respondeu em 10 segundos: o UXA "
       "terminou sem esperar por ele."},
      {"the run's row on a server", cut(true, true, {}, false, true, true),
       "uxa: o servidor do banco de dados \"10.0.0.5/3050:/dados/uxa.fdb\" não respondeu em 10 segundos: o UXA "
       "terminou sem esperar por ele. O banco de dados não confirmou o registro desta execução."},
      {"the engine's close on a local file", cut(false, true, {}, false, false),
       "uxa: o banco de dados não fechou em 10 segundos: o UXA terminou sem esperar por ele."},
      {"a document being written", cut(false, false, {pdf}, false, false),
       "uxa: a gravação do PDF \"x.pdf\" não parou em 10 segundos: o UXA terminou sem esperar."},
      {"a save on a server", cut(true, false, {}, true, true),
       "uxa: o servidor do banco de dados \"10.0.0.5/3050:/dados/uxa.fdb\" não respondeu em 10 segundos (uma "
       "gravação no banco de dados): o UXA terminou sem esperar por ele; o que não foi gravado ficou como estava."},
      {"a read on a local file inside running work", cut(false, false, {pdf}, false, true),
       "uxa: o banco de dados não respondeu em 10 segundos (a gravação do PDF \"x.pdf\", uma operação no banco de "
       "dados): o UXA terminou sem esperar por ele; o que não foi gravado ficou como estava."},
      {"nothing known", cut(true, false, {}, false, false),
       "uxa: a janela do programa não respondeu em 10 segundos: o UXA terminou sem esperar por ela."},
  };
  for (const auto& c : cases) EXPECT_EQ(uxa::core::endCutLine(c.cut), QString::fromUtf8(c.line)) << c.name;
}
