// Many rows through one prepared statement, inside the caller's transaction.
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
