// The unit's bound on guessing and the known desktops, judged as the login
// judges a password, on connections that come from an address of their own
// each (a relay that gives every connection a new loopback address).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "core/accesstrace.h"
#include "core/shell/login.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/db/transactionstart.h"
#include "tests/support/clientcalls.h"
#include "tests/support/desktops.h"
#include "tests/support/failurerows.h"
#include "tests/support/otheraddress.h"
#include "tests/support/processstate.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;
using uxa::test::TestDatabase;

namespace {

constexpr QFileDevice::Permissions kNotOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;

bool fillUnit(QSqlDatabase db, QString* err) {
  return uxa::db::execute(db, "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIESCOLA) VALUES ('01', 'ESCOLA', 1)", {},
                          err) &&
         uxa::db::execute(db,
                          "INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUALTERA, USUGRUPO) "
                          "VALUES ('01', 'ABC', 'ANA', 'S', 'S', 'SEC')",
                          {}, err);
}

class GuessesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  // The login's judgement of `password` on `db`, from the desktop of `mark`.
  static GuessAnswer judge(QSqlDatabase db, const QString& password, const QString& mark = QString()) {
    Guess guess;
    guess.unit = "01";
    guess.mark = mark;
    guess.fails = [db, password](QString* error) {
      UserRow user;
      return !findUser(db, "01", password, &user, error);
    };
    return judgeGuess(db, guess);
  }

  // A desktop where the right password was given: its mark's digest.
  QString knownDesktop(QTemporaryDir& folder) {
    const QString mark = makeDesktopMark(folder.path());
    EXPECT_FALSE(mark.isEmpty());
    QString error;
    EXPECT_TRUE(rememberDesktop(tdb.db(), "01", mark, &error)) << error.toStdString();
    return mark;
  }

  QDateTime now() {
    GuessMoment moment;
    QString desktop;
    EXPECT_TRUE(readGuessClock(tdb.db(), &moment, &desktop));
    return moment.at;
  }

  void addFailures(int count, int stepMs = 1000) {
    QString error;
    ASSERT_TRUE(uxa::test::addFailureRows(tdb.db(), "01", count, now(), stepMs, &error)) << error.toStdString();
  }

  int failures() {
    return uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?", {wrongPasswordName()}).toInt();
  }

