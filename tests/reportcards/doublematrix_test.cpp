// The double report card (two cards to a Legal sheet) and the report card
// for the dot-matrix printer: the texts of a subject row from a table of
// grade rows, the pupils' own classes in a whole-série run, the sheets, the
// text page, the forms and their menu entries.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "academic/finalposition.h"
#include "core/print/layouts.h"
#include "platform/report/output.h"
#include "platform/textprint/textoutput.h"
#include "reportcards/doublematrixforms.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::reportcards;
using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::core::print::leftOutMessage;
using uxa::test::child;

namespace {

// The form at the width it is docked at, for looking at (build/screenshots/).
void saveScreenshot(QWidget* form, const QString& name) {
  // mkpath creates the screenshot directory when it is missing, before the image is saved there.
  QDir().mkpath(QStringLiteral(UXA_SCREENSHOT_DIR));
  // 790 pixels wide, and at least 400 high or taller when the form's size hint asks for more.
  form->resize(790, std::max(form->sizeHint().height(), 400));
  EXPECT_TRUE(form->grab().save(QStringLiteral(UXA_SCREENSHOT_DIR "/%1.png").arg(name)));
}

// --- texts of a subject row from grade rows (no database) ---------------------

// A grade row of seat 01 in subject 001: NAN leaves a column empty.
struct Row {
  // "01" to "04" are the bimesters; "05" and "06" are the year's first and second recovery exams.
  const char* period;
  double grade;
  double recovery = 0;
  // Absences of the row; 0 prints '-' on the double card and 0 on the matrix card.
  int absences = 0;
};

// Builds class 5S A of unit 01 in 2025, with grade rows for seat 01 in subject 001 only. A NaN
// grade becomes a null QVariant, so the column is empty rather than 0. Exemptions are added per
// period. A positive lessons count is set for bimesters 01 to 04 of subject 001.
CardClass classWith(std::initializer_list<Row> rows, const QStringList& exemptPeriods = {}, int lessons = 0) {
  CardClass cls;
  cls.key = uxa::core::ClassKey::of("01", "2025", "5S", "A");
  for (const Row& r : rows) {
    GradeEntry e;
    e.chamada = "01";
    e.subject = "001";
    e.period = r.period;
    e.stored = true;
    e.grade = GradeValue::fromColumn(std::isnan(r.grade) ? QVariant() : QVariant(r.grade));
    e.recovery = GradeValue::fromColumn(r.recovery);
    e.absences = r.absences;
    cls.grades.addGrade(e);
  }
  for (const QString& p : exemptPeriods) cls.grades.addExemption("01", "001", p);
  if (lessons > 0)
    for (const char* p : {"01", "02", "03", "04"}) cls.grades.setLessons("001", p, lessons);
  return cls;
}

// Registered subject 001, which takes grades (gradeKind "S"); fails "N" makes it a subject that
// never retains.
CardSubject subject(const QString& fails = "S") {
  CardSubject s;
  s.code = "001";
  s.name = "PORTUGUES";
  s.gradeKind = "S";
  s.fails = fails;
  s.registered = true;
  return s;
}

// "grades | recoveries | absences | annual total exam examAbsences final result", subject name apart.
QString cells(const DoubleCardLine& l) {
  // Joins one column's four bimester cells with spaces.
  auto four = [](const QString (&t)[4]) { return QStringList{t[0], t[1], t[2], t[3]}.join(' '); };
  // The column order matches the expected strings in the case table.
  return four(l.grade) + " | " + four(l.recovery) + " | " + four(l.absences) + " | " +
         QStringList{l.annual, l.totalAbsences, l.examGrade, l.examAbsences, l.finalAverage, l.result}.join(' ');
}

// The box decides how much of the row prints: grades and absences always; the annual mean and
// result only from box 4; the recovery exam, its absences and the final mean at box 5. Each
// bimester uses the better of grade and recovery: 5.8 + 4.6 + 5.2 + 6.3 = 21.9 over four prints
// 5,5, RE. Likewise 7, 5, 8 and a recovery of 6 give 26 over four, 6,5, AP, with 2 + 1 = 3
// absences.
TEST(DoubleCardLine, PrintsTheGradesMeansAndResultOfATableOfRows) {
  const double none = NAN;
  struct Case {
    const char* name;
    CardClass cls;
    const char* bimestre;
    const char* fails;
    const char* subject;
    const char* expected;
  };
  // A stored 0.1 prints 0,0 here; with 6, 6 and 6 it gives 18 over four, 4,5, RE. At box 5, an
  // exam of 7 beside a mean of 5 gives a final of 6,0, AP, and an exam of 5 gives 5,0, RT. A
  // second exam of 7 after a first of 4 gives 7,0, AC. An exempt bimester prints D and is left
  // out: 24 over three is 8,0.
  const Case cases[] = {
      {"a recovery above the grade enters the mean", classWith({{"01", 7, 0, 2}, {"02", 5}, {"03", 8, 0, 1}, {"04", 4, 6}}),
       "4", "S", "PORTUGUES", "7,0 5,0 8,0 4,0 | - - - 6,0 | 2 - 1 - | 6,5 3 - - 6,5 AP"},
      {"the better of grade and recovery in each bimester",
       classWith({{"01", 4.1, 5.8, 2}, {"02", 3.4, 4.6, 2}, {"03", 5.2, 0, 1}, {"04", 3.4, 6.3}, {"05", 5.3}}), "4", "S",
       "PORTUGUES", "4,1 3,4 5,2 3,4 | 5,8 4,6 - 6,3 | 2 2 1 - | 5,5 5 5,3 - 5,5 RE"},
      {"four grades summing 23.0 give 5,5", classWith({{"01", 5}, {"02", 6}, {"03", 6}, {"04", 6}}), "4", "S",
       "PORTUGUES", "5,0 6,0 6,0 6,0 | - - - - | - - - - | 5,5 - - - 5,5 RE"},
      {"a stored 0 or -1 prints - and is no typed bimester: no mean, no result",
       classWith({{"01", 7}, {"02", 0}, {"03", -1}, {"04", 8}}), "4", "S", "PORTUGUES",
       "7,0 - - 8,0 | - - - - | - - - - | - - - - - -"},
      {"a real zero prints 0,0 and counts", classWith({{"01", 0.1}, {"02", 6}, {"03", 6}, {"04", 6}}), "4", "S",
       "PORTUGUES", "0,0 6,0 6,0 6,0 | - - - - | - - - - | 4,5 - - - 4,5 RE"},
      {"a subject that never fails approves", classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}}), "4", "N",
       "PORTUGUES", "3,0 3,0 3,0 3,0 | - - - - | - - - - | 3,0 - - - 3,0 AP"},
      {"an exempt bimester prints D", classWith({{"01", 8}, {"02", none}, {"03", 8}, {"04", 8}}, {"02"}), "4", "S",
       "PORTUGUES", "8,0 D 8,0 8,0 | - - - - | - - - - | 8,0 - - - 8,0 AP"},
      {"a second recovery gives AC and the final mean",
       classWith({{"01", 5}, {"02", 5}, {"03", 5}, {"04", 5}, {"05", 4}, {"06", 7}}), "5", "S", "PORTUGUES",
       "5,0 5,0 5,0 5,0 | - - - - | - - - - | 5,0 - 4,0 - 7,0 AC"},
      {"a recovery exam above 5.9999 approves",
       classWith({{"01", 5}, {"02", 5}, {"03", 5}, {"04", 5}, {"05", 7, 0, 2}}), "5", "S", "PORTUGUES",
       "5,0 5,0 5,0 5,0 | - - - - | - - - - | 5,0 - 7,0 2 6,0 AP"},
      {"a low recovery exam retains", classWith({{"01", 5}, {"02", 5}, {"03", 5}, {"04", 5}, {"05", 5}}), "5", "S",
       "PORTUGUES", "5,0 5,0 5,0 5,0 | - - - - | - - - - | 5,0 - 5,0 - 5,0 RT"},
      {"bimesters 1 to 3 print the grades only", classWith({{"01", 7}, {"02", 5, 0, 3}}), "2", "S", "PORTUGUES",
       "7,0 5,0 - - | - - - - | - 3 - - | - - - - - -"},
      {"a bimester that is not a number counts as 1", classWith({{"01", 7}, {"04", 9}}), "x", "S", "PORTUGUES",
       "7,0 - - 9,0 | - - - - | - - - - | - - - - - -"},
      {"no row in bimesters 1 to 4 prints dashes only", classWith({{"05", 7}, {"06", 8}}), "5", "S", "-",
       "- - - - | - - - - | - - - - | - - - - - -"},
  };
  for (const Case& c : cases) {
    // Seat "01" picks the rows classWith added. The line's subject is '-' when no row of bimesters
    // 1 to 4 exists.
    const DoubleCardLine l = doubleCardLine(subject(c.fails), c.cls, "01", c.bimestre);
    EXPECT_EQ(l.subject, QString::fromUtf8(c.subject)) << c.name;
    EXPECT_EQ(cells(l), QString::fromUtf8(c.expected)) << c.name;
  }
}

