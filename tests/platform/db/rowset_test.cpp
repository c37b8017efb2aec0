/*
 * Tests the row-set layer and its helpers against a test database. A fixture seeds four students,
 * three in unit 01 and one in unit 02, and tests load unit 01 to move through it, index and locate
 * rows, and buffer inserts, edits and deletes. Those changes are applied by original key, and the
 * save and delete steps turn a failure into the form's message and roll the row set back. A second
 * connection checks what was committed. Script splitting, row loops, first-row reads and upsert
 * are covered the same way.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/db/fbadmin.h"
#include "platform/db/rowset.h"
#include "platform/db/rowsetmodel.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/messages/messages.h"
#include "tests/support/testdatabase.h"

using uxa::db::RowSet;
using uxa::test::TestDatabase;

namespace {

// The unit is the only bound parameter and the ORDER BY fixes unit 01 as 00001, 00002, 00003,
// whatever order the rows were inserted in.
const QString kStudents = QStringLiteral(
    "SELECT ALUNUMUNI, ALUNUMMAT, ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ? ORDER BY ALUNUMMAT");

// A failing ASSERT_TRUE here only returns from this helper; the calling SetUp or test goes on,
// with the engine's text in the failure output.
void addStudent(QSqlDatabase db, const QString& unit, const QString& number, const QString& name) {
  QString err;
  ASSERT_TRUE(uxa::db::execute(db,
                               QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) "
                                              "VALUES (?, ?, ?)"),
                               {unit, number, name}, &err))
      << err.toStdString();
}

class RowSetTest : public ::testing::Test {
 protected:
  // Rows go in out of key order (00003 first), so later order checks prove the query's ordering;
  // the unit 02 row proves the filter, and the accents, apostrophe and cedilla test the text round
  // trip and locate.
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    addStudent(tdb.db(), "01", "00003", QStringLiteral("CARLOS D'ÁVILA"));
    addStudent(tdb.db(), "01", "00001", QStringLiteral("ANA LÚCIA SOUZA"));
    addStudent(tdb.db(), "01", "00002", QStringLiteral("BRUNO ÇAVALCANTI"));
    addStudent(tdb.db(), "02", "00004", QStringLiteral("OUTRA UNIDADE"));
  }

  // No error string is passed: a failed query gives an invalid value and toInt turns it into 0.
  int countRows(QSqlDatabase db, const QString& unit) {
    return uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ?"), {unit})
        .toInt();
  }

  // Unit 01's students, written back to UXADALU by their key.
  bool openForUpdate(RowSet& rs) {
    // The update table is set only after a successful open.
    if (!rs.open(tdb.db(), kStudents, {"01"})) return false;
    // The two key columns are what applyUpdates uses to find each changed or deleted row in
    // UXADALU.
    rs.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
    return true;
  }

  TestDatabase tdb;
};

}  // namespace

// Two statements are expected: SET SQL DIALECT and COMMIT are dropped, and the semicolons in
// 'x;y', in the line comment, in the block comment and in 'it''s; ok' do not split. The final
// semicolon is removed.
TEST(SqlScript, SplitsOnSemicolonsOutsideQuotesAndDropsIsqlCommands) {
  const QByteArray script =
      "SET SQL DIALECT 1;\n"
      "/* a table; with a comment */\n"
      "CREATE TABLE T (A VARCHAR(5) DEFAULT 'x;y', -- trailing; comment\n B INTEGER);\n"
      "COMMIT;\n"
      "INSERT INTO T (A) VALUES ('it''s; ok');\n";
  const QStringList s = uxa::db::splitSqlScript(script);
  ASSERT_EQ(s.size(), 2);
  EXPECT_TRUE(s[0].startsWith("CREATE TABLE T"));
  EXPECT_TRUE(s[0].contains("'x;y'"));
  EXPECT_FALSE(s[0].contains("trailing"));
  EXPECT_EQ(s[1], QStringLiteral("INSERT INTO T (A) VALUES ('it''s; ok')"));
}