  // The records the engine read for this attachment so far.
  static qint64 recordsRead(QSqlDatabase db) {
    return uxa::db::scalar(db,
                           "SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                           "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                           "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
        .toLongLong();
  }

  TestDatabase tdb{"guesses-unit", fillUnit};
};

// The mark is a random text in an owner-only file; the database keeps only
// its digest, and its rows name a tag that tells nothing of either.
TEST_F(GuessesTest, AMarkIsOwnerOnlyAndOnlyItsDigestIsStored) {
  QTemporaryDir folder;
  EXPECT_TRUE(readDesktopMark(folder.path()).isEmpty());
  const QString digest = knownDesktop(folder);
  const QString path = folder.filePath(desktopMarkFileName());
  EXPECT_EQ(QFile::permissions(path) & kNotOwner, 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString mark = QString::fromLatin1(file.readAll()).trimmed();
  EXPECT_EQ(mark.size(), 64);
  EXPECT_EQ(readDesktopMark(folder.path()), digest);
  EXPECT_EQ(makeDesktopMark(folder.path()), digest) << "a mark is made once";
  EXPECT_NE(digest, mark);
  EXPECT_FALSE(markTag(digest).isEmpty());
  EXPECT_FALSE(digest.startsWith(markTag(digest)));
  const QString stored = uxa::db::scalar(tdb.db(), "SELECT ESTCHAVE FROM UXADEST WHERE ESTCHAVE <> ''").toString();
  EXPECT_EQ(stored, digest);
  // Loosened by a copy, it is the owner's again when read.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_EQ(readDesktopMark(folder.path()), digest);
  EXPECT_EQ(QFile::permissions(path) & kNotOwner, 0);
  // What is no mark is none.
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not a mark\r\n");
  file.close();
  EXPECT_TRUE(readDesktopMark(folder.path()).isEmpty());
}

// However many addresses the guesses come from, the unit answers no more
// than its ceiling of wrong passwords in a day: four programs guessing at
// once, each connection from a new address, get exactly what is left of
// it. Past it a desktop that is not known is refused, its right password
// too, while a known desktop, from yet another address, logs in at once and
// keeps its own count.
TEST_F(GuessesTest, NewAddressesMeetTheUnitsCeilingAndKnownDesktopsGoOn) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "addresses of their own reach a server";
  uxa::test::OtherAddress relay(tdb.settings().port(), QStringLiteral("127.0.1.1"),
                                uxa::test::OtherAddress::Rotation::EachConnection);
  ASSERT_EQ(relay.error(), "");
  uxa::db::ConnectionSettings rotating = tdb.settings();
  rotating.database = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(tdb.filePath());

  constexpr int kLeft = 8;
  addFailures(kSchoolCeiling - kLeft);
  std::atomic<int> wrong{0}, ceiling{0}, other{0};
  constexpr int kEach = 2 * kLeft / 4;
  for (int round = 0; round < kEach; ++round) {
    const QStringList errors = uxa::test::runDesktops(rotating, 4, [&](QSqlDatabase db, int who) {
      const GuessAnswer answer = judge(db, QStringLiteral("E%1%2").arg(round).arg(who));
      if (answer.outcome == GuessAnswer::Outcome::Wrong) ++wrong;
      else if (answer.outcome == GuessAnswer::Outcome::Locked && answer.ceiling) ++ceiling;
      else ++other;
      return answer.error;
    });
    EXPECT_EQ(errors, QStringList({"", "", "", ""}));
  }
  EXPECT_EQ(wrong, kLeft);
  EXPECT_EQ(ceiling, 4 * kEach - kLeft);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(failures(), kSchoolCeiling);
  EXPECT_GE(relay.connections(), 4 * kEach);  // the open's reachability probe is a connection too
  // Each from an address of its own: no address met its own lock.
  EXPECT_EQ(uxa::db::scalar(tdb.db(),
                            "SELECT COUNT(DISTINCT LOGQUEM) FROM UXADLOG WHERE LOGQUEM STARTING WITH '127.0.1.'")
                .toInt(),
            kLeft);

  // A right password from a new address is refused unchecked, and says until when.
  {
    QSqlDatabase db = uxa::db::openDatabase(rotating, "newcomer", nullptr, nullptr);
    const GuessAnswer answer = judge(db, "ABC");
    EXPECT_EQ(answer.outcome, GuessAnswer::Outcome::Locked);
    EXPECT_TRUE(answer.ceiling);
    EXPECT_TRUE(refusalMessage(GuessKind::Login, "01", answer)
                    .startsWith(QString::fromUtf8("Senhas incorretas demais na unidade 01 nas últimas 24 horas: até ")))
        << refusalMessage(GuessKind::Login, "01", answer).toStdString();
  }
  uxa::db::closeDatabase("newcomer");

  // The known desktop, whatever address it now comes from.
  QTemporaryDir folder;
  const QString mark = knownDesktop(folder);
  QSqlDatabase db = uxa::db::openDatabase(rotating, "known", nullptr, nullptr);
  const struct {
    const char* password;
    GuessAnswer::Outcome outcome;
    qint64 delayMs;
  } steps[] = {{"ABC", GuessAnswer::Outcome::Right, 0},
               {"ERR", GuessAnswer::Outcome::Wrong, 1000},
               {"ABC", GuessAnswer::Outcome::Right, 2000}};
  for (const auto& step : steps) {
    const GuessAnswer answer = judge(db, step.password, mark);
    EXPECT_EQ(answer.outcome, step.outcome) << step.password << " " << answer.error.toStdString();
    EXPECT_EQ(answer.delay.count(), step.delayMs) << step.password;
  }
  const QString line = uxa::db::scalar(tdb.db(), "SELECT FIRST 1 LOGHIS FROM UXADLOG WHERE LOGQUEM = ?",
                                       {"#" + markTag(mark)})
                           .toString();
  EXPECT_TRUE(line.contains(" Marca:" + markTag(mark) + " Tentativa:1")) << line.toStdString();
  EXPECT_FALSE(line.contains(mark)) << line.toStdString();
}

// Whoever shares a known desktop's address (the server's own machine, a
// NAT) locks that address, never the desktop: ten wrong passwords from
// 127.0.0.1 without its mark, and the secretary there still logs in at once.
TEST_F(GuessesTest, GuessesFromAKnownDesktopsAddressDoNotLockIt) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "addresses of their own reach a server";
  QTemporaryDir folder;
  const QString mark = knownDesktop(folder);
  for (int i = 0; i < kFailuresBeforeLock; ++i)
    EXPECT_EQ(judge(tdb.db(), QStringLiteral("E%1").arg(i)).outcome, GuessAnswer::Outcome::Wrong) << i;
  EXPECT_EQ(judge(tdb.db(), "ABC").outcome, GuessAnswer::Outcome::Locked);
  const GuessAnswer known = judge(tdb.db(), "ABC", mark);
  EXPECT_EQ(known.outcome, GuessAnswer::Outcome::Right);
  EXPECT_EQ(known.delay.count(), 0);
  // A mark nobody gave the right password with is no known desktop.
  QTemporaryDir stranger;
  EXPECT_EQ(judge(tdb.db(), "ABC", makeDesktopMark(stranger.path())).outcome, GuessAnswer::Outcome::Locked);
}

