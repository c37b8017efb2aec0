// The curriculum store on a real database: class grids saved and read again,
// the display order, the annual workloads with the lessons they seed, the
// lessons given; one unit only, numbers checked before anything is written,
// and saves that write every row or none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "academic/curriculum.h"
#include "core/school/series.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "registers/seriesave.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/clientcalls.h"
#include "tests/support/testdatabase.h"

using namespace uxa::academic;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

// Unit 01 with four subjects and two teachers; class 5S A of 2009 has a grid
// of two subjects under the morning; unit 02 has a série and a class of the
// same name with subjects and a teacher of the same codes under other names.
bool curriculumContent(QSqlDatabase db, QString* error) {
  // Each subject row is (unit, code, full name); the same code may stand for a different subject
  // in another unit.
  const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)");
  // PRONOMRED is the short name; the grid test expects it as the teacher's name, for example
  // "JOÃO" rather than "JOÃO DA SILVA".
  const QString pro = QStringLiteral("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO, PRONOMRED) VALUES (?, ?, ?, ?)");
  // Every grid row is for year 2009, série 5S, turma A and period M; the four parameters are unit,
  // subject, teacher and GRDNUMAUL, which the tests read back as the display order.
  const QString grd = QStringLiteral(
      "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDCODPRO, GRDNUMAUL) "
      "VALUES (?, '2009', '5S', 'A', 'M', ?, ?, ?)");
  // A default QVariant binds as NULL, so the second grid row of each unit starts with no order.
  const QVariant null;
  // Subjects 003 and 007 exist in unit 01 but are not in its grid; 009 exists only in unit 02.
  for (const QVariantList& v : QList<QVariantList>{{"01", "001", "MATEMÁTICA"},
                                                   {"01", "002", "PORTUGUÊS"},
                                                   {"01", "003", "HISTÓRIA"},
                                                   {"01", "007", "ARTES"},
                                                   {"02", "001", "OUTRA MATEMÁTICA"},
                                                   {"02", "009", "SÓ NA OUTRA"}})
    if (!exec(db, mat, v, error)) return false;
  // Teacher 012 exists in both units under different names, so a lookup that ignores the unit
  // would show the wrong name.
  for (const QVariantList& v : QList<QVariantList>{{"01", "012", "JOÃO DA SILVA", "JOÃO"},
                                                   {"01", "015", "MARIA SOUZA", "MARIA"},
                                                   {"02", "012", "OUTRO PROFESSOR", "OUTRO"}})
    if (!exec(db, pro, v, error)) return false;
  // Both units get série 5S with the same description and sequence, so every query must filter on
  // the unit to tell them apart.
  for (const char* unit : {"01", "02"})
    if (!exec(db,
              QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                             "VALUES (?, '5S', '5ª SÉRIE', '1', 5)"),
              {QString::fromLatin1(unit)}, error))
      return false;
  // The && chain stops at the first failed insert and leaves that insert's error in *error.
  return exec(db, grd, {"01", "001", "012", 2}, error) && exec(db, grd, {"01", "002", "015", null}, error) &&
         exec(db, grd, {"02", "001", "012", 1}, error) && exec(db, grd, {"02", "009", "012", null}, error);
}

