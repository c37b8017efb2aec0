// The program as a school starts it: the built binary in its environment, and
// the signals of a session that ends (a shutdown, Ctrl+C in the terminal)
// while the login is shown or an import runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/types.h>

#include "app/programforms.h"
#include "core/shell/mainwindow.h"
#include "core/shell/startup.h"
#include "core/shell/termination.h"
#include "platform/messages/messages.h"
#include "tests/app/loginrun.h"
#include "tests/app/programdriver.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);

QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> variables) {
  QProcessEnvironment env;
  for (const auto& [name, value] : variables) env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  return env;
}

}  // namespace

TEST(Program, AGraphicalSessionIsFoundInTheEnvironmentOrTheArguments) {
  struct Case {
    const char* what;
    QProcessEnvironment env;
    QStringList arguments;
    bool refused;
  } cases[] = {
      {"nothing", QProcessEnvironment(), {"uxa"}, true},
      {"an X display", environmentOf({{"DISPLAY", ":0"}}), {"uxa"}, false},
      {"a Wayland display", environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}}), {"uxa"}, false},
      {"a platform named", environmentOf({{"QT_QPA_PLATFORM", "offscreen"}}), {"uxa"}, false},
      {"a platform argument", QProcessEnvironment(), {"uxa", "-platform", "offscreen"}, false},
      {"an empty display", environmentOf({{"DISPLAY", ""}}), {"uxa"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!missingDisplayMessage(c.env, c.arguments).isEmpty(), c.refused) << c.what;
}