// With twenty thousand wrong passwords in the day, the count is read on the
// index: a known desktop's login reads a handful of rows, another desktop's
// at most the ceiling's. A guess takes nothing another desktop holds: with
// the unit's row held by a save that never ends, a password is answered.
TEST_F(GuessesTest, ARightPasswordReadsLittleAndWaitsForNoHeldRow) {
  addFailures(20000, 4000);
  QTemporaryDir first, second;
  const QString marks[] = {knownDesktop(first), knownDesktop(second)};
  QSqlDatabase db = tdb.connect("reader");
  // The known desktop's login, and the ceiling's read that a desktop not
  // known meets; each once before, so that the engine's reads of the
  // statements' tables are not counted.
  QDateTime until;
  judge(db, "ABC", marks[0]);
  ASSERT_TRUE(readSchoolCeiling(db, "01", now(), &until));
  qint64 before = recordsRead(db);
  judge(db, "ABC", marks[0]);
  EXPECT_LE(recordsRead(db) - before, 20);
  before = recordsRead(db);
  ASSERT_TRUE(readSchoolCeiling(db, "01", now(), &until));
  EXPECT_TRUE(until.isValid());
  EXPECT_LE(recordsRead(db) - before, kSchoolCeiling + 20);

  {
    uxa::test::HeldRows held(tdb.settings(), "UPDATE UXADUNI SET UNIDESUNI = UNIDESUNI WHERE UNINUMUNI = ?", {"01"});
    QString error;
    ASSERT_TRUE(held.held(&error)) << error.toStdString();
    const GuessAnswer answer = judge(db, "ABC", marks[1]);
    EXPECT_EQ(answer.outcome, GuessAnswer::Outcome::Right) << answer.error.toStdString();
  }
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    const GuessAnswer answer = judge(db, "ABC", marks[who]);
    return answer.outcome == GuessAnswer::Outcome::Right ? QString() : QStringLiteral("not let in: ") + answer.error;
  });
  EXPECT_EQ(errors, QStringList({"", ""}));
  EXPECT_EQ(judge(db, "ERR", marks[0]).outcome, GuessAnswer::Outcome::Wrong);
}

