// The horizontal and the vertical report card: what each cell prints for a
// grade row, each pupil's own class in a whole-série run, the slots of the
// layouts, the forms on their menu entries, and the pages as PDF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/print/layouts.h"
#include "core/shell/context.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "reportcards/basiccardforms.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::reportcards;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::core::print::leftOutMessage;
using uxa::roster::RosterPupil;
using uxa::core::print::Selection;
using uxa::test::child;

namespace {

// A stored grade row: grade and recovery as the columns hold them (nothing
// for NULL), absences.
GradeEntry row(std::optional<double> grade, std::optional<double> recovery, int absences, bool exempt = false) {
  // Builds an entry flagged as stored, unlike the default GradeEntry{} that the cell test uses for
  // a missing row. A value given as std::nullopt leaves both the GradeValue and the raw Decimal
  // copy unset, which is how an empty column is modelled.
  GradeEntry e;
  e.stored = true;
  e.grade = grade ? GradeValue::fromColumn(*grade) : GradeValue();
  e.recovery = recovery ? GradeValue::fromColumn(*recovery) : GradeValue();
  // The raw Decimal is filled only when the column has a value. So an entry made with std::nullopt
  // differs from one made with 0.0, even though both print as no grade.
  if (grade) e.storedGrade = Decimal::fromDouble(*grade);
  if (recovery) e.storedRecovery = Decimal::fromDouble(*recovery);
  e.absences = absences;
  e.exempt = exempt;
  return e;
}

// Each case maps one entry to the strings the two cards print. The horizontal cells are grade,
// recovery, value after recovery and absences. The vertical cells are grade, absences and value
// after recovery.
TEST(BasicCardCells, EachGradeRowPrintsItsOwnCells) {
  struct Case {
    const char* name;
    GradeEntry entry;
    QStringList horizontal;  // M, REC., MFB, absences
    QStringList vertical;    // N, F, after recovery
  };
  // Worked rules from these rows. A recovery above the grade replaces it horizontally: 4,0 with
  // 6,5 gives 6,5. A lower recovery keeps the grade: 7,0 with 5,0 gives 7,0. A stored 0.1 prints
  // 0,0 horizontally but 0,1 vertically. Stored 0 and -1 count as no grade. Absences still print
  // horizontally in those rows, but vertically only when a grade exists.
  const Case cases[] = {
      {"no row", GradeEntry{}, {"-", "-", "-", "-"}, {"-", "-", "-"}},
      {"a grade", row(7.5, 0.0, 2), {"7,5", "-", "7,5", "2"}, {"7,5", "2", "-"}},
      {"recovery above the grade", row(4.0, 6.5, 1), {"4,0", "6,5", "6,5", "1"}, {"4,0", "1", "6,5"}},
      {"recovery below the grade", row(7.0, 5.0, 0), {"7,0", "5,0", "7,0", "-"}, {"7,0", "0", "7,0"}},
      {"the real zero", row(0.1, 0.0, 0), {"0,0", "-", "0,0", "-"}, {"0,1", "0", "-"}},
      {"a stored 0 is no grade", row(0.0, 0.0, 3), {"-", "-", "-", "3"}, {"-", "-", "-"}},
      {"a stored -1 is no grade", row(-1.0, 0.0, 5), {"-", "-", "-", "5"}, {"-", "-", "-"}},
      {"-1 with a recovery", row(-1.0, 6.0, 0), {"-", "6,0", "6,0", "-"}, {"-", "-", "-"}},
      {"empty columns", row(std::nullopt, std::nullopt, 0), {"-", "-", "-", "-"}, {"-", "-", "-"}},
      {"an exempt seat prints its grade", row(8.0, 0.0, 0, true), {"8,0", "-", "8,0", "-"}, {"8,0", "0", "-"}},
      {"a grade of 10", row(10.0, 0.0, 12), {"10,0", "-", "10,0", "12"}, {"10,0", "12", "-"}},
  };
  // The braced lists sit in extra parentheses so that their commas do not split the EXPECT_EQ
  // macro arguments.
  for (const Case& c : cases) {
    const HorizontalCells h = horizontalCells(c.entry);
    EXPECT_EQ((QStringList{h.grade, h.recovery, h.after, h.absences}), c.horizontal) << c.name;
    const VerticalCells v = verticalCells(c.entry);
    EXPECT_EQ((QStringList{v.grade, v.absences, v.after}), c.vertical) << c.name;
  }
}

// Codes 1S to 4S map to Fundamental I, 5S to 8S to Fundamental II, and 1C to 3C to Médio. Any
// other code, including 9S, 1M, 4C, N1 and an empty string, gives an empty title.
TEST(BasicCardCells, TheVerticalTitleFollowsTheSerie) {
  const struct {
    const char* serie;
    const char* title;
  } cases[] = {{"1S", "BOLETIM ESCOLAR ENSINO FUNDAMENTAL I"},  {"4S", "BOLETIM ESCOLAR ENSINO FUNDAMENTAL I"},
               {"5S", "BOLETIM ESCOLAR ENSINO FUNDAMENTAL II"}, {"8S", "BOLETIM ESCOLAR ENSINO FUNDAMENTAL II"},
               {"1C", "BOLETIM ESCOLAR ENSINO MÉDIO"},          {"3C", "BOLETIM ESCOLAR ENSINO MÉDIO"},
               {"9S", ""},  {"1M", ""},  {"4C", ""},  {"N1", ""},  {"", ""}};
  // The expected titles are decoded with fromUtf8 because "MÉDIO" holds a non-ASCII letter.
  for (const auto& c : cases) EXPECT_EQ(verticalCardTitle(c.serie), QString::fromUtf8(c.title)) << c.serie;
}

// Unit 01, 2009. 5S A grid: PORTUGUÊS 001 (display 2), MATEMÁTICA 002
// (display 1), HISTÓRIA 003 (no display order); 5S B grid: HISTÓRIA 003,
// PORTUGUÊS 001. ANA 5S A 01; BRUNO 5S A 02 transferred; ELIS 5S A 03 of
// type "A" (left out by both cards); CAIO 5S B 01 (same roll as ANA); DORA
// 5S B 02 with no grades; FÁBIO 1C A 01 in a grid of 16 subjects; GUTO N1 A
// 01 without a grid. Unit 02 has its own 5S A 01 with other grades.
class BasicCardsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Each row gives the unit, the série code, its description and two further class columns. Unit
    // 02 repeats 5S under another description, so a card can show which unit it read.
    for (const QVariantList& v : QList<QVariantList>{{"01", "5S", "5ª SÉRIE", "1", 2},
                                                     {"01", "1C", "1º COLEGIAL", "2", 3},
                                                     {"01", "N1", "NÍVEL I", "0", 1},
                                                     {"02", "5S", "QUINTA", "1", 1}})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES (?, ?, ?, ?, ?)", v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "001", "PORTUGUÊS"},
                                                     {"01", "002", "MATEMÁTICA"},
                                                     {"01", "003", "HISTÓRIA"},
                                                     {"02", "001", "OUTRA UNIDADE"}})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)", v);
    // Adds sixteen subjects with codes 010 to 025, named DISCIPLINA 10 to 25, to fill the 1C grid
    // beyond both layouts.
    for (int k = 10; k <= 25; ++k)
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)",
           {QStringLiteral("0%1").arg(k), QStringLiteral("DISCIPLINA %1").arg(k)});
    // A null QVariant binds SQL NULL, giving HISTÓRIA in the 5S A grid no display order.
    const QVariant null;
    const QString grd =
        "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDNUMAUL) "
        "VALUES (?, '2009', ?, ?, 'M', ?, ?)";
    // Each row holds the unit, série, turma, subject code and display order. The 5S B grid lists
    // HISTÓRIA before PORTUGUÊS so that insertion order and display order can be told apart.
    for (const QVariantList& v : QList<QVariantList>{{"01", "5S", "A", "001", 2},
                                                     {"01", "5S", "A", "002", 1},
                                                     {"01", "5S", "A", "003", null},
                                                     {"01", "5S", "B", "003", 1},
                                                     {"01", "5S", "B", "001", 2},
                                                     {"02", "5S", "A", "001", 1}})
      exec(grd, v);
    // The 1C A grid shows subject 010 first and 025 sixteenth, because the display order is k - 9.
    for (int k = 10; k <= 25; ++k) exec(grd, {"01", "1C", "A", QStringLiteral("0%1").arg(k), k - 9});
    // Every pupil is inserted with type 'N'. The types that matter are in the history rows below.
    for (const QVariantList& v : QList<QVariantList>{{"01", "00001", "ANA"},
                                                     {"01", "00002", "BRUNO"},
                                                     {"01", "00003", "CAIO"},
                                                     {"01", "00004", "DORA"},
                                                     {"01", "00005", "ELIS"},
                                                     {"01", "00006", "FÁBIO"},
                                                     {"01", "00007", "GUTO"},
                                                     {"02", "00001", "OUTRA"}})
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, 'N')", v);
    // Each row holds the unit, pupil number, série, turma, roll number and type. BRUNO is 'T' and
    // ELIS is 'A'.
    for (const QVariantList& v : QList<QVariantList>{{"01", "00001", "5S", "A", "01", "N"},
                                                     {"01", "00002", "5S", "A", "02", "T"},
                                                     {"01", "00005", "5S", "A", "03", "A"},
                                                     {"01", "00003", "5S", "B", "01", "N"},
                                                     {"01", "00004", "5S", "B", "02", "N"},
                                                     {"01", "00006", "1C", "A", "01", "N"},
                                                     {"01", "00007", "N1", "A", "01", "N"},
                                                     {"02", "00001", "5S", "A", "01", "N"}})
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
           "VALUES (?, ?, '2009', ?, ?, ?, ?)",
           v);
    // Grade rows are keyed by class and roll number, not by pupil number. That is why CAIO's rows
    // use 5S B 01, the same roll as ANA in 5S A.
    const QString med =
        "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
        "MEDVALNOT, MEDNOTREC, MEDFALME1) VALUES (?, '2009', ?, ?, ?, ?, ?, ?, ?, ?)";
    // The traps in this data are ANA's bimester "05" row, which lies outside the four bimester
    // cells, and CAIO's MATEMÁTICA row, which is absent from the 5S B grid. The 1C row is for
    // DISCIPLINA 25, which both cards leave out, and the unit 02 row has the same class and roll
    // as ANA.
    for (const QVariantList& v : QList<QVariantList>{
             {"01", "5S", "A", "01", "001", "01", 7.5, 0.0, 2},
             {"01", "5S", "A", "01", "001", "02", 4.0, 6.5, 1},
             {"01", "5S", "A", "01", "001", "03", 0.1, 0.0, 0},
             {"01", "5S", "A", "01", "001", "04", 0.0, 0.0, 3},
             {"01", "5S", "A", "01", "001", "05", 8.0, 0.0, 0},
             {"01", "5S", "A", "01", "002", "01", -1.0, 0.0, 5},
             {"01", "5S", "A", "01", "003", "01", 6.0, 0.0, 0},
             {"01", "5S", "A", "02", "001", "01", 9.0, 0.0, 0},
             {"01", "5S", "B", "01", "001", "01", 3.0, 5.0, 4},
             {"01", "5S", "B", "01", "003", "02", 8.5, 0.0, 1},
             {"01", "5S", "B", "01", "002", "01", 9.9, 0.0, 0},
             {"01", "1C", "A", "01", "025", "01", 9.0, 0.0, 0},
             {"02", "5S", "A", "01", "001", "01", 2.0, 0.0, 9}})
      exec(med, v);
    // Marks ANA's HISTÓRIA in bimester 01 as exempt. The horizontal test below shows that this
    // card still prints the 6,0 grade.
    exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
         "VALUES ('01', '2009', '5S', 'A', '01', '003', '01')");
    // The scope is taken once after seeding and passed to every read in these tests.
    scope = uxa::core::currentScope();
  }

  // Runs the roster query with type "A" excluded, so ELIS never reaches a card. Any query failure
  // fails the test and shows the returned error text.
  QList<RosterPupil> select(Choice choice, const QString& serie, const QString& turma, const QString& rgm = {}) {
    Selection s;
    s.choice = choice;
    s.serie = serie;
    s.turma = turma;
    s.rgm = rgm;
    QList<RosterPupil> out;
    QString error;
    uxa::roster::RosterQuery query;
    query.selection = s;
    query.excludedTypes = {"A"};
    EXPECT_TRUE(uxa::roster::readRoster(scope, query, &out, &error)) << error.toStdString();
    return out;
  }
  // Builds a Selection carrying only the choice. The horizontal reader takes this separately from
  // the pupil list.
  static Selection choice(Choice c) {
    Selection s;
    s.choice = c;
    return s;
  }
  // Returns the card names in the order the reader produced them, so the assertions also check
  // order.
  template <class Card>
  static QStringList names(const QList<Card>& cards) {
    QStringList out;
    for (const Card& c : cards) out << c.nome;
    return out;
  }
  // Reads one field from each of the four bimester cells of one subject through a pointer to
  // member. For example, &HorizontalCells::grade on ANA's PORTUGUÊS gives 7,5 4,0 0,0 -.
  template <class Cells>
  static QStringList bimesters(const std::array<Cells, 4>& row, QString Cells::*field) {
    QStringList out;
    for (const Cells& c : row) out << c.*field;
    return out;
  }

  uxa::core::Scope scope;
};

