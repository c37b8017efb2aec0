// Statements prepared once: many rows written through one, inside the
// caller's transaction, and a SELECT run again with each call's values.
#include <gtest/gtest.h>

#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/testdatabase.h"

using uxa::test::TestDatabase;

namespace {

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "CREATE TABLE T_BATCH (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(5))",
                                 {}, &err))
        << err.toStdString();
  }
  QStringList stored() {
    QStringList out;
    uxa::db::forEachRow(tdb.db(), "SELECT ID, NOME FROM T_BATCH ORDER BY ID", {},
                        [&](const uxa::db::RowReader& r) { out << r.text(0) + "|" + r.text(1); });
    return out;
  }
  TestDatabase tdb;
};

}  // namespace

TEST_F(BatchTest, RowsAreWrittenWithTheTransactionOrNotAtAll) {
  struct Case {
    const char* what;
    QList<QVariantList> rows;
    int failingRow;          // -1: none
    const char* errorPart;   // in the reported error
    QStringList after;
  } cases[] = {
      {"three rows", {{1, "ANA"}, {2, "BIA"}, {3, QVariant()}}, -1, "", {"1|ANA", "2|BIA", "3|"}},
      {"no rows", {}, -1, "", {}},
      {"a value too long", {{1, "ANA"}, {2, "BEATRIZ"}, {3, "CAIO"}}, 1, "T_BATCH: ", {}},
      {"a key given twice", {{1, "ANA"}, {1, "BIA"}, {3, "CAIO"}}, 1, "PRIMARY or UNIQUE KEY", {}},
      {"too few values", {{1, "ANA"}, {2}}, 1, "1 values for 2 columns", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "DELETE FROM T_BATCH"));
    int failedAt = -1;
    QString rowError;
    QString error;
    const bool ok = uxa::db::runInTransaction(
        tdb.db(),
        [&](QString* err) {
          uxa::db::Batch batch(tdb.db(), "T_BATCH", {"ID", "NOME"});
          for (int i = 0; i < c.rows.size(); ++i)
            if (!batch.add(c.rows[i], &rowError) && failedAt < 0) failedAt = i;
          return batch.done(err);
        },
        &error);
    EXPECT_EQ(ok, c.failingRow < 0);
    EXPECT_EQ(failedAt, c.failingRow);
    if (c.failingRow >= 0) {
      EXPECT_TRUE(error.contains(c.errorPart, Qt::CaseInsensitive)) << error.toStdString();
      EXPECT_TRUE(error.startsWith("T_BATCH: ")) << error.toStdString();
      EXPECT_EQ(rowError, error);  // the rows after the failing one report it again
    }
    EXPECT_EQ(stored(), c.after);
  }
}

// A statement of any kind runs for each row; the first failure stops the
// rest, and a statement that cannot be prepared fails its first row.
TEST_F(BatchTest, AnyStatementRunsPerRowUntilARowFails) {
  ASSERT_TRUE(uxa::db::execute(tdb.db(), "INSERT INTO T_BATCH VALUES (1, 'A')"));
  ASSERT_TRUE(uxa::db::execute(tdb.db(), "INSERT INTO T_BATCH VALUES (2, 'B')"));
  uxa::db::Batch update(tdb.db(), "UPDATE T_BATCH SET NOME = ? WHERE ID = ?");
  EXPECT_TRUE(update.add({"X", 1}));
  QString error;
  EXPECT_FALSE(update.add({"LONGO DEMAIS", 2}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(error.startsWith("T_BATCH"));
  EXPECT_FALSE(update.add({"Y", 2}));  // skipped
  EXPECT_FALSE(update.done());
  EXPECT_EQ(stored(), (QStringList{"1|X", "2|B"}));

  uxa::db::Batch broken(tdb.db(), "UPDATE NO_SUCH_TABLE SET NOME = ?");
  EXPECT_FALSE(broken.add({"X"}, &error));
  EXPECT_TRUE(error.contains("NO_SUCH_TABLE", Qt::CaseInsensitive)) << error.toStdString();
}

TEST_F(BatchTest, TableAndColumnNamesArePlainIdentifiersOnly) {
  for (const auto& [table, columns] : std::initializer_list<std::pair<QString, QStringList>>{
           {"T_BATCH; DROP TABLE T_BATCH", {"ID", "NOME"}},
           {"T_BATCH", {"ID", "NOME) VALUES (1, 'X'); --"}},
           {"T_BATCH", {}}}) {
    uxa::db::Batch insert(tdb.db(), table, columns);
    QString error;
    EXPECT_FALSE(insert.add({1, "A"}, &error)) << table.toStdString();
    EXPECT_TRUE(error.contains("gravação inválida")) << error.toStdString();
  }
  EXPECT_TRUE(stored().isEmpty());
}

// A SELECT prepared once and run with each call's values: each run returns
// its own rows (none is left over from the run before); its runs read the
// database as it stood at the first one (a row another desktop commits
// meanwhile shows in a new statement only); a statement that cannot be
// prepared fails every run with its reason.
TEST_F(BatchTest, APreparedSelectRunsAgainWithEachCallsValues) {
  for (const char* sql : {"INSERT INTO T_BATCH VALUES (1, 'A')", "INSERT INTO T_BATCH VALUES (2, 'B')",
                          "INSERT INTO T_BATCH VALUES (3, 'B')"})
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql));
  uxa::db::PreparedSelect select(tdb.db(), "SELECT ID FROM T_BATCH WHERE NOME = ? ORDER BY ID");
  auto ids = [&](const char* nome) {
    QStringList out;
    QString error;
    EXPECT_TRUE(select.forEachRow({nome}, [&](const uxa::db::RowReader& r) { out << r.text(0); }, &error))
        << error.toStdString();
    return out.join(',');
  };
  EXPECT_EQ(ids("B"), "2,3");
  EXPECT_EQ(ids("A"), "1");
  EXPECT_EQ(ids("Z"), "");
  QSqlDatabase other = tdb.connect("other-desk");
  ASSERT_TRUE(uxa::db::execute(other, "INSERT INTO T_BATCH VALUES (4, 'A')"));
  EXPECT_EQ(ids("A"), "1");
  QStringList fresh;
  EXPECT_TRUE(uxa::db::PreparedSelect(tdb.db(), "SELECT ID FROM T_BATCH WHERE NOME = ? ORDER BY ID")
                  .forEachRow({"A"}, [&](const uxa::db::RowReader& r) { fresh << r.text(0); }));
  EXPECT_EQ(fresh, QStringList({"1", "4"}));

  uxa::db::PreparedSelect bad(tdb.db(), "SELECT NADA FROM T_BATCH WHERE ID = ?");
  for (int run = 0; run < 2; ++run) {
    QString error;
    EXPECT_FALSE(bad.forEachRow({1}, [](const uxa::db::RowReader&) {}, &error));
    EXPECT_TRUE(error.contains("NADA")) << error.toStdString();
  }
}