// Guesses sent at one moment: every password compared had its row written
// and committed first (each check counts the rows there are and finds its
// own among them), the rows are exactly the wrong passwords answered, and
// no more are answered than the guesser's bound allows: one desktop's ten,
// or through addresses that are new for every connection what is left of
// the unit's ceiling. The right password sent among them is let in only
// when its guess was on record, and its row does not stay.
TEST_F(GuessesTest, EveryPasswordOfABurstIsOnRecordBeforeItIsChecked) {
  const struct {
    const char* name;
    bool newAddresses;
    int before;  // wrong passwords of the day already
    int guesses;
    int answerable;
  } cases[] = {
      {"one desktop", false, 0, 30, kFailuresBeforeLock},
      {"a new address for each", true, kSchoolCeiling - 5, 40, 5},
  };
  uxa::db::setLockTimeoutSeconds(120);  // a burst waits its turns on a loaded machine too
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.newAddresses && !TestDatabase::serverMode()) continue;  // addresses of their own reach a server
    QString error;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "DELETE FROM UXADLOG", {}, &error)) << error.toStdString();
    if (c.before > 0) addFailures(c.before);
    std::unique_ptr<uxa::test::OtherAddress> relay;
    uxa::db::ConnectionSettings settings = tdb.settings();
    if (c.newAddresses) {
      relay = std::make_unique<uxa::test::OtherAddress>(settings.port(), QStringLiteral("127.0.1.1"),
                                                        uxa::test::OtherAddress::Rotation::EachConnection);
      ASSERT_EQ(relay->error(), "");
      settings.database = QStringLiteral("127.0.0.1/%1:%2").arg(relay->port()).arg(tdb.filePath());
    }
    const int rightOne = c.guesses / 2;
    std::atomic<int> wrongChecked{0}, checks{0}, unrecordedChecks{0};
    std::atomic<int> wrong{0}, right{0}, locked{0}, other{0};
    const QStringList errors = uxa::test::runDesktops(settings, c.guesses, [&](QSqlDatabase db, int who) {
      const bool isRight = who == rightOne;
      const QString password = isRight ? QStringLiteral("ABC") : QStringLiteral("E%1").arg(who);
      Guess guess;
      guess.unit = "01";
      guess.fails = [&, db, isRight, password](QString* error) {
        ++checks;
        // Each wrong password checked so far had its row committed before
        // its check began, and this one's own row is there too.
        const int owed = c.before + (isRight ? wrongChecked.load() + 1 : ++wrongChecked);
        const int rows = uxa::db::scalar(db, "SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?", {wrongPasswordName()},
                                         error)
                             .toInt();
        if (rows < owed) ++unrecordedChecks;
        UserRow user;
        return !findUser(db, "01", password, &user, error);
      };
      const GuessAnswer answer = judgeGuess(db, guess);
      switch (answer.outcome) {
        case GuessAnswer::Outcome::Wrong: ++wrong; break;
        case GuessAnswer::Outcome::Right: ++right; break;
        case GuessAnswer::Outcome::Locked: ++locked; break;
        default: ++other; return answer.error;
      }
      return QString();
    });
    EXPECT_EQ(errors, QStringList(c.guesses, QString()));
    EXPECT_EQ(unrecordedChecks, 0);
    EXPECT_EQ(checks, wrong + right);
    EXPECT_LE(wrong, c.answerable);
    // A check that a loaded machine kept past kCheckTime counted as a failure.
    EXPECT_GE(wrong, c.answerable - 1);
    EXPECT_EQ(wrong + right + locked, c.guesses);
    EXPECT_EQ(other, 0);
    // A guess refused once its row was written keeps it; one refused from
    // the read wrote none. No row is left as if its check were under way.
    EXPECT_GE(failures(), c.before + wrong);
    EXPECT_LE(failures(), c.before + wrong + locked);
    EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADLOG WHERE LOGVEZ IS NOT NULL").toInt(), 0);
  }
  uxa::db::setLockTimeoutSeconds(0);
}

