// The grade import from the Access file, fed with the rows its reader gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/support/fixtures.h"
#include "core/values.h"
#include "tests/support/testdatabase.h"
#include "utilities/gradeimport.h"

using namespace uxa::utilities;
using uxa::test::TestDatabase;

namespace {

// Enrolled in unit 01: 00001 at 5S A 01 of 2007, 00002 at 5S A 02 of 2006
// and 2007; 00007 and 00008 both at 5S A 03 of 2007; 00009 at 5S A 04 of
// 2007, where a grade of 00005 stays.
bool fillGrades(QSqlDatabase db, QString* error) {
  if (!uxa::test::exec(db,
                       "INSERT INTO UXADMED (MEDNUMUNI, MEDNUMMAT, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                       "MEDDATBIM, MEDCODMAT, MEDVALNOT, MEDNOTREC) VALUES ('01', '00001', '2007', '5S', 'A', "
                       "'01', '01', '001', 8, 0)",
                       {}, error) ||
      !uxa::test::exec(db, "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('01', '5S', 5)", {}, error))
    return false;
  for (const auto& [rgm, year, chamada] : {std::tuple("00001", "2007", "01"), std::tuple("00002", "2006", "02"),
                                           std::tuple("00002", "2007", "02"), std::tuple("00007", "2007", "03"),
                                           std::tuple("00008", "2007", "03"), std::tuple("00009", "2007", "04")})
    if (!uxa::test::exec(db,
                         "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                         "HISTIPMAT) VALUES ('01', ?, ?, '5S', 'A', ?, 'N')",
                         {rgm, year, chamada}, error))
      return false;
  return true;
}

// The rows as the Access reader gives them: texts, null for an empty value.
uxa::mdb::Table source() {
  uxa::mdb::Table t;
  t.columns = {"mednummat", "medcodmat", "meddatbim", "mednumser", "medtiptur", "mednumcha", "meddatlet", "medvalnot",
               "medfalme1"};
  // A null QVariant that still carries the QString type, which is how the reader's rows mark an
  // empty value; the third row uses it for both the grade and MEDFALME1.
  const QVariant null(QMetaType(QMetaType::QString));
  // Of these five rows, the second, third and fourth are expected to be added, while the first and
  // the fifth count as existing: the first matches the stored grade and the fifth repeats the
  // second's key, giving read 5, added 3, existing 2.
  t.rows = {
      {"00001", "001", "01", "5S", "A", "01", "2007", "3.5", "2"},   // already there: kept as stored
      {"00001", "001", "02", "5S", "A", "01", "2007", "7,5", "1"},   // added, decimal comma read
      {"00002", "001", "01", "5S", "A", "02", "2007", null, null},    // no grade: 0
      {"00002", "001", "01", "5S", "A", "02", "2006", "6", "0"},      // another year: added with its year
      {"00001", "001", "02", "5S", "A", "01", "2007", "9", "0"},     // repeated in the file: the first wins
  };
  return t;
}

class GradeImportTest : public ::testing::Test {
 protected:
  // Asserting here stops every test before it runs if fillGrades failed, and shows the database's
  // error.
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  QStringList grades() {
    QStringList out;
    // Ordering by year, pupil and bimester makes the list comparable as a whole, for example 2006
    // sorts before every 2007 row.
    uxa::db::forEachRow(tdb.db(),
                        "SELECT MEDDATLET, MEDNUMMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1 FROM UXADMED "
                        "ORDER BY MEDDATLET, MEDNUMMAT, MEDDATBIM",
                        {}, [&](const uxa::db::RowReader& r) {
                          out << QStringList{r.text(0), r.text(1), r.text(2), QString::number(r.value(3).toDouble()),
                                             QString::number(r.value(4).toDouble()),
                                             r.value(5).isNull() ? "<null>" : r.text(5)}
                                     .join('|');
                        });
    return out;
  }
  // The fixture builds the database named here and fills it with fillGrades; SetUp checks the
  // outcome through ok().
  TestDatabase tdb{QStringLiteral("transfers-gradeimport-2"), fillGrades};
};

}  // namespace