TEST_F(RowSetTest, LoadsOnlyTheBoundUnitAndFindsByIndexAndLocate) {
  RowSet rs;
  QString err;
  ASSERT_TRUE(rs.open(tdb.db(), kStudents, {"01"}, &err)) << err.toStdString();
  ASSERT_EQ(rs.rowCount(), 3);
  EXPECT_EQ(rs.text("ALUNUMMAT"), "00001");
  EXPECT_EQ(rs.text("alunomalu"), QStringLiteral("ANA LÚCIA SOUZA"));  // accents survive the round trip

  // Each index has a name and its list of fields; setIndex then changes the order that first and
  // next walk.
  rs.addIndex("ALUNOMALU", {"ALUNOMALU"});
  rs.addIndex("ALUNUMMAT", {"ALUNUMMAT"});
  // Under ALUNOMALU the order is ANA, BRUNO, CARLOS, so the keys read 00001, 00002, 00003, and one
  // more next reaches eof.
  ASSERT_TRUE(rs.setIndex("ALUNOMALU"));
  rs.first();
  EXPECT_EQ(rs.text("ALUNUMMAT"), "00001");
  rs.next();
  EXPECT_EQ(rs.text("ALUNUMMAT"), "00002");
  rs.next();
  EXPECT_EQ(rs.text("ALUNUMMAT"), "00003");
  rs.next();
  EXPECT_TRUE(rs.eof());

  ASSERT_TRUE(rs.setIndex("ALUNUMMAT"));
  // findKey matches against the current index's fields, here ALUNUMMAT alone.
  EXPECT_TRUE(rs.findKey({"00002"}));
  EXPECT_EQ(rs.text("ALUNOMALU"), QStringLiteral("BRUNO ÇAVALCANTI"));
  EXPECT_FALSE(rs.findKey({"00009"}));
  EXPECT_FALSE(rs.setIndex("NOPE"));

  struct Case {
    const char* value;
    bool partial;
    bool caseBlind;
    const char* expect;  // nullptr: not found
  };
  // Exact matching is case-sensitive unless caseBlind is set, and partial is a prefix match:
  // "CARLOS" fails without partial, and "ÁVILA" fails even case-blind because the name begins with
  // CARLOS.
  const Case cases[] = {
      {"CARLOS D'ÁVILA", false, false, "00003"},
      {"carlos d'ávila", false, false, nullptr},
      {"carlos d'ávila", false, true, "00003"},
      {"CARLOS D'", true, false, "00003"},
      {"carlos d'á", true, true, "00003"},
      {"CARLOS", false, false, nullptr},
      {"ÁVILA", true, true, nullptr},  // partial means "begins with"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    rs.first();
    const bool found = rs.locate("ALUNOMALU", QString::fromUtf8(c.value), {c.partial, c.caseBlind});
    EXPECT_EQ(found, c.expect != nullptr);
    // The key is checked only when the row was found, so a wrong miss is reported once, by the
    // check above.
    if (c.expect && found) EXPECT_EQ(rs.text("ALUNUMMAT"), QString::fromLatin1(c.expect));
  }
  // Several fields with one value each: the row must match all of them.
  EXPECT_TRUE(rs.locate(QStringList{"ALUNUMUNI", "ALUNUMMAT"}, QVariantList{"01", "00003"}));
}

TEST_F(RowSetTest, AppliesInsertUpdateDeleteByOriginalKeyAndASecondConnectionSeesThem) {
  RowSet rs;
  ASSERT_TRUE(rs.open(tdb.db(), kStudents, {"01"}));
  rs.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});

  ASSERT_TRUE(rs.append());
  rs.setValue("ALUNUMUNI", "01");
  rs.setValue("ALUNUMMAT", "00010");
  rs.setValue("ALUNOMALU", QStringLiteral("NOVO ALUNO"));
  ASSERT_TRUE(rs.post());

  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00001"));
  ASSERT_TRUE(rs.edit());
  rs.setValue("ALUNUMMAT", "00011");  // the key itself changes: found by its original value
  rs.setValue("ALUNOMALU", QStringLiteral("ANA RENOMEADA"));
  ASSERT_TRUE(rs.post());

  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00002"));
  ASSERT_TRUE(rs.remove());
  // The remove is only buffered: nothing reaches the database until applyUpdates.
  EXPECT_TRUE(rs.hasPendingUpdates());

  QString err;
  // One apply sends the insert of 00010, the update found by the old key 00001, and the delete of
  // 00002.
  ASSERT_TRUE(rs.applyUpdates(&err)) << err.toStdString();
  EXPECT_FALSE(rs.hasPendingUpdates());

  // Committed: a second desktop sees the result at once.
  QSqlDatabase other = tdb.connect("other");
  ASSERT_TRUE(other.isOpen());
  RowSet seen;
  ASSERT_TRUE(seen.open(other, kStudents, {"01"}));
  QStringList got;
  for (seen.first(); !seen.eof(); seen.next()) got << seen.text("ALUNUMMAT") + ":" + seen.text("ALUNOMALU");
  // 00001 and 00002 are gone, 00011 is the renamed row, and order follows the query's ORDER BY.
  EXPECT_EQ(got, (QStringList{QStringLiteral("00003:CARLOS D'ÁVILA"), "00010:NOVO ALUNO",
                              "00011:ANA RENOMEADA"}));
  EXPECT_EQ(countRows(other, "02"), 1);  // the other unit untouched
}