// One user's right password, given at forty working folders: the unit gains
// only its pace of new known desktops, the others stay not known (and say
// why). With the unit at both ceilings, a known desktop whose day is clear
// still logs in; then every folder guesses, and the unit answers each known
// desktop one wrong password past its ceiling and the others none.
TEST_F(GuessesTest, ManyKnownDesktopsMadeByOneUserAddNoAnswers) {
  constexpr int kFolders = 40;
  constexpr int kGuessesEach = 3;
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  QStringList marks;
  int madeKnown = 0;
  QStringList refusals;
  for (int i = 0; i < kFolders; ++i) {
    folders.push_back(std::make_unique<QTemporaryDir>());
    // As the login does after the right password.
    ASSERT_EQ(judge(tdb.db(), "ABC").outcome, GuessAnswer::Outcome::Right) << i;
    marks << makeDesktopMark(folders.back()->path());
    ASSERT_FALSE(marks.last().isEmpty());
    QString why;
    if (rememberDesktop(tdb.db(), "01", marks.last(), &why))
      ++madeKnown;
    else
      refusals << why;
  }
  EXPECT_EQ(madeKnown, kNewKnownDesktops);
  EXPECT_EQ(refusals, QStringList(kFolders - kNewKnownDesktops, knownDesktopsPaceMessage()));
  // A desktop known already stays so, past the pace.
  QString error;
  EXPECT_TRUE(rememberDesktop(tdb.db(), "01", marks[0], &error)) << error.toStdString();

  // A day of guessing from elsewhere: both ceilings reached.
  QString fill;
  ASSERT_TRUE(uxa::test::addFailureRows(tdb.db(), "01", kSchoolCeiling, now(), 1000, &fill)) << fill.toStdString();
  ASSERT_TRUE(uxa::test::addFailureRows(tdb.db(), "01", kKnownCeiling, now(), 1000, &fill, true))
      << fill.toStdString();
  QDateTime until;
  ASSERT_TRUE(readKnownCeiling(tdb.db(), "01", now(), &until));
  EXPECT_TRUE(until.isValid());
  const GuessAnswer clear = judge(tdb.db(), "ABC", marks[0]);
  EXPECT_EQ(clear.outcome, GuessAnswer::Outcome::Right);
  EXPECT_EQ(clear.delay.count(), 0);

  int answered = 0;
  for (int round = 0; round < kGuessesEach; ++round)
    for (int i = 0; i < kFolders; ++i) {
      const GuessAnswer answer = judge(tdb.db(), QStringLiteral("E%1X%2").arg(i).arg(round), marks[i]);
      if (answer.outcome == GuessAnswer::Outcome::Wrong) ++answered;
      EXPECT_TRUE(answer.outcome == GuessAnswer::Outcome::Wrong || answer.outcome == GuessAnswer::Outcome::Locked)
          << i << " " << answer.error.toStdString();
    }
  EXPECT_EQ(answered, kNewKnownDesktops);
  EXPECT_EQ(failures(), kSchoolCeiling + kKnownCeiling + kNewKnownDesktops);
  // The known desktop with a wrong password of its own is now refused, its
  // right password too, and is told by its mark which ceiling holds.
  const GuessAnswer after = judge(tdb.db(), "ABC", marks[0]);
  EXPECT_EQ(after.outcome, GuessAnswer::Outcome::Locked);
  EXPECT_TRUE(after.ceiling);
  EXPECT_TRUE(refusalMessage(GuessKind::Login, "01", after)
                  .startsWith(QString::fromUtf8("Senhas incorretas demais nas estações conhecidas da unidade 01 nas "
                                                "últimas 24 horas: até ")))
      << refusalMessage(GuessKind::Login, "01", after).toStdString();
}

// A desktop whose name the database's character set cannot hold (any
// account can give its process such a name) is on record by a form of it
// the database holds: its wrong password is counted and answered, its
// right password let in, and two such names stay apart.
TEST_F(GuessesTest, ADesktopNameTheDatabaseCannotHoldIsStillOnRecord) {
  if (TestDatabase::serverMode()) GTEST_SKIP() << "a server names its desktops by their addresses";
  struct NameBack {
    ~NameBack() { setMachineNameForTests(QString()); }
  } nameBack;
  const QString names[] = {QString::fromUtf8("СЕКРЕТАРИЯ-ПК"), QString::fromUtf8("教务处🙂")};
  for (const QString& name : names) {
    setMachineNameForTests(name);
    const QString word = desktopWord(name);
    const GuessAnswer wrong = judge(tdb.db(), "ERR");
    EXPECT_EQ(wrong.outcome, GuessAnswer::Outcome::Wrong) << wrong.error.toStdString();
    EXPECT_EQ(wrong.who, word);
    EXPECT_EQ(judge(tdb.db(), "ABC").outcome, GuessAnswer::Outcome::Right);
    const QString line = uxa::db::scalar(tdb.db(), "SELECT LOGHIS FROM UXADLOG WHERE LOGQUEM = ?", {word}).toString();
    EXPECT_TRUE(line.contains(QString::fromUtf8(" Estação:") + word + " Tentativa:")) << line.toStdString();
  }
  EXPECT_EQ(failures(), 2);
  // Locked, the desktop is named to the secretary as the machine calls it.
  addFailures(kFailuresBeforeLock);
  const GuessAnswer locked = judge(tdb.db(), "ABC");
  ASSERT_EQ(locked.outcome, GuessAnswer::Outcome::Locked);
  const QString message = refusalMessage(GuessKind::Login, "01", locked);
  EXPECT_TRUE(message.contains(QString::fromUtf8("nesta estação (") + names[1] + ")")) << message.toStdString();
  EXPECT_FALSE(message.contains("\\u")) << message.toStdString();
}

