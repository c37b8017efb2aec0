// The grade import from the Access file, fed with the rows its reader gives.
#include <gtest/gtest.h>

#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/gradeimport.h"

using namespace uxa::utilities;
using uxa::test::TestDatabase;

namespace {

bool fillGrades(QSqlDatabase db, QString* error) {
  return uxa::test::exec(db,
                         "INSERT INTO UXADMED (MEDNUMUNI, MEDNUMMAT, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                         "MEDDATBIM, MEDCODMAT, MEDVALNOT, MEDNOTREC) VALUES ('01', '00001', '2007', '5S', 'A', "
                         "'01', '01', '001', 8, 0)",
                         {}, error);
}

// The rows as the Access reader gives them: texts, null for an empty value.
uxa::mdb::Table source() {
  uxa::mdb::Table t;
  t.columns = {"mednummat", "medcodmat", "meddatbim", "mednumser", "medtiptur", "mednumcha", "meddatlet", "medvalnot",
               "medfalme1"};
  const QVariant null(QMetaType(QMetaType::QString));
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
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  QStringList grades() {
    QStringList out;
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
  TestDatabase tdb{QStringLiteral("transfers-gradeimport-1"), fillGrades};
};

}  // namespace

TEST_F(GradeImportTest, AddsOnlyTheGradesNotThereAndNeverChangesOne) {
  GradeImportResult r = importGrades(tdb.db(), source());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.read, 5);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.existing, 2);
  EXPECT_EQ(r.summary(), QStringLiteral("Importação concluída: 3 notas incluídas, 2 já existentes."));
  const QStringList expected = {"2006|00002|01|6|0|0", "2007|00001|01|8|0|<null>", "2007|00001|02|7.5|0|1",
                                "2007|00002|01|0|0|<null>"};
  EXPECT_EQ(grades(), expected);

  // A second import adds nothing, the rows of 2006 included.
  r = importGrades(tdb.db(), source());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.existing, 5);
  EXPECT_EQ(grades(), expected);
}

TEST_F(GradeImportTest, ARowThatCannotBeWrittenOrACancelLeavesNothingAdded) {
  uxa::mdb::Table bad = source();
  bad.rows.append({"00003", "001", "01", "5S", "A", "01", "2007", "5", "0"});  // the seat of 00001 in 2007
  GradeImportResult r = importGrades(tdb.db(), bad);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("Nota do aluno 00003, disciplina 001, bimestre 01 não gravada")) << r.error.toStdString();
  EXPECT_EQ(grades(), QStringList{"2007|00001|01|8|0|<null>"});

  TransferMonitor m;
  m.progress = [](double done) { return done < 0.5; };
  r = importGrades(tdb.db(), source(), m);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(grades(), QStringList{"2007|00001|01|8|0|<null>"});
}

TEST_F(GradeImportTest, ASourceWithoutAGradeColumnIsRefusedBeforeAnyRow) {
  uxa::mdb::Table t = source();
  t.columns[7] = "nota";
  const GradeImportResult r = importGrades(tdb.db(), t);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, QStringLiteral("A tabela uxadmed de alfa.mdb não tem a coluna MEDVALNOT."));
  EXPECT_EQ(r.read, 0);
}

TEST_F(GradeImportTest, ValuesTheColumnsCannotTakeAreCountedAndNamed) {
  uxa::mdb::Table t = source();
  t.rows = {{"00002", "001", "03", "5SX", "A", "02", "2007", "oito", "1,5"}};
  const GradeImportResult r = importGrades(tdb.db(), t);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.added, 1);
  EXPECT_EQ(grades().value(1), QStringLiteral("2007|00002|03|0|0|<null>"));
  EXPECT_EQ(r.unset.count, 3);
  EXPECT_EQ(r.summary(), QStringLiteral("Importação concluída: 1 notas incluídas, 0 já existentes.\n"
                                        "Valores que as colunas não comportam, deixados sem gravar: 3.\n"
                                        "uxadmed, registro 1 (aluno 00002, disciplina 001, bimestre 03): "
                                        "MEDVALNOT (\"oito\"), MEDFALME1 (\"1,5\"), MEDNUMSER (\"5SX\")"));
}