// Four grades and four absences joined by '|', then the recovery, the mean and the total absences.
QString cells(const MatrixCardLine& l) {
  auto four = [](const QString (&t)[4]) { return QStringList{t[0], t[1], t[2], t[3]}.join('|'); };
  return four(l.grade) + " / " + four(l.absences) + " / " + l.recovery + " / " + l.average + " / " + l.totalAbsences;
}

// 7 + 5 + 8 + 4 = 24 over four prints 6,0 with 2 absences. A missing bimester leaves a blank, and
// the subject gets no mean. A stored 0.1 prints 0,1 but counts as 0, so 24 over four is 6,0. An
// exam of 6,5 beside a mean of 6,0 fills the recovery cell and the mean prints 6,5. A subject that
// never fails shows attendance: 4 absences of 40 lessons is 90,0%, 20 is 50,0%, none is 100%, and
// the mean is '-'.
TEST(MatrixCardLine, PrintsTheGradesAndMeanOfATableOfRows) {
  struct Case {
    const char* name;
    CardClass cls;
    const char* fails;
    const char* expected;
  };
  // An exempt bimester's 10,0 still prints, but 8 + 9 + 8.5 = 25.5 over three gives the mean of
  // 8,5.
  const Case cases[] = {
      {"four grades", classWith({{"01", 7, 0, 2}, {"02", 5}, {"03", 8}, {"04", 4}}), "S",
       "7,0|5,0|8,0|4,0 / 2|0|0|0 /   / 6,0 / 2"},
      {"a missing row leaves the blank, and the subject no mean", classWith({{"01", 7}, {"03", 8}, {"04", 4}}), "S",
       "7,0| |8,0|4,0 / 0|0|0|0 /   / - / -"},
      {"a stored 0 or -1 prints - and is no typed bimester: no mean",
       classWith({{"01", 7}, {"02", 0}, {"03", -1}, {"04", 8}}), "S", "7,0|-|-|8,0 / 0|0|0|0 /   / - / -"},
      {"the stored real zero prints 0,1 and counts as 0", classWith({{"01", 0.1}, {"02", 8}, {"03", 8}, {"04", 8}}),
       "S", "0,1|8,0|8,0|8,0 / 0|0|0|0 /   / 6,0 / -"},
      {"the recovery exam averages with the bimesters' mean", classWith({{"01", 6}, {"02", 6}, {"03", 6}, {"04", 6, 0, 1}, {"05", 6.5}}), "S",
       "6,0|6,0|6,0|6,0 / 0|0|0|1 / 6,5 / 6,5 / 1"},
      {"a subject that never fails shows the attendance",
       classWith({{"01", 7, 0, 4}, {"02", 7}, {"03", 7, 0, 20}, {"04", 7}}, {}, 40), "N",
       "90,0%|100%|50,0%|100% / 4|0|20|0 /   / - / 24"},
      {"no grade row", classWith({}), "S", " | | |  / 0|0|0|0 /   / - / -"},
      {"an exempt bimester's grade is not counted", classWith({{"01", 10}, {"02", 8}, {"03", 9}, {"04", 8.5}}, {"01"}),
       "S", "10,0|8,0|9,0|8,5 / 0|0|0|0 /   / 8,5 / -"},
  };
  // matrixCardLine takes no bimester; the matrix line's cells do not depend on the box.
  for (const Case& c : cases)
    EXPECT_EQ(cells(matrixCardLine(subject(c.fails), c.cls, "01")), QString::fromUtf8(c.expected)) << c.name;
}