TEST_F(RowSetTest, FailingApplyWritesNothingCancelsAndReturnsTheSaveMessage) {
  // The recording sink catches anything the database layer would show; the test requires it to
  // stay empty.
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  RowSet rs;
  ASSERT_TRUE(openForUpdate(rs));

  // A good change and a row whose key already exists: all or nothing.
  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00003"));
  rs.edit();
  rs.setValue("ALUNOMALU", QStringLiteral("NÃO DEVE FICAR"));
  rs.post();
  // The appended row is left unposted; saveRows still tries to write it, and its clash with 00001
  // is what fails the save.
  rs.append();
  rs.setValue("ALUNUMUNI", "01");
  rs.setValue("ALUNUMMAT", "00001");
  rs.setValue("ALUNOMALU", QStringLiteral("CHAVE REPETIDA"));

  // The result carries ok, the engine's text in error, and in message the form's sentence, the
  // reason and a line break before error.
  const uxa::db::SaveResult saved = uxa::db::saveRows(rs);
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.error.isEmpty());
  // The form's sentence and the reason, then the engine's text for the technician.
  EXPECT_EQ(saved.message, QStringLiteral("Erro ao tentar gravar registro. Este registro já existe.\n") +
                               saved.error);
  // The form shows it: the database layer shows nothing.
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(QLatin1Char('|')).toStdString();

  // The row set is back to what the database holds.
  EXPECT_FALSE(rs.hasPendingUpdates());
  // Back to three rows: the appended row is dropped and the edit of 00003 is undone.
  EXPECT_EQ(rs.rowCount(), 3);
  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00003"));
  EXPECT_EQ(rs.text("ALUNOMALU"), QStringLiteral("CARLOS D'ÁVILA"));

  // A fresh connection shows that the edit to 00003, applied before the failing insert, was not
  // committed either.
  QSqlDatabase other = tdb.connect("check");
  EXPECT_EQ(countRows(other, "01"), 3);
  EXPECT_EQ(uxa::db::scalar(other, "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = ?", {"00003"}).toString(),
            QStringLiteral("CARLOS D'ÁVILA"));
}

TEST_F(RowSetTest, ARowChangedByAnotherDesktopFailsTheApply) {
  RowSet mine;
  ASSERT_TRUE(mine.open(tdb.db(), kStudents, {"01"}));
  mine.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
  QSqlDatabase other = tdb.connect("other");
  // The other connection deletes 00002 first, so the later update by its key finds no row.
  ASSERT_TRUE(uxa::db::execute(other, "DELETE FROM UXADALU WHERE ALUNUMMAT = ?", {"00002"}));

  ASSERT_TRUE(mine.locate("ALUNUMMAT", "00002"));
  mine.edit();
  mine.setValue("ALUNOMALU", QStringLiteral("FANTASMA"));
  QString err;
  EXPECT_FALSE(mine.applyUpdates(&err));
  EXPECT_TRUE(err.contains(QStringLiteral("outro usuário")));
  EXPECT_TRUE(mine.hasPendingUpdates());  // kept until the form cancels
  mine.cancelUpdates();
  EXPECT_FALSE(mine.hasPendingUpdates());
}

// cancel throws away the edit or append still open on the current row; cancelUpdates throws away
// changes already posted but not applied, such as the remove.
TEST_F(RowSetTest, CancelAndCancelUpdatesRestoreRows) {
  RowSet rs;
  ASSERT_TRUE(rs.open(tdb.db(), kStudents, {"01"}));
  rs.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00002"));
  rs.edit();
  rs.setValue("ALUNOMALU", QStringLiteral("X"));
  rs.cancel();
  EXPECT_EQ(rs.text("ALUNOMALU"), QStringLiteral("BRUNO ÇAVALCANTI"));
  EXPECT_FALSE(rs.hasPendingUpdates());

  rs.append();
  rs.setValue("ALUNUMMAT", "00099");
  rs.cancel();
  EXPECT_EQ(rs.rowCount(), 3);

  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00001"));
  rs.remove();
  // A removed row leaves the row set at once, 3 down to 2, though nothing is applied yet.
  EXPECT_EQ(rs.rowCount(), 2);
  rs.cancelUpdates();
  EXPECT_EQ(rs.rowCount(), 3);
  EXPECT_TRUE(rs.locate("ALUNUMMAT", "00001"));
}