// A database made before the guesses' columns gets them when the program
// opens it, and its guesses are counted again.
TEST_F(GuessesTest, AnOlderDatabaseGetsTheGuessesColumnsAndTable) {
  {
    // The test's own schema of an older program.
    uxa::test::UncheckedClientCalls unchecked;
    QSqlDatabase db = tdb.connect("older");
    QSqlQuery q(db);
    for (const char* ddl : {"DROP INDEX IX_UXADLOG_QUEM", "DROP INDEX IX_UXADLOG_RECENTES", "DROP INDEX IX_UXADLOG_USU",
                            "ALTER TABLE UXADLOG DROP LOGQUEM", "ALTER TABLE UXADLOG DROP LOGVEZ", "DROP TABLE UXADEST"}) {
      ASSERT_TRUE(q.exec(ddl)) << ddl << ": " << q.lastError().text().toStdString();
      db.commit();
    }
  }
  uxa::db::closeDatabase("older");
  for (int time = 0; time < 2; ++time) {
    QString error;
    ASSERT_TRUE(prepareGuessTables(tdb.db(), &error)) << error.toStdString();
  }
  EXPECT_EQ(uxa::db::scalar(tdb.db(),
                            "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'UXADLOG' AND "
                            "RDB$INDEX_NAME IN ('IX_UXADLOG_USU', 'IX_UXADLOG_QUEM', 'IX_UXADLOG_RECENTES')")
                .toInt(),
            3);
  QTemporaryDir folder;
  const QString mark = knownDesktop(folder);
  EXPECT_EQ(judge(tdb.db(), "ERR", mark).outcome, GuessAnswer::Outcome::Wrong);
  EXPECT_EQ(judge(tdb.db(), "ABC", mark).delay.count(), 2000);
}


// Right passwords given at once do not slow each other: desktops sharing one
// address (a NAT, or one machine where the engine runs in the program) each
// wait what the hour's failures on record say, as alone, never for another's
// check under way; one failure short of the lock, each is let in.
TEST_F(GuessesTest, RightPasswordsAtOnceDoNotSlowOrRefuseEachOther) {
  const struct {
    const char* name;
    int failuresBefore;
  } cases[] = {{"a clear day", 0}, {"one wrong password short of the lock", kFailuresBeforeLock - 1}};
  constexpr int kDesktops = 6, kRounds = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "DELETE FROM UXADLOG", {}, &error)) << error.toStdString();
    for (int i = 0; i < c.failuresBefore; ++i) ASSERT_EQ(judge(tdb.db(), "ERR").outcome, GuessAnswer::Outcome::Wrong);
    const qint64 delay = c.failuresBefore == 0 ? 0 : delayOf(c.failuresBefore + 1).count();
    for (int round = 0; round < kRounds; ++round) {
      const QStringList errors = uxa::test::runDesktops(tdb.settings(), kDesktops, [&](QSqlDatabase db, int) {
        const GuessAnswer answer = judge(db, "ABC");
        if (answer.outcome != GuessAnswer::Outcome::Right) return QStringLiteral("not let in: ") + answer.error;
        return answer.delay.count() == delay ? QString() : QStringLiteral("waited %1 ms").arg(answer.delay.count());
      });
      EXPECT_EQ(errors, QStringList(kDesktops, QString())) << round;
    }
    EXPECT_EQ(failures(), c.failuresBefore);
  }
}