// The result line follows the school's result rule as the final position
// decides it, never the plain mean the card prints beside the grades: the
// rounding band, the bimesters' and the year's recovery exams, the subjects
// that never retain, and the stage (the recovery still to come at box 4).
// At box 5 it is the year's one rule: a mean from 5,0 to 6,5 keeps the
// year open and prints no result line, as do grades still to come.
TEST(MatrixCardResult, FollowsTheFinalPositionsRuleOfATableOfRows) {
  const char* const approved = "RESULTADO: APROVADO";
  const char* const failed = "RESULTADO: REPROVADO";
  const char* const recovery = "RESULTADO: RECUPERAÇÃO";
  // The year is still open, so no result line is printed.
  const char* const open = "";
  struct Case {
    const char* name;
    CardClass cls;
    const char* fails;
    const char* bimestre;
    const char* year;
    bool council;  // the form's box
    const char* expected;
    bool pupilCouncil = false;  // the pupil's enrolment records the approval
  };
  // The form's box prints APROVADO PELO CONSELHO only over a concluded year; over the 3s it leaves
  // REPROVADO at box 5 and RECUPERAÇÃO at box 4. An approval recorded on the pupil's enrolment
  // prints APROVADO PELO CONSELHO from box 4 on, even after a failed exam, and nothing below box
  // 4.
  const Case cases[] = {
      {"every mean at 7,0", classWith({{"01", 7}, {"02", 7}, {"03", 7}, {"04", 7}}), "S", "5", "2025", false,
       approved},
      {"a mean of 4,75 rounds up to the pass mark, open", classWith({{"01", 5}, {"02", 5}, {"03", 5}, {"04", 4}}),
       "S", "5", "2025", false, open},
      {"the same at box 4", classWith({{"01", 5}, {"02", 5}, {"03", 5}, {"04", 4}}), "S", "4", "2025", false,
       approved},
      {"the recovery exam lifts the mean to 5,0, open",
       classWith({{"01", 4}, {"02", 4}, {"03", 4}, {"04", 4}, {"05", 6}}), "S", "5", "2025", false, open},
      {"bimester recoveries above the grades count",
       classWith({{"01", 4, 9}, {"02", 4, 9}, {"03", 7}, {"04", 7}}), "S", "5", "2025", false, approved},
      {"a second recovery exam replaces the mean",
       classWith({{"01", 2}, {"02", 2}, {"03", 2}, {"04", 2}, {"05", 3}, {"06", 7}}), "S", "5", "2025", false,
       approved},
      {"a bimester still to come", classWith({{"01", 2}, {"02", 2}, {"03", 2}}), "S", "5", "2025", false, open},
      {"a fail after the recovery exam", classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}, {"05", 5}}), "S", "5",
       "2025", false, failed},
      {"before the recovery exam the same pupil is in recovery",
       classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}}), "S", "4", "2025", false, recovery},
      {"a subject that never retains", classWith({{"01", 2}, {"02", 2}, {"03", 2}, {"04", 2}}), "N", "4", "2025",
       false, approved},
      {"a subject without grade rows", classWith({}), "S", "5", "2025", false, open},
      {"5,5 passes before 2005, open", classWith({{"01", 5}, {"02", 5}, {"03", 6}, {"04", 6}}), "S", "5", "2004",
       false, open},
      {"5,5 passes from 2005, as the final position has it",
       classWith({{"01", 5}, {"02", 5}, {"03", 6}, {"04", 6}}), "S", "4", "2005", false, approved},
      {"4,5 fails before 2005", classWith({{"01", 4}, {"02", 4}, {"03", 5}, {"04", 5}}), "S", "5", "2004", false,
       failed},
      {"4,5 fails from 2005", classWith({{"01", 4}, {"02", 4}, {"03", 5}, {"04", 5}}), "S", "5", "2005", false,
       failed},
      // The form's box approves no year the rule retains.
      {"the council's approval", classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}}), "S", "5", "2025", true,
       failed},
      {"the form's box at box 4, the same pupil", classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}}), "S", "4",
       "2025", true, recovery},
      {"the form's box over a year concluded", classWith({{"01", 7}, {"02", 7}, {"03", 7}, {"04", 7}}), "S", "5",
       "2025", true, "RESULTADO: APROVADO PELO CONSELHO"},
      {"no result line before the fourth bimester", classWith({{"01", 3}}), "S", "3", "2025", false, ""},
      {"the council's approval on the pupil's enrolment, after the recovery exams",
       classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}, {"05", 3}}), "S", "5", "2025", false,
       "RESULTADO: APROVADO PELO CONSELHO", true},
      {"the council's approval on the pupil's enrolment, before them",
       classWith({{"01", 3}, {"02", 3}, {"03", 3}, {"04", 3}}), "S", "4", "2025", false,
       "RESULTADO: APROVADO PELO CONSELHO", true},
      {"the council's approval on the enrolment of a pupil who passes",
       classWith({{"01", 7}, {"02", 7}, {"03", 7}, {"04", 7}}), "S", "5", "2025", false,
       "RESULTADO: APROVADO PELO CONSELHO", true},
      {"the pupil's approval before the fourth bimester", classWith({{"01", 3}}), "S", "3", "2025", false, "", true},
  };
  for (const Case& c : cases) {
    // A copy, because the case table is const and each case sets its own subject list.
    CardClass cls = c.cls;
    cls.subjects = {subject(c.fails)};
    MatrixCard card;
    // retained comes from the class's rows for seat 01. The year's conclusion comes from the final
    // position's facts with the same enrolment flag the card carries.
    card.retained = matrixCardRetained(cls, "01");
    card.council = c.pupilCouncil;
    card.year = uxa::academic::yearConclusion(uxa::academic::yearFacts(cls, "01", false, c.pupilCouncil));
    // School name, year, box, the form's council box and the observation text, empty here.
    MatrixCardHeading heading{"ESCOLA", c.year, c.bimestre, c.council, ""};
    EXPECT_EQ(matrixCardResult(card, heading), QString::fromUtf8(c.expected)) << c.name;
  }
}

// --- sheets of the double card (no database) ---------------------------------

DoubleCardRun runOf(int pupils) {
  // Each pupil gets the same two lines, from one grade of 7 in bimester 1; the RGM is the number
  // padded to five digits.
  DoubleCardRun run;
  for (int i = 1; i <= pupils; ++i) {
    DoubleCard card;
    card.student.nome = QStringLiteral("ALUNO %1").arg(i);
    card.student.rgm = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    DoubleCardLine line = doubleCardLine(subject(), classWith({{"01", 7}}), "01", "1");
    card.lines = {line, line};
    run.cards << card;
  }
  return run;
}

// The card blocks' names on one page, in their order.
QStringList namesOn(const uxa::report::Page& page) {
  QStringList names;
  for (const uxa::report::PageItem* item : page.itemsNamed("ALUNOMALU")) names << item->text;
  return names;
}

// Cards go two to a Legal sheet in run order; when the count is odd, the last sheet holds one.
TEST(DoubleCardSheets, PairCardsOneTwoThreeFourFive) {
  struct Case {
    int pupils;
    std::vector<QStringList> sheets;
  };
  const Case cases[] = {
      {1, {{"ALUNO 1"}}},
      {3, {{"ALUNO 1", "ALUNO 2"}, {"ALUNO 3"}}},
      {5, {{"ALUNO 1", "ALUNO 2"}, {"ALUNO 3", "ALUNO 4"}, {"ALUNO 5"}}},
  };
  for (const Case& c : cases) {
    // An empty heading; only the date is fixed.
    const uxa::core::print::Printable doc = doubleCardDocument(runOf(c.pupils), {}, QDate(2026, 12, 1));
    // Rendered twice: the second run pairs the same way.
    for (int run = 0; run < 2; ++run) {
      const uxa::report::Document pages = doc.render();
      ASSERT_EQ(pages.pageCount(), static_cast<int>(c.sheets.size())) << c.pupils;
      for (std::size_t i = 0; i < c.sheets.size(); ++i) EXPECT_EQ(namesOn(pages.pages[i]), c.sheets[i]) << c.pupils;
      EXPECT_EQ(pages.pages[0].setup.paper, uxa::report::Paper::Legal);
    }
  }
  // A class without a grid: the heading and the strip, no subject row.
  DoubleCardRun noGrid = runOf(1);
  noGrid.cards[0].lines.clear();
  const uxa::report::Document pages = doubleCardDocument(noGrid, {}, QDate(2026, 12, 1)).render();
  ASSERT_EQ(pages.pageCount(), 1);
  EXPECT_EQ(pages.pages[0].text("ALUNOMALU"), "ALUNO 1");
  EXPECT_EQ(pages.pages[0].text("QRpNome"), "ALUNO 1");
  EXPECT_TRUE(pages.pages[0].itemsNamed("QRmat").empty());
}

