// How the program's transactions begin, seen from a second desktop: a write
// to a row another desktop holds gives up within the lock time-out with the
// Portuguese reason and leaves nothing half-written; a clash that ends
// while it waits is still retried; reads write no database page.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "tests/support/desktops.h"
#include "tests/support/testdatabase.h"

using uxa::test::HeldRows;
using uxa::test::TestDatabase;

namespace {

constexpr int kLockTimeout = 2;

class TransactionStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    uxa::db::setLockTimeoutSeconds(kLockTimeout);
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "CREATE TABLE T_HELD (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))",
                                 {}, &err))
        << err.toStdString();
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "INSERT INTO T_HELD VALUES (1, 'UM')", {}, &err)) << err.toStdString();
  }
  void TearDown() override { uxa::db::setLockTimeoutSeconds(0); }
  QStringList stored() {
    QStringList out;
    uxa::db::forEachRow(tdb.db(), "SELECT ID, NOME FROM T_HELD ORDER BY ID", {},
                        [&](const uxa::db::RowReader& r) { out << r.text(0) + "|" + r.text(1); });
    return out;
  }
  TestDatabase tdb;
};

using Write = std::function<bool(QSqlDatabase db, QString* error)>;

bool inOneAction(QSqlDatabase db, QString* error, const QStringList& statements) {
  return uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        for (const QString& sql : statements)
          if (!uxa::db::execute(db, sql, {}, err)) return false;
        return true;
      },
      error);
}

TEST_F(TransactionStart, AWriteGivesUpOnAHeldRowWithinTheTimeOutAndLeavesNothingHalfWritten) {
  const struct {
    const char* name;
    const char* held;  // what the other desktop wrote and keeps uncommitted
    Write write;
  } cases[] = {
      {"an update of its own", "UPDATE T_HELD SET NOME = 'OUTRO' WHERE ID = 1",
       [](QSqlDatabase db, QString* e) { return uxa::db::execute(db, "UPDATE T_HELD SET NOME = 'MEU' WHERE ID = 1", {}, e); }},
      {"an action that wrote a row before", "UPDATE T_HELD SET NOME = 'OUTRO' WHERE ID = 1",
       [](QSqlDatabase db, QString* e) {
         return inOneAction(db, e, {"INSERT INTO T_HELD VALUES (3, 'TRES')", "UPDATE T_HELD SET NOME = 'MEU' WHERE ID = 1"});
       }},
      {"a delete", "UPDATE T_HELD SET NOME = 'OUTRO' WHERE ID = 1",
       [](QSqlDatabase db, QString* e) { return inOneAction(db, e, {"DELETE FROM T_HELD WHERE ID = 1"}); }},
      {"an insert of the key the other inserts", "INSERT INTO T_HELD VALUES (2, 'OUTRO')",
       [](QSqlDatabase db, QString* e) { return inOneAction(db, e, {"INSERT INTO T_HELD VALUES (2, 'MEU')"}); }},
      {"an upsert of a row the other deletes", "DELETE FROM T_HELD WHERE ID = 1",
       [](QSqlDatabase db, QString* e) {
         return uxa::db::upsert(db, "T_HELD", {{"ID", 1}, {"NOME", "MEU"}}, {"ID"}, e);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeldRows other(tdb.settings(), QString::fromUtf8(c.held), {});
    QString error;
    ASSERT_TRUE(other.held(&error)) << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(c.write(tdb.db(), &error));
    const qint64 waited = clock.elapsed();
    RecordProperty(std::string("waited ms, ") + c.name, int(waited));
    // It waited for the other desktop a while (the engine counts whole
    // seconds), once, and not for as long as the other holds the row.
    EXPECT_GE(waited, (kLockTimeout - 1) * 1000);
    EXPECT_LT(waited, kLockTimeout * 1000 + 8000);
    EXPECT_TRUE(uxa::db::errorMessage("Não foi possível gravar.", error)
                    .startsWith("Não foi possível gravar. Outro computador está alterando este registro."))
        << error.toStdString();
    other.release();
    EXPECT_EQ(stored(), QStringList({"1|UM"}));
  }
}

// The other desktop saves while this one waits: the clash is retried on the
// rows as they are now, and both saves count.
TEST_F(TransactionStart, ASaveThatEndsWhileTheOtherWaitsIsRetried) {
  HeldRows other(tdb.settings(), "UPDATE T_HELD SET NOME = NOME || 'X' WHERE ID = 1", {}, 0.5, true);
  QString error;
  ASSERT_TRUE(other.held(&error)) << error.toStdString();
  EXPECT_TRUE(inOneAction(tdb.db(), &error, {"UPDATE T_HELD SET NOME = NOME || 'Y' WHERE ID = 1"}))
      << error.toStdString();
  other.release();
  EXPECT_EQ(stored(), QStringList({"1|UMXY"}));
}

// Every way of reading begins a transaction that only reads: the database
// file is not written, neither by the reads nor by their ends. A write
// still writes (and the count sees it).
TEST_F(TransactionStart, ReadsWriteNoDatabasePage) {
  QSqlDatabase db = tdb.db();
  const uxa::db::BegunTransactions begun = uxa::db::begunTransactions();
  // What the fixture wrote is tidied by the engine's garbage collector a
  // moment after a read meets it: the count starts once that has settled.
  const qint64 before = uxa::test::settledPageWrites(db, {QStringLiteral("T_HELD")});
  ASSERT_GE(before, 0);
  QString error;
  int rows = 0;
  const auto count = [&](const uxa::db::RowReader&) { ++rows; };
  EXPECT_TRUE(uxa::db::forEachRow(db, "SELECT ID FROM T_HELD", {}, count, &error)) << error.toStdString();
  EXPECT_TRUE(uxa::db::firstRow(db, "select NOME from T_HELD where ID = ?", {1}, count, &error));
  EXPECT_EQ(uxa::db::scalar(db, "SELECT COUNT(*) FROM T_HELD").toInt(), 1);
  {
    uxa::db::PreparedSelect select(db, "SELECT NOME FROM T_HELD WHERE ID = ?");
    for (int id : {1, 2, 1}) EXPECT_TRUE(select.forEachRow({id}, count, &error));
  }
  {
    uxa::db::ReadingRun run(db);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(uxa::db::forEachRow(db, "SELECT NOME FROM T_HELD", {}, count, &error));
  }
  uxa::db::RowSet set;
  EXPECT_TRUE(set.open(db, "SELECT ID, NOME FROM T_HELD", {}, &error)) << error.toStdString();
  set.close();
  EXPECT_EQ(rows, 1 + 1 + 2 + 5);
  EXPECT_EQ(uxa::test::pageWrites(db), before);
  EXPECT_GT(uxa::db::begunTransactions().readOnly, begun.readOnly);

  ASSERT_TRUE(uxa::db::execute(db, "UPDATE T_HELD SET NOME = 'DOIS' WHERE ID = 1", {}, &error)) << error.toStdString();
  EXPECT_GT(uxa::test::pageWrites(db), before);
  EXPECT_GT(uxa::db::begunTransactions().writing, begun.writing);
  EXPECT_EQ(stored(), QStringList({"1|DOIS"}));
}

}  // namespace
