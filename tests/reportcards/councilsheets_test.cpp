// The class-council sheets: the cells of a subject column in both layouts,
// the blocks read for a selection (each pupil's own class, transferred
// pupils, subjects beyond the columns), the pages (one block per pupil, a
// page per class), the forms and the menu entry with its model variants.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

#include "core/shell/context.h"
#include "core/shell/programs.h"
#include "platform/report/output.h"
#include "core/print/layouts.h"
#include "reportcards/councilforms.h"
#include "reportcards/councilsheet.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::reportcards;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::core::print::leftOutMessage;
using uxa::test::child;

namespace {

// ---------------------------------------------------------------------------
// The cells of one subject column

// A stored grade row: grade and recovery as the columns hold them.
struct Stored {
  // The raw value of the grade column. In the cases, a stored 0 or -1 is no grade and a stored 0.1
  // is a real zero.
  double grade;
  // Defaults to 0, which the cases read as no recovery in that row.
  double recovery = 0;
};
using Rows = std::array<std::optional<Stored>, 6>;  // periods "01" to "06"

// Builds the periods the cell functions take. Index i holds the row of period i+1, so 0 to 3 are
// the four bimesters and 4 and 5 the first and second year-end recovery rows. An empty optional
// leaves that period as CouncilPeriods constructs it, without setting the stored flag.
CouncilPeriods periodsOf(const Rows& rows) {
  CouncilPeriods periods;
  for (int i = 0; i < 6; ++i) {
    if (!rows[i]) continue;
    periods[i].stored = true;
    // Grade and recovery go through the same column conversion, so a 0, -1 or 0.1 means the same
    // in either.
    periods[i].grade = GradeValue::fromColumn(rows[i]->grade);
    periods[i].recovery = GradeValue::fromColumn(rows[i]->recovery);
  }
  return periods;
}

// Six cells per subject in the Sheet layout. Four grades of 6.0, 5.5, 6.0 and 5.5 total 23,0 and
// print a mean of 5,5, not 5,8. A first recovery of 7.0 lifts that to 6,5, and one of 4.0 beside a
// mean of 6,0 pulls it down to 5,0. A second recovery of 6.3 replaces the mean outright. A stored
// 0.1 prints 0,1 but adds nothing, so 18,0 over four is 4,5.
TEST(CouncilCells, SheetTakesTheBetterGradeCountsOnlyGradesAndKeepsItsRecoveryRules) {
  struct Case {
    const char* name;
    Rows rows;
    QStringList cells;  // 1ª..4ª Bim, Total, Média
  };
  // Shorthand for a period the table holds no row for, so the case lines stay short.
  const std::nullopt_t none = std::nullopt;
  // Each case lists periods "01" to "06" in order; the expected list holds the six printed cells
  // in the order of the comment on cells.
  const Case cases[] = {
      {"sum of 23.0 in four grades", {Stored{6.0}, Stored{5.5}, Stored{6.0}, Stored{5.5}, none, none},
       {"6,0", "5,5", "6,0", "5,5", "23,0", "5,5"}},
      {"23.0 and a first recovery of 7.0", {Stored{6.0}, Stored{5.5}, Stored{6.0}, Stored{5.5}, Stored{7.0}, none},
       {"6,0", "5,5", "6,0", "5,5", "23,0", "6,5"}},
      {"an empty fourth row is not counted", {Stored{7.0}, Stored{6.0}, Stored{8.0}, Stored{0.0}, none, none},
       {"7,0", "6,0", "8,0", "-", "21,0", "7,0"}},
      {"a -1 row is not counted", {Stored{7.0}, Stored{6.0}, Stored{8.0}, Stored{-1.0}, none, none},
       {"7,0", "6,0", "8,0", "-", "21,0", "7,0"}},
      {"23.0 in three grades is a plain mean", {Stored{7.0}, Stored{8.0}, Stored{8.0}, none, none, none},
       {"7,0", "8,0", "8,0", "-", "23,0", "7,5"}},
      {"recovery above the grade, grade above the recovery",
       {Stored{4.0, 6.5}, Stored{7.0, 5.0}, none, none, none, none}, {"6,5", "7,0", "-", "-", "13,5", "7,0"}},
      {"a stored real zero prints as stored and counts", {Stored{0.1}, Stored{6.0}, Stored{6.0}, Stored{6.0}, none, none},
       {"0,1", "6,0", "6,0", "6,0", "18,0", "4,5"}},
      {"a second recovery replaces the mean as it is",
       {Stored{3.0}, Stored{4.0}, Stored{4.0}, Stored{3.0}, Stored{5.0}, Stored{6.3}},
       {"3,0", "4,0", "4,0", "3,0", "14,0", "6,3"}},
      {"a first recovery alone", {Stored{6.0}, Stored{6.0}, Stored{6.0}, Stored{6.0}, Stored{4.0}, none},
       {"6,0", "6,0", "6,0", "6,0", "24,0", "5,0"}},
      {"rows without a grade", {Stored{0.0}, Stored{-1.0}, none, none, none, none}, {"-", "-", "-", "-", "-", "-"}},
      {"no bimester row: the year-end rows print nothing", {none, none, none, none, Stored{7.0}, Stored{8.0}},
       {"-", "-", "-", "-", "-", "-"}},
  };
  // The case name goes out with each failure, so the table row at fault can be found.
  for (const Case& c : cases)
    EXPECT_EQ(councilCells(CouncilLayout::Sheet, periodsOf(c.rows)), c.cells) << c.name;
}

// Seven cells per subject in the Record layout, with no rule for a sum of 23.0: 5.5, 6.0, 5.5 and
// 6.0 average 5.75 and print 5,8. With four grades counted, the first recovery row fills Recup and
// is averaged into M.Final (5,5 and 6,5 give 6,0; 4,0 and 5,0 give 4,5). With two grades counted,
// M.Final stays at the annual 6,5 beside a recovery of 8,0. With one grade it prints '-'. A
// bimester row's own recovery value is ignored.
TEST(CouncilCells, RecordPrintsStoredGradesAPlainMeanAndTheFinalByGradesCounted) {
  struct Case {
    const char* name;
    Rows rows;
    QStringList cells;  // 1º..4º Bim, M.Anual, Recup, M.Final
  };
  const std::nullopt_t none = std::nullopt;
  // Two stored 0.1 print 0,1 in the grade cells yet enter the mean as 0, so the annual and final
  // are 0,0.
  const Case cases[] = {
      {"four grades and a recovery", {Stored{5.0}, Stored{6.0}, Stored{5.0}, Stored{6.0}, Stored{6.5}, none},
       {"5,0", "6,0", "5,0", "6,0", "5,5", "6,5", "6,0"}},
      {"four grades, no recovery", {Stored{5.0}, Stored{6.0}, Stored{5.0}, Stored{6.0}, none, none},
       {"5,0", "6,0", "5,0", "6,0", "5,5", "-", "5,5"}},
      {"23.0 has no rule of its own", {Stored{5.5}, Stored{6.0}, Stored{5.5}, Stored{6.0}, none, none},
       {"5,5", "6,0", "5,5", "6,0", "5,8", "-", "5,8"}},
      {"the recovery row stands beside the bimester's", {Stored{4.0, 9.0}, Stored{6.0}, none, none, none, none},
       {"4,0", "6,0", "-", "-", "5,0", "-", "5,0"}},
      {"one bimester", {Stored{7.5}, none, none, none, none, none}, {"7,5", "-", "-", "-", "7,5", "-", "-"}},
      {"-1 and 0 print '-' and are not counted",
       {Stored{-1.0}, Stored{0.0}, Stored{6.0}, Stored{7.0}, Stored{8.0}, none},
       {"-", "-", "6,0", "7,0", "6,5", "8,0", "6,5"}},
      {"real zeros are grades", {Stored{0.1}, Stored{0.1}, none, none, none, none},
       {"0,1", "0,1", "-", "-", "0,0", "-", "0,0"}},
      {"a second recovery takes no part", {Stored{4.0}, Stored{4.0}, Stored{4.0}, Stored{4.0}, Stored{5.0}, Stored{9.0}},
       {"4,0", "4,0", "4,0", "4,0", "4,0", "5,0", "4,5"}},
  };
  // Only the layout argument differs from the Sheet test; the same periodsOf conversion builds the
  // input.
  for (const Case& c : cases)
    EXPECT_EQ(councilCells(CouncilLayout::Record, periodsOf(c.rows)), c.cells) << c.name;
}

// The course line depends on layout and série code. In the Sheet layout, 9S, 2C and 4M give three
// course texts and J2 gives none. The Record layout builds "Curso: ... - Série: " with the série
// name passed in, and 9S gives an empty line there. All cases go through the same call, so text
// left over from an earlier call would show up as a mismatch.
TEST(CouncilHeader, CourseAndPeriodLinesNeverKeepAnotherPagesText) {
  struct Case {
    CouncilLayout layout;
    const char* serie;
    const char* course;
  };
  const Case cases[] = {
      {CouncilLayout::Sheet, "9S", "Ensino Fundamental (1º Grau Regular)"},
      {CouncilLayout::Sheet, "2C", "Ensino Médio (2º Grau Regular)"},
      {CouncilLayout::Sheet, "4M", "Normal"},
      {CouncilLayout::Sheet, "J2", ""},
      {CouncilLayout::Record, "8S", "Curso: Ensino Fundamental - Série: OITAVA"},
      {CouncilLayout::Record, "9S", ""},
      {CouncilLayout::Record, "3C", "Curso: Ensino Médio - Série: OITAVA"},
      {CouncilLayout::Record, "3E", "Curso: Curso Normal - Série: OITAVA"},
  };
  // "OITAVA" is the série name; only the Record layout's texts carry it.
  for (const Case& c : cases)
    EXPECT_EQ(councilCourse(c.layout, c.serie, "OITAVA"), QString::fromUtf8(c.course)) << c.serie;
  // The period line comes from the period code alone; an empty code prints the Noturno line, as N
  // does.
  EXPECT_EQ(councilPeriod("M"), "Periodo: Matutino");
  EXPECT_EQ(councilPeriod("V"), "Periodo: Vespertino");
  EXPECT_EQ(councilPeriod("N"), "Periodo: Noturno");
  EXPECT_EQ(councilPeriod(""), "Periodo: Noturno");
}

// ---------------------------------------------------------------------------
// A school of 2025 in unit 01: 5S with class A (subjects 001, 002), class B
// (001 and 003) and class C (19 subjects, one more than the columns); 6S A.
// Unit 02 has its own 5S A with a pupil on seat 01.

class CouncilTest : public uxa::test::FormTest {
 protected:
  // Builds unit 01's school of 2025 and a unit 02 that shares its codes: série 5S, class A, seat
  // 01 and subject 001. Rows keyed the same way in the other unit, or in another class of 5S, are
  // there to be left out.
  void SetUp() override {
    FormTest::SetUp();
    // The year the forms show; the form test expects EANO to hold 2025.
    uxa::core::context().year = QStringLiteral("2025");
    // One UXADCLA row per unit and série; CLADESSER is the name the sheets print, QUINTA for 5S of
    // unit 01.
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES ('01', '5S', 'QUINTA', '1', 5)");
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES ('01', '6S', 'SEXTA', '1', 6)");
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES ('02', '5S', 'OUTRA', '1', 5)");
    // unit, rgm, name, RA, série, class, roll, enrolment type, period
    for (const auto& [unit, rgm, name, ra, serie, turma, roll, type, period] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*>>{
             {"01", "00001", "ANA", "111", "5S", "A", "01", "N", "M"},
             {"01", "00002", "BIA", "222", "5S", "A", "02", "T", "M"},
             {"01", "00003", "CAIO", "333", "5S", "B", "01", "N", "V"},
             {"01", "00004", "DORA", "444", "5S", "C", "01", "N", "N"},
             {"01", "00005", "EVA", "555", "6S", "A", "01", "N", "M"},
             {"02", "00006", "OUTRA UNIDADE", "666", "5S", "A", "01", "N", "M"}}) {
      // ALUTIPMAT is 'N' for every pupil here, so BIA counts as transferred only through her
      // enrolment's HISTIPMAT 'T'.
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMRA, ALUTIPMAT) VALUES (?, ?, ?, ?, 'N')",
           {unit, rgm, name, ra});
      // The enrolment ties a pupil to série, class, roll number and period for 2025. The roll
      // number, not the RGM, is the key the grade rows use.
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, "
           "HISTIPPER) VALUES (?, ?, '2025', ?, ?, ?, ?, ?)",
           {unit, rgm, serie, turma, roll, type, period});
    }
    const QString mat = "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV) VALUES (?, ?, ?, ?, 'S')";
    exec(mat, {"01", "001", "PORTUGUES", "POR"});
    exec(mat, {"01", "002", "MATEMATICA", "MAT"});
    exec(mat, {"01", "003", "HISTORIA", "HIS"});
    exec(mat, {"02", "001", "OUTRA", "OUT"});
    // The class grid: the subjects each class of a série has in 2025. Classes A and B of 5S differ
    // in their second subject, which lets the tests see each pupil's own grid.
    const QString grd = "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                        "VALUES (?, '2025', ?, ?, 'M', ?)";
    exec(grd, {"01", "5S", "A", "001"});
    exec(grd, {"01", "5S", "A", "002"});
    exec(grd, {"01", "5S", "B", "001"});
    exec(grd, {"01", "5S", "B", "003"});
    exec(grd, {"01", "6S", "A", "002"});
    exec(grd, {"02", "5S", "A", "001"});
    // Subjects for class C. "1%1" with a two-digit zero-padded number gives "101" for i = 1 and
    // "119" for i = 19, so 119 is the nineteenth and last.
    for (int i = 1; i <= 19; ++i) {
      const QString code = QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0'));
      exec(mat, {"01", code, QStringLiteral("DISCIPLINA %1").arg(i), QStringLiteral("D%1").arg(i)});
      exec(grd, {"01", "5S", "C", code});
    }
    // unit, class, roll, subject, period, grade, recovery
    for (const auto& [unit, turma, roll, subject, period, grade, recovery] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, double,
                                          double>>{
             {"01", "A", "01", "001", "01", 6.0, 0}, {"01", "A", "01", "001", "02", 5.5, 0},
             {"01", "A", "01", "001", "03", 6.0, 0}, {"01", "A", "01", "001", "04", 5.5, 0},
             {"01", "A", "01", "001", "05", 7.0, 0}, {"01", "A", "01", "002", "01", 7.0, 0},
             {"01", "A", "01", "002", "02", 6.0, 0}, {"01", "A", "01", "002", "03", 8.0, 0},
             {"01", "A", "01", "002", "04", 0.0, 0}, {"01", "A", "02", "001", "01", 3.0, 0},
             {"01", "B", "01", "003", "01", 4.0, 6.5}, {"01", "C", "01", "119", "01", 9.0, 0},
             {"01", "C", "01", "101", "01", 8.0, 0}, {"02", "A", "01", "001", "01", 1.0, 0}}) {
      // Grade rows are keyed by unit, year, série, class, seat, subject and bimester, and
      // MEDNUMSER is 5S for all of them, so EVA of 6S has none. ANA's 001 and 002 rows are the
      // first and third Sheet cases above. CAIO's subject 003 has 4.0 with a recovery of 6.5. DORA
      // has rows for 101 and 119, and unit 02's seat 01 has 1.0 in subject 001.
      exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
           "MEDVALNOT, MEDNOTREC, MEDFALME1) VALUES (?, '2025', '5S', ?, ?, ?, ?, ?, ?, 0)",
           {unit, turma, roll, subject, period, grade, recovery});
    }
  }

  uxa::core::Scope scope() const { return uxa::core::currentScope(); }

  // Opens a form, makes the choice and searches. A box is set only when its argument is non-empty;
  // an empty argument leaves the box as the form opened it.
  template <class Form>
  Form* searched(Choice choice, const QString& serie, const QString& turma = QString(),
                 const QString& rgm = QString()) {
    Form* f = open<Form>();
    f->choose(choice);
    if (!serie.isEmpty()) child<QComboBox>(f, "serbox")->setCurrentText(serie);
    if (!turma.isEmpty()) child<QComboBox>(f, "TURBOX")->setCurrentText(turma);
    if (!rgm.isEmpty()) child<QLineEdit>(f, "Edit1")->setText(rgm);
    f->search();
    return f;
  }

  // The pupils' names in row order, so a whole selection can be compared at once.
  static QStringList names(const CouncilRows& rows) {
    QStringList out;
    for (const CouncilPupil& p : rows.pupils) out << p.nome;
    return out;
  }
};

