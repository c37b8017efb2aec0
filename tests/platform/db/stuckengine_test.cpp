// Programs on embedded databases, as other processes: the helper program
// test_opentool opens a school's database through the start-up's own open.
// Two programs never open one database together. And a program that stops or
// dies while the embedded engine holds a mutex in its shared memory must not
// make a later start hang: a preloaded library (stoptrace.c) stops the helper
// at the moment it holds the mutex of the engine's trace file; then another
// program is started on another school's database, and on the same one.
#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/lockfolder.h"
#include "platform/db/sql.h"
#include "tests/support/processstate.h"
#include "tests/support/smalldisk.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

using uxa::test::processState;
using uxa::test::TestDatabase;
using uxa::test::waitForStop;

namespace {

const QString kOpenTool = QStringLiteral(UXA_OPEN_TOOL);
const QString kStopAtTrace = QStringLiteral(UXA_STOP_AT_TRACE);
// The deadline of a start on the stuck database. A start that must open
// (another school, the programs that set the scene) gets one far beyond the
// time a test waits for it: on a loaded machine a first open takes seconds,
// and a start that hangs would never end at all.
constexpr int kDeadlineSeconds = 3;
constexpr int kNoDeadlineSeconds = 600;
constexpr int kEndsWithinMs = (kDeadlineSeconds + 30) * 1000;
// The deadline of a program's end on a stuck engine, and the time its end may
// take past it on a loaded machine (the process's own exit).
constexpr int kEndDeadlineSeconds = 2;
// (Two seconds on a quiet machine, more on a loaded one: slowdown.h.)
const int kEndSlackMs = uxa::test::scaledMs(2000);

// Two schools' databases, closed in this process, and the programs a test
// starts on them.
class OtherPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestDatabase::serverMode()) GTEST_SKIP() << "the programs open the files with the embedded engine";
    for (TestDatabase* school : {&schoolA_, &schoolB_}) {
      ASSERT_TRUE(school->ok()) << school->error().toStdString();
      // The embedded engine lets one program at a time open the file.
      const QString name = school->db().connectionName();
      uxa::db::closeDatabase(name);
    }
    ASSERT_TRUE(runtime_.isValid());
  }

  void TearDown() override {
    // A stopped or waiting program never outlives the test.
    for (const auto& p : processes_) {
      p->kill();
      p->waitForFinished(10000);
    }
  }

  // Starts the open tool on `school` with the environment of a user session:
  // the lock folder is the program's own choice, under the runtime folder
  // `runtimeDir` (this test's own when empty).
  QProcess* start(const TestDatabase& school, int deadlineSeconds, bool stopAtTrace,
                  const QStringList& extra = {}, const QString& runtimeDir = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.isEmpty() ? runtime_.path() : runtimeDir);
    env.insert(QStringLiteral("UXA_DB_OPEN_DEADLINE"), QString::number(deadlineSeconds));
    env.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(kEndDeadlineSeconds));
    if (stopAtTrace) env.insert(QStringLiteral("LD_PRELOAD"), kStopAtTrace);
    processes_.push_back(std::make_unique<QProcess>());
    QProcess* p = processes_.back().get();
    p->setProcessEnvironment(env);
    p->start(kOpenTool, QStringList{school.dir()} + extra);
    p->waitForStarted(30000);
    return p;
  }

  static bool waitForOutput(QProcess* p, const QByteArray& wanted) {
    // A minute: as long as a start may take on a loaded machine.
    const QDeadlineTimer limit(60000);
    QByteArray seen;
    while (!seen.contains(wanted) && p->state() == QProcess::Running && !limit.hasExpired()) {
      p->waitForReadyRead(50);
      seen += p->readAllStandardOutput();
    }
    seen += p->readAllStandardOutput();
    return seen.contains(wanted);
  }

  QString lockFolderOf(const TestDatabase& school) const {
    return uxa::db::lockFolderFor(school.filePath(), runtime_.path());
  }

  TestDatabase schoolA_;
  TestDatabase schoolB_;
  QTemporaryDir runtime_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// The engine refuses a second program on a database file through a lock on
// the file itself, whatever the lock folders: two programs never have it open
// together, be they the same user's (one folder) or two users' (two folders).
TEST_F(OtherPrograms, TwoProgramsNeverOpenOneDatabaseTogether) {
  QTemporaryDir otherUser;
  ASSERT_TRUE(otherUser.isValid());
  QProcess* first = start(schoolA_, kNoDeadlineSeconds, false, {QStringLiteral("--hold")});
  ASSERT_TRUE(waitForOutput(first, "aberto")) << first->readAllStandardError().toStdString();
  const struct {
    const char* who;
    QString runtimeDir;
  } cases[] = {{"the same user", QString()}, {"another user", otherUser.path()}};
  for (const auto& c : cases) {
    QProcess* second = start(schoolA_, kNoDeadlineSeconds, false, {}, c.runtimeDir);
    ASSERT_TRUE(second->waitForFinished(kEndsWithinMs)) << c.who;
    EXPECT_EQ(second->exitCode(), 1) << c.who;
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()),
              QStringLiteral("mensagem: ") + uxa::db::databaseInUseMessage() + QLatin1Char('\n'))
        << c.who;
  }
  EXPECT_NE(lockFolderOf(schoolA_), uxa::db::lockFolderFor(schoolA_.filePath(), otherUser.path()));
}