// --- a small school --------------------------------------------------------------

// Unit 01, 2025: 5S A (subjects 001-004) and 5S B (001, 002); 1C A with 35
// subjects. Seat 07 of class A holds FABIO with low grades and an
// exemption, seat 07 of class B DANI: a class-B pupil must never print
// class A's seat. CAIO's enrolment is of a transferred pupil (HISTIPMAT T),
// EVA is registered as transferred (ALUTIPMAT T). Lessons are recorded for
// bimester 1 only. ANA also has a 2024 enrolment.
class DoubleMatrixTest : public uxa::test::FormTest {
 protected:
  // Each série with its grade code and two captions. CLADESSER2 is the caption a pupil of the
  // nine-year course gets (DANI's 6º ANO). N1 is infant school, which the double form leaves out
  // of its série box.
  void SetUp() override {
    FormTest::SetUp();
    uxa::core::context().year = "2025";
    for (const auto& [serie, grade, desc, desc2] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"5S", "1", "5ª SÉRIE", "6º ANO"}, {"1C", "2", "1ª SÉRIE EM", "1ª SÉRIE EM"}, {"N1", "0", "N1", "N1"},
             {"4S", "1", "4ª SÉRIE", "5º ANO"}})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLACODGRA, CLADESSER, CLADESSER2) VALUES ('01', ?, ?, ?, ?)",
           {serie, grade, desc, desc2});
    // MATAVANOT 'N' makes ARTES a subject without grades, which the matrix card leaves out.
    // MATREPROV 'N' makes EDUCACAO FISICA a subject that never retains, which shows attendance.
    for (const auto& [code, name, kind, fails] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"001", "PORTUGUES", "S", "S"}, {"002", "MATEMATICA", "S", "S"}, {"003", "EDUCACAO FISICA", "S", "N"},
             {"004", "ARTES", "N", "S"}})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT, MATREPROV) VALUES ('01', ?, ?, ?, ?)",
           {code, name, kind, fails});
    // Class A's grid has all four subjects; class B's has only PORTUGUES and MATEMATICA.
    for (const auto& [turma, code] : std::initializer_list<std::pair<const char*, const char*>>{
             {"A", "001"}, {"A", "002"}, {"A", "003"}, {"A", "004"}, {"B", "001"}, {"B", "002"}})
      exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
           "VALUES ('01', '2025', '5S', ?, 'M', ?)",
           {turma, code});
    // rgm, name, ALUTIPMAT, nine years, RA, série, class, roll, HISTIPMAT
    for (const auto& [rgm, name, aluType, nine, ra, serie, turma, roll, hisType] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*>>{
             {"00001", "ANA", "N", "N", "111", "5S", "A", "01", "N"},
             {"00002", "BIA", "N", "N", "222", "5S", "A", "02", "N"},
             {"00003", "CAIO", "N", "N", "333", "5S", "A", "03", "T"},
             {"00006", "FABIO", "N", "N", "666", "5S", "A", "07", "N"},
             {"00004", "DANI", "N", "S", "12345", "5S", "B", "07", "N"},
             {"00005", "EVA", "T", "N", "555", "5S", "B", "08", "N"},
             {"00007", "GIL", "N", "N", "777", "1C", "A", "01", "N"}}) {
      // DANI's ALUNUM9S is 'S'. EVA's 'T' is on her pupil record, while CAIO's 'T' is on his
      // enrolment.
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT, ALUNUM9S, ALUNUMRA) "
           "VALUES ('01', ?, ?, ?, ?, ?)",
           {rgm, name, aluType, nine, ra});
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
           "VALUES ('01', ?, '2025', ?, ?, ?, ?)",
           {rgm, serie, turma, roll, hisType});
    }
    // ANA's 2024 enrolment in 4S A, with one subject and one grade of 4.5, is what the matrix form
    // prints when its year box is 2024.
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', '00001', '2024', '4S', 'A', '01', 'N')");
    exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
         "VALUES ('01', '2024', '4S', 'A', 'M', '001')");
    grade("2024", "4S", "A", "01", "001", "01", 4.5, 0, 0);
    // ANA: PORTUGUES with a recovery, MATEMATICA, attendance in EDUCACAO FISICA.
    for (const auto& [subject, period, value, rec, abs] :
         std::initializer_list<std::tuple<const char*, const char*, double, double, int>>{
             {"001", "01", 7, 0, 2}, {"001", "02", 5, 0, 0}, {"001", "03", 8, 0, 1}, {"001", "04", 4, 6, 0},
             {"002", "01", 9, 0, 0}, {"002", "02", 9, 0, 0}, {"002", "03", 9, 0, 0}, {"002", "04", 9, 0, 0},
             {"003", "01", 0, 0, 4}, {"003", "02", 0, 0, 0}})
      grade("2025", "5S", "A", "01", subject, period, value, rec, abs);
    // FABIO (class A, seat 07) and DANI (class B, seat 07).
    for (const char* period : {"01", "02", "03", "04"}) {
      // FABIO has 2 in both graded subjects with 9 absences each bimester. DANI has 3 in
      // MATEMATICA, and EVA (seat 08 of B) has 1 in PORTUGUES.
      grade("2025", "5S", "A", "07", "001", period, 2, 0, 9);
      grade("2025", "5S", "A", "07", "002", period, 2, 0, 9);
      grade("2025", "5S", "B", "07", "002", period, 3, 0, 0);
      grade("2025", "5S", "B", "08", "001", period, 1, 0, 0);
    }
    // DANI's PORTUGUES has no row for bimester 02; the first UXADDSP row below makes that bimester
    // exempt.
    grade("2025", "5S", "B", "07", "001", "01", 9.5, 0, 1);
    grade("2025", "5S", "B", "07", "001", "03", 8, 0, 0);
    grade("2025", "5S", "B", "07", "001", "04", 8, 0, 0);
    exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
         "VALUES ('01', '2025', '5S', 'B', '07', '001', '02')");
    // An exemption for seat 07 of class A, FABIO's. DANI holds the same seat number in class B and
    // must not pick it up.
    exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
         "VALUES ('01', '2025', '5S', 'A', '07', '002', '01')");
    // Forty lessons for EDUCACAO FISICA in bimester 01 of class A only; the other bimesters have
    // no lessons row.
    exec("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, AULNUMDA1) "
         "VALUES ('01', '2025', '5S', 'A', '01', '003', 40)");
    // 1C A: 35 subjects, more than either card has room for.
    for (int i = 1; i <= 35; ++i) {
      const QString code = QStringLiteral("%1").arg(100 + i);
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT, MATREPROV) VALUES ('01', ?, ?, 'S', 'S')",
           {code, QStringLiteral("DISCIPLINA %1").arg(i)});
      exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
           "VALUES ('01', '2025', '1C', 'A', 'M', ?)",
           {code});
    }
  }

  // One grade row of unit 01; MEDFALME1 holds the absences.
  void grade(const char* year, const char* serie, const char* turma, const char* roll, const char* subject,
             const char* period, double value, double rec, int abs) {
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
         "MEDVALNOT, MEDNOTREC, MEDFALME1) VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {year, serie, turma, roll, subject, period, value, rec, abs});
  }

  // The current scope with its year replaced, so the helpers can read 2024.
  uxa::core::Scope scope(const QString& year = "2025") const {
    uxa::core::Scope s = uxa::core::currentScope();
    s.year = year;
    return s;
  }

  // Reads the roster for a choice of série, class or RGM, leaving out the enrolment types in
  // excluded. A failed read fails the test with its error and returns what was read.
  QList<uxa::roster::RosterPupil> students(Choice choice, const QString& serie, const QString& turma,
                                           const QStringList& excluded, const QString& rgm = {}) {
    uxa::core::print::Selection sel;
    sel.choice = choice;
    sel.serie = serie;
    sel.turma = turma;
    sel.rgm = rgm;
    QList<uxa::roster::RosterPupil> out;
    QString error;
    uxa::roster::RosterQuery query;
    query.selection = sel;
    query.excludedTypes = excluded;
    EXPECT_TRUE(uxa::roster::readRoster(scope(), query, &out, &error)) << error.toStdString();
    return out;
  }

  // Chooses, fills the boxes and searches.
  void search(uxa::core::SelectionFrame* f, const char* radio, const QString& serie, const QString& turma,
              const QString& bimestre, const QString& rgm = {}) {
    child<QRadioButton>(f, radio)->click();
    if (!serie.isEmpty()) child<QComboBox>(f, "serbox")->setCurrentText(serie);
    if (!turma.isEmpty()) child<QComboBox>(f, "TURBOX")->setCurrentText(turma);
    child<QComboBox>(f, "BIMBOX")->setCurrentText(bimestre);
    if (!rgm.isEmpty()) child<QLineEdit>(f, "Edit1")->setText(rgm);
    child<QPushButton>(f, "CHECA")->click();
  }
};