// A whole-série run on the Sheet form. BIA's enrolment is of a transferred pupil, and the Sheet
// leaves her out. Each remaining pupil is read against his own class's grid and grade rows.
TEST_F(CouncilTest, EachPupilPrintsHisOwnClassGridAndGrades) {
  auto* f = searched<TREL_BOLE7>(Choice::Serie, "5S");
  const CouncilRows& rows = f->rows();
  ASSERT_EQ(names(rows), (QStringList{"ANA", "CAIO", "DORA"}));  // BIA is transferred
  const CouncilPupil& ana = rows.pupils[0];
  EXPECT_EQ(ana.subjects, (QStringList{"POR", "MAT"}));
  // ANA's Portuguese: 6,0, 5,5, 6,0 and 5,5 total 23,0, and the first recovery of 7,0 makes the
  // mean 6,5, as in the Sheet case table.
  EXPECT_EQ(ana.columns[0], (QStringList{"6,0", "5,5", "6,0", "5,5", "23,0", "6,5"}));
  // Her stored 0.0 in the fourth bimester prints '-', and 7 + 6 + 8 = 21 over three gives 7,0.
  EXPECT_EQ(ana.columns[1], (QStringList{"7,0", "6,0", "8,0", "-", "21,0", "7,0"}));
  EXPECT_EQ(ana.ra, "111");
  EXPECT_EQ(ana.serieName, "QUINTA");
  const CouncilPupil& caio = rows.pupils[1];  // class B: its own grid, not class A's
  EXPECT_EQ(caio.subjects, (QStringList{"POR", "HIS"}));
  EXPECT_EQ(caio.columns[0], QStringList(6, "-"));  // ANA's seat 01 of class A never shows here
  // The recovery of 6,5 beats the grade of 4,0, so it is the bimester's cell, the total and the
  // mean.
  EXPECT_EQ(caio.columns[1], (QStringList{"6,5", "-", "-", "-", "6,5", "6,5"}));
  const CouncilPupil& dora = rows.pupils[2];  // 19 subjects: 18 columns, the last one named
  // Class C has one subject more than kCouncilColumns. Subject 101 fills the first column with its
  // 8,0, while 119 and its 9,0 are not printed.
  EXPECT_EQ(dora.subjects.size(), kCouncilColumns);
  EXPECT_EQ(dora.columns.size(), kCouncilColumns);
  EXPECT_EQ(dora.columns[0].first(), "8,0");
  // The left-out subject is named in the rows and in one message built by leftOutMessage.
  EXPECT_EQ(rows.leftOut, QStringList{"DISCIPLINA 19"});
  EXPECT_EQ(messages.texts(), QStringList{leftOutMessage({"DISCIPLINA 19"})});
}