TEST_F(BasicCardsTest, EveryPupilOfASerieRunPrintsHisOwnClass) {
  HorizontalRun h;
  QString error;
  // A série run asks for 5S with an empty turma, so both classes A and B are read.
  ASSERT_TRUE(readHorizontalCards(scope, choice(Choice::Serie), select(Choice::Serie, "5S", ""), &h, &error))
      << error.toStdString();
  // The transferred pupil has no card in a série run.
  ASSERT_EQ(names(h.cards), (QStringList{"ANA", "CAIO", "DORA"}));
  const HorizontalCard& ana = h.cards[0];
  EXPECT_EQ(ana.subjects, (QStringList{"PORTUGUÊS", "MATEMÁTICA", "HISTÓRIA"}));
  EXPECT_EQ(ana.serieName, "5ª SÉRIE");
  EXPECT_EQ(ana.turma, "A");
  // Bimester 3's stored 0.1 prints as 0,0, and bimester 4's stored 0.0 prints "-". Bimester 4
  // still shows its 3 absences on the line after next.
  EXPECT_EQ(bimesters(ana.cells[0], &HorizontalCells::grade), (QStringList{"7,5", "4,0", "0,0", "-"}));
  EXPECT_EQ(bimesters(ana.cells[0], &HorizontalCells::after), (QStringList{"7,5", "6,5", "0,0", "-"}));
  EXPECT_EQ(bimesters(ana.cells[0], &HorizontalCells::absences), (QStringList{"2", "1", "-", "3"}));
  // ANA's MATEMÁTICA has only a stored -1, so no bimester prints a grade.
  EXPECT_EQ(bimesters(ana.cells[1], &HorizontalCells::grade), (QStringList{"-", "-", "-", "-"}));
  EXPECT_EQ(ana.cells[2][0].grade, "6,0");  // exemptions are not looked up on this card

  // CAIO sits at ANA's roll number in class B: B's grid and B's grades.
  const HorizontalCard& caio = h.cards[1];
  // The horizontal card lists subjects by code, 001 before 003, although the B grid was inserted
  // and ordered the other way. The MATEMÁTICA row stored for roll 01 of class B is absent because
  // that grid lacks it.
  EXPECT_EQ(caio.subjects, (QStringList{"PORTUGUÊS", "HISTÓRIA"}));
  EXPECT_EQ(bimesters(caio.cells[0], &HorizontalCells::grade), (QStringList{"3,0", "-", "-", "-"}));
  EXPECT_EQ(bimesters(caio.cells[0], &HorizontalCells::recovery), (QStringList{"5,0", "-", "-", "-"}));
  EXPECT_EQ(bimesters(caio.cells[1], &HorizontalCells::grade), (QStringList{"-", "8,5", "-", "-"}));
  // DORA has no grade row: her subjects with "-" everywhere, nothing of CAIO's.
  const HorizontalCard& dora = h.cards[2];
  // DORA's card must show class B's subject list, with no cells carried over from CAIO's card just
  // before it.
  EXPECT_EQ(dora.subjects, caio.subjects);
  for (const auto& subject : dora.cells)
    for (const HorizontalCells& c : subject)
      EXPECT_EQ((QStringList{c.grade, c.recovery, c.after, c.absences}), (QStringList{"-", "-", "-", "-"}));

  // One pupil by number prints whatever his enrolment.
  ASSERT_TRUE(readHorizontalCards(scope, choice(Choice::Rgm), select(Choice::Rgm, "", "", "00002"), &h, &error));
  ASSERT_EQ(names(h.cards), QStringList{"BRUNO"});
  EXPECT_EQ(h.cards[0].cells[0][0].grade, "9,0");

  VerticalRun v;
  // The vertical reader takes only the pupil list, with no Selection.
  ASSERT_TRUE(readVerticalCards(scope, select(Choice::Serie, "5S", ""), &v, &error)) << error.toStdString();
  // The vertical card prints transferred pupils too, in the grid's display order.
  ASSERT_EQ(names(v.cards), (QStringList{"ANA", "BRUNO", "CAIO", "DORA"}));
  // Display order 1, then 2, then the NULL one gives MATEMÁTICA, PORTUGUÊS, HISTÓRIA, so PORTUGUÊS
  // sits at index 1 here.
  EXPECT_EQ(v.cards[0].subjects, (QStringList{"MATEMÁTICA", "PORTUGUÊS", "HISTÓRIA"}));
  EXPECT_EQ(bimesters(v.cards[0].cells[1], &VerticalCells::grade), (QStringList{"7,5", "4,0", "0,1", "-"}));
  // Bimester 3 prints 0 absences because 0.1 is a grade. Bimester 4 prints "-" because its stored
  // 0.0 is not a grade, even though 3 absences are stored.
  EXPECT_EQ(bimesters(v.cards[0].cells[1], &VerticalCells::absences), (QStringList{"2", "1", "0", "-"}));
  EXPECT_EQ(bimesters(v.cards[0].cells[1], &VerticalCells::after), (QStringList{"-", "6,5", "-", "-"}));
  EXPECT_EQ(v.cards[0].title, "BOLETIM ESCOLAR ENSINO FUNDAMENTAL II");
  EXPECT_EQ(v.cards[2].subjects, (QStringList{"HISTÓRIA", "PORTUGUÊS"}));
  EXPECT_EQ(bimesters(v.cards[2].cells[1], &VerticalCells::grade), (QStringList{"3,0", "-", "-", "-"}));
  EXPECT_EQ(bimesters(v.cards[2].cells[1], &VerticalCells::after), (QStringList{"5,0", "-", "-", "-"}));
  // Three subjects per grid fit in both layouts, so nothing is left out.
  EXPECT_TRUE(h.leftOut.isEmpty() && v.leftOut.isEmpty());
}