// Each line as "subject:g1 g2 g3 g4", to compare a card's rows at once.
QStringList subjectsOf(const DoubleCard& card) {
  QStringList out;
  for (const DoubleCardLine& l : card.lines) out << l.subject + ":" + QStringList{l.grade[0], l.grade[1], l.grade[2], l.grade[3]}.join(' ');
  return out;
}

// Leaves out types T and A. CAIO's enrolment is T, but EVA's T is on her pupil record, so she
// stays in the run.
TEST_F(DoubleMatrixTest, DoubleCardsOfASerieRunPrintEachPupilsOwnClass) {
  DoubleCardRun run;
  QString error;
  ASSERT_TRUE(doubleCardsOf(scope(), students(Choice::Serie, "5S", "", {"T", "A"}), "4", &run, &error))
      << error.toStdString();
  ASSERT_EQ(run.cards.size(), 5);  // CAIO's transferred enrolment is left out
  QStringList names;
  for (const DoubleCard& c : run.cards) names << c.student.nome;
  EXPECT_EQ(names, (QStringList{"ANA", "BIA", "FABIO", "DANI", "EVA"}));

  const DoubleCard& ana = run.cards[0];
  // ANA's PORTUGUES, with the recovery of 6 in bimester 4, gives 6,5 and AP, as in the table case.
  // EDUCACAO FISICA's stored zeros print dashes. ARTES has no rows, so its line is all dashes with
  // '-' for a name.
  EXPECT_EQ(subjectsOf(ana), (QStringList{"PORTUGUES:7,0 5,0 8,0 4,0", "MATEMATICA:9,0 9,0 9,0 9,0",
                                          "EDUCACAO FISICA:- - - -", "-:- - - -"}));
  EXPECT_EQ(ana.lines[0].annual, "6,5");
  EXPECT_EQ(ana.lines[0].result, "AP");
  EXPECT_EQ(ana.serieCaption, "5ª SÉRIE");
  EXPECT_EQ(ana.course, "ENS. FUND.");
  // BIA has no grades: every row is dashes.
  EXPECT_EQ(subjectsOf(run.cards[1]),
            (QStringList{"-:- - - -", "-:- - - -", "-:- - - -", "-:- - - -"}));
  // DANI: his class's two subjects, his own grades and exemption, none of FABIO's.
  const DoubleCard& dani = run.cards[3];
  // Only class B's two subjects: his own 9,5 and two 8,0, D for the exempt bimester, and none of
  // FABIO's 2s.
  EXPECT_EQ(subjectsOf(dani), (QStringList{"PORTUGUES:9,5 D 8,0 8,0", "MATEMATICA:3,0 3,0 3,0 3,0"}));
  EXPECT_EQ(dani.lines[0].annual, "8,5");  // 9,5 + 8 + 8 over 3: the exempt bimester has no grade
  // MATEMATICA at 3,0 all year: RE at box 4.
  EXPECT_EQ(dani.lines[1].result, "RE");
  EXPECT_EQ(dani.serieCaption, "6º ANO");  // the nine-year course's caption
  EXPECT_EQ(dani.ra, "12345");
  EXPECT_TRUE(run.leftOut.isEmpty());

  // The heading every card prints: school name, year, box and observation.
  DoubleCardHeading heading;
  heading.school.name = "ESCOLA MODELO";
  heading.year = "2025";
  heading.bimestre = "4";
  heading.observation = "REUNIAO DE PAIS DIA 10";
  const uxa::report::Document pages = doubleCardDocument(run, heading, QDate(2026, 12, 1)).render();
  // Five cards, two to a sheet: three sheets.
  ASSERT_EQ(pages.pageCount(), 3);
  EXPECT_EQ(namesOn(pages.pages[1]), (QStringList{"FABIO", "DANI"}));
  const uxa::report::Page& p2 = pages.pages[1];
  // The cell is bimester 2 of DANI's PORTUGUES row, where his exemption prints D.
  EXPECT_EQ(p2.itemsNamed("b2n1").at(4)->text, "D");  // DANI's first row, after FABIO's four
  // QRser, QRpbim and qrobs print once per card, so index 1 is DANI's card on this sheet.
  EXPECT_EQ(p2.itemsNamed("QRser").at(1)->text, "6º ANO");
  EXPECT_EQ(p2.itemsNamed("QRpbim").at(1)->text, "4 º Bimestre");
  EXPECT_EQ(p2.itemsNamed("qrobs").at(1)->text, "REUNIAO DE PAIS DIA 10");
  EXPECT_EQ(p2.text("qrbim"), "4º");
}