TEST_F(GradeImportTest, AddsOnlyTheGradesNotThereAndNeverChangesOne) {
  GradeImportResult r = importGrades(tdb.db(), source());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.read, 5);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.existing, 2);
  EXPECT_EQ(r.summary(), QStringLiteral("Importação concluída: 3 notas incluídas, 2 já existentes."));
  // The stored 8 for 00001 bimester 01 keeps its null MEDFALME1, so the source's 3.5 and 2 are
  // ignored; "7,5" becomes 7.5 with 1 absence, and the repeated 9 is dropped; the null grade of
  // 00002 becomes 0 with absences left null.
  const QStringList expected = {"2006|00002|01|6|0|0", "2007|00001|01|8|0|<null>", "2007|00001|02|7.5|0|1",
                                "2007|00002|01|0|0|<null>"};
  EXPECT_EQ(grades(), expected);

  // A second import adds nothing, the rows of 2006 included.
  r = importGrades(tdb.db(), source());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.added, 0);
  // All five rows now count as existing, including the one repeated within the file.
  EXPECT_EQ(r.existing, 5);
  EXPECT_EQ(grades(), expected);
}

TEST_F(GradeImportTest, ARowThatCannotBeWrittenOrACancelLeavesNothingAdded) {
  uxa::mdb::Table bad = source();
  // This sixth row is valid except for a grade of 500, which the constraint added below refuses;
  // the stored 8 already satisfies that constraint.
  bad.rows.append({"00001", "001", "03", "5S", "A", "01", "2007", "500", "0"});  // refused by the table
  QString error;
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "ALTER TABLE UXADMED ADD CONSTRAINT CK_NOTA CHECK (MEDVALNOT <= 10)", {},
                              &error))
      << error.toStdString();
  GradeImportResult r = importGrades(tdb.db(), bad);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("Nota do aluno 00001, disciplina 001, bimestre 03 não gravada")) << r.error.toStdString();
  // None of the five valid rows may remain, so the test expects the import's writes to stand or
  // fall together when one row fails.
  EXPECT_EQ(grades(), QStringList{"2007|00001|01|8|0|<null>"});

  TransferMonitor m;
  // The callback returns true while the reported fraction done stays below 0.5 and false from then
  // on; the test expects a false return to cancel the import and leave nothing added.
  m.progress = [](double done) { return done < 0.5; };
  r = importGrades(tdb.db(), source(), m);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(grades(), QStringList{"2007|00001|01|8|0|<null>"});
}

TEST_F(GradeImportTest, ASourceWithoutAGradeColumnIsRefusedBeforeAnyRow) {
  uxa::mdb::Table t = source();
  // Index 7 is medvalnot in source()'s column list, so renaming it removes the grade column.
  t.columns[7] = "nota";
  const GradeImportResult r = importGrades(tdb.db(), t);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, QStringLiteral("A tabela uxadmed de alfa.mdb não tem a coluna MEDVALNOT."));
  // A read count of 0 shows that the columns are checked before any row is read.
  EXPECT_EQ(r.read, 0);
}

TEST_F(GradeImportTest, ValuesTheColumnsCannotTakeAreCountedAndNamed) {
  uxa::mdb::Table t = source();
  // "oito" cannot be a grade, and neither "1,5" nor "x" is taken for MEDFALME1, although "7,5" was
  // read as a grade in source(); that gives three unset values across two added rows.
  t.rows = {{"00002", "001", "03", "5S", "A", "02", "2007", "oito", "1,5"},
            {"00002", "001", "04", "5S", "A", "02", "2007", "7", "x"}};
  const GradeImportResult r = importGrades(tdb.db(), t);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.added, 2);
  // Index 0 is the stored 2007 row of 00001, so the two new rows follow it at indexes 1 and 2,
  // with a refused grade stored as 0 and a refused MEDFALME1 left null.
  EXPECT_EQ(grades().value(1), QStringLiteral("2007|00002|03|0|0|<null>"));
  EXPECT_EQ(grades().value(2), QStringLiteral("2007|00002|04|7|0|<null>"));
  EXPECT_EQ(r.unset.count, 3);
  EXPECT_EQ(r.summary(), QStringLiteral("Importação concluída: 2 notas incluídas, 0 já existentes.\n"
                                        "Valores que as colunas não comportam, deixados sem gravar: 3.\n"
                                        "uxadmed, registro 1 (aluno 00002, disciplina 001, bimestre 03): "
                                        "MEDVALNOT (\"oito\"), MEDFALME1 (\"1,5\")\n"
                                        "uxadmed, registro 2 (aluno 00002, disciplina 001, bimestre 04): "
                                        "MEDFALME1 (\"x\")"));
}