// A reading run prepares each statement once over many reads, each read with
// its own values and its own rows; a read nested in its own statement's rows
// gets a statement of its own; inside a Transaction, and after a write on
// the connection, the reads see what the connection wrote.
TEST_F(BatchTest, AReadingRunPreparesEachStatementOnceAndStillSeesItsOwnWrites) {
  for (const char* sql : {"INSERT INTO T_BATCH VALUES (1, 'A')", "INSERT INTO T_BATCH VALUES (2, 'B')",
                          "INSERT INTO T_BATCH VALUES (3, 'B')"})
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql));
  const QString byName = "SELECT ID FROM T_BATCH WHERE NOME = ? ORDER BY ID";
  auto ids = [&](const char* nome) {
    QStringList out;
    QString error;
    EXPECT_TRUE(uxa::db::forEachRow(tdb.db(), byName, {nome}, [&](const uxa::db::RowReader& r) { out << r.text(0); },
                                    &error))
        << error.toStdString();
    return out.join(',');
  };

  uxa::db::ReadingRun run(tdb.db());
  EXPECT_EQ(ids("B"), "2,3");
  EXPECT_EQ(ids("A"), "1");
  EXPECT_EQ(ids("Z"), "");
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT NOME FROM T_BATCH WHERE ID = ?", {2}).toString(), "B");
  EXPECT_EQ(run.prepared(), 2);
  EXPECT_EQ(run.reused(), 2);

  // Nested in its own rows: each outer row reads the same statement again.
  QStringList pairs;
  uxa::db::forEachRow(tdb.db(), byName, {"B"}, [&](const uxa::db::RowReader& outer) {
    pairs << outer.text(0) + ":" + ids("A");
  });
  EXPECT_EQ(pairs, QStringList({"2:1", "3:1"}));

  ASSERT_TRUE(uxa::db::execute(tdb.db(), "INSERT INTO T_BATCH VALUES (4, 'A')"));
  EXPECT_EQ(ids("A"), "1,4");
  {
    uxa::db::Transaction tr(tdb.db());
    ASSERT_TRUE(uxa::db::execute(tdb.db(), "INSERT INTO T_BATCH VALUES (5, 'A')"));
    EXPECT_EQ(ids("A"), "1,4,5");
    tr.rollback();
  }
  EXPECT_EQ(ids("A"), "1,4");

  QString error;
  EXPECT_FALSE(uxa::db::forEachRow(tdb.db(), "SELECT NADA FROM T_BATCH WHERE ID = ?", {1},
                                   [](const uxa::db::RowReader&) {}, &error));
  EXPECT_TRUE(error.contains("NADA")) << error.toStdString();
  EXPECT_EQ(uxa::db::ReadingRun::of(tdb.db()), &run);
}