// Desktops locked by their own wrong passwords, guessing in a loop, are
// refused from a read: they write nothing, and the right password of another
// desktop is let in at once beside them.
TEST_F(GuessesTest, LockedDesktopsGuessingInALoopCostTheOthersNothing) {
  constexpr int kGuessers = 24;
  // On a server the guessers share an address of their own, which their
  // wrong passwords lock; where the engine runs in the program they are this
  // machine, whose wrong passwords lock every desktop not known.
  std::unique_ptr<uxa::test::OtherAddress> relay;
  uxa::db::ConnectionSettings locked = tdb.settings();
  if (TestDatabase::serverMode()) {
    relay = std::make_unique<uxa::test::OtherAddress>(tdb.settings().port(), QStringLiteral("127.0.4.1"));
    ASSERT_EQ(relay->error(), "");
    locked.database = QStringLiteral("127.0.0.1/%1:%2").arg(relay->port()).arg(tdb.filePath());
  }
  {
    QSqlDatabase db = uxa::db::openDatabase(locked, "locker", nullptr, nullptr);
    for (int i = 0; i < kFailuresBeforeLock; ++i)
      ASSERT_EQ(judge(db, QStringLiteral("E%1").arg(i)).outcome, GuessAnswer::Outcome::Wrong) << i;
    ASSERT_EQ(judge(db, "ABC").outcome, GuessAnswer::Outcome::Locked);
  }
  uxa::db::closeDatabase("locker");
  QTemporaryDir folder;
  const QString mark = knownDesktop(folder);
  const int rowsBefore = uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADLOG").toInt();

  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  QStringList errors;
  std::thread guessers([&] {
    errors = uxa::test::runDesktops(locked, kGuessers, [&](QSqlDatabase db, int who) {
      for (int i = 0; !stop; ++i) {
        const GuessAnswer answer = judge(db, QStringLiteral("G%1X%2").arg(who).arg(i));
        if (answer.outcome != GuessAnswer::Outcome::Locked) return QStringLiteral("answered %1").arg(int(answer.outcome));
        ++refused;
      }
      return QString();
    });
  });
  QElapsedTimer busy;
  busy.start();
  while (refused < 2 * kGuessers && busy.elapsed() < 120000) QThread::msleep(20);
  EXPECT_GE(refused, 2 * kGuessers);
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer took;
    took.start();
    const GuessAnswer answer = judge(tdb.db(), "ABC", mark);
    EXPECT_EQ(answer.outcome, GuessAnswer::Outcome::Right) << i << " " << answer.error.toStdString();
    EXPECT_EQ(answer.delay.count(), 0) << i;
    EXPECT_LT(took.elapsed(), 30000) << i;  // a bound against a hang, not a measure
  }
  if (TestDatabase::serverMode()) {
    // A desktop not known, at an address of its own.
    uxa::test::OtherAddress other(tdb.settings().port(), QStringLiteral("127.0.4.2"));
    uxa::db::ConnectionSettings settings = tdb.settings();
    settings.database = QStringLiteral("127.0.0.1/%1:%2").arg(other.port()).arg(tdb.filePath());
    {
      QSqlDatabase db = uxa::db::openDatabase(settings, "stranger", nullptr, nullptr);
      EXPECT_EQ(judge(db, "ABC").outcome, GuessAnswer::Outcome::Right);
    }
    uxa::db::closeDatabase("stranger");
  }
  stop = true;
  guessers.join();
  EXPECT_EQ(errors, QStringList(kGuessers, QString()));
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADLOG").toInt(), rowsBefore);
}