// The Record form, chosen by class, keeps the transferred BIA. ANA's Portuguese: 23.0 over four is
// 5,8 and the first recovery is 7,0, so M.Final is (5.75 + 7.0) / 2 = 6.375, printed 6,4. BIA's
// single 3,0 gives an annual of 3,0 and no final.
TEST_F(CouncilTest, TheRecordListsTransferredPupilsAndItsOwnRows) {
  auto* f = searched<TREL_fic_cons_ujo>(Choice::Turma, "5S", "A");
  const CouncilRows& rows = f->rows();
  ASSERT_EQ(names(rows), (QStringList{"ANA", "BIA"}));
  EXPECT_EQ(rows.pupils[0].columns[0], (QStringList{"6,0", "5,5", "6,0", "5,5", "5,8", "7,0", "6,4"}));
  EXPECT_EQ(rows.pupils[0].periodo, "M");
  EXPECT_EQ(rows.pupils[1].columns[0], (QStringList{"3,0", "-", "-", "-", "3,0", "-", "-"}));
  // No message, because class A's two subjects fit the columns.
  EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CouncilTest, PagesHoldOneBlockPerPupilAndAPagePerClass) {
  auto* f = searched<TREL_BOLE7>(Choice::Serie, "5S");
  const uxa::report::Document doc = councilDocument(f->rows(), QDate(2026, 12, 1)).render();
  // Each class starts a new page; three classes with one pupil each give three pages.
  ASSERT_EQ(doc.pageCount(), 3);  // classes A, B and C
  const struct {
    const char* turma;
    const char* nome;
    const char* firstSubject;
    const char* secondSubject;
    // b1n2 is the first-bimester cell of the second subject: ANA's MAT 7,0, CAIO's HIS 6,5, and
    // DORA's D2, which has no grade row.
    const char* b1n2;
  } pages[] = {{"A", "ANA", "POR", "MAT", "7,0"}, {"B", "CAIO", "POR", "HIS", "6,5"}, {"C", "DORA", "D1", "D2", "-"}};
  for (int i = 0; i < 3; ++i) {
    const uxa::report::Page& page = doc.pages[i];
    EXPECT_EQ(page.text("HISTIPTUR"), pages[i].turma) << i;
    EXPECT_EQ(page.text("CLADESSER"), "QUINTA") << i;
    // Every page prints its own class's header; all three classes are of 5S, so the série name,
    // course line and year agree.
    EXPECT_EQ(page.text("qrcur1"), "Ensino Fundamental (1º Grau Regular)") << i;
    EXPECT_EQ(page.text("qrano"), "2025") << i;
    EXPECT_EQ(page.text("ALUNOMALU"), pages[i].nome) << i;
    EXPECT_EQ(page.text("MatRed1"), pages[i].firstSubject) << i;
    EXPECT_EQ(page.text("MatRed2"), pages[i].secondSubject) << i;
    EXPECT_EQ(page.text("b1n2"), pages[i].b1n2) << i;
    // A single ALUNOMALU item shows that each page holds one pupil's block.
    EXPECT_EQ(page.itemsNamed("ALUNOMALU").size(), 1u) << i;
  }
  // Unused subject slots print '-' rather than staying blank.
  EXPECT_EQ(doc.pages[0].text("matred3"), "-");  // class A has two subjects
  // Class C's eighteenth column names D18 but has no grade, so its mean cell is '-'.
  EXPECT_EQ(doc.pages[2].text("matred18"), "D18");
  EXPECT_EQ(doc.pages[2].text("med18"), "-");
  // med1 and tot1 are the mean and total of the first subject, ANA's Portuguese.
  EXPECT_EQ(doc.pages[0].text("med1"), "6,5");
  EXPECT_EQ(doc.pages[0].text("tot1"), "23,0");

  // Two pupils of one class share their page; the Ujo header names class and period.
  auto* u = searched<TREL_fic_cons_ujo>(Choice::Turma, "5S", "A");
  // The Record layout of class A: two pupils of one class share one page, each with his own block.
  const uxa::report::Document ujo = councilDocument(u->rows(), QDate(2026, 12, 1)).render();
  ASSERT_EQ(ujo.pageCount(), 1);
  EXPECT_EQ(ujo.pages[0].itemsNamed("ALUNOMALU").size(), 2u);
  EXPECT_EQ(ujo.pages[0].text("QRLabel6"), "Turma: A");
  EXPECT_EQ(ujo.pages[0].text("qrlblPeriodo"), "Periodo: Matutino");
  EXPECT_EQ(ujo.pages[0].text("qrcur1"), "Curso: Ensino Fundamental - Série: QUINTA");
  EXPECT_EQ(ujo.pages[0].text("QRLabel32"), "Ano Letivo: 2025");
  // texts collects every block's rec1 in order: ANA's first recovery 7,0, then BIA's '-'.
  EXPECT_EQ(ujo.texts("rec1"), (QStringList{"7,0", "-"}));
}

