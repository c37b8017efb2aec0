// A server that stops answering (the test's own server, stopped with SIGSTOP)
// under a save and under a search made from the window's thread: the round
// trip is given up after silentServerSeconds() with a message naming the
// server, the window's thread keeps running its events meanwhile, and nothing
// of the save reaches the database.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <QTimer>

#include "platform/db/errors.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/ownserver.h"
#include "tests/support/testdatabase.h"

using uxa::test::OwnServer;
using uxa::test::TestDatabase;

namespace {

// The lock time-out of these tests: the server is given up 5 s after it.
constexpr int kLockTimeout = 1;
// Far beyond the time a round trip is given, for a loaded machine; a window
// held by the silent server would wait for ever.
constexpr qint64 kAnswerWithinMs = 60000;

struct Case {
  const char* name;
  // What the window's thread asks of the silent server; false with the
  // database's error when it failed.
  std::function<bool(QSqlDatabase db, QString* error)> ask;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"a save",
     [](QSqlDatabase db, QString* error) {
       return uxa::db::runInTransaction(
           db,
           [&](QString* e) {
             return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = ? WHERE UNINUMUNI = ?"),
                                     {QStringLiteral("NOME TROCADO"), QStringLiteral("01")}, e);
           },
           error);
     }},
    {"a search",
     [](QSqlDatabase db, QString* error) {
       int rows = 0;
       return uxa::db::forEachRow(
                  db, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNIDESUNI LIKE ?"), {QStringLiteral("E%")},
                  [&](const uxa::db::RowReader&) { ++rows; }, error) &&
              rows >= 0;
     }},
};

class SilentServer : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
    previousTimeout_ = uxa::db::lockTimeoutSeconds();
    uxa::db::setLockTimeoutSeconds(kLockTimeout);
  }
  void TearDown() override {
    uxa::db::setLockTimeoutSeconds(previousTimeout_);
    uxa::db::setServerWaitNotice({});
  }
  int previousTimeout_ = 0;
};

TEST_P(SilentServer, IsGivenUpWithinItsTimeWhileTheWindowRuns) {
  OwnServer server;
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  TestDatabase school;
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  ASSERT_TRUE(uxa::db::execute(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, ?)"),
                               {QStringLiteral("01"), QStringLiteral("ESCOLA")}));

  // What the window sees while it waits: its timers, and the notice.
  int ticks = 0;
  QTimer window;
  QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
  window.start(100);
  QList<int> noticed;
  QString noticedServer;
  uxa::db::setServerWaitNotice([&](const QString& name, int seconds) {
    noticed << seconds;
    noticedServer = name;
  });

  ASSERT_TRUE(server.freeze());
  QElapsedTimer clock;
  clock.start();
  QString error;
  const bool answered = GetParam().ask(db, &error);
  const qint64 waitedMs = clock.elapsed();
  ASSERT_TRUE(server.thaw());

  EXPECT_FALSE(answered);
  EXPECT_GE(waitedMs, qint64(uxa::db::silentServerSeconds()) * 1000 - 1000);
  EXPECT_LT(waitedMs, kAnswerWithinMs);
  const QString message = uxa::db::errorMessage(QStringLiteral("Erro ao tentar gravar registro."), error);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Erro ao tentar gravar registro. O servidor do banco de dados \"%1\" "
                                                "não respondeu em %2 s: nada foi gravado")
                                     .arg(school.connectionString())
                                     .arg(uxa::db::silentServerSeconds())))
      << message.toStdString();
  // The window's thread ran its events while it waited (a window held by
  // the server runs none until it answers), and the notice counted the
  // seconds up to the cut, then went.
  EXPECT_GE(ticks, 3);
  ASSERT_GE(noticed.size(), 2);
  EXPECT_GE(noticed.first(), 1);
  EXPECT_TRUE(std::is_sorted(noticed.begin(), noticed.end() - 1));
  EXPECT_GE(noticed.at(noticed.size() - 2), uxa::db::silentServerSeconds());
  EXPECT_EQ(noticed.last(), -1);
  EXPECT_EQ(noticedServer, school.connectionString());

  // Nothing of the save reached the database.
  QSqlDatabase other = school.connect(QStringLiteral("outro"));
  ASSERT_TRUE(other.isOpen());
  EXPECT_EQ(uxa::db::scalar(other, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNINUMUNI = ?"),
                            {QStringLiteral("01")})
                .toString()
                .trimmed(),
            QStringLiteral("ESCOLA"));
  uxa::db::closeDatabase(QStringLiteral("outro"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentServer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name).replace(1, 1, "_");
                         });

}  // namespace