struct Case {
  const char* name;
  bool livingProgram;  // another program has the holder's database open all along
  bool killHolder;     // the stopped holder is killed (SIGKILL) before the check
  bool sameSchool;     // the check opens the holder's database, not another school's
  bool opens;          // the check opens; otherwise it is refused in Portuguese
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StuckEngine : public OtherPrograms, public ::testing::WithParamInterface<Case> {};

TEST_P(StuckEngine, AnotherStartEndsWithinTheDeadline) {
  const Case& c = GetParam();
  if (c.livingProgram) {
    QProcess* living = start(schoolA_, kNoDeadlineSeconds, false, {QStringLiteral("--hold")});
    ASSERT_TRUE(waitForOutput(living, "aberto")) << living->readAllStandardError().toStdString();
  }
  // Beside a living program the program's own open refuses before the
  // engine; what reaches the engine there is another tool, or a start that
  // checked a moment before the living program opened.
  QProcess* holder = start(schoolA_, kNoDeadlineSeconds, true,
                           c.livingProgram ? QStringList{QStringLiteral("--engine")} : QStringList{});
  ASSERT_TRUE(waitForStop(holder)) << "the holder never stopped on the trace mutex: "
                                   << holder->readAll().toStdString();
  // The engine took the lock folder the program chose for the database.
  EXPECT_TRUE(QFile::exists(QDir(lockFolderOf(schoolA_)).filePath(QStringLiteral("fb12_trace"))));
  EXPECT_NE(lockFolderOf(schoolA_), lockFolderOf(schoolB_));
  if (c.killHolder) {
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(10000));
  }

  const TestDatabase& target = c.sameSchool ? schoolA_ : schoolB_;
  QElapsedTimer clock;
  clock.start();
  QProcess* check = start(target, c.opens ? kNoDeadlineSeconds : kDeadlineSeconds, false);
  ASSERT_TRUE(check->waitForFinished(kEndsWithinMs)) << "the start still waits after " << clock.elapsed() << " ms";
  const QString said = QString::fromUtf8(check->readAllStandardOutput());
  const QString why = said + QString::fromUtf8(check->readAllStandardError());
  if (c.opens) {
    EXPECT_EQ(check->exitCode(), 0) << why.toStdString();
    EXPECT_EQ(said, QStringLiteral("aberto\n"));
    return;
  }
  // Refused with the Portuguese message of an open past its deadline (or,
  // should the engine get that far, of a database in use), and ended.
  qputenv("UXA_DB_OPEN_DEADLINE", QByteArray::number(kDeadlineSeconds));
  const QString stuck = uxa::db::openDeadlineMessage(target.settings());
  qunsetenv("UXA_DB_OPEN_DEADLINE");
  const QStringList refusals = {QStringLiteral("mensagem: ") + stuck + QLatin1Char('\n'),
                                QStringLiteral("mensagem: ") + uxa::db::databaseInUseMessage() + QLatin1Char('\n')};
  EXPECT_EQ(check->exitCode(), 1) << why.toStdString();
  EXPECT_TRUE(refusals.contains(said)) << why.toStdString();
}