TEST_F(BasicCardsTest, SubjectsBeyondTheSlotsAreNamedNotPrinted) {
  const QList<RosterPupil> fabio = select(Choice::Turma, "1C", "A");
  HorizontalRun h;
  VerticalRun v;
  ASSERT_TRUE(readHorizontalCards(scope, choice(Choice::Turma), fabio, &h));
  ASSERT_TRUE(readVerticalCards(scope, fabio, &v));
  ASSERT_EQ(h.cards.size(), 1);
  ASSERT_EQ(v.cards.size(), 1);
  // Sixteen subjects minus the two left out here gives kHorizontalSlots as 14. Sixteen minus one
  // gives kVerticalSlots as 15.
  EXPECT_EQ(h.cards[0].subjects.size(), kHorizontalSlots);
  EXPECT_EQ(h.leftOut, (QStringList{"DISCIPLINA 24", "DISCIPLINA 25"}));
  EXPECT_EQ(v.cards[0].subjects.size(), kVerticalSlots);
  EXPECT_EQ(v.cards[0].subjects.last(), "DISCIPLINA 24");
  EXPECT_EQ(v.leftOut, QStringList{"DISCIPLINA 25"});

  // Both documents still render every slot.
  const uxa::report::Document hp =
      horizontalCardDocument(h.cards, {"ESCOLA", {}, {}}, "4", QDate(2009, 12, 1)).render();
  ASSERT_EQ(hp.pageCount(), 1);
  // Slot 14 holds the fourteenth subject in display order, DISCIPLINA 23 (10 + 13). Both the MAT
  // and RMAT labels of that slot carry its name.
  EXPECT_EQ(hp.pages[0].text("MAT14"), "DISCIPLINA 23");
  EXPECT_EQ(hp.pages[0].text("RMAT14"), "DISCIPLINA 23");
  const uxa::report::Document vp = verticalCardDocument(v.cards, {"ESCOLA", {}, {}}, QDate(2009, 12, 1)).render();
  ASSERT_EQ(vp.pageCount(), 1);
  EXPECT_EQ(vp.pages[0].text("qrmat15"), "DISCIPLINA 24");
}