// gtest builds a new fixture for each test, so every test starts from a new database seeded by
// curriculumContent, with unit 01 and year 2009.
class CurriculumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body.
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    // runLog receives an entry for each audited write; the tests compare its size with the lines
    // in the audit file.
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2009"), &runLog);
    // The key for class 5S A is built once here and passed to every grid and lesson call made with
    // the fixture's scope.
    key = curriculumClass(scope, QStringLiteral("5S"), QStringLiteral("A"));
  }
  // A failed ASSERT here ends only this helper; the failure is still recorded against the test.
  void run(const QString& sql, const QVariantList& values = {}) {
    QString error;
    ASSERT_TRUE(exec(tdb.db(), sql, values, &error)) << error.toStdString();
  }
  // The rows of a query, columns joined with "|" (NULL as "<null>").
  QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
    const uxa::test::UncheckedClientCalls reading;  // the test's own reading back
    QStringList out;
    QSqlQuery q(tdb.db());
    QString error;
    // On a prepare or exec failure the test gets a non-fatal failure and an empty list, so any
    // comparison that follows also fails.
    if (!uxa::db::prepare(q, sql, values, &error) || !q.exec()) {
      ADD_FAILURE() << error.toStdString() << q.lastError().text().toStdString();
      return out;
    }
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < q.record().count(); ++i)
        cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }
  // Returns the grid rows of 5S A in both periods as "period|subject|teacher|order", sorted by
  // period and then subject.
  QStringList grid(const QString& unit = QStringLiteral("01")) {
    return rowsOf(QStringLiteral("SELECT GRDTIPPER, GRDCODMAT, GRDCODPRO, GRDNUMAUL FROM UXADGRD WHERE GRDNUMUNI = ? "
                                 "AND GRDANOLET = '2009' AND GRDNUMSER = '5S' AND GRDTIPTUR = 'A' "
                                 "ORDER BY GRDTIPPER, GRDCODMAT"),
                  {unit});
  }
  // Workloads belong to a série, not a class, and only unit 01's rows are read.
  QStringList workloads() {
    return rowsOf(QStringLiteral("SELECT CHOCODMAT, CHOCARHOR FROM UXADCHO WHERE CHONUMUNI = '01' "
                                 "AND CHOANOLET = '2009' AND CHONUMSER = '5S' ORDER BY CHOCODMAT"));
  }
  // Lessons of a class: "period|subject|count".
  QStringList lessons(const QString& turma, const QString& unit = QStringLiteral("01")) {
    // Rows are sorted by subject and then period, so the four bimesters of a subject come
    // together.
    return rowsOf(QStringLiteral("SELECT AULDATBIM, AULCODMAT, AULNUMDA1 FROM UXADAUL WHERE AULNUMUNI = ? "
                                 "AND AULDATLET = '2009' AND AULNUMSER = '5S' AND AULTIPTUR = ? "
                                 "ORDER BY AULCODMAT, AULDATBIM"),
                  {unit, turma});
  }
  // The audit log is read from the database's directory; a missing file gives an empty list, so
  // the isEmpty checks also pass when nothing was ever logged.
  QStringList auditFile() {
    QFile f(QDir(tdb.dir()).filePath(QStringLiteral("ANAuxa.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The file is read as Latin-1 and split on CRLF; cutting the 23 characters of "ANA dd/mm/yyyy
    // hh:mm:ss" leaves each expected line starting with a space.
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Only what follows the user and the time.
    for (QString& l : lines) l = l.mid(QStringLiteral("ANA dd/mm/yyyy hh:mm:ss").size());
    return lines;
  }
  // A database that refuses one row (a trigger raises an exception), so that
  // a save fails part of the way through.
  void refuseRow(const QString& trigger) {
    // E_REFUSED is created here because the trigger text given to this helper raises it by that
    // name.
    run(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused row'"));
    run(trigger);
  }
  // EXPECT is used instead of ASSERT so that a failed load still returns, with whatever rows were
  // filled.
  QList<SubjectCount> loadedWorkloads() {
    QList<SubjectCount> rows;
    QString error;
    EXPECT_TRUE(loadWorkloads(scope, QStringLiteral("5S"), &rows, &error)) << error.toStdString();
    return rows;
  }
  QList<SubjectCount> loadedLessons(const QString& period) {
    QList<SubjectCount> rows;
    QString error;
    EXPECT_TRUE(loadLessons(scope, key, period, &rows, &error)) << error.toStdString();
    return rows;
  }
  // Counts stay as the screen shows them ("subject|name|count"), so a stored 7.5 reads "7,5" and a
  // stored NULL reads as an empty count.
  static QStringList counts(const QList<SubjectCount>& rows) {
    QStringList out;
    for (const SubjectCount& r : rows) out << r.subject + "|" + r.subjectName + "|" + r.count;
    return out;
  }

  TestDatabase tdb{QStringLiteral("academic-curriculum"), curriculumContent};
  uxa::core::Scope scope;
  QStringList runLog;
  ClassKey key;
};

}  // namespace

// Needs no database: the série is trimmed, uppercased and cut to two characters (" 5sX " gives
// "5S"), and the turma is cut to one (" ab" gives "A").
TEST(CurriculumSelection, SerieTurmaAndPeriodsAreNormalisedOnce) {
  uxa::core::Scope scope;
  scope.unit = QStringLiteral("01");
  scope.year = QStringLiteral("2009");
  const ClassKey k = curriculumClass(scope, QStringLiteral(" 5sX "), QStringLiteral("ab"));
  EXPECT_EQ(k.serie, "5S");
  EXPECT_EQ(k.turma, "A");
  EXPECT_EQ(gridPeriod(QStringLiteral(" v")), "V");
  // Only periods 01 to 06 are accepted, with a lone digit padded ("1" gives "01"); "07", "00", ""
  // and "A" all give an empty period.
  const std::pair<const char*, const char*> periods[] = {{"01", "01"}, {"1", "01"}, {" 06 ", "06"}, {"07", ""},
                                                         {"00", ""},   {"", ""},    {"A", ""}};
  for (const auto& [typed, period] : periods) EXPECT_EQ(lessonPeriod(typed), period) << typed;
}

// Covers readCellNumber(typed, most, decimals): an empty cell is valid with a NULL value, spaces
// are trimmed, anything above most is invalid, a sign or an exponent is never accepted, and a
// comma decimal is accepted only when decimals is true.
TEST(CurriculumNumbers, CellsHoldNumbersUpToTheirLimit) {
  struct Case {
    const char* typed;
    qint64 most;
    bool decimals;
    bool valid;
    QVariant value;
  };
  const Case cases[] = {
      {"", 999, false, true, QVariant()},     {" 12 ", 999, false, true, 12},  {"999", 999, false, true, 999},
      {"1000", 999, false, false, {}},        {"1234", 999, false, false, {}}, {"1200", 9999, false, true, 1200},
      {"-1", 999, false, false, {}},          {"+5", 999, false, false, {}},   {"abc", 999, false, false, {}},
      {"7,5", 999, false, false, {}},         {"7,5", 999, true, true, 7.5},   {"1000", 999, true, false, {}},
      {"1e2", 999, true, false, {}},          {"-2", 999, true, false, {}},
  };
  for (const Case& c : cases) {
    const CellNumber n = readCellNumber(QString::fromUtf8(c.typed), c.most, c.decimals);
    EXPECT_EQ(n.valid, c.valid) << c.typed;
    // An invalid cell's value is not checked.
    if (!c.valid) continue;
    EXPECT_EQ(n.value.isNull(), c.value.isNull()) << c.typed;
    // A NULL value converts to 0.0, so the isNull check above is what tells an empty cell apart
    // from a zero.
    EXPECT_DOUBLE_EQ(n.value.toDouble(), c.value.toDouble()) << c.typed;
  }
}

TEST_F(CurriculumTest, AGridIsSavedAndReadAgain) {
  QList<GridRow> rows;
  QString error;
  // The fixture's grid in period M has two rows, 001 and 002, which come back sorted by subject.
  ASSERT_TRUE(loadGrid(scope, key, QStringLiteral("M"), &rows, &error)) << error.toStdString();
  ASSERT_EQ(rows.size(), 2);
  // The names are the unit's own.
  EXPECT_EQ(rows[0].subjectName, "MATEMÁTICA");
  EXPECT_EQ(rows[0].teacherName, "JOÃO");
  EXPECT_EQ(rows[1].subject, "002");
  EXPECT_EQ(rows[1].teacherName, "MARIA");

  // The teacher of 001 changes, 002 leaves the grid, 7 joins it; a "0" row,
  // an empty row and a ticked row never saved store nothing.
  const CurriculumSaveResult r = saveGrid(scope, key, QStringLiteral("M"),
                                          {{"001", "15", false},
                                           {"002", "015", true},
                                           {"7", "12", false},
                                           {"0", "12", false},
                                           {"", "", false},
                                           {"003", "", true}});
  // Each entry is (subject, teacher, ticked); "15" is stored as "015" and "7" as "007", padded to
  // three digits.
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The two writes are the teacher change on 001 and the insert of 007; removing 002 counts toward
  // neither written nor the audit.
  EXPECT_EQ(r.written, 2);
  // 001 keeps its order; the other unit's grid is untouched.
  EXPECT_EQ(grid(), QStringList({"M|001|015|2", "M|007|012|<null>"}));
  EXPECT_EQ(grid("02"), QStringList({"M|001|012|1", "M|009|012|<null>"}));
  // The audit line keeps the subject as typed ("7"), not as padded.
  EXPECT_EQ(auditFile(), QStringList({" grade curicular SERIE:5S TURMA:A Discip.:001",
                                      " grade curicular SERIE:5S TURMA:A Discip.:7"}));
  EXPECT_EQ(runLog.size(), 2);

  // "7" again updates the row of 007; an emptied teacher is stored empty.
  ASSERT_TRUE(saveGrid(scope, key, QStringLiteral("M"), {{"7", "", false}}).ok);
  // The teacher cell is stored as an empty string, not NULL, so it shows as nothing between the
  // bars; the order of 007 stays NULL.
  EXPECT_EQ(grid(), QStringList({"M|001|015|2", "M|007||<null>"}));

  // The afternoon is another grid for this screen.
  ASSERT_TRUE(loadGrid(scope, key, QStringLiteral("V"), &rows, &error));
  EXPECT_TRUE(rows.isEmpty());
}

// The trigger refuses only the insert of 003, so the update of 001 and the removal of 002 are both
// rolled back with it.
TEST_F(CurriculumTest, AFailedGridSaveWritesNothing) {
  refuseRow(QStringLiteral("CREATE TRIGGER T_REFUSE FOR UXADGRD BEFORE INSERT AS BEGIN "
                            "IF (NEW.GRDCODMAT = '003') THEN EXCEPTION E_REFUSED; END"));
  const CurriculumSaveResult r =
      saveGrid(scope, key, QStringLiteral("M"), {{"001", "015", false}, {"002", "", true}, {"3", "12", false}});
  EXPECT_FALSE(r.ok);
  // The message joins a fixed Portuguese text, a newline and the database's own error.
  EXPECT_EQ(r.message, "Erro ao tentar gravar registro. O banco de dados recusou a operação.\n" + r.error);
  EXPECT_TRUE(r.error.contains("refused row")) << r.error.toStdString();
  EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>"}));
  // Neither the audit file nor runLog gets a line when the save fails.
  EXPECT_TRUE(auditFile().isEmpty());
  EXPECT_TRUE(runLog.isEmpty());
}

TEST_F(CurriculumTest, TheOrderIsCheckedThenSavedForEveryRowShown) {
  // A V row with no teacher and no order, so the order screen must span both periods.
  run(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                     "VALUES ('01', '2009', '5S', 'A', 'V', '003')"));
  QList<OrderRow> rows;
  QString error;
  ASSERT_TRUE(loadGridOrder(scope, key, &rows, &error)) << error.toStdString();
  // Every period of the class, the other unit's never.
  ASSERT_EQ(rows.size(), 3);
  // Rows come back as M 001, M 002, V 003, and the order is GRDNUMAUL as text.
  EXPECT_EQ(rows[0].order, "2");
  EXPECT_EQ(rows[1].subjectName, "PORTUGUÊS");
  EXPECT_EQ(rows[2].period, "V");

  // Row 0 gets a valid "1" each time, yet the grid stays unchanged, so every cell is checked
  // before any row is written.
  for (const char* bad : {"1000", "1234", "abc", "-12"}) {
    QList<OrderRow> typed = rows;
    typed[0].order = "1";
    typed[2].order = QString::fromLatin1(bad);
    const CurriculumSaveResult r = saveGridOrder(scope, key, typed);
    EXPECT_FALSE(r.ok) << bad;
    // The message names the subject of the bad cell, 003, and the range 0 to 999.
    EXPECT_EQ(r.message, "Ordem inválida na disciplina 003: informe um número inteiro de 0 a 999.") << bad;
    EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>", "V|003|<null>|<null>"})) << bad;
  }
  EXPECT_TRUE(auditFile().isEmpty());

  rows[0].order = "10";
  rows[1].order = "1";
  // An emptied order is stored as NULL.
  rows[2].order = "";
  ASSERT_TRUE(saveGridOrder(scope, key, rows).ok);
  EXPECT_EQ(grid(), QStringList({"M|001|012|10", "M|002|015|1", "V|003|<null>|<null>"}));
  EXPECT_EQ(grid("02"), QStringList({"M|001|012|1", "M|009|012|<null>"}));
  // One line is written per row shown, V 003 included, and the lines carry no turma.
  EXPECT_EQ(auditFile(), QStringList({" Ordem da grade SERIE:5S Discip.:001", " Ordem da grade SERIE:5S Discip.:002",
                                      " Ordem da grade SERIE:5S Discip.:003"}));
}

TEST_F(CurriculumTest, WorkloadsAreStoredAsTypedAndSeedTheLessons) {
  // 003 joins the grid in period M, so the série's workload list has three subjects.
  run(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                     "VALUES ('01', '2009', '5S', 'A', 'M', '003')"));
  run(QStringLiteral("INSERT INTO UXADCHO VALUES ('01', '2009', '5S', '002', 40)"));
  // Unit 02's workload of 99 must survive unit 01's saves.
  run(QStringLiteral("INSERT INTO UXADCHO VALUES ('02', '2009', '5S', '001', 99)"));
  // A recovery period's lessons and another class's stay as they are.
  run(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, "
                     "AULNUMDA1) VALUES ('01', '2009', '5S', 'B', '05', '001', 3)"));
  run(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, "
                     "AULNUMDA1) VALUES ('01', '2009', '5S', 'A', '01', '001', 9)"));

  QList<SubjectCount> rows = loadedWorkloads();
  // Without a stored workload a subject shows "0".
  EXPECT_EQ(counts(rows), QStringList({"001|MATEMÁTICA|0", "002|PORTUGUÊS|40", "003|HISTÓRIA|0"}));

  rows[0].count = "80";
  rows[1].count = "30";
  rows[2].count = "1200";
  // The série "5s" and turma "b" are normalised to 5S and B before anything is written.
  CurriculumSaveResult r = saveWorkloads(scope, QStringLiteral("5s"), rows, QStringLiteral("b"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(workloads(), QStringList({"001|80", "002|30", "003|1200"}));
  // Each workload is split over bimesters 01 to 04: 80/4 = 20, 30/4 = 7.5 and 1200/4 = 300, while
  // 05|001|3 stays as it was.
  EXPECT_EQ(lessons("B"), QStringList({"01|001|20", "02|001|20", "03|001|20", "04|001|20", "05|001|3",
                                       "01|002|7.5", "02|002|7.5", "03|002|7.5", "04|002|7.5",
                                       "01|003|300", "02|003|300", "03|003|300", "04|003|300"}));
  // Turma A's lesson of 9 is untouched because only turma B was seeded.
  EXPECT_EQ(lessons("A"), QStringList({"01|001|9"}));
  EXPECT_EQ(auditFile(), QStringList({" carga horaria SERIE:5S Discip.:001", " carga horaria SERIE:5S Discip.:002",
                                      " carga horaria SERIE:5S Discip.:003"}));
  EXPECT_EQ(counts(loadedWorkloads()), QStringList({"001|MATEMÁTICA|80", "002|PORTUGUÊS|30", "003|HISTÓRIA|1200"}));

  // Without the seeding no lessons change; a ticked row loses its workload
  // (no audit line), an emptied one stores none.
  rows[0].remove = true;
  rows[1].count = "";
  rows[2].count = "10";
  ASSERT_TRUE(saveWorkloads(scope, QStringLiteral("5S"), rows).ok);
  // The ticked 001 row is deleted, and 002 keeps its row with a NULL workload.
  EXPECT_EQ(workloads(), QStringList({"002|<null>", "003|10"}));
  EXPECT_EQ(lessons("B").size(), 13);
  // 5 = the 3 earlier lines plus one each for 002 and 003; the deleted 001 adds none.
  EXPECT_EQ(auditFile().size(), 5);
  // A deleted row loads as "0", while a stored NULL loads as an empty count.
  EXPECT_EQ(counts(loadedWorkloads()), QStringList({"001|MATEMÁTICA|0", "002|PORTUGUÊS|", "003|HISTÓRIA|10"}));
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT CHOCARHOR FROM UXADCHO WHERE CHONUMUNI = '02'")), QStringList({"99"}));
}

TEST_F(CurriculumTest, ABadWorkloadOrAFailedSeedingWritesNothing) {
  QList<SubjectCount> rows = loadedWorkloads();
  // Only 001 and 002 are in the fixture's grid.
  ASSERT_EQ(rows.size(), 2);
  rows[0].count = "80";
  // A letter O in place of a zero makes the cell invalid.
  rows[1].count = "8O";
  CurriculumSaveResult r = saveWorkloads(scope, QStringLiteral("5S"), rows, QStringLiteral("A"));
  EXPECT_FALSE(r.ok);
  // Workloads allow whole numbers up to 9999, unlike orders and lessons, which stop at 999.
  EXPECT_EQ(r.message, "Carga horária inválida na disciplina 002: informe um número inteiro de 0 a 9999.");
  rows[1].count = "12000";
  EXPECT_FALSE(saveWorkloads(scope, QStringLiteral("5S"), rows).ok);

  // The lessons of the second subject fail: its workload and the first
  // subject's workload and lessons are not written either.
  rows[1].count = "30";
  // The trigger lets 001's lessons through and refuses the first lesson of 002.
  refuseRow(QStringLiteral("CREATE TRIGGER T_REFUSE FOR UXADAUL BEFORE INSERT AS BEGIN "
                            "IF (NEW.AULCODMAT = '002') THEN EXCEPTION E_REFUSED; END"));
  r = saveWorkloads(scope, QStringLiteral("5S"), rows, QStringLiteral("A"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Erro ao tentar gravar registro. O banco de dados recusou a operação.\n" + r.error);
  // The fixture has no workloads, so an empty table means 001's workload of 80 was rolled back
  // too.
  EXPECT_TRUE(workloads().isEmpty());
  EXPECT_TRUE(lessons("A").isEmpty());
  EXPECT_TRUE(auditFile().isEmpty());
}

TEST_F(CurriculumTest, LessonsGivenPerPeriod) {
  run(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, "
                     "AULNUMDA1) VALUES ('01', '2009', '5S', 'A', '01', '001', 7.5)"));
  run(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, "
                     "AULNUMDA1) VALUES ('01', '2009', '5S', 'A', '02', '002', 40)"));
  // A subject outside the grid is neither shown nor changed.
  run(QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, "
                     "AULNUMDA1) VALUES ('01', '2009', '5S', 'A', '01', '007', 5)"));
  // Period 01 shows 7.5 with a comma, and 002, which has no row there, shows "0"; 007 is left out
  // because it is not in the grid.
  EXPECT_EQ(counts(loadedLessons("01")), QStringList({"001|MATEMÁTICA|7,5", "002|PORTUGUÊS|0"}));
  QList<SubjectCount> rows = loadedLessons("02");
  EXPECT_EQ(counts(rows), QStringList({"001|MATEMÁTICA|0", "002|PORTUGUÊS|40"}));

  rows[0].count = "1000";
  CurriculumSaveResult r = saveLessons(scope, key, "02", rows);
  EXPECT_FALSE(r.ok);
  // Lesson counts allow decimals, so the message says "número" without "inteiro", with the range 0
  // to 999.
  EXPECT_EQ(r.message, "Quantidade de aulas inválida na disciplina 001: informe um número de 0 a 999.");
  rows[0].count = "x";
  EXPECT_FALSE(saveLessons(scope, key, "02", rows).ok);
  // Both refused saves leave the three seeded lessons as they were.
  EXPECT_EQ(lessons("A").size(), 3);

  rows[0].count = "12";
  rows[1].remove = true;
  r = saveLessons(scope, key, "02", rows);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Removing 002 deletes its period 02 row (the 40), and 001 gains a row with 12 for period 02;
  // the rows of periods 01 and 007 are not touched.
  EXPECT_EQ(lessons("A"), QStringList({"01|001|7.5", "02|001|12", "01|007|5"}));
  // The removal of 002 writes no audit line.
  EXPECT_EQ(auditFile(), QStringList({" Aulas dadas SERIE:5S TURMA:A Discip.:001"}));

  // Periods "05" and "06" are kept like the bimesters.
  rows = loadedLessons("06");
  // Row 001 keeps the "0" it loaded with, while 002 is emptied.
  rows[1].count = "";
  ASSERT_TRUE(saveLessons(scope, key, "06", rows).ok);
  // The emptied 002 comes back empty, not "0", so a row with a NULL count was written for it.
  EXPECT_EQ(counts(loadedLessons("06")), QStringList({"001|MATEMÁTICA|0", "002|PORTUGUÊS|"}));
}