// A page of a class whose série is not registered, after one that is: its
// header prints empty texts, never the previous page's.
TEST(CouncilPages, AHeaderWithoutItsRowsPrintsEmpty) {
  // Rows built by hand. The second pupil has a série (X1) with no name, no subjects and no
  // columns, and a different class, so he gets a page of his own after ANA's.
  for (CouncilLayout layout : {CouncilLayout::Sheet, CouncilLayout::Record}) {
    CouncilRows rows;
    rows.layout = layout;
    rows.year = "2025";
    CouncilPupil known;
    known.nome = "ANA";
    known.serie = "5S";
    known.serieName = "QUINTA";
    known.turma = "A";
    known.periodo = "M";
    known.ra = "111";
    known.subjects = QStringList{"POR"};
    // Seven cells of 7,0 for the one subject, POR.
    known.columns = {QStringList(7, "7,0")};
    CouncilPupil unknown;
    unknown.nome = "BIA";
    unknown.serie = "X1";
    unknown.turma = "B";
    rows.pupils = {known, unknown};
    const uxa::report::Document doc = councilDocument(rows, QDate(2026, 12, 1)).render();
    ASSERT_EQ(doc.pageCount(), 2);
    const uxa::report::Page& second = doc.pages[1];
    // The second page's course, first subject and first grade are empty or '-', not ANA's QUINTA,
    // POR and 7,0.
    EXPECT_EQ(second.text("qrcur1"), "");
    EXPECT_EQ(second.text("MatRed1"), "-");
    EXPECT_EQ(second.text("b1n1"), "-");
    if (layout == CouncilLayout::Sheet) {
      EXPECT_EQ(second.text("CLADESSER"), "");
      EXPECT_EQ(second.text("alunumra"), "");
    } else {
      // His empty period code prints the Noturno line, as councilPeriod("") does.
      EXPECT_EQ(second.text("qrlblPeriodo"), "Periodo: Noturno");
    }
  }
}