TEST_F(BasicCardsTest, APageNeverShowsThePreviousPupilsTexts) {
  // ANA (5S, grades), GUTO (N1: no title, no grid), DORA (no grades).
  QList<RosterPupil> pupils = select(Choice::Rgm, "", "", "00001");
  pupils += select(Choice::Rgm, "", "", "00007");
  pupils += select(Choice::Rgm, "", "", "00004");
  VerticalRun v;
  HorizontalRun h;
  ASSERT_TRUE(readVerticalCards(scope, pupils, &v));
  ASSERT_TRUE(readHorizontalCards(scope, choice(Choice::Rgm), pupils, &h));
  const uxa::report::Document vp = verticalCardDocument(v.cards, {"ESCOLA", {}, {}}, QDate(2009, 12, 1)).render();
  const uxa::report::Document hp =
      horizontalCardDocument(h.cards, {"ESCOLA", {}, {}}, "2", QDate(2009, 12, 1)).render();
  ASSERT_EQ(vp.pageCount(), 3);
  ASSERT_EQ(hp.pageCount(), 3);
  EXPECT_EQ(vp.pages[0].text("qrlcur"), "BOLETIM ESCOLAR ENSINO FUNDAMENTAL II");
  EXPECT_EQ(vp.pages[0].text("n2b1"), "7,5");
  EXPECT_EQ(hp.pages[0].text("B1N1"), "7,5");
  EXPECT_EQ(hp.pages[0].text("QRBIM"), "2º");
  EXPECT_EQ(hp.pages[0].text("CLADESSER"), "5ª SÉRIE A");
  // N1 maps to an empty title, so GUTO's page clears the title ANA's page showed.
  EXPECT_EQ(vp.pages[1].text("qrlcur"), "");
  EXPECT_EQ(vp.pages[1].text("alunomalu"), "GUTO");
  EXPECT_EQ(vp.pages[1].text("cladesser"), "NÍVEL I A");
  // Pages 2 and 3 must show "-" in ANA's cells. Any stale label text would show her 7,5 or 6,5
  // instead.
  for (int page = 1; page <= 2; ++page) {
    EXPECT_EQ(vp.pages[page].text("n2b1"), "-") << page;
    EXPECT_EQ(vp.pages[page].text("n2f1"), "-") << page;
    EXPECT_EQ(vp.pages[page].text("n2mb2"), "-") << page;
    EXPECT_EQ(hp.pages[page].text("B1N1"), "-") << page;
    EXPECT_EQ(hp.pages[page].text("B2M1"), "-") << page;
    EXPECT_EQ(hp.pages[page].text("B1F1"), "-") << page;
  }
  // GUTO's class has no grid, so his first subject label is empty. DORA's vertical page starts
  // with HISTÓRIA, display order 1 of the 5S B grid.
  EXPECT_EQ(vp.pages[1].text("mat1"), "");
  EXPECT_EQ(hp.pages[1].text("MAT1"), "");
  EXPECT_EQ(vp.pages[2].text("mat1"), "HISTÓRIA");
}