// A row goes to its class position only for the pupil who holds it there in
// its year; a row naming nobody, for the one pupil there. The others are not
// added, and the summary counts and names them; no stored row changes hands.
TEST_F(GradeImportTest, ARowIsAddedOnlyWhereItsPupilHoldsTheNumber) {
  const QVariant null(QMetaType(QMetaType::QString));
  QString error;
  // This row lets 00005 hold bimester 01 at position 04 of 2007, where the pupil 00009 is
  // enrolled.
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "INSERT INTO UXADMED (MEDNUMUNI, MEDNUMMAT, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                              "MEDDATBIM, MEDCODMAT, MEDVALNOT, MEDNOTREC) VALUES ('01', '00005', '2007', '5S', 'A', "
                              "'04', '01', '001', 4, 0)",
                              {}, &error))
      << error.toStdString();
  struct Case {
    const char* what;
    QVariantList row;  // as source() lays it out
    bool added;
    QString stored;    // the position's row afterwards ("<year> <chamada> <bimester>: <pupil> <grade>"), or empty
  };
  const QList<Case> cases = {
      {"another pupil's number", {"00003", "001", "02", "5S", "A", "01", "2007", "5", "0"}, false, {}},
      {"a number not his", {"00001", "001", "03", "5S", "A", "02", "2007", "5", "0"}, false, {}},
      {"his number in a year he is not enrolled", {"00001", "001", "02", "5S", "A", "01", "2008", "5", "0"}, false, {}},
      {"nobody, where one pupil holds the number", {null, "001", "03", "5S", "A", "02", "2007", "6", "0"}, true,
       "2007 02 03: 00002 6"},
      {"nobody, at a shared number", {null, "001", "02", "5S", "A", "03", "2007", "5", "0"}, false, {}},
      {"one of two pupils at a shared number", {"00007", "001", "01", "5S", "A", "03", "2007", "7", "0"}, true,
       "2007 03 01: 00007 7"},
      {"the other, where the first's row stands", {"00008", "001", "01", "5S", "A", "03", "2007", "9", "0"}, false,
       "2007 03 01: 00007 7"},
      {"his number, where another pupil's row stands", {"00009", "001", "01", "5S", "A", "04", "2007", "9", "0"}, false,
       "2007 04 01: 00005 4"},
      {"his number, another bimester", {"00009", "001", "02", "5S", "A", "4", "2007", "8", "0"}, true,
       "2007 04 02: 00009 8"},
  };
  uxa::mdb::Table t = source();
  t.rows.clear();
  // The rows keep the order of the cases, so case i is reported as "registro i+1".
  for (const Case& c : cases) t.rows << c.row;
  const GradeImportResult r = importGrades(tdb.db(), t);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QStringList unplaced;
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases.at(i);
    SCOPED_TRACE(c.what);
    // The trailing space stops "registro 1 " from matching the start of "registro 10".
    const QString record = QStringLiteral("uxadmed, registro %1 ").arg(i + 1);
    const bool named = std::any_of(r.unplaced.cbegin(), r.unplaced.cend(),
                                   [&](const QString& line) { return line.startsWith(record); });
    // A case must appear among the unplaced lines exactly when it is not added.
    EXPECT_EQ(named, !c.added) << r.summary().toStdString();
    if (!c.added) unplaced << c.what;
    if (c.stored.isEmpty()) continue;
    const QStringList rows = [&] {
      QStringList out;
      // The chamada passes through Seat::normalRoll, so the case written "4" finds its row, whose
      // expected text shows "04".
      uxa::db::forEachRow(tdb.db(),
                          "SELECT MEDDATLET, MEDNUMCHA, MEDDATBIM, MEDNUMMAT, MEDVALNOT FROM UXADMED WHERE "
                          "MEDDATLET = ? AND MEDNUMCHA = ? AND MEDDATBIM = ?",
                          {c.row.at(6), uxa::core::Seat::normalRoll(c.row.at(5).toString()), c.row.at(2)},
                          [&](const uxa::db::RowReader& row) {
                            out << QStringLiteral("%1 %2 %3: %4 %5")
                                       .arg(row.text(0), row.text(1), row.text(2), row.text(3))
                                       .arg(row.value(4).toDouble());
                          });
      return out;
    }();
    // Exactly one row is expected at the position, so an occupied or shared number keeps its first
    // holder unchanged.
    EXPECT_EQ(rows, QStringList{c.stored});
  }
  // The three added rows are the unnamed one at position 02, 00007's row, and 00009's row for
  // bimester 02.
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.unplaced.size(), unplaced.size());
  EXPECT_TRUE(r.summary().contains(QStringLiteral("\nNotas não incluídas porque o número da turma não é do aluno no "
                                                  "ano: %1.\n")
                                       .arg(unplaced.size())))
      << r.summary().toStdString();
  // The first unplaced line names the record, pupil, subject and bimester, then the series, turn,
  // number and year that the row claimed.
  EXPECT_EQ(r.unplaced.value(0), QStringLiteral("uxadmed, registro 1 (aluno 00003, disciplina 001, bimestre 02): "
                                                "5S A nº 01 de 2007"));
}