// The Sheet form's boxes list 16 séries and 8 classes, whatever the unit holds. The Record form
// lists unit 01's two séries and three classes. Neither asks for a bimester.
TEST_F(CouncilTest, FormsShowNoBimesterAndCheckTheTypedNumber) {
  auto* sheet = open<TREL_BOLE7>();
  EXPECT_EQ(child<QLineEdit>(sheet, "EANO")->text(), "2025");
  EXPECT_TRUE(child<QLineEdit>(sheet, "EANO")->isReadOnly());
  EXPECT_TRUE(child<QComboBox>(sheet, "BIMBOX")->isHidden());
  EXPECT_EQ(child<QComboBox>(sheet, "serbox")->count(), 16);
  EXPECT_EQ(child<QComboBox>(sheet, "TURBOX")->count(), 8);
  auto* ujo = open<TREL_fic_cons_ujo>();
  EXPECT_EQ(child<QComboBox>(ujo, "serbox")->count(), 2);  // the unit's séries
  EXPECT_EQ(child<QComboBox>(ujo, "TURBOX")->count(), 3);
  EXPECT_TRUE(child<QComboBox>(ujo, "BIMBOX")->isHidden());

  struct Case {
    const char* typed;
    QStringList found;
    const char* serie;  // the boxes after the search
    const char* turma;
    QStringList messages;
  };
  // "3" finds CAIO's 00003, so a short number matches without its leading zeros, and the search
  // sets the série and class boxes to the pupil's own. "6" is the number of the pupil in unit 02,
  // and unit 01 has none. "12a" is refused as not a number.
  const Case cases[] = {
      {"3", {"CAIO"}, "5S", "B", {}},
      {"00005", {"EVA"}, "6S", "A", {}},
      {"6", {}, "", "", {"Nenhum aluno encontrado para a seleção no ano letivo de 2025."}},  // another unit's
      {"12a", {}, "", "", {"'12a' não é um número de RGM válido."}},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case, so each case sees only its own search's messages.
    messages.clear();
    auto* f = searched<TREL_BOLE7>(Choice::Rgm, QString(), QString(), c.typed);
    EXPECT_EQ(names(f->rows()), c.found) << c.typed;
    EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText(), c.serie) << c.typed;
    EXPECT_EQ(child<QComboBox>(f, "TURBOX")->currentText(), c.turma) << c.typed;
    EXPECT_EQ(messages.texts(), c.messages) << c.typed;
    // The print button stays hidden whenever the search gave a message.
    EXPECT_EQ(child<QWidget>(f, "PRINTA")->isHidden(), !c.messages.isEmpty()) << c.typed;
  }

  messages.clear();
  auto* none = open<TREL_fic_cons_ujo>();
  // A search before any choice is refused with a message and leaves the print button hidden.
  none->search();  // no choice made
  EXPECT_EQ(messages.texts(), QStringList{"Escolha SÉRIE, TURMA ou RGM."});
  EXPECT_TRUE(child<QWidget>(none, "PRINTA")->isHidden());
}