TEST_F(BasicCardsTest, TheMenuEntriesOpenTheFormsWithTheirRights) {
  // The forms must be registered before their menu entries can be opened.
  registerBasicCardForms();
  expectEntryOpensWithItsRight("doc06", "REL_BOLE2", "BOLETIM ESCOLAR - ENSINO MÉDIO");
  expectEntryOpensWithItsRight("doc05", "REL_BOLE_RUV", "BOLETIM ESCOLAR");
}

TEST_F(BasicCardsTest, TheHorizontalFormAsksForAChoiceThenPreviewsItsSearch) {
  auto* f = open<TREL_BOLE2>();
  auto* printa = child<QPushButton>(f, "PRINTA");
  EXPECT_EQ(child<QComboBox>(f, "serbox")->count(), 2);  // 5S and 1C: no infant school
  // The horizontal form opens with no choice made, and it has no remarks box.
  for (const char* r : {"R1", "R2", "R3"}) EXPECT_FALSE(child<QRadioButton>(f, r)->isChecked()) << r;
  EXPECT_EQ(f->findChild<QWidget*>("MOBS"), nullptr);

  // Checking without a choice shows only the prompt and keeps the print button hidden.
  child<QPushButton>(f, "CHECA")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Escolha SÉRIE, TURMA ou RGM."});
  EXPECT_TRUE(printa->isHidden());

  messages.clear();
  // R2 is the class choice and uses both the série and turma combos. R3 uses the number box Edit1.
  child<QRadioButton>(f, "R2")->click();
  child<QComboBox>(f, "serbox")->setCurrentText("5S");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  // Bimester "3" is printed as "3º" in QRBIM and as the bare digit in qrbim2.
  child<QComboBox>(f, "BIMBOX")->setCurrentText("3");
  child<QPushButton>(f, "CHECA")->click();
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
  ASSERT_FALSE(printa->isHidden());
  printa->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Document& pages = runner.previews[0];
  ASSERT_EQ(pages.pageCount(), 1);  // BRUNO is transferred, ELIS of type "A"
  EXPECT_EQ(pages.pages[0].text("ALUNOMALU"), "ANA");
  EXPECT_EQ(pages.pages[0].text("QRBIM"), "3º");
  EXPECT_EQ(pages.pages[0].text("qrbim2"), "3");
  EXPECT_EQ(pages.pages[0].text("QRtit").trimmed(), "ESCOLA MODELO");
  // Bimester 2 of the first subject shows ANA's 4,0 after recovery to 6,5.
  EXPECT_EQ(pages.pages[0].text("B2M1"), "6,5");
  EXPECT_EQ(pages.pages[0].text("MED1"), "-");
  EXPECT_EQ(pages.pages[0].text("PARTOT"), "-");

  // A number typed with letters is searched as typed: nobody, no page, no error.
  child<QRadioButton>(f, "R3")->click();
  // The quote and semicolon reach the search as plain text. The search succeeds, finds nobody and
  // shows no message.
  child<QLineEdit>(f, "Edit1")->setText("1'; x");
  EXPECT_TRUE(f->search());
  EXPECT_TRUE(f->run().cards.isEmpty());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
}

