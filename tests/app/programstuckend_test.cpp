// The built program ends even when the database engine is stuck. Another
// process attached to the program's database through the engine (refused,
// since the program has the file open) and was killed while it held a mutex
// of the engine's shared memory (the stop library, stoptrace.c). The program
// keeps working; at its end (SIGTERM, SIGINT, "Finaliza o Sistema") it writes
// the year file and the run log, ends within the end's deadline though the
// engine's shutdown would wait for ever, and the next start on the database
// opens.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sys/types.h>

#include "platform/db/sql.h"
#include "tests/app/programdriver.h"
#include "tests/support/processstate.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

using uxa::test::VncKeyboard;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);
const QString kOpenTool = QStringLiteral(UXA_OPEN_TOOL);
const QString kStopAtTrace = QStringLiteral(UXA_STOP_AT_TRACE);
// The end's deadline the program is given, and what its end may take past it
// on a machine busy with the rest of the suite.
constexpr int kEndDeadlineSeconds = 2;
// (Two seconds on a quiet machine, more on a loaded one: slowdown.h.)
const qint64 kEndSlackMs = uxa::test::scaledMs(2000);

struct Case {
  const char* name;
  int signal;  // 0: the menu's "Finaliza o Sistema"
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StuckEngineEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
    ASSERT_TRUE(office_.ok()) << office_.error().toStdString();
    office_.closeMain();  // the embedded engine lets one program at a time open the file
    ASSERT_TRUE(runtime_.isValid());
    // The program and the other processes choose the database's lock folder
    // themselves, as in a user's session: the same one.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.remove(QStringLiteral("FIREBIRD_LOCK"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env_.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(kEndDeadlineSeconds));
  }

  // Runs the open tool on the office with `extra` arguments; `stop` preloads
  // the stop library.
  void startTool(QProcess* p, const QStringList& extra, bool stop) {
    QProcessEnvironment env = env_;
    if (stop) env.insert(QStringLiteral("LD_PRELOAD"), kStopAtTrace);
    p->setProcessEnvironment(env);
    p->start(kOpenTool, QStringList{office_.dir()} + extra);
    ASSERT_TRUE(p->waitForStarted(30000));
  }

  uxa::test::TestDatabase office_{QStringLiteral("program-office"), uxa::test::fillOffice};
  QTemporaryDir runtime_;
  QProcessEnvironment env_;
};

TEST_P(StuckEngineEnd, EndsWithinTheDeadlineAndTheNextStartOpens) {
  const Case& c = GetParam();
  const quint16 port = uxa::test::freeLocalPort();
  QProcess program;
  // Nothing the test leaves behind outlives it.
  const uxa::test::KillOnLeave killer{program};
  // The login is drawn, then ANA logs in.
  QByteArray said;
  const QString started = uxa::test::startUntilLogin(program, kProgram, env_, office_.dir(), port, &said);
  ASSERT_TRUE(started.isEmpty()) << started.toStdString();
  const qint64 pid = program.processId();
  // The login shows while the database still opens.
  ASSERT_TRUE(uxa::test::waitForDatabaseOpened(program, &said))
      << "the database was not opened: " << uxa::test::howItEnded(program, &said).toStdString();
  VncKeyboard keys;
  ASSERT_TRUE(uxa::test::connectKeyboard(keys, port));
  ASSERT_TRUE(uxa::test::logInAsAna(program, keys, &said)) << "no main window: " << said.toStdString();

  // Another process reaches the engine on the same database, stops holding
  // the trace mutex and is killed there.
  QProcess holder;
  startTool(&holder, {QStringLiteral("--engine")}, true);
  ASSERT_TRUE(uxa::test::waitForStop(&holder)) << holder.readAll().toStdString();
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(10000));
  ASSERT_EQ(program.state(), QProcess::Running);

  const qint64 endMs = uxa::test::requestEnd(program, keys, c.signal, kEndDeadlineSeconds + 30, &said);
  ASSERT_GE(endMs, 0) << c.name << ": still running";
  std::printf("%-20s with the engine stuck, ended in %lld ms\n", c.name, static_cast<long long>(endMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
  // The status of an end cut past its deadline, as the README gives it.
  EXPECT_EQ(program.exitCode(), 3) << said.toStdString();
  EXPECT_LE(endMs, kEndDeadlineSeconds * 1000 + kEndSlackMs);
  // The end went past its deadline: the engine was stuck indeed.
  EXPECT_TRUE(said.contains("não fechou")) << said.toStdString();

  // The next start opens, and the run log was stored before the end.
  QProcess next;
  startTool(&next, {}, false);
  ASSERT_TRUE(next.waitForFinished(60000));
  EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
  EXPECT_EQ(next.readAllStandardOutput(), QByteArray("aberto\n"));
  QSqlDatabase check = office_.connect(QStringLiteral("check"));
  EXPECT_EQ(uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?"),
                            {QStringLiteral("ANA")})
                .toInt(),
            1);
}

const Case kCases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"FinalizaOSistema", 0}};

INSTANTIATE_TEST_SUITE_P(Ends, StuckEngineEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