// A desktop stopped (a laptop suspended, a process stopped) or cut off from
// the network at any step of its guess, whatever it then holds: another
// desktop's right password is answered, a known desktop's and one at an
// address of its own. The stopped desktop is another program
// (test_guesstool), stopped at each of its steps in turn; cut off, its
// link stops passing anything (a relay of the test's own) and it goes on
// into the silence. Each comes from an address of its own, so that its
// wrong passwords lock none of the others.
TEST_F(GuessesTest, ADesktopStoppedOrCutOffAtAnyStepOfItsGuessKeepsNoOtherOut) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "several programs on one database reach a server";
  QTemporaryDir folder;
  const QString mark = knownDesktop(folder);
  uxa::test::OtherAddress strangerRelay(tdb.settings().port(), QStringLiteral("127.0.5.1"));
  ASSERT_EQ(strangerRelay.error(), "");
  uxa::db::ConnectionSettings strangerSettings = tdb.settings();
  strangerSettings.database = QStringLiteral("127.0.0.1/%1:%2").arg(strangerRelay.port()).arg(tdb.filePath());
  QSqlDatabase stranger = uxa::db::openDatabase(strangerSettings, "stranger", nullptr, nullptr);
  ASSERT_TRUE(stranger.isOpen());

  const auto othersLetIn = [&](const char* beside) {
    for (const bool known : {true, false}) {
      QElapsedTimer took;
      took.start();
      const GuessAnswer answer = known ? judge(tdb.db(), "ABC", mark) : judge(stranger, "ABC");
      EXPECT_EQ(answer.outcome, GuessAnswer::Outcome::Right)
          << beside << (known ? ": known desktop " : ": desktop not known ") << answer.error.toStdString();
      EXPECT_EQ(answer.delay.count(), 0) << beside;
      EXPECT_LT(took.elapsed(), 30000) << beside;  // a bound against a hang, not a measure
    }
  };
  const struct {
    const char* name;
    bool cut;
  } ways[] = {{"stopped", false}, {"cut off", true}};
  int address = 0;
  for (const auto& way : ways) {
    int steps = 0;
    for (int step = 1; step < 200; ++step) {
      const std::string where = std::string(way.name) + " at step " + std::to_string(step);
      SCOPED_TRACE(where);
      uxa::test::OtherAddress relay(tdb.settings().port(),
                                    QStringLiteral("127.0.6.%1").arg(1 + address++ % 250));
      ASSERT_EQ(relay.error(), "");
      QProcess tool;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ISC_USER", tdb.settings().user);
      env.insert("ISC_PASSWORD", tdb.settings().password);
      tool.setProcessEnvironment(env);
      tool.start(UXA_GUESS_TOOL, {QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(tdb.filePath()), "01",
                                  QStringLiteral("E%1").arg(step), QString::number(step)});
      ASSERT_TRUE(tool.waitForStarted());
      QElapsedTimer started;
      started.start();
      while (!tool.waitForFinished(20) && uxa::test::processState(tool.processId()) != 'T' &&
             started.elapsed() < 60000) {
      }
      if (tool.state() == QProcess::NotRunning) {
        const QString end = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(end.startsWith("fim errada ")) << end.toStdString();
        steps = end.section(' ', 2).toInt();
        break;
      }
      ASSERT_EQ(uxa::test::processState(tool.processId()), 'T');
      if (way.cut) {
        relay.cut();
        ::kill(pid_t(tool.processId()), SIGCONT);
      }
      othersLetIn(where.c_str());
      if (way.cut) {
        tool.kill();
      } else {
        ::kill(pid_t(tool.processId()), SIGCONT);
        ASSERT_TRUE(tool.waitForFinished(60000));
        const QString end = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(end.endsWith(QStringLiteral("fim errada %1").arg(step)) ||
                    end.contains(QStringLiteral("fim errada ")))
            << end.toStdString();
      }
      tool.waitForFinished(60000);
    }
    SCOPED_TRACE(way.name);
    EXPECT_GT(steps, 5) << "every step of a guess was tried";
  }
  stranger = QSqlDatabase();
  uxa::db::closeDatabase("stranger");
}


// Desktops given the right password at once count each other for the pace:
// however many there are, no more become known than it allows. One frozen
// while it is made known keeps the others from being made known for a
// second at most each (they are told why), and a known desktop not at all.
TEST_F(GuessesTest, DesktopsMadeKnownAtOnceKeepThePace) {
  constexpr int kDesktops = 2 * kNewKnownDesktops;
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  QStringList marks;
  for (int i = 0; i < kDesktops + 1; ++i) {
    folders.push_back(std::make_unique<QTemporaryDir>());
    marks << makeDesktopMark(folders.back()->path());
  }
  const QString known = knownDesktop(*folders.back());
  std::atomic<int> paced{0};
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), kDesktops, [&](QSqlDatabase db, int who) {
    QString why;
    if (rememberDesktop(db, "01", marks[who], &why)) return QString();
    if (why == knownDesktopsPaceMessage()) ++paced;
    return why.contains(QString::fromUtf8("Outro computador")) || why == knownDesktopsPaceMessage() ? QString() : why;
  });
  EXPECT_EQ(errors, QStringList(kDesktops, QString()));
  const int made = uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADEST WHERE ESTDATA IS NOT NULL").toInt();
  EXPECT_LE(made, kNewKnownDesktops);
  EXPECT_GE(paced, 1);

  uxa::test::HeldRows frozen(tdb.settings(), "UPDATE UXADEST SET ESTDATA = NULL WHERE ESTNUMUNI = ? AND ESTCHAVE = ''",
                             {"01"}, 120);
  QString error;
  ASSERT_TRUE(frozen.held(&error)) << error.toStdString();
  EXPECT_TRUE(rememberDesktop(tdb.db(), "01", known, &error)) << error.toStdString();
  QTemporaryDir newcomer;
  QElapsedTimer took;
  took.start();
  EXPECT_FALSE(rememberDesktop(tdb.db(), "01", makeDesktopMark(newcomer.path()), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_LT(took.elapsed(), 30000);  // a bound against a hang, not a measure
}

}  // namespace