TEST_F(BasicCardsTest, TheVerticalFormNamesTheSubjectsLeftOutAndSaysWhenItFindsNobody) {
  auto* f = open<TREL_BOLE_RUV>();
  // The vertical form, unlike the horizontal one, opens with the class choice already checked.
  EXPECT_TRUE(child<QRadioButton>(f, "R2")->isChecked());
  child<QComboBox>(f, "serbox")->setCurrentText("1C");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  ASSERT_TRUE(f->search());
  // The search itself reports the 1C subject that did not fit, before anything is printed.
  EXPECT_EQ(messages.texts(), QStringList{leftOutMessage({"DISCIPLINA 25"})});

  // An "RGM" search copies the pupil's class back; letters read as 00000.
  messages.clear();
  child<QRadioButton>(f, "R3")->click();
  // Number 3 is CAIO, so the combos change to 5S and B.
  child<QLineEdit>(f, "Edit1")->setText("3");
  ASSERT_TRUE(f->search());
  EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText() + child<QComboBox>(f, "TURBOX")->currentText(), "5SB");
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pages[0].text("alunomalu"), "CAIO");
  EXPECT_EQ(runner.previews[0].pages[0].text("cladesser"), "5ª SÉRIE B");
  // The letterhead names the unit as every other document does.
  EXPECT_EQ(runner.previews[0].pages[0].text("QRTimbre"), "ESCOLA MODELO");

  // Nobody found: a message in place of a page with the letterhead alone.
  child<QRadioButton>(f, "R3")->click();
  // "abc" finds no pupil, so PRINTA adds no preview (the count stays at 1) and shows the message
  // instead.
  child<QLineEdit>(f, "Edit1")->setText("abc");
  ASSERT_TRUE(f->search());
  EXPECT_TRUE(f->run().cards.isEmpty());
  child<QPushButton>(f, "PRINTA")->click();
  EXPECT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(messages.texts(), QStringList{"Nenhum registro encontrado."});
  messages.clear();

  // Cancelled file dialogs neither write nor read a file.
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("AVISO");
  // A file asker that returns an empty string acts as a cancelled dialog for both saving and
  // opening.
  uxa::core::SelectionFrame::setFileAsker([](bool, const QString&) { return QString(); });
  child<QPushButton>(f, "fbtn_gravar")->click();
  child<QPushButton>(f, "fbtn_abrir")->click();
  // Clears the asker installed above so that it does not affect later tests.
  uxa::core::SelectionFrame::setFileAsker({});
  EXPECT_EQ(child<QPlainTextEdit>(f, "MOBS")->toPlainText(), "AVISO");
  // No .BOL or .OBS file may appear in the test database directory.
  EXPECT_EQ(QDir(tdb.dir()).entryList({"*.BOL", "*.OBS"}, QDir::Files), QStringList());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
}