// The runner's driver closes the preview at once. After one preview, both output buttons stay
// hidden until a new search.
TEST_F(CouncilTest, PreviewShowsTheSheetAndNeedsANewSearchToPrintAgain) {
  auto* f = searched<TREL_BOLE7>(Choice::Turma, "5S", "B");
  ASSERT_FALSE(child<QWidget>(f, "PRINTA")->isHidden());
  runner.driver = [](QDialog* d) { d->close(); };
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pages[0].text("ALUNOMALU"), "CAIO");
  EXPECT_TRUE(child<QWidget>(f, "PRINTA")->isHidden());
  EXPECT_TRUE(child<QWidget>(f, "verpri")->isHidden());
}

// Entry doc21 opens the layout of the school model held in the context: the Sheet form for models
// 1 and 7, the Record form for model 3. Each opens with its right and the title "Ficha para o
// Conselho".
TEST_F(CouncilTest, EntryEightyOneOpensTheLayoutOfTheSchoolModelWithItsRight) {
  // The forms are registered first so the menu entry can open them.
  registerCouncilForms();
  struct Case {
    int model;
    const char* formVariable;
  };
  for (const Case& c : {Case{1, "REL_BOLE7"}, Case{3, "fic_cons_ujo"}, Case{7, "REL_BOLE7"}}) {
    uxa::core::context().modeloEscola = c.model;
    expectEntryOpensWithItsRight("doc21", c.formVariable, "Ficha para o Conselho");
  }
}