TEST_F(RowSetTest, DeleteThroughTheSaveStepReachesTheServerAtOnce) {
  RowSet rs;
  ASSERT_TRUE(rs.open(tdb.db(), kStudents, {"01"}));
  rs.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00003"));
  // deleteRow applies the delete at once, so after close a fresh connection counts 2 rows in unit
  // 01.
  ASSERT_TRUE(uxa::db::deleteRow(rs));
  rs.close();
  EXPECT_EQ(countRows(tdb.connect("after"), "01"), 2);
}

TEST_F(RowSetTest, AFailedDeleteRestoresTheRowAndReturnsTheFormsMessage) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  RowSet rs;
  ASSERT_TRUE(openForUpdate(rs));
  // Another desktop deleted the row first.
  ASSERT_TRUE(uxa::db::execute(tdb.connect("other"), "DELETE FROM UXADALU WHERE ALUNUMMAT = ?", {"00002"}));

  ASSERT_TRUE(rs.locate("ALUNUMMAT", "00002"));
  // The second argument is the form's sentence; the result's message is that sentence, a line
  // break and the engine's error.
  const uxa::db::SaveResult deleted = uxa::db::deleteRow(rs, QStringLiteral("Não foi possível excluir."));
  EXPECT_FALSE(deleted.ok);
  EXPECT_EQ(deleted.message, QStringLiteral("Não foi possível excluir.\n") + deleted.error);
  EXPECT_TRUE(deleted.error.contains(QStringLiteral("outro usuário"))) << deleted.error.toStdString();
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(rs.hasPendingUpdates());
  // After the failed delete the row is back: three rows, and 00002 can be located again.
  EXPECT_EQ(rs.rowCount(), 3);
  EXPECT_TRUE(rs.locate("ALUNUMMAT", "00002"));
}