// The preview proposes a PDF named after the card and the class searched.
TEST_F(BasicCardsTest, ThePreviewProposesAPdfNamedAfterTheCardAndTheClass) {
  QStringList proposed;
  // Each dialog the runner would show goes to this driver. Only preview dialogs add their proposed
  // PDF name.
  runner.driver = [&](QDialog* d) {
    if (auto* p = qobject_cast<uxa::report::PreviewDialog*>(d)) proposed << p->pdfName();
  };
  const std::function<uxa::core::SelectionFrame*()> forms[] = {[this] { return open<TREL_BOLE2>(); },
                                                               [this] { return open<TREL_BOLE_RUV>(); }};
  for (const auto& openForm : forms) {
    uxa::core::SelectionFrame* f = openForm();
    child<QRadioButton>(f, "R2")->click();
    child<QComboBox>(f, "serbox")->setCurrentText("5S");
    child<QComboBox>(f, "TURBOX")->setCurrentText("A");
    ASSERT_TRUE(f->search());
    child<QPushButton>(f, "PRINTA")->click();
  }
  // The names show the card kind, the série and the turma searched, in the order the two forms
  // printed.
  EXPECT_EQ(proposed, (QStringList{"boletim-horizontal-5S-A.pdf", "boletim-vertical-5S-A.pdf"}));
}