// 35 subjects outrun both cards. Each prints as many lines as it has slots; the rest go to
// leftOut, with DISCIPLINA 35 last.
TEST_F(DoubleMatrixTest, MoreSubjectsThanSlotsAreNamedAndNeverPrinted) {
  const auto gil = students(Choice::Turma, "1C", "A", {});
  DoubleCardRun doubles;
  MatrixCardRun matrix;
  ASSERT_TRUE(doubleCardsOf(scope(), gil, "4", &doubles));
  ASSERT_TRUE(matrixCardsOf(scope(), gil, &matrix));
  struct Case {
    const char* card;
    int printed;
    QStringList leftOut;
    int slotCount;
  };
  const Case cases[] = {
      {"double", static_cast<int>(doubles.cards.value(0).lines.size()), doubles.leftOut, kDoubleCardSlots},
      {"matrix", static_cast<int>(matrix.cards.value(0).lines.size()), matrix.leftOut, kMatrixCardSlots},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.printed, c.slotCount) << c.card;
    ASSERT_EQ(c.leftOut.size(), 35 - c.slotCount) << c.card;
    EXPECT_EQ(c.leftOut.last(), "DISCIPLINA 35") << c.card;
  }
  // The whole page still fits: the last observation rule on line 66.
  const auto doc = matrixCardPages(matrix, {"ESCOLA MODELO", "2025", "4", false, ""});
  EXPECT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.page(0).textAt(64, 5), QString(76, '-'));

  // Each form names them when it searches.
  auto* f = open<TREL_IND2>();
  search(f, "R2", "1C", "A", "4");
  EXPECT_EQ(messages.texts(), QStringList{leftOutMessage(matrix.leftOut)});
  messages.clear();
  auto* d = open<TREL_BOLE_PARCIAL>();
  search(d, "R2", "1C", "A", "4");
  EXPECT_EQ(messages.texts(), QStringList{leftOutMessage(doubles.leftOut)});
}

// Class B with no type excluded: the matrix run still leaves out EVA, whom the double run keeps.
TEST_F(DoubleMatrixTest, MatrixPageOfAClassStartsAtItsFirstSeat) {
  MatrixCardRun run;
  ASSERT_TRUE(matrixCardsOf(scope(), students(Choice::Turma, "5S", "B", {}), &run));
  ASSERT_EQ(run.cards.size(), 1);  // EVA is registered as transferred
  struct Case {
    const char* bimestre;
    bool council;
    std::vector<std::pair<int, QString>> lines;
  };
  const Case cases[] = {
      {"4", false,
       {{1, "            EDUCACAO INFANTIL - ENSINO FUNDAMENTAL - ENSINO MEDIO"},
        {2, "                            ESCOLA MODELO DE ENSINO"},
        {8, "    Matric:00004    Aluno:DANI                                     Ano Let.:2025"},
        {9, "    Serie:5S        Turma:B           No:07       Curso:Ensino Fundamental"},
        // The year's mean of the three bimesters with a grade.
        {14, "PORTUGUES      9,5   1               8,0        8,0              8,5  1"},
        {15, "MATEMATICA     3,0        3,0        3,0        3,0              3,0  -"},
        {17, "RESULTADO: RECUPERACAO"},  // MATEMATICA 3,0 before its recovery exam
        {19, "    OBSERVACOES"}}},
      {"5", false, {{17, "RESULTADO: REPROVADO"}}},
      // The form's box approves no year the rule retains.
      {"5", true, {{17, "RESULTADO: REPROVADO"}}},
      {"3", false, {{14, "PORTUGUES      9,5   1               8,0        8,0"}, {17, ""}}},
  };
  for (const Case& c : cases) {
    // The heading's last field is the observation; the page prints it at row 21 from column 9.
    const auto doc = matrixCardPages(run, {"Escola Modelo de Ensino", "2025", c.bimestre, c.council, "LINHA 1"});
    ASSERT_EQ(doc.pageCount(), 1);
    for (const auto& [line, text] : c.lines) EXPECT_EQ(doc.page(0).lineText(line), text) << c.bimestre << " " << line;
    EXPECT_EQ(doc.page(0).textAt(21, 9), "LINHA 1");
    // Seven vertical rules; the first, at column 24, spans only the two subject lines, 14 and 15.
    ASSERT_EQ(doc.page(0).verticalLines.size(), 7u);
    EXPECT_EQ(doc.page(0).verticalLines[0].column, 24);
    EXPECT_EQ(doc.page(0).verticalLines[0].fromLine, 14);
    EXPECT_EQ(doc.page(0).verticalLines[0].toLine, 15);
  }
}

// DANI fails MATEMATICA after the recovery exams; the council's approval
// recorded on his enrolment of the year prints, with the form's box left
// unticked, as the box would; one recorded in another year does not count.
TEST_F(DoubleMatrixTest, MatrixCardHonoursTheCouncilApprovalOnThePupilsEnrolment) {
  // HISCONSELHO 'S' records the council's approval on one year's enrolment.
  exec("UPDATE UXADHIS SET HISCONSELHO = 'S' WHERE HISNUMMAT = '00004' AND HISANOLET = '2025'");
  // ANA's approval is on her 2024 enrolment, so her 2025 card must not show it.
  exec("UPDATE UXADHIS SET HISCONSELHO = 'S' WHERE HISNUMMAT = '00001' AND HISANOLET = '2024'");
  MatrixCardRun run;
  ASSERT_TRUE(matrixCardsOf(scope(), students(Choice::Turma, "5S", "B", {}), &run));
  ASSERT_EQ(run.cards.size(), 1);
  // The rule still retains DANI; the council flag is read beside it and decides the result line.
  EXPECT_TRUE(run.cards[0].retained);
  EXPECT_TRUE(run.cards[0].council);
  const auto doc = matrixCardPages(run, {"ESCOLA MODELO", "2025", "5", false, ""});
  EXPECT_EQ(doc.page(0).lineText(17), "RESULTADO: APROVADO PELO CONSELHO");
  // The same run is filled again for class A, none of whose 2025 enrolments carries the flag.
  ASSERT_TRUE(matrixCardsOf(scope(), students(Choice::Turma, "5S", "A", {}), &run));
  for (const MatrixCard& card : run.cards) EXPECT_FALSE(card.council) << card.student.nome.toStdString();
}

