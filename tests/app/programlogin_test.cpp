// The built program at its login, typed on its keyboard as someone guessing
// a password would: each wrong password is answered later than the one
// before, the third ends the program only once its sentence has been read,
// and the run log keeps the three tries, never what was typed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QThread>

#include "platform/db/sql.h"
#include "tests/app/programdriver.h"
#include "tests/support/testdatabase.h"

using uxa::test::VncKeyboard;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);
// The delays that answer the first three wrong passwords of a run, in ms.
const qint64 kDelays[] = {1000, 2000, 4000};

// Starts the built program in `dir` up to its login and connects `keys` to
// its screen. Empty when it has; what went wrong otherwise.
QString startAtLogin(QProcess& program, const QString& dir, VncKeyboard& keys, QByteArray* said,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  const quint16 port = uxa::test::freeLocalPort();
  const QString started = uxa::test::startUntilLogin(program, kProgram, env, dir, port, said);
  if (!started.isEmpty()) return started;
  return uxa::test::connectKeyboard(keys, port) ? QString() : QStringLiteral("no keyboard on the screen");
}

TEST(ProgramLogin, ThreeWrongPasswordsEndItWithItsSentenceAndLeaveTheirTrace) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  tdb.closeMain();  // the embedded engine lets one program at a time open the file

  QProcess program;
  const uxa::test::KillOnLeave killer{program};
  QByteArray said;
  VncKeyboard keys;
  // Started a day ahead of the world: the rows are still dated by the system's universal time.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TZ"), QStringLiteral("XXX-23"));
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QString started = startAtLogin(program, tdb.dir(), keys, &said, env);
  ASSERT_TRUE(started.isEmpty()) << started.toStdString();
  ASSERT_TRUE(uxa::test::waitForDatabaseOpened(program, &said))
      << "the database never opened: " << uxa::test::howItEnded(program, &said).toStdString();

  keys.type(QStringLiteral("1"));
  keys.stroke(VncKeyboard::Return);
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  const QString typed[] = {QStringLiteral("ERRA"), QStringLiteral("ERRB"), QStringLiteral("ERRC")};
  for (int i = 0; i < 3; ++i) {
    keys.type(typed[i]);
    keys.stroke(VncKeyboard::Return);
    // Past the answer, with room for a loaded machine.
    QThread::msleep(kDelays[i] + 1500);
  }
  // The last answer is the sentence: the program waits until it is read.
  EXPECT_FALSE(program.waitForFinished(1000)) << "the program ended without a word";
  keys.stroke(VncKeyboard::Return);
  ASSERT_TRUE(program.waitForFinished(30000)) << "the program kept running after its sentence";
  // No wrong password was answered before its delay.
  EXPECT_GE(sinceFirst.elapsed(), kDelays[0] + kDelays[1] + kDelays[2]);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << (said + program.readAllStandardError()).toStdString();

  // Each wrong password is a row of its own, under the name of failed
  // log-ins, never with what was typed; the run's own row names nobody.
  const QDateTime after = QDateTime::currentDateTimeUtc();
  QStringList failures;
  int runRows = 0;
  const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  uxa::db::forEachRow(tdb.connect(QStringLiteral("check")),
                      QStringLiteral("SELECT LOGNUMUNI, LOGUSU, LOGHIS, DATEDIFF(SECOND FROM CAST('2000-01-01 "
                                     "00:00:00' AS TIMESTAMP) TO LOGDATA) FROM UXADLOG ORDER BY LOGDATA"),
                      {},
                      [&](const uxa::db::RowReader& row) {
                        EXPECT_EQ(row.text(0).trimmed(), QStringLiteral("01"));
                        if (row.text(1).trimmed() != QStringLiteral("(senha incorreta)")) {
                          ++runRows;
                          return;
                        }
                        failures << QString::fromUtf8(row.value(2).toByteArray());
                        const QDateTime at = epoch.addSecs(qint64(row.value(3).toDouble()));
                        EXPECT_GE(at, before.addSecs(-1)) << at.toString(Qt::ISODate).toStdString();
                        EXPECT_LE(at, after.addSecs(1)) << at.toString(Qt::ISODate).toStdString();
                      });
  EXPECT_EQ(runRows, 1);
  ASSERT_EQ(failures.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(failures[i].startsWith(QStringLiteral("Senha incorreta "))) << failures[i].toStdString();
    EXPECT_TRUE(failures[i].contains(QString::fromUtf8(" Unidade:01 Estação:"))) << failures[i].toStdString();
    EXPECT_TRUE(failures[i].endsWith(QStringLiteral(" Tentativa:%1").arg(i + 1))) << failures[i].toStdString();
    EXPECT_FALSE(failures[i].contains(QStringLiteral("ERR"))) << failures[i].toStdString();
  }
}

// A wrong password is on record before the program answers it: the program
// killed right after its row appeared (through the server, where the test
// sees the database while the program runs) leaves the row, and the next
// start counts on from it.
TEST(ProgramLogin, AKillAfterTheGuessKeepsItsRowAndTheNextStartCountsOn) {
  if (!uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "needs a server to look while the program runs";
  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  QSqlDatabase check = tdb.connect(QStringLiteral("check"));
  auto failures = [&] {
    QStringList out;
    uxa::db::forEachRow(check,
                        QStringLiteral("SELECT LOGHIS FROM UXADLOG WHERE LOGUSU = ? ORDER BY LOGDATA"),
                        {QStringLiteral("(senha incorreta)")},
                        [&](const uxa::db::RowReader& row) { out << QString::fromUtf8(row.value(0).toByteArray()); });
    return out;
  };
  // Each start in a time zone of its own: one desktop's count all the same.
  const char* zones[] = {"XXX+12", "XXX-23"};
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    QProcess program;
    const uxa::test::KillOnLeave killer{program};
    QByteArray said;
    VncKeyboard keys;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(zones[start - 1]));
    const QString started = startAtLogin(program, tdb.dir(), keys, &said, env);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    keys.type(QStringLiteral("1"));
    keys.stroke(VncKeyboard::Return);
    keys.type(start == 1 ? QStringLiteral("ERRA") : QStringLiteral("ERRB"));
    keys.stroke(VncKeyboard::Return);
    // Up to a minute for a loaded machine: what is looked at is the row, not the time.
    for (int i = 0; i < 3000 && failures().size() < start; ++i) QThread::msleep(20);
    program.kill();
    ASSERT_TRUE(program.waitForFinished(30000));
    const QStringList rows = failures();
    ASSERT_EQ(rows.size(), start);
    EXPECT_TRUE(rows.last().endsWith(QString::fromUtf8(" Unidade:01 Estação:127.0.0.1 Tentativa:%1").arg(start)))
        << rows.last().toStdString();
    EXPECT_FALSE(rows.last().contains(QStringLiteral("ERR")));
  }
}

}  // namespace