// Once no living process holds the engine's shared memory, the engine makes
// it anew: a killed holder alone leaves nothing behind.
const Case kCases[] = {
    {"StoppedHolderAnotherSchool", false, false, false, true},
    {"StoppedHolderSameSchool", false, false, true, false},
    {"KilledHolderAloneSameSchool", false, true, true, true},
    {"KilledHolderBesideALivingProgramAnotherSchool", true, true, false, true},
    {"KilledHolderBesideALivingProgramSameSchool", true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StuckEngine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A program refused because another has the database open is refused before
// its engine takes the lock folder's shared memory: even with the stop
// library loaded it never stops inside the engine, and it says "em uso".
TEST_F(OtherPrograms, ARefusedStartNeverEntersTheEngine) {
  QProcess* living = start(schoolA_, kNoDeadlineSeconds, false, {QStringLiteral("--hold")});
  ASSERT_TRUE(waitForOutput(living, "aberto")) << living->readAllStandardError().toStdString();
  QProcess* refused = start(schoolA_, kNoDeadlineSeconds, true);
  ASSERT_TRUE(refused->waitForFinished(kEndsWithinMs)) << "state " << processState(refused->processId());
  EXPECT_EQ(refused->exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(refused->readAllStandardOutput()),
            QStringLiteral("mensagem: ") + uxa::db::databaseInUseMessage() + QLatin1Char('\n'));
}

// The program that had the database open when another process died inside the
// engine ends within the end's deadline (its engine's shutdown would wait on
// the dead mutex for ever), and once it has ended the next start opens.
TEST_F(OtherPrograms, AProgramBesideAKilledHolderEndsAndTheNextStartOpens) {
  QProcess* living = start(schoolA_, kNoDeadlineSeconds, false, {QStringLiteral("--wait")});
  ASSERT_TRUE(waitForOutput(living, "aberto")) << living->readAllStandardError().toStdString();
  QProcess* holder = start(schoolA_, kNoDeadlineSeconds, true, {QStringLiteral("--engine")});
  ASSERT_TRUE(waitForStop(holder)) << "the holder never stopped on the trace mutex: "
                                   << holder->readAll().toStdString();
  holder->kill();
  ASSERT_TRUE(holder->waitForFinished(10000));

  QElapsedTimer clock;
  clock.start();
  living->write("fim\n");
  ASSERT_TRUE(living->waitForFinished(kEndsWithinMs)) << "the end still waits after " << clock.elapsed() << " ms";
  const qint64 endMs = clock.elapsed();
  std::printf("the program beside the killed holder ended in %lld ms\n", static_cast<long long>(endMs));
  const QString errors = QString::fromUtf8(living->readAllStandardError());
  EXPECT_EQ(living->exitStatus(), QProcess::NormalExit);
  // The status of an end cut past its deadline (core/shell/ending.h).
  EXPECT_EQ(living->exitCode(), 3) << errors.toStdString();
  EXPECT_LE(endMs, kEndDeadlineSeconds * 1000 + kEndSlackMs);
  // The engine was stuck indeed: the end went past its deadline.
  EXPECT_TRUE(errors.contains(QStringLiteral("não fechou em %1 segundos").arg(kEndDeadlineSeconds)))
      << errors.toStdString();

  QProcess* next = start(schoolA_, kNoDeadlineSeconds, false);
  ASSERT_TRUE(next->waitForFinished(kEndsWithinMs));
  EXPECT_EQ(next->exitCode(), 0) << next->readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(next->readAllStandardOutput()), QStringLiteral("aberto\n"));
}

}  // namespace

// The engine's shared files are mapped into memory: on a full disk a page of
// them that finds no block kills the process (SIGBUS). A start whose lock
// folder's disk has not the room is refused in Portuguese, naming the folder,
// before the engine maps anything.
TEST_F(OtherPrograms, AStartWithoutRoomForTheEngineFilesIsRefusedNamingTheFolder) {
  struct Case {
    const char* what;
    int kb;
    bool fill;
  } cases[] = {
      {"a runtime disk of a few kilobytes", 64, false},
      {"a runtime disk filled to its last block", 8192, true},
  };
  for (const Case& c : cases) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const uxa::test::SmallDisk disk(runtime.path(), c.kb);
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root)";
    if (c.fill) disk.fill();
    QProcess* refused = start(schoolA_, kNoDeadlineSeconds, false, {}, runtime.path());
    ASSERT_TRUE(refused->waitForFinished(kEndsWithinMs)) << c.what;
    const QString out = QString::fromUtf8(refused->readAllStandardOutput());
    EXPECT_EQ(refused->exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(refused->exitCode(), 1) << c.what << ": " << refused->readAllStandardError().toStdString();
    const QString folder = uxa::db::lockFolderFor(schoolA_.filePath(), runtime.path());
    EXPECT_TRUE(out.startsWith(QStringLiteral("mensagem: Não há espaço no disco da pasta \"%1\"").arg(folder)))
        << c.what << ": " << out.toStdString();
  }
}

// A disk that fills once the database is open never kills the program: the
// engine's shared files were given their blocks when made, so the saves that
// follow (each also reading the engine's list of connections, which the
// engine writes into those files) are all written, and the end is whole.
TEST_F(OtherPrograms, ADiskFillingAfterTheStartNeverKillsTheSaves) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const uxa::test::SmallDisk disk(runtime.path(), 8192);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root)";
  constexpr int kSaves = 20;
  QProcess* program = start(schoolA_, kNoDeadlineSeconds, false,
                            {QStringLiteral("--save"), QString::number(kSaves), QStringLiteral("--monitor")},
                            runtime.path());
  ASSERT_TRUE(waitForOutput(program, "aberto")) << program->readAllStandardError().toStdString();
  disk.fill();
  program->write("grava\n");
  ASSERT_TRUE(program->waitForFinished(kEndsWithinMs)) << "state " << processState(program->processId());
  const QString errors = QString::fromUtf8(program->readAllStandardError());
  ASSERT_EQ(program->exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_EQ(program->exitCode(), 0) << errors.toStdString();
  const QString out = QString::fromUtf8(program->readAllStandardOutput());
  EXPECT_EQ(out.count(QStringLiteral("gravado\n")), kSaves) << out.toStdString();

  // Every row the program said it saved is in the database.
  QSqlDatabase db = schoolA_.connect(QStringLiteral("conferencia"));
  ASSERT_TRUE(db.isOpen());
  EXPECT_EQ(uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?"), {QStringLiteral("TESTE")}).toInt(),
            kSaves);
  uxa::db::closeDatabase(QStringLiteral("conferencia"));
}