// A root shell over SSH: no display at all. The program says in Portuguese
// that it needs a graphical session, instead of Qt's abort.
TEST(Program, WithoutAGraphicalSessionItSaysSoAndEnds) {
  QTemporaryDir work;
  QProcess program;
  program.setProcessEnvironment(QProcessEnvironment());
  program.setWorkingDirectory(work.path());
  program.start(kProgram, {});
  ASSERT_TRUE(program.waitForFinished(30000)) << "still running";
  const QString said = QString::fromUtf8(program.readAllStandardError());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_TRUE(said.contains(QStringLiteral("precisa de uma sessão gráfica"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("xvfb-run"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Reinstalling"))) << said.toStdString();
}

// The start looks for no ICU library that is not there: the engine's first
// open finds its conversion library at the first name it tries
// (platform/db/engineroot.h), where it used to try some 160 names, each a
// search of the library folders. Under strace, every file the program fails
// to open is counted, from its start until it ends by a signal once its login
// was drawn and its database open: none may be an ICU library.
TEST(Program, TheStartLooksForNoMissingIcuLibrary) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  if (!qEnvironmentVariableIsEmpty("FIREBIRD")) GTEST_SKIP() << "a site's own engine root is kept as it is";
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  tdb.closeMain();  // the embedded engine lets one program at a time open the file
  QTemporaryDir traceDir;
  const QString tracePath = traceDir.filePath(QStringLiteral("opens.txt"));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(tdb.dir());
  program.setReadChannel(QProcess::StandardError);  // where "login shown" comes
  program.start(strace, {QStringLiteral("-f"), QStringLiteral("-e"), QStringLiteral("trace=open,openat"),
                         QStringLiteral("-o"), tracePath, kProgram});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The login may be drawn before the database has opened: both are waited for.
  const QByteArray database = QFile::encodeName(QFileInfo(tdb.filePath()).canonicalFilePath());
  auto databaseOpened = [&] {
    QFile trace(tracePath);
    if (!trace.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : trace.readAll().split('\n'))
      if (line.contains(database) && !line.contains("= -1")) return true;
    return false;
  };
  QByteArray said;
  QElapsedTimer clock;
  clock.start();
  while ((!said.contains("uxa: login shown") || !databaseOpened()) && program.state() == QProcess::Running &&
         clock.elapsed() < 60000) {
    program.waitForReadyRead(50);
    said += program.readAllStandardError();
  }
  const bool ready = said.contains("uxa: login shown") && databaseOpened();
  // The program is strace's child: the signal goes to it.
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(program.processId()));
  const qint64 pid = children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().split(' ').first().toLongLong() : 0;
  if (pid > 0) ::kill(pid_t(pid), SIGTERM);
  if (!program.waitForFinished(15000)) {
    program.kill();
    program.waitForFinished();
  }
  ASSERT_TRUE(ready) << "the login or the database's open did not come within 60 s: " << said.toStdString();
  QFile trace(tracePath);
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  QStringList missing;
  int failed = 0;
  for (const QByteArray& line : trace.readAll().split('\n')) {
    if (!line.contains("= -1 ENOENT")) continue;
    ++failed;
    if (line.contains("/libicu")) missing << QString::fromLocal8Bit(line);
  }
  std::printf("failed opens from the start to the login and the database open: %d, of ICU libraries %lld\n", failed,
              static_cast<long long>(missing.size()));
  EXPECT_TRUE(missing.isEmpty()) << missing.size() << " ICU libraries looked for and not found, the first:\n"
                                 << missing.mid(0, 5).join(QLatin1Char('\n')).toStdString();
}

// SIGTERM, SIGINT or SIGHUP while the program shows its login (it has opened its
// database and runs no loop of its own yet): it ends by itself, normally,
// not killed by the signal nor left running without a window.
TEST(Program, ATerminationSignalDuringTheLoginEndsIt) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    uxa::test::TestDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    tdb.closeMain();  // the embedded engine lets one program at a time open the file
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("UXA_REPORT_WINDOWS"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(tdb.dir());
    program.setReadChannel(QProcess::StandardError);  // where "login shown" comes
    program.start(kProgram, {});
    ASSERT_TRUE(program.waitForStarted(uxa::test::scaledMs(10000))) << program.errorString().toStdString();
    QByteArray said;
    ASSERT_TRUE(uxa::test::waitForDatabaseOpened(program, &said))
        << "the program never opened its database: " << uxa::test::howItEnded(program, &said).toStdString();
    ASSERT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: login shown", 0))
        << "no login: " << uxa::test::howItEnded(program, &said).toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
    const bool ended = program.waitForFinished(uxa::test::scaledMs(15000));
    const std::string how = uxa::test::howItEnded(program, &said).toStdString();
    ASSERT_TRUE(ended) << "signal " << signal << ": the program kept running: " << how;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal << ": " << how;
    EXPECT_EQ(program.exitCode(), 0) << signal << ": " << how;
  }
}

// The same inside one process, through the login's own modal loop: the
// signal ends the loop, the login answers "no user" and the shutdown ran.
TEST(Program, ATerminationSignalEndsTheLoginsOwnLoop) {
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  TMENU_REL window(tdb.dir());
  ASSERT_TRUE(window.startUp());
  endOnTerminationSignals(&window);
  bool loginShown = false;
  QTimer::singleShot(0, &window, [&] {
    loginShown = window.findChild<QDialog*>(QStringLiteral("frmpsw")) != nullptr;
    ::raise(SIGTERM);
  });
  // A login that stays would hold the test: it is closed after a time far
  // past what a loaded machine needs.
  bool stayed = false;
  QTimer::singleShot(60000, &window, [&] {
    stayed = true;
    if (auto* login = window.findChild<QDialog*>(QStringLiteral("frmpsw"))) login->reject();
  });
  EXPECT_FALSE(window.logIn());
  EXPECT_TRUE(loginShown);
  EXPECT_FALSE(stayed);
  EXPECT_TRUE(window.shutdownDone());
  // The signal ended every loop of this thread; the next test's loops run again.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

// A signal in the middle of an import (the progress bar lets the window
// answer while the rows are written): the import stops at its next row and
// undoes its transaction, the run ends only after it returned, and nothing
// but the import's own first message was shown: no engine text about a
// connection closed under it.
TEST(Program, ATerminationSignalDuringAnImportUndoesItAndEndsAfterIt) {
  constexpr int kFamilies = 20000;
  uxa::app::registerProgramForms();
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  QString error;
  ASSERT_TRUE(uxa::test::writeFamilies(tdb.dir(), kFamilies, &error)) << error.toStdString();
  uxa::RecordingSink messages;
  const uxa::ScopedMessageSink guard(&messages);
  auto window = std::make_unique<TMENU_REL>(tdb.dir());
  ASSERT_TRUE(window->startUp());
  endOnTerminationSignals(window.get());
  ASSERT_TRUE(uxa::test::logInThroughTheLogin(*window, QStringLiteral("1"), QStringLiteral("ABC")));

  bool signalledWhileImporting = false;
  bool formStayed = false;
  // The signal comes once the import's progress has moved (rows are written)
  // and before it is full, looked at each time the import lets the window
  // answer: in the middle of the import however fast the machine writes.
  QTimer whileImporting;
  QObject::connect(&whileImporting, &QTimer::timeout, window.get(), [&] {
    auto* form = window->findChild<QDialog*>(QStringLiteral("frmimp"));
    auto* bar = form ? form->findChild<QProgressBar*>(QStringLiteral("pbprogresso")) : nullptr;
    if (!bar || bar->value() <= 0) return;
    whileImporting.stop();
    signalledWhileImporting = !form->findChild<QPushButton*>(QStringLiteral("b1"))->isEnabled() &&
                              bar->value() < bar->maximum();
    ::raise(SIGTERM);
  });
  QTimer::singleShot(0, window.get(), [&] {
    auto* form = window->findChild<QDialog*>(QStringLiteral("frmimp"));
    ASSERT_NE(form, nullptr);
    whileImporting.start(0);
    form->findChild<QCheckBox*>(QStringLiteral("ckres"))->setChecked(true);
    form->findChild<QPushButton*>(QStringLiteral("b1"))->click();
  });
  // A form that stays (the signal not heard) would hold the test: it is
  // closed after a time far past what a loaded machine needs.
  QTimer::singleShot(60000, window.get(), [&] {
    formStayed = true;
    if (auto* form = window->findChild<QDialog*>(QStringLiteral("frmimp"))) form->done(0);
  });
  window->menuAction(QStringLiteral("N101Importaodedados1"))->trigger();

  EXPECT_TRUE(signalledWhileImporting) << "the import ended before the signal";
  EXPECT_FALSE(formStayed);
  EXPECT_TRUE(window->shutdownDone());
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("legal")}) << messages.texts().join(u'|').toStdString();
  QSqlDatabase check = tdb.connect(QStringLiteral("check"));
  EXPECT_EQ(uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADRES")).toInt(), 0);
  EXPECT_EQ(uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?"),
                            {QStringLiteral("ANA")})
                .toInt(),
            1);
  window.reset();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}