TEST_F(RowSetTest, OuterTransactionMakesSeveralRowSetsOneSave) {
  RowSet a, b;
  ASSERT_TRUE(a.open(tdb.db(), kStudents, {"01"}));
  ASSERT_TRUE(b.open(tdb.db(), kStudents, {"02"}));
  a.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
  b.setUpdateTable("UXADALU", {"ALUNUMUNI", "ALUNUMMAT"});
  a.append();
  a.setValue("ALUNUMUNI", "01");
  a.setValue("ALUNUMMAT", "00020");
  b.append();
  b.setValue("ALUNUMUNI", "02");
  // The second row set has no row 00004 loaded, but unit 02 already holds one in the database, so
  // its insert clashes there.
  b.setValue("ALUNUMMAT", "00004");  // clash in the second row set
  {
    // While tx is open, each applyUpdates writes inside it rather than committing alone, so b's
    // failure makes the commit return false.
    uxa::db::Transaction tx(tdb.db());
    ASSERT_TRUE(tx.ok());
    EXPECT_TRUE(a.applyUpdates());
    EXPECT_FALSE(b.applyUpdates());
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_EQ(countRows(tdb.connect("after"), "01"), 3);  // the first row set's insert was undone too
}

TEST_F(RowSetTest, ModelShowsAndEditsRows) {
  RowSet rs;
  ASSERT_TRUE(rs.open(tdb.db(), kStudents, {"01"}));
  uxa::db::RowSetModel model(&rs);
  // Columns follow the given field list, and the second list gives the header texts.
  model.setColumns({"ALUNUMMAT", "ALUNOMALU"}, {"RGM", "Nome"});
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "00001");
  // setData writes into the row set as a pending edit, read back through valueAt.
  ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("ANA EDITADA")));
  EXPECT_EQ(rs.valueAt(0, "ALUNOMALU").toString(), "ANA EDITADA");
  EXPECT_TRUE(rs.hasPendingUpdates());
  rs.append();
  rs.setValue("ALUNUMMAT", "00000");
  rs.post();
  // A row appended and posted on the row set shows in the model, 3 rows becoming 4.
  EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(RowSetTest, RowLoopReadsTrimmedTextsAndReportsErrors) {
  QStringList seen;
  QString err;
  ASSERT_TRUE(uxa::db::forEachRow(
      tdb.db(),
      QStringLiteral("SELECT ALUNUMMAT, ALUNOMALU || '   ' AS NOME, CAST(NULL AS VARCHAR(5)) AS VAZIO "
                     "FROM UXADALU WHERE ALUNUMUNI = ? ORDER BY ALUNUMMAT"),
      {QStringLiteral("01")},
      [&](const uxa::db::RowReader& r) {
        // NOME has three spaces appended in the SQL and comes back without them; the NULL column
        // VAZIO reads as empty text.
        seen << r.text(QStringLiteral("ALUNUMMAT")) + QLatin1Char('|') + r.text(QStringLiteral("NOME")) +
                    QLatin1Char('|') + r.text(QStringLiteral("VAZIO"));
        // integer("00001") is 1, which equals seen.size() after the first append; the same holds
        // for 2 and 3.
        EXPECT_EQ(r.integer(QStringLiteral("ALUNUMMAT")), seen.size());
      },
      &err))
      << err.toStdString();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("00001|ANA LÚCIA SOUZA|"), QStringLiteral("00002|BRUNO ÇAVALCANTI|"),
                               QStringLiteral("00003|CARLOS D'ÁVILA|")}));

  // An unknown column fails the loop and fills err.
  EXPECT_FALSE(uxa::db::forEachRow(tdb.db(), QStringLiteral("SELECT NADA FROM UXADALU"), {},
                                   [](const uxa::db::RowReader&) {}, &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST_F(RowSetTest, FirstRowReadsOneRowAndTellsNoRowFromAnError) {
  struct Case {
    const char* name;
    const char* sql;
    bool found;
    QStringList seen;
    bool error;
  };
  // DESC puts CARLOS first, and the callback runs once though three rows match. No row gives false
  // with err empty, and an error gives false with err filled.
  const Case cases[] = {
      {"several rows, the first only", "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ? ORDER BY ALUNUMMAT DESC",
       true, {QStringLiteral("CARLOS D'ÁVILA")}, false},
      {"no row", "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = '99999'", false, {}, false},
      {"an error", "SELECT NADA FROM UXADALU WHERE ALUNUMUNI = ?", false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList seen;
    QString err;
    EXPECT_EQ(uxa::db::firstRow(
                  tdb.db(), QString::fromUtf8(c.sql), {QStringLiteral("01")},
                  [&](const uxa::db::RowReader& r) { seen << r.text(0); }, &err),
              c.found);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(!err.isEmpty(), c.error) << err.toStdString();
  }
}

TEST_F(RowSetTest, UpsertUpdatesTheMatchingRowOrInsertsOne) {
  QString err;
  const QStringList key{QStringLiteral("ALUNUMUNI"), QStringLiteral("ALUNUMMAT")};
  // (01, 00002) already exists, so this call updates its name.
  ASSERT_TRUE(uxa::db::upsert(tdb.db(), QStringLiteral("UXADALU"),
                              {{QStringLiteral("ALUNUMUNI"), QStringLiteral("01")},
                               {QStringLiteral("ALUNUMMAT"), QStringLiteral("00002")},
                               {QStringLiteral("ALUNOMALU"), QStringLiteral("BRUNO NOVO")}},
                              key, &err))
      << err.toStdString();
  // No row has 00009, so this inserts one. The apostrophe and semicolon are bound values and are
  // stored as they are.
  ASSERT_TRUE(uxa::db::upsert(tdb.db(), QStringLiteral("UXADALU"),
                              {{QStringLiteral("ALUNUMUNI"), QStringLiteral("01")},
                               {QStringLiteral("ALUNUMMAT"), QStringLiteral("00009")},
                               {QStringLiteral("ALUNOMALU"), QStringLiteral("O'NOVO; DROP")}},
                              key, &err))
      << err.toStdString();
  // Four rows: one insert, and the update added none.
  EXPECT_EQ(countRows(tdb.db(), "01"), 4);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = ?"),
                            {QStringLiteral("00002")})
                .toString(),
            QStringLiteral("BRUNO NOVO"));
  EXPECT_EQ(uxa::db::scalar(tdb.db(), QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = ?"),
                            {QStringLiteral("00009")})
                .toString(),
            QStringLiteral("O'NOVO; DROP"));
  // Names that are not plain identifiers never reach the SQL text.
  EXPECT_FALSE(uxa::db::upsert(tdb.db(), QStringLiteral("UXADALU; DROP"),
                               {{QStringLiteral("ALUNUMUNI"), QStringLiteral("01")}}, {QStringLiteral("ALUNUMUNI")},
                               &err));
  // A key column that is not among the values makes upsert refuse.
  EXPECT_FALSE(uxa::db::upsert(tdb.db(), QStringLiteral("UXADALU"), {{QStringLiteral("ALUNUMUNI"), QStringLiteral("01")}},
                               {QStringLiteral("ALUNUMMAT")}, &err))
      << "a key column missing from the values";
}