TEST_F(CurriculumTest, AnotherUnitsClassIsNeverShown) {
  // The key is rebuilt from the scope of unit 02, so the same série and turma codes point to that
  // unit's class.
  scope.unit = QStringLiteral("02");
  QList<GridRow> rows;
  ASSERT_TRUE(loadGrid(scope, curriculumClass(scope, "5S", "A"), QStringLiteral("M"), &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].subjectName, "OUTRA MATEMÁTICA");
  // The teacher code 012 resolves to unit 02's short name.
  EXPECT_EQ(rows[0].teacherName, "OUTRO");
  EXPECT_EQ(rows[1].subjectName, "SÓ NA OUTRA");
  scope.unit = QStringLiteral("01");
  ASSERT_TRUE(loadGrid(scope, key, QStringLiteral("M"), &rows));
  EXPECT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].subject, "002");
  scope.unit = QStringLiteral("03");
  // Unit 03 has no série 5S, yet the load still succeeds and returns no rows.
  ASSERT_TRUE(loadGrid(scope, curriculumClass(scope, "5S", "A"), QStringLiteral("M"), &rows));
  EXPECT_TRUE(rows.isEmpty());
}

// A curriculum screen is open on 5S; another desktop empties 5S A's grid
// ("10") and renames 5S, which nothing of the unit uses any more ("24").
// The screen's save finds the série gone: it says so and writes nothing.
TEST_F(CurriculumTest, ASaveIntoASerieRenamedMeanwhileWritesNothing) {
  struct Screen {
    const char* name;
    // Reads as the screen does and types; returns the save.
    std::function<std::function<CurriculumSaveResult()>(const uxa::core::Scope&, const ClassKey&)> read;
  } screens[] = {
      {"10 - Grade Curricular",
       [](const uxa::core::Scope& s, const ClassKey& k) {
         // The grid screen saves without reading first; its closure captures the scope and key by
         // value.
         return std::function<CurriculumSaveResult()>(
             [=] { return saveGrid(s, k, QStringLiteral("M"), {{"001", "015", false}, {"3", "12", false}}); });
       }},
      {"the grid's order",
       [](const uxa::core::Scope& s, const ClassKey& k) {
         QList<OrderRow> rows;
         EXPECT_TRUE(loadGridOrder(s, k, &rows));
         // Every order the screen has loaded is set to 7.
         for (OrderRow& r : rows) r.order = QStringLiteral("7");
         return std::function<CurriculumSaveResult()>([=] { return saveGridOrder(s, k, rows); });
       }},
      {"09 - Carga Horária, seeding the lessons of A",
       [](const uxa::core::Scope& s, const ClassKey&) {
         QList<SubjectCount> rows;
         EXPECT_TRUE(loadWorkloads(s, QStringLiteral("5S"), &rows));
         // The closure seeds the lessons of turma A along with the workloads.
         for (SubjectCount& r : rows) r.count = QStringLiteral("80");
         return std::function<CurriculumSaveResult()>(
             [=] { return saveWorkloads(s, QStringLiteral("5S"), rows, QStringLiteral("A")); });
       }},
      {"06 - Aulas Dadas",
       [](const uxa::core::Scope& s, const ClassKey& k) {
         QList<SubjectCount> rows;
         EXPECT_TRUE(loadLessons(s, k, QStringLiteral("01"), &rows));
         for (SubjectCount& r : rows) r.count = QStringLiteral("12");
         // Each closure is run only after the other desk has changed the database.
         return std::function<CurriculumSaveResult()>([=] { return saveLessons(s, k, QStringLiteral("01"), rows); });
       }},
  };
  // Each screen gets a fresh database, so the rename done for one case does not carry over to the
  // next.
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    TestDatabase db{QStringLiteral("academic-curriculum"), curriculumContent};
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    QStringList log;
    const uxa::core::Scope desk1 = uxa::test::workScope(db, QStringLiteral("01"), QStringLiteral("2009"), &log);
    uxa::core::Scope desk2 = desk1;
    // desk2 shares unit and year with desk1 but works through its own connection to the same
    // database.
    desk2.connectionName = db.connect(QStringLiteral("desk2")).connectionName();
    const ClassKey k = curriculumClass(desk1, QStringLiteral("5S"), QStringLiteral("A"));
    // The screen reads while 5S still exists, before desk2 changes anything.
    const auto save = screen.read(desk1, k);

    // Ticking both rows empties 5S A's grid.
    ASSERT_TRUE(saveGrid(desk2, k, QStringLiteral("M"), {{"001", "", true}, {"002", "", true}}).ok);
    uxa::db::RowSet serie;
    QString error;
    ASSERT_TRUE(serie.open(desk2.db(), QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = '5S'"),
                           {}, &error))
        << error.toStdString();
    serie.setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
    // The série code is changed to 5X through the RowSet, keyed on unit and code, and saveSerie
    // must then report Saved.
    ASSERT_TRUE(serie.edit() && serie.setValue(QStringLiteral("CLACODSER"), QStringLiteral("5X")) && serie.post());
    ASSERT_EQ(uxa::registers::saveSerie(serie, QStringLiteral("01"), QStringLiteral("5S"), QStringLiteral("5X"), 5, &error),
              uxa::core::NumberedSave::Saved)
        << error.toStdString();
    // log is desk1's run log; the size taken here lets the final check show that the failed save
    // added nothing.
    const int linesBefore = int(log.size());

    const CurriculumSaveResult r = save();
    EXPECT_FALSE(r.ok);
    // The save must name the série it was opened on, 5S.
    EXPECT_EQ(r.message, uxa::core::serieMissingMessage(QStringLiteral("5S")));
    const uxa::test::UncheckedClientCalls reading;
    for (const char* table : {"UXADGRD", "UXADCHO", "UXADAUL"}) {
      // The column prefix comes from the table name: "UXADGRD".mid(4, 3) gives "GRD", so the query
      // filters on GRDNUMUNI.
      const QString prefix = QString::fromLatin1(table).mid(4, 3);
      // The fixture seeds no workloads or lessons and desk2 emptied the grid, so any row found for
      // unit 01 was written by the refused save.
      EXPECT_EQ(uxa::db::scalar(db.db(),
                                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2NUMUNI = '01'")
                                    .arg(QLatin1String(table), prefix))
                    .toInt(),
                0)
          << table;
    }
    EXPECT_EQ(log.size(), linesBefore);
  }
}