// One pupil by RGM, with no série or class given.
TEST_F(DoubleMatrixTest, MatrixCardShowsAttendanceAndGradesWithoutLessonRows) {
  MatrixCardRun run;
  ASSERT_TRUE(matrixCardsOf(scope(), students(Choice::Rgm, "", "", {}, "00001"), &run));
  ASSERT_EQ(run.cards.size(), 1);
  QStringList subjects;
  for (const MatrixCardLine& l : run.cards[0].lines) subjects << l.subject;
  EXPECT_EQ(subjects, (QStringList{"PORTUGUES", "MATEMATICA", "EDUCACAO FISICA"}));  // ARTES is not graded
  const MatrixCardLine& pe = run.cards[0].lines[2];
  EXPECT_EQ(pe.grade[0], "90,0%");  // 4 absences of 40 lessons
  EXPECT_EQ(pe.grade[1], "100%");   // no lessons row: the grade row still counts
  EXPECT_EQ(run.cards[0].lines[1].grade[3], "9,0");
  // ANA passes every graded subject, so her card is not retained.
  EXPECT_FALSE(run.cards[0].retained);
}

// The cards and the final position of one série: at the year's end each
// card's result line is the year's one rule, pupil by pupil.
TEST_F(DoubleMatrixTest, MatrixCardResultIsTheFinalPositionsForTheSamePupils) {
  // BIA: PORTUGUES averages 4,75 (rounded to 5,0), MATEMATICA 4,0 with a
  // recovery exam of 6,0: below 7,0, her year is not decided; DANI's
  // MATEMATICA 3,0 with a recovery exam of 6,0 stays below 5,0; FABIO fails
  // both; ANA passes every subject at 7,0 or above; CAIO left.
  exec("DELETE FROM UXADMED WHERE MEDNUMCHA = '01' AND MEDTIPTUR = 'A' AND MEDDATLET = '2025' AND "
       "(MEDCODMAT = '003' OR (MEDCODMAT = '001' AND MEDDATBIM = '02'))");
  // After the DELETE, ANA's PORTUGUES bimester 2 is 9, so 7 + 9 + 8 + 6 = 30 over four is 7,5. The
  // loop below gives seats 01, 02 and 07 of class A an 8 in EDUCACAO FISICA for every bimester.
  grade("2025", "5S", "A", "01", "001", "02", 9, 0, 0);
  for (const char* period : {"01", "02", "03", "04"})
    for (const char* seat : {"01", "02", "07"}) grade("2025", "5S", "A", seat, "003", period, 8, 0, 0);
  // BIA's PORTUGUES: 5, 5, 5 and 4. Her MATEMATICA has 4s and an exam of 6 below.
  for (const auto& [period, value] : std::initializer_list<std::pair<const char*, double>>{
           {"01", 5}, {"02", 5}, {"03", 5}, {"04", 4}})
    grade("2025", "5S", "A", "02", "001", period, value, 0, 0);
  for (const char* period : {"01", "02", "03", "04"}) grade("2025", "5S", "A", "02", "002", period, 4, 0, 0);
  grade("2025", "5S", "A", "02", "002", "05", 6, 0, 0);
  // DANI's MATEMATICA exam of 6.
  grade("2025", "5S", "B", "07", "002", "05", 6, 0, 0);
  // Runs the final position for all classes of série 5S; the cards must agree with its result
  // rows.
  const uxa::academic::FinalPositionResult position = uxa::academic::runFinalPosition(scope(), {"5S", "", ""});
  ASSERT_TRUE(position.ok) << position.message.toStdString() << position.error.toStdString();
  // UXADATA rows of bimester '00' hold the final position. Keyed by class and seat, a pupil counts
  // as retained if any of his rows has ATATIPRES 'R'.
  QHash<QString, bool> retained;  // by class position
  for (const QString& row :
       rowsOf("SELECT ATATIPTUR, ATANUMCHA, ATATIPRES FROM UXADATA WHERE ATANUMUNI = '01' AND ATADATLET = '2025' "
              "AND ATANUMSER = '5S' AND ATADATBIM = '00'")) {
    // Each row comes back with its columns joined by '|'.
    const QStringList cells = row.split('|');
    retained[cells[0] + cells[1]] = retained.value(cells[0] + cells[1]) || cells[2] == "R";
  }

  MatrixCardRun run;
  ASSERT_TRUE(matrixCardsOf(scope(), students(Choice::Serie, "5S", "", {}), &run));
  const auto doc = matrixCardPages(run, {"ESCOLA MODELO", "2025", "5", false, ""});
  // One page per card.
  ASSERT_EQ(doc.pageCount(), run.cards.size());
  QStringList results;
  for (int i = 0; i < run.cards.size(); ++i) {
    const MatrixCard& card = run.cards[i];
    // Cards and final position must agree pupil by pupil; the class in the key keeps seat 07 of A
    // and seat 07 of B apart.
    EXPECT_EQ(card.retained, retained.value(card.student.turma + card.student.chamada)) << card.student.nome.toStdString();
    QString result;
    // Scans rows 14 to 66 and keeps the last line starting with RESULTADO:, or an empty string
    // when there is none.
    for (int line = 14; line <= 66; ++line)
      if (doc.page(i).lineText(line).startsWith("RESULTADO:")) result = doc.page(i).lineText(line);
    results << card.student.nome + " " + result;
  }
  // CAIO left during the year and BIA's year is open: no result line.
  EXPECT_EQ(results, (QStringList{"ANA RESULTADO: APROVADO", "BIA ", "CAIO ", "FABIO RESULTADO: REPROVADO",
                                  "DANI RESULTADO: REPROVADO"}));
}

// The double card opens from entry N67Boletimduplo1 and the matrix card from doc04, each with its
// right and title.
TEST_F(DoubleMatrixTest, EntriesOpenTheirFormsWithTheirRights) {
  registerDoubleAndMatrixCardForms();
  expectEntryOpensWithItsRight("N67Boletimduplo1", "REL_BOLE_PARCIAL", "Boletim duplo");
  expectEntryOpensWithItsRight("doc04", "REL_IND2", "Boletim para Matricial");
}

// The double form starts with the class choice; its série box leaves out infant school (N1), and
// it has the CBAC box.
TEST_F(DoubleMatrixTest, DoubleCardFormSearchesAndPreviews) {
  auto* f = open<TREL_BOLE_PARCIAL>();
  EXPECT_TRUE(child<QRadioButton>(f, "R2")->isChecked());
  EXPECT_EQ(child<QComboBox>(f, "serbox")->findText("N1"), -1);  // no infant school
  EXPECT_TRUE(child<QCheckBox>(f, "CBAC"));
  saveScreenshot(f, "REL_BOLE_PARCIAL");
  search(f, "R2", "5S", "B", "4");
  // Class B gives DANI and EVA: the double run keeps EVA.
  ASSERT_EQ(f->cards().cards.size(), 2);
  EXPECT_TRUE(messages.texts().isEmpty());
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(namesOn(runner.previews[0].pages[0]), (QStringList{"DANI", "EVA"}));
  // After the preview, PRINTA stays hidden until the next search.
  EXPECT_TRUE(child<QPushButton>(f, "PRINTA")->isHidden());

  // One pupil by number: his own class, whatever the boxes say.
  search(f, "R3", "", "", "4", "4");
  ASSERT_EQ(f->cards().cards.size(), 1);
  EXPECT_EQ(subjectsOf(f->cards().cards[0]).first(), "PORTUGUES:9,5 D 8,0 8,0");
}

