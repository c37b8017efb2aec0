/*
 * Checks the academic module's record lookups and lessons writer against a RowSet opened on a real
 * test database. Each test inserts its rows through the fixture's helpers first and only then
 * opens the row set, so the set holds them. The lookups are then asked for a pupil's grade, a
 * class grade or an exemption. Each must either leave the set standing on the matching row or
 * leave its position unchanged. The lessons tests write through the row set and read the table
 * back with a separate QSqlQuery, so the checks see what reached the database rather than what the
 * set holds.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "academic/lookups.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "tests/support/clientcalls.h"
#include "tests/support/testdatabase.h"
#include "tests/support/printers.h"

namespace academic = uxa::academic;
using uxa::db::RowSet;
using uxa::test::TestDatabase;

namespace {

// The expected rows in the tests are read against this order. For example, roll 01 with bimesters
// 03 and 04 lists 03 first.
const QString kGrades = QStringLiteral(
    "SELECT * FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? ORDER BY MEDNUMSER, MEDTIPTUR, "
    "MEDNUMCHA, MEDCODMAT, MEDDATBIM");

class RecordLookups : public ::testing::Test {
 protected:
  // Each test stops here when the test database could not be opened, printing its error, so no
  // insert runs without a connection.
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  // An ASSERT inside this void helper ends only the helper, not the calling test; the failure is
  // still recorded, with the driver's error text.
  void exec(const QString& sql, const QVariantList& values) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  // A grade row of unit "01", year 2009.
  void grade(const QString& serie, const QString& turma, const QString& roll, const QString& subject,
             const QString& bimester, double value = 7.0) {
    // Only the grade value is written beside the key columns; the recovery grade and the absences
    // are left unset.
    exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                        "MEDCODMAT, MEDDATBIM, MEDVALNOT) VALUES ('01', '2009', ?, ?, ?, ?, ?, ?)"),
         {serie, turma, roll, subject, bimester, value});
  }
  void lessons(const QString& unit, const QString& turma, const QString& subject, const QString& bimester,
               double count) {
    // The lesson count goes into AULNUMDA1. Série 1S and year 2009 are fixed, while the unit is a
    // parameter so that rows can carry other units.
    exec(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, "
                        "AULCODMAT, AULNUMDA1) VALUES (?, '2009', '1S', ?, ?, ?, ?)"),
         {unit, turma, bimester, subject, count});
  }
  void openGrades(RowSet& rows) {
    QString err;
    // Only unit 01 of 2009 is opened, the same year the lookups are given.
    ASSERT_TRUE(rows.open(tdb.db(), kGrades, {"01", "2009"}, &err)) << err.toStdString();
  }
  void openLessons(RowSet& rows) {
    QString err;
    ASSERT_TRUE(rows.open(tdb.db(),
                          QStringLiteral("SELECT * FROM UXADAUL WHERE AULNUMUNI = ? AND AULDATLET = ?"),
                          {"01", "2009"}, &err))
        << err.toStdString();
  }
  // AULNUMUNI and AULNUMDA1 of the class's lessons per bimester, from the database.
  QMap<QString, QPair<QString, double>> storedLessons(const QString& turma, const QString& subject) {
    const uxa::test::UncheckedClientCalls reading;  // the test's own reading back
    QMap<QString, QPair<QString, double>> out;
    QSqlQuery q(tdb.db());
    QString err;
    // A failed prepare or exec returns the map empty, the same result as a class with no lessons.
    if (!uxa::db::prepare(q,
                          QStringLiteral("SELECT AULDATBIM, AULNUMUNI, AULNUMDA1 FROM UXADAUL WHERE "
                                         "AULDATLET = '2009' AND AULNUMSER = '1S' AND AULTIPTUR = ? AND AULCODMAT = ?"),
                          {turma, subject}, &err) ||
        !q.exec())
      return out;
    // Keyed by the trimmed bimester, so a padded code such as "01 " reads as "01"; QMap::insert
    // keeps only the last row read for a bimester.
    while (q.next())
      out.insert(q.value(0).toString().trimmed(), {q.value(1).toString().trimmed(), q.value(2).toDouble()});
    return out;
  }

  TestDatabase tdb;
};

}  // namespace

// Roll 01 has bimesters 03 and 04 and is expected on 03. Roll 02 has only period 05 and is not
// found at all.
TEST_F(RecordLookups, GradeOfAStudentIsTheEarliestRegularBimester) {
  grade("1S", "A", "01", "001", "03");
  grade("1S", "A", "01", "001", "04");
  grade("1S", "A", "02", "001", "05");  // recovery only
  grade("1S", "A", "03", "002", "02");
  RowSet rows;
  openGrades(rows);

  struct Case {
    const char* name;
    QString roll;
    QString subject;
    bool found;
    QString bimester;  // of the current row when found
  };
  const Case cases[] = {
      {"only bimesters 03 and 04", "01", "001", true, "03"},
      {"a recovery period only", "02", "001", false, ""},
      {"another subject", "03", "001", false, ""},
      {"bimester 02", "03", "002", true, "02"},
      {"another roll number", "04", "001", false, ""},
  };
  for (const Case& c : cases) {
    // Both lookup functions run on every case and must agree on the outcome and on the row they
    // stand on.
    for (int b = 0; b < 2; ++b) {
      // Each search starts from the first row, so a failed search can be checked against the recNo
      // taken just before it.
      rows.first();
      const int before = rows.recNo();
      const bool found = b == 0 ? academic::localizaMedia(rows, "2009", "1S", "A", c.roll, c.subject)
                                : academic::localizaMediaB(rows, "2009", "1S", "A", c.roll, c.subject);
      EXPECT_EQ(found, c.found) << c.name;
      if (found) {
        EXPECT_EQ(rows.text("MEDNUMCHA"), c.roll) << c.name;
        EXPECT_EQ(rows.text("MEDCODMAT"), c.subject) << c.name;
        EXPECT_EQ(rows.text("MEDDATBIM"), c.bimester) << c.name;
      } else {
        EXPECT_EQ(rows.recNo(), before) << c.name << ": a failed search keeps the position";
      }
    }
  }
}

// For turma A, subject 001, the ordered rows run 03/06, 07/03, 07/04, 09/01, 12/02. Roll 03 holds
// only period 06, so the first regular row, roll 07 at bimester 03, is where the set must stand.
TEST_F(RecordLookups, ClassGradeLooksAtEveryRollNumber) {
  grade("1S", "A", "12", "001", "02");
  grade("1S", "A", "07", "001", "04");
  grade("1S", "A", "07", "001", "03");
  grade("1S", "A", "09", "001", "01");
  grade("1S", "A", "03", "001", "06");  // recovery only: not a regular bimester
  grade("1S", "B", "01", "002", "01");
  grade("1S", "A", "08", "002", "05");
  RowSet rows;
  openGrades(rows);

  // Students 07 and above count: the row set stands on the lowest roll number
  // and its earliest bimester.
  ASSERT_TRUE(academic::localizaMediaTurma(rows, "2009", "1S", "A", "001"));
  EXPECT_EQ(rows.text("MEDNUMCHA"), "07");
  EXPECT_EQ(rows.text("MEDDATBIM"), "03");

  rows.first();
  // Subject 002 of turma A has only roll 08 at period 05, so nothing is found and the set stays on
  // the first row.
  EXPECT_FALSE(academic::localizaMediaTurma(rows, "2009", "1S", "A", "002"));  // a recovery period only
  EXPECT_EQ(rows.recNo(), 0);
  // These calls start wherever the previous search left the set. Another turma or another year
  // finds nothing, while turma B finds roll 01 at bimester 01 of subject 002.
  EXPECT_FALSE(academic::localizaMediaTurma(rows, "2009", "1S", "C", "001"));
  EXPECT_FALSE(academic::localizaMediaTurma(rows, "2010", "1S", "A", "001"));
  EXPECT_TRUE(academic::localizaMediaTurma(rows, "2009", "1S", "B", "002"));
}

// One exemption row, for roll 05, subject 003, bimester 02. Changing any one of bimester, roll or
// year in the search must miss it, so each of these keys takes part in the match.
TEST_F(RecordLookups, ExemptionIsTheExistenceOfItsRow) {
  exec(QStringLiteral("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, "
                      "DSPDATBIM) VALUES ('01', '2009', '1S', 'A', '05', '003', '02')"),
       {});
  RowSet rows;
  QString err;
  ASSERT_TRUE(rows.open(tdb.db(), QStringLiteral("SELECT * FROM UXADDSP WHERE DSPNUMUNI = ?"), {"01"}, &err))
      << err.toStdString();
  EXPECT_TRUE(academic::localizaDispensa(rows, "2009", "1S", "A", "05", "003", "02"));
  EXPECT_FALSE(academic::localizaDispensa(rows, "2009", "1S", "A", "05", "003", "03"));
  EXPECT_FALSE(academic::localizaDispensa(rows, "2009", "1S", "A", "06", "003", "02"));
  EXPECT_FALSE(academic::localizaDispensa(rows, "2008", "1S", "A", "05", "003", "02"));
}

// Turma A starts with rows for bimesters 01, 02 and 05. Afterwards the read-back must show 01 to
// 04 at 12.5 lessons with unit 01, which means 03 and 04 were added and 01 and 02 changed. Period
// 05 keeps its 3.
TEST_F(RecordLookups, LessonsOfTheFourBimestersAreChangedOrAdded) {
  lessons("01", "A", "001", "01", 10);
  lessons("01", "A", "001", "02", 10);
  lessons("01", "A", "001", "05", 3);  // a recovery period is not touched
  lessons("01", "B", "001", "01", 9);  // nor another class
  RowSet rows;
  openLessons(rows);

  QString err;
  ASSERT_TRUE(academic::gravaAulasBimestres(rows, "2009", "1S", "A", "001", 12.5, "01", &err)) << err.toStdString();
  const auto a = storedLessons("A", "001");
  ASSERT_EQ(a.size(), 5);
  for (const QString bim : {"01", "02", "03", "04"}) {
    EXPECT_EQ(a.value(bim).first, "01") << bim.toStdString();
    EXPECT_DOUBLE_EQ(a.value(bim).second, 12.5) << bim.toStdString();
  }
  EXPECT_DOUBLE_EQ(a.value("05").second, 3.0);
  EXPECT_DOUBLE_EQ(storedLessons("B", "001").value("01").second, 9.0);
  // After a successful call nothing may be left waiting in the row set.
  EXPECT_FALSE(rows.hasPendingUpdates());

  // A second call changes the four rows that now exist.
  ASSERT_TRUE(academic::gravaAulasBimestres(rows, "2009", "1S", "A", "001", 20, "01", &err)) << err.toStdString();
  const auto again = storedLessons("A", "001");
  EXPECT_EQ(again.size(), 5);
  EXPECT_DOUBLE_EQ(again.value("04").second, 20.0);
}

// The set still holds bimester 01 of turma A while the table is emptied beneath it. The call must
// fail with an error text, add none of bimesters 02 to 04, and leave nothing pending in the set.
TEST_F(RecordLookups, LessonsAreWrittenAllOrNone) {
  lessons("01", "A", "001", "01", 10);
  RowSet rows;
  openLessons(rows);
  // Another desktop deletes the row meanwhile: changing it fails, and the
  // rows of the other bimesters must not be added either.
  exec(QStringLiteral("DELETE FROM UXADAUL"), {});

  QString err;
  EXPECT_FALSE(academic::gravaAulasBimestres(rows, "2009", "1S", "A", "001", 12, "01", &err));
  EXPECT_FALSE(err.isEmpty());
  EXPECT_TRUE(storedLessons("A", "001").isEmpty());
  EXPECT_FALSE(rows.hasPendingUpdates());
}