// Extracts one page of text with pdftotext, written to standard output. If the tool fails or stops
// at the 30 second limit, the result is empty and the contains checks fail.
QString pdfText(const QString& pdftotext, const QString& path, int page) {
  QProcess p;
  p.start(pdftotext, {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
  p.waitForFinished(30000);
  // Blanks as the layout spaces them do not matter.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_F(BasicCardsTest, BothLayoutsReadBackFromTheirPdf) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // The test is skipped, not failed, on machines without pdftotext.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  // The série run gives ANA, CAIO and DORA horizontal pages, since the horizontal reader skips
  // transferred BRUNO. The vertical pages are ANA, BRUNO, CAIO and DORA, which puts DORA on page
  // 4.
  const QList<RosterPupil> pupils = select(Choice::Serie, "5S", "");
  HorizontalRun h;
  VerticalRun v;
  ASSERT_TRUE(readHorizontalCards(scope, choice(Choice::Serie), pupils, &h));
  ASSERT_TRUE(readVerticalCards(scope, pupils, &v));
  QTemporaryDir dir;
  QString error;
  const QString hpdf = dir.filePath("horizontal.pdf"), vpdf = dir.filePath("vertical.pdf");
  ASSERT_TRUE(uxa::report::writePdf(
      horizontalCardDocument(h.cards, {"ESCOLA MODELO", {}, {}}, "4", QDate(2009, 12, 1)).render(), hpdf, &error))
      << error.toStdString();
  ASSERT_TRUE(uxa::report::writePdf(
      verticalCardDocument(v.cards, {"ESCOLA MODELO", {}, {}}, QDate(2009, 12, 1)).render(), vpdf, &error))
      << error.toStdString();

  const QString h1 = pdfText(pdftotext, hpdf, 1), h2 = pdfText(pdftotext, hpdf, 2);
  // The horizontal page shows the "ENSINO MÉDIO" heading for a 5S pupil too. Its 7,5 and 6,5 are
  // ANA's PORTUGUÊS bimesters 1 and 2.
  for (const char* text : {"ESCOLA MODELO", "BOLETIM ESCOLAR - ENSINO MÉDIO", "VERIFICAÇÃO DO RENDIMENTO ESCOLAR",
                           "ALUNO:", "ANA", "5ª SÉRIE A", "PORTUGUÊS", "FALTAS", "TOTAL", "7,5", "6,5"})
    EXPECT_TRUE(h1.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(h1.contains("CAIO"));
  EXPECT_TRUE(h2.contains("CAIO"));
  EXPECT_TRUE(h2.contains(QString::fromUtf8("5ª SÉRIE B")));

  const QString v1 = pdfText(pdftotext, vpdf, 1);
  // The vertical page carries the 0,1 that the horizontal layout prints as 0,0.
  for (const char* text : {"ESCOLA MODELO", "BOLETIM ESCOLAR ENSINO FUNDAMENTAL II", "Curriculares",
                           "MATEMÁTICA", "DECLARO HAVER TOMADO CONHECIMENTO DAS NOTAS OBTIDAS",
                           "MÉDIAS OBTIDAS APÓS A R.P.", "COMPONENTES CURRICULARES", "ANA", "0,1", "6,5"})
    EXPECT_TRUE(v1.contains(QString::fromUtf8(text))) << text;
  EXPECT_TRUE(pdfText(pdftotext, vpdf, 4).contains("DORA"));
}

}  // namespace