// PRINTA sends the text page straight to the printed list with no dialog. VERPRI opens a preview
// titled Visualização and prints nothing.
TEST_F(DoubleMatrixTest, MatrixFormPrintsWithPrintaPreviewsWithVerpriInTheYearOfItsBox) {
  auto* f = open<TREL_IND2>();
  // The form opens on série 1S, with its year box on the context's year.
  EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText(), "1S");
  EXPECT_EQ(child<QComboBox>(f, "anobox")->currentText(), "2025");
  EXPECT_TRUE(child<QPushButton>(f, "SpeedButton2"));
  saveScreenshot(f, "REL_IND2");

  search(f, "R2", "5S", "B", "4");
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].page(0).lineText(8).trimmed(), "Matric:00004    Aluno:DANI                                     Ano Let.:2025");
  EXPECT_TRUE(runner.shown.isEmpty());

  // Another year: its pupils, its grades and its heading.
  child<QComboBox>(f, "anobox")->setCurrentText("2024");
  search(f, "R2", "4S", "A", "1");
  ASSERT_EQ(f->cards().cards.size(), 1);
  QStringList titles;
  // The driver records each preview's title and leaves the dialog alone.
  runner.driver = [&titles](QDialog* preview) { titles << preview->windowTitle(); };
  child<QPushButton>(f, "VERPRI")->click();
  EXPECT_EQ(runner.shown, QStringList{"PreviewBoletimMatricial"});
  EXPECT_EQ(titles, QStringList{"Visualização"});
  EXPECT_EQ(printed.size(), 1u);
  // Rebuilt from the form's cards with the form's year, so the 2024 heading and grade line can be
  // read.
  const auto doc = matrixCardPages(f->cards(), {"ESCOLA MODELO", f->year(), "1", false, ""});
  EXPECT_TRUE(doc.page(0).lineText(8).endsWith("Ano Let.:2024"));
  EXPECT_EQ(doc.page(0).lineText(14), "PORTUGUES      4,5");

  // Thirteen observation lines: the search says so and keeps its result.
  QStringList lines;
  // Thirteen lines, one more than the twelve the form accepts.
  for (int i = 1; i <= 13; ++i) lines << QStringLiteral("OBS %1").arg(i);
  child<QPlainTextEdit>(f, "MOBS")->setPlainText(lines.join('\n'));
  messages.clear();
  search(f, "R2", "4S", "A", "1");
  // The search gives the message yet keeps its cards; the print then carries only the first twelve
  // lines.
  EXPECT_EQ(messages.texts(), QStringList{"Observação não pode ter mais de doze linhas"});
  EXPECT_EQ(f->cards().cards.size(), 1);
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(printed.size(), 2u);
  const QString page = printed[1].pageText(0);
  EXPECT_TRUE(page.contains("OBS 12"));
  EXPECT_FALSE(page.contains("OBS 13"));
}

// --- PDF read back ------------------------------------------------------------------

QString pdfText(const QString& path) {
  // Runs pdftotext with -layout on the whole file, writing to standard output, and waits up to 30
  // seconds.
  QProcess p;
  p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Skipped where pdftotext is missing. Writes class B's double cards through the report writer and
// its matrix cards through the text-print writer, each to its own PDF, and looks for the texts
// each should carry.
TEST_F(DoubleMatrixTest, BothCardsReadBackFromTheirPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  QTemporaryDir dir;
  // The same exclusion as the form run, so EVA, whose T is on her pupil record, stays in.
  const auto pupils = students(Choice::Turma, "5S", "B", {"T", "A"});
  DoubleCardRun doubles;
  ASSERT_TRUE(doubleCardsOf(scope(), pupils, "4", &doubles));
  DoubleCardHeading heading;
  heading.school.name = "ESCOLA MODELO";
  heading.year = "2025";
  heading.bimestre = "4";
  const QString doublePdf = dir.filePath("duplo.pdf");
  QString error;
  ASSERT_TRUE(uxa::report::writePdf(doubleCardDocument(doubles, heading, QDate(2026, 12, 1)).render(), doublePdf,
                                    &error))
      << error.toStdString();
  const QString d = pdfText(doublePdf);
  for (const char* expected : {"BOLETIM DE NOTAS E FALTAS", "DANI", "PORTUGUES", "9,5", "Assinatura do responsável",
                               "4 º Bimestre", "6º ANO"})
    EXPECT_TRUE(d.contains(QString::fromUtf8(expected))) << expected << "\n" << d.toStdString();

  MatrixCardRun matrix;
  ASSERT_TRUE(matrixCardsOf(scope(), pupils, &matrix));
  const QString matrixPdf = dir.filePath("matricial.pdf");
  // At box 4, DANI's MATEMATICA puts RECUPERACAO on the text page's result line.
  ASSERT_TRUE(uxa::textprint::writePdf(matrixCardPages(matrix, {"ESCOLA MODELO", "2025", "4", false, ""}), matrixPdf,
                                       &error))
      << error.toStdString();
  const QString m = pdfText(matrixPdf);
  for (const char* expected : {"Aluno:DANI", "RESULTADO: RECUPERACAO", "PORTUGUES", "Curso:Ensino Fundamental"})
    EXPECT_TRUE(m.contains(QString::fromUtf8(expected))) << expected << "\n" << m.toStdString();
}

}  // namespace

// A search that finds nobody gives no page on either output button of either
// card, banded or text: the message says why.
TEST_F(DoubleMatrixTest, BothFormsSayWhenTheirSearchFoundNobody) {
  // Each form is opened through a lambda that captures the fixture, so both go through one loop.
  const struct {
    const char* name;
    std::function<uxa::core::SelectionFrame*()> open;
  } cases[] = {{"double card", [this] { return open<TREL_BOLE_PARCIAL>(); }},
               {"matrix card", [this] { return open<TREL_IND2>(); }}};
  for (const auto& c : cases) {
    uxa::core::SelectionFrame* f = c.open();
    // A form has only some of these three button names; a name it lacks is skipped.
    for (const char* button : {"PRINTA", "VERPRI", "verpri"}) {
      auto* b = f->findChild<QPushButton*>(QLatin1String(button));
      if (!b) continue;
      // Searches by an RGM no pupil has, then clears messages so only the button's own message is
      // compared.
      search(f, "R3", "", "", "4", "99999");
      messages.clear();
      b->click();
      EXPECT_EQ(messages.texts(), QStringList{"Nenhum registro encontrado."}) << c.name << " " << button;
    }
  }
  // No button produced a preview or a printed page.
  EXPECT_TRUE(runner.previews.empty());
  EXPECT_TRUE(printed.empty());
}