// Writes the whole-série Sheet document to a PDF and reads each page back with pdftotext. The test
// is skipped where that tool is missing.
TEST_F(CouncilTest, PdfReadsBackWithTheBlocksOfEveryClass) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  auto* f = searched<TREL_BOLE7>(Choice::Serie, "5S");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("conselho.pdf"));
  QString error;
  ASSERT_TRUE(uxa::report::writePdf(councilDocument(f->rows(), QDate(2026, 12, 1)).render(), path, &error))
      << error.toStdString();
  // -f and -l set to the same number extract one page, and -layout keeps the columns on their
  // lines. Waits up to 30 seconds.
  const auto pageText = [&](int page) {
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                        QString::number(page), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  const QString first = pageText(1);
  for (const char* text : {"MATÉRIAS:", "ANA", "1ª Bim", "Média", "23,0", "6,5", "QUINTA", "ANO LETIVO DE"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text << "\n" << first.toStdString();
  // CAIO is only on page 2 and DORA on page 3: one class per page.
  EXPECT_FALSE(first.contains(QStringLiteral("CAIO")));
  EXPECT_TRUE(pageText(2).contains(QStringLiteral("CAIO")));
  EXPECT_TRUE(pageText(3).contains(QStringLiteral("DORA")));
}

}  // namespace
