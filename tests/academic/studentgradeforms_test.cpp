// The grade screens by pupil, of dependency subjects and of exemptions,
// driven by object name on a real database: what they show, what a save
// writes (and what it leaves alone), and the inputs they refuse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "core/forms/entrygrid.h"
#include "academic/studentgradeforms.h"
#include "registers/studentform.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::academic;
using uxa::core::Decimal;

namespace {

// Class 5S A of 2009 in unit 01, and the same class name in unit 02.
//   07 ANA (00001), 08 BRUNO with an "A" enrolment, 09 CAIO whose ALUTIPMAT is
//   "T", 10 DORA transferred (HISTIPMAT "T"), 46 EVA, 50 FABIO.
// Grid of 5S A: 001 PORTUGUES and 002 MATEMATICA (002 under two period
// types); 003 HISTORIA has grades but is not in the grid. 101 and 150 are
// dependency subjects.
class GradeScreensTest : public uxa::test::FormTest {
 protected:
  // Seeds the database before every test with units 01 and 02, classes, subjects, the 5S A grid of
  // 2009, pupils with history rows, grades and exemptions. Each test then starts from the same
  // stored state and can compare tables before and after a save.
  void SetUp() override {
    FormTest::SetUp();
    const QString cla = QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLACODGRA, CLANUMSEQ) VALUES (?, ?, ?, ?)");
    // 6S has no grid and no pupils. PupilSheetNotFound uses it as a class without a grid, and
    // DependencySheetRefusals as a class without pupils.
    exec(cla, {"01", "JA", "P", 1});
    exec(cla, {"01", "6S", "6", 3});
    exec(cla, {"01", "5S", "5", 2});
    exec(cla, {"02", "9S", "9", 1});
    const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)");
    // Unit 01's dependency codes are inserted as 150 before 101. The dependency list still shows
    // 101 first, so that test checks the listing's own order. Code 102 exists only in unit 02, so
    // it must never appear for unit 01.
    for (const auto& m : QList<QStringList>{{"01", "001", "PORTUGUES"},
                                             {"01", "002", "MATEMATICA"},
                                             {"01", "003", "HISTORIA"},
                                             {"01", "150", "DP FISICA"},
                                             {"01", "101", "DP MATEMATICA"},
                                             {"02", "001", "LINGUA"},
                                             {"02", "102", "OUTRA DP"}})
      exec(mat, {m[0], m[1], m[2]});
    // Only unit, period type and subject vary. Year, series and class are fixed in the statement.
    const QString grd = QStringLiteral(
        "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
        "VALUES (?, '2009', '5S', 'A', ?, ?)");
    exec(grd, {"01", "B", "001"});
    exec(grd, {"01", "B", "002"});
    // Subject 002 is under two period types, yet the pupil sheet and the exemption subject box
    // show it once.
    exec(grd, {"01", "S", "002"});
    // Unit 02 has a grid for the same class name, so a screen that ignored the unit would show
    // LINGUA.
    exec(grd, {"02", "B", "001"});
    const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)");
    const QString his = QStringLiteral(
        "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
        "VALUES (?, ?, '2009', '5S', 'A', ?, ?)");
    // Each tuple is unit, registration number, name, ALUTIPMAT, roll number and HISTIPMAT. The
    // first four go to UXADALU; the unit, registration number, roll number and HISTIPMAT go to
    // UXADHIS. The unit 02 pupil repeats ANA's roll 07 and number 00001, so any missing unit
    // filter shows.
    for (const auto& p : QList<QStringList>{{"01", "00001", "ANA LIMA", "N", "07", "N"},
                                             {"01", "00002", "BRUNO", "N", "08", "A"},
                                             {"01", "00003", "CAIO", "T", "09", "N"},
                                             {"01", "00004", "DORA", "N", "10", "T"},
                                             {"01", "00005", "EVA", "N", "46", "N"},
                                             {"01", "00006", "FABIO", "N", "50", "N"},
                                             {"02", "00001", "OUTRA ESCOLA", "N", "07", "N"}}) {
      exec(alu, {p[0], p[1], p[2], p[3]});
      exec(his, {p[0], p[1], p[4], p[5]});
    }
    // A default QVariant binds as SQL NULL. Each grade row is unit, roll, subject, MEDDATBIM,
    // MEDVALNOT, MEDNOTREC, MEDFALME1 and MEDNUMMAT. The edge values are -1, 0 and 0.1 grades, a
    // NULL absence count, a unit 02 row of period 05, subject 003 outside the grid, and subject
    // 101 grades for rolls 07 and 46.
    const QVariant null;
    // Each row names the pupil of its number.
    for (const QVariantList& g : QList<QVariantList>{{"01", "07", "001", "01", 7.5, 6.0, 2, "00001"},
                                                      {"01", "07", "001", "02", -1.0, null, 0, "00001"},
                                                      {"01", "07", "001", "03", 0.0, null, 1, "00001"},
                                                      {"01", "07", "001", "04", 0.1, null, null, "00001"},
                                                      {"01", "07", "002", "01", 10.0, null, 0, "00001"},
                                                      {"01", "07", "003", "01", 9.0, null, 0, "00001"},
                                                      {"02", "07", "001", "05", 3.0, null, 9, "00001"},
                                                      {"01", "07", "101", "01", 6.5, null, 1, "00001"},
                                                      {"01", "46", "101", "01", 5.0, null, 0, "00005"}})
      exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                          "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) "
                          "VALUES (?, '2009', '5S', 'A', ?, ?, ?, ?, ?, ?, ?)"),
           g);
    // UXADDSP is filled without a column list, so values follow table order. The exemption test
    // reads the last three back as roll, subject and bimester, for example "10|001|01".
    exec(QStringLiteral("INSERT INTO UXADDSP VALUES ('01', '2009', '5S', 'A', '07', '001', '01')"));
    // Roll 10 is DORA, whose HISTIPMAT is "T". Her stored exemption must survive a save even
    // though her box is disabled and empty.
    exec(QStringLiteral("INSERT INTO UXADDSP VALUES ('01', '2009', '5S', 'A', '10', '001', '01')"));
  }

  // Looks up a child widget by object name as type W. W defaults to QWidget for tests that only
  // check whether a widget is enabled or visible.
  template <class W = QWidget>
  W* at(QWidget* form, const char* name) {
    return uxa::test::child<W>(form, QLatin1String(name));
  }
  // QAbstractButton::click emits clicked synchronously, so the handler's effects are visible on
  // the next line.
  void click(QWidget* form, const char* name) { at<QPushButton>(form, name)->click(); }
  // Types `text` into a box; a drop-down box that takes no typing gets the
  // item of that text chosen (none when it has no such item).
  void setText(QWidget* form, const char* name, const QString& text) {
    // Only combo boxes and line edits are handled; any other widget is left unchanged.
    QWidget* w = at(form, name);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      // An editable combo takes the text even when no item matches. For a fixed combo, findText
      // returns -1 for a missing text, and index -1 leaves no item current.
      if (c->isEditable())
        c->setEditText(text);
      else
        c->setCurrentIndex(c->findText(text));
    }
    // setText changes the text without key events, unlike type(). Key-driven behaviour such as
    // upper-casing is therefore not exercised.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  }
  // The cells of a grid row from `first` on, joined with "|".
  static QString rowText(uxa::core::EntryGrid* grid, int row, int first = 0) {
    QStringList cells;
    // With first = 0, row 0 gives the subject cell followed by the twelve period cells. An empty
    // cell shows as two adjacent separators, as in "0,1||-".
    for (int c = first; c < grid->columnCount(); ++c) cells << grid->item(row, c)->text();
    return cells.join(QLatin1Char('|'));
  }
  // Returns unit 01 rows only, ordered by roll, subject and period so lists compare in a fixed
  // order. The `where` text is pasted into the SQL unchanged. The expected values show that NULL
  // comes back as "<null>" and decimals with a dot.
  QStringList grades(const QString& where = QStringLiteral("1 = 1")) {
    return rowsOf(QStringLiteral("SELECT MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT "
                                 "FROM UXADMED WHERE MEDNUMUNI = '01' AND ") +
                  where + QStringLiteral(" ORDER BY MEDNUMCHA, MEDCODMAT, MEDDATBIM"));
  }
  QStringList auditLines() {
    QStringList out;
    // Each non-empty audit line is cut to start at " Medias", so expectations do not depend on
    // whatever precedes that text.
    for (const QString& l : auditFile())
      if (!l.isEmpty()) out << l.mid(l.indexOf(QLatin1String(" Medias")));
    return out;
  }

  // Keys as typed, each to the control that has the focus at that moment.
  static void type(const QString& keys) {
    // focusWidget is re-read for every character. After the first key the cell editor has the
    // focus, as PupilSheetEnterOnARefusedGradeKeepsTheCell checks, so the remaining keys go into
    // that editor.
    for (const QChar ch : keys) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }

  // The dependency sheet of 5S A, subject 101, bimester 01.
  Tentra_med2_DP* consultDependency() {
    auto* f = open<Tentra_med2_DP>();
    // The form is shown and made the active window so focus-dependent behaviour, such as where the
    // cursor lands, can be checked.
    f->show();
    QApplication::setActiveWindow(f);
    setText(f, "CBSER", QStringLiteral("5S"));
    setText(f, "CBTUR", QStringLiteral("A"));
    // Only series and class are chosen. Subject and bimester stay at the screen's initial values,
    // which the fixture header describes as subject 101, bimester 01.
    click(f, "SBCONF");
    return f;
  }

  Tentra_med_alu* consultPupil(const QString& serie, const QString& turma, const QString& roll) {
    auto* f = open<Tentra_med_alu>();
    f->show();
    QApplication::setActiveWindow(f);
    // Series, class and roll are passed exactly as given. The screen itself must accept lower case
    // and unpadded rolls, as the first pupil test shows.
    setText(f, "cbser", serie);
    setText(f, "cbtur", turma);
    setText(f, "edcha", roll);
    click(f, "fbtn_consulta2");
    return f;
  }
};

// ---------------------------------------------------------------------------
// Grades by pupil

TEST_F(GradeScreensTest, PupilSheetShowsTheClassGridWithTheStoredGrades) {
  // Lower-case "5s"/"a" and roll "7" still find ANA, and the roll box is rewritten as "07".
  auto* f = consultPupil(QStringLiteral("5s"), QStringLiteral("a"), QStringLiteral("7"));
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_EQ(f->windowTitle(), "Médias por turma");
  EXPECT_EQ(at<QLineEdit>(f, "edcha")->text(), "07");
  EXPECT_EQ(at<QLabel>(f, "lnom")->text(), "ANA LIMA");
  EXPECT_EQ(at<QLabel>(f, "Lstatus")->text(), "Consultando Resultados");
  // After a successful consult the header group is locked and saving is allowed. A failed consult
  // leaves the opposite state, as PupilSheetNotFound checks.
  EXPECT_FALSE(at(f, "gcab")->isEnabled());
  EXPECT_TRUE(at(f, "fbtn_gravar2")->isEnabled());
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  QStringList headers;
  for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
  // There are thirteen columns: four bimesters each followed by its absences, then P1 and P2 each
  // followed by "Fal ". Column 9 is P1, which the audit reports as BIM:05, and column 11 is P2.
  EXPECT_EQ(headers, QStringList({"Disciplinas", "Bim1", "Fal1", "Bim2", "Fal2", "Bim3", "Fal3", "Bim4", "Fal4", "P1  ",
                                  "Fal ", "P2  ", "Fal "}));
  // -1 is "-", 0 stays 0, 0.1 is 0,1, empty absences an empty cell; the
  // other unit's row of period 05 and the subject outside the grid are not shown.
  ASSERT_EQ(grid->rowCount(), 2);
  // Reading the row left to right: period 01 is 7,5 with 2 absences. Period 02 is stored -1, shown
  // "-", with 0 absences. Period 03 is 0 with 1 absence. Period 04 is 0,1 with NULL absences,
  // shown as an empty cell. P1 and P2 have no unit 01 row and show "-|-".
  EXPECT_EQ(rowText(grid, 0), "001-PORTUGUES|7,5|2|-|0|0|1|0,1||-|-|-|-");
  // MATEMATICA has a single row although the grid lists it under two period types.
  EXPECT_EQ(rowText(grid, 1), "002-MATEMATICA|10|0|-|-|-|-|-|-|-|-|-|-");
  // After the consult the cursor waits on Bim1 of the first subject.
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(grid->currentColumn(), 1);
}

TEST_F(GradeScreensTest, PupilSheetNotFound) {
  // shownRoll is the roll box text after the failed consult. A non-numeric "x" ends up as "00", so
  // the roll is read as zero and then padded.
  struct Case {
    const char* name;
    const char* serie;
    const char* roll;
    const char* shownRoll;
  };
  const Case cases[] = {
      {"an \"A\" enrolment", "5S", "8", "08"},
      {"a roll number without a pupil", "5S", "11", "11"},
      {"a roll number that is not a number", "5S", "x", "00"},
      {"a class without a grid", "6S", "7", "07"},
      {"an enrolment without a type", "5S", "12", "12"},
  };
  // GIL's history row omits HISTIPMAT, so it is NULL; this is the "enrolment without a type" case
  // at roll 12.
  exec(QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', '00007', 'GIL', 'N')"));
  exec(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
                      "VALUES ('01', '00007', '2009', '5S', 'A', '12')"));
  for (const Case& c : cases) {
    messages.clear();
    auto* f = consultPupil(QLatin1String(c.serie), QStringLiteral("A"), QLatin1String(c.roll));
    // Every cause gives the same single message, and the screen returns to the choice state.
    EXPECT_EQ(messages.texts(), QStringList{"Grade ou Aluno não Cadastrada(o)"}) << c.name;
    EXPECT_EQ(at<QLineEdit>(f, "edcha")->text(), c.shownRoll) << c.name;
    EXPECT_TRUE(at(f, "gcab")->isEnabled()) << c.name;
    EXPECT_FALSE(at(f, "fbtn_gravar2")->isEnabled()) << c.name;
  }
}

TEST_F(GradeScreensTest, PupilSheetWritesOnlyTheChangedPeriodsAndNeverAPairOfDashes) {
  auto* f = consultPupil(QStringLiteral("5S"), QStringLiteral("A"), QStringLiteral("07"));
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  const QStringList before = grades();
  // Typed as a person would: "8", ".", "5", Enter in Bim1.
  grid->goTo(0, 1);
  type(QStringLiteral("8.5"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid->item(0, 1)->text(), "8,5");
  EXPECT_EQ(grid->currentColumn(), 2);
  // A grade "-" with absences is stored as -1.
  grid->item(0, 9)->setText(QStringLiteral("-"));
  grid->item(0, 10)->setText(QStringLiteral("3"));
  // A typed 0 is stored as 0, a typed 10,0 as 10.
  grid->item(1, 3)->setText(QStringLiteral("0"));
  grid->item(1, 4)->setText(QStringLiteral("0"));
  // "10,0" reads as 10, equal to the loaded value, so no row or audit line is written for it.
  grid->item(1, 1)->setText(QStringLiteral("10,0"));  // unchanged: 10 as loaded
  // A stored period made "-" in both cells would be left as it is: the save
  // says so, writes nothing and keeps what was typed.
  grid->item(0, 5)->setText(QStringLiteral("-"));
  grid->item(0, 6)->setText(QStringLiteral("-"));
  click(f, "fbtn_gravar2");
  EXPECT_EQ(messages.texts(),
            QStringList{"Disciplina 001, Bim3: \"-\" na nota e nas faltas não apaga o que está gravado (nota \"0\", "
                        "faltas \"1\"). Para deixar o período sem nota, digite - na nota e 0 nas faltas."});
  // The cursor is put on the refused period's grade cell.
  EXPECT_EQ(grid->currentColumn(), 5);
  EXPECT_NE(at<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  // The refusal blocks the whole save, including the valid Bim1 change.
  EXPECT_EQ(grades(), before);
  EXPECT_TRUE(auditLines().isEmpty());
  // Typed values stay in the grid so the user can correct them.
  EXPECT_EQ(grid->item(0, 1)->text(), "8,5");
  // Typed back as loaded, the rest saves.
  messages.clear();
  // With the stored values typed back, Bim3 counts as unchanged.
  grid->item(0, 5)->setText(QStringLiteral("0"));
  grid->item(0, 6)->setText(QStringLiteral("1"));
  click(f, "fbtn_gravar2");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_EQ(at<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  // The 001/01 row keeps MEDNOTREC 6 and absences 2 while its grade becomes 8.5, so only the grade
  // changed. Subject 003, outside the grid, is untouched. Codes of 100 and above are excluded by
  // the filter.
  EXPECT_EQ(grades(QStringLiteral("MEDNUMCHA = '07' AND MEDCODMAT < '100'")),
            QStringList({"07|001|01|8.5|6|2|00001", "07|001|02|-1|<null>|0|00001", "07|001|03|0|<null>|1|00001",
                         "07|001|04|0.1|<null>|<null>|00001", "07|001|05|-1|<null>|3|00001",
                         "07|002|01|10|<null>|0|00001", "07|002|02|0|<null>|0|00001", "07|003|01|9|<null>|0|00001"}));
  // Exactly two rows were inserted: 001 period 05 and 002 period 02.
  EXPECT_EQ(grades().size(), before.size() + 2);
  // There is one audit line per written period. Grades appear with a comma, -1 as "-", and the
  // absence count is included even when it did not change (FALTA:2).
  EXPECT_EQ(auditLines(), QStringList({" Medias por aluno SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:07 NOTA:8,5 FALTA:2",
                                       " Medias por aluno SERIE:5S TURMA:A BIM:05 Discip.:001 N.O:07 NOTA:- FALTA:3",
                                       " Medias por aluno SERIE:5S TURMA:A BIM:02 Discip.:002 N.O:07 NOTA:0 FALTA:0"}));
  // Back to the choice of a pupil.
  EXPECT_TRUE(at(f, "gcab")->isEnabled());
  EXPECT_FALSE(at(f, "fbtn_gravar2")->isEnabled());
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(at<QLabel>(f, "lnom")->text(), "");
}

TEST_F(GradeScreensTest, PupilSheetRefusesGradesOutsideTheScale) {
  struct Case {
    int column;
    const char* typed;
    const char* message;
  };
  // Columns 11 and 12 are P2 and its absences. Grades need 0 to 10 with at most one decimal;
  // absences need whole numbers from 0 to 99.
  const Case cases[] = {
      {11, "95", "Disciplina 001, P2: nota \"95\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {11, "10,5", "Disciplina 001, P2: nota \"10,5\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {11, "-1", "Disciplina 001, P2: nota \"-1\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {11, "7,55", "Disciplina 001, P2: nota \"7,55\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {11, "abc", "Disciplina 001, P2: nota \"abc\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {12, "-2", "Disciplina 001, Fal: faltas \"-2\" inválidas, digite de 0 a 99."},
      {12, "abc", "Disciplina 001, Fal: faltas \"abc\" inválidas, digite de 0 a 99."},
  };
  const QStringList before = grades();
  for (const Case& c : cases) {
    messages.clear();
    // Each case consults a new form, so each starts from the stored sheet.
    auto* f = consultPupil(QStringLiteral("5S"), QStringLiteral("A"), QStringLiteral("07"));
    auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
    grid->item(0, c.column)->setText(QString::fromUtf8(c.typed));
    // The other cell of the same period gets a valid 5, so only the cell under test is wrong.
    grid->item(0, c.column == 11 ? 12 : 11)->setText(QStringLiteral("5"));
    // The refusal must stop this valid change too, as the final check of the table shows.
    grid->item(0, 1)->setText(QStringLiteral("9"));  // a valid change is not written either
    click(f, "fbtn_gravar2");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
    // The cursor is on the refused cell, and the header stays locked, so the sheet remains in
    // editing.
    EXPECT_EQ(grid->currentColumn(), c.column) << c.typed;
    EXPECT_FALSE(at(f, "gcab")->isEnabled()) << c.typed;
  }
  EXPECT_EQ(grades(), before);
  EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(GradeScreensTest, PupilSheetEnterOnARefusedGradeKeepsTheCell) {
  auto* f = consultPupil(QStringLiteral("5S"), QStringLiteral("A"), QStringLiteral("07"));
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  grid->goTo(0, 3);
  type(QStringLiteral("95"));
  // The typed keys opened a line-edit editor, which now holds the focus.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  // The message starts with the subject and the Bim2 column of the refused grade.
  EXPECT_EQ(messages.last().left(24), "Disciplina 001, Bim2: no");
  // A refused value keeps the editor open with its text, rather than committing it and moving on.
  EXPECT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(editor->text(), "95");
  editor->setText(QStringLiteral("9"));
  // A valid value then commits and moves on to the absences column 4.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(grid->item(0, 3)->text(), "9");
  EXPECT_EQ(grid->currentColumn(), 4);
}

TEST_F(GradeScreensTest, PupilSheetEnterMovesOnAndEscapeCloses) {
  auto* f = open<Tentra_med_alu>();
  f->show();
  QApplication::setActiveWindow(f);
  // Before any consult, the roll box has the focus and the grid is disabled.
  EXPECT_EQ(QApplication::focusWidget(), at(f, "edcha"));
  EXPECT_FALSE(at(f, "stg1")->isEnabled());
  // Even before a consult, the grid already holds a row whose first cell reads "01".
  EXPECT_EQ(at<uxa::core::EntryGrid>(f, "stg1")->item(0, 0)->text(), "01");
  // Enter in the roll box moves the focus to the consult button instead of consulting.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), at(f, "fbtn_consulta2"));
  // Escape closes the form.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(GradeScreensTest, PupilSheetKeepsWhatAnotherDesktopSavedMeanwhile) {
  auto* f = consultPupil(QStringLiteral("5S"), QStringLiteral("A"), QStringLiteral("07"));
  // Another desktop enters the class's grades of the fourth bimester.
  exec(QStringLiteral("UPDATE UXADMED SET MEDVALNOT = 6.0 WHERE MEDNUMCHA = '07' AND MEDCODMAT = '001' AND "
                      "MEDDATBIM = '04'"));
  at<uxa::core::EntryGrid>(f, "stg1")->item(0, 1)->setText(QStringLiteral("9"));
  click(f, "fbtn_gravar2");
  // Only the changed period 01 is written. Period 04 keeps the outside 6 instead of the loaded
  // 0.1.
  EXPECT_EQ(grades(QStringLiteral("MEDNUMCHA = '07' AND MEDCODMAT = '001' AND MEDDATBIM IN ('01', '04')")),
            QStringList({"07|001|01|9|6|2|00001", "07|001|04|6|<null>|<null>|00001"}));
}

TEST_F(GradeScreensTest, PupilSheetFailedSaveWritesNothing) {
  StudentSheet sheet;
  // The library functions are called directly, without the form.
  ASSERT_TRUE(loadStudentSheet(uxa::core::currentScope(), uxa::core::currentScope().classKey("5S", "A"), "07", &sheet).ok);
  // A subject code longer than its column makes the second row fail.
  sheet.subjects[1].subject.code = QStringLiteral("0022");
  TypedSheet typed;
  for (const SubjectLine& line : sheet.subjects) {
    std::array<TypedPeriod, kSheetPeriods> row;
    // Each period is given its loaded grade and absences, so it counts as unchanged.
    for (int p = 0; p < kSheetPeriods; ++p) row[p] = {{line.periods[p].grade, {}}, {line.periods[p].absences, {}}};
    // Index 5 (P2) gets 6 and 1 for every subject, so both subjects have something to write.
    row[5] = {readSheetGrade(QStringLiteral("6"), QStringLiteral("x")),
              readSheetAbsences(QStringLiteral("1"), QStringLiteral("x"))};
    typed << row;
  }
  const QStringList before = grades();
  const SheetSave saved = saveStudentSheet(uxa::core::currentScope(), sheet, typed, QStringLiteral("07"));
  EXPECT_FALSE(saved.ok);
  // The first message line is the readable explanation; the following lines carry the database's
  // own error text.
  EXPECT_EQ(saved.message.section('\n', 0, 0), "Erro ao tentar gravar registro. Um texto é mais longo do que o campo aceita.");
  EXPECT_TRUE(saved.message.section('\n', 1).contains("string right truncation"));
  // The first subject's row was not left behind either, and no audit line was written, so the save
  // is all or nothing.
  EXPECT_EQ(grades(), before);
  EXPECT_TRUE(auditLines().isEmpty());
}

// ---------------------------------------------------------------------------
// Dependency grades

TEST_F(GradeScreensTest, DependencySheetListsTheClassUpToItsLastPupil) {
  // A pupil without a type of his own takes no dependency grade either.
  exec(QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00007', 'GIL')"));
  // GIL has a history row of type "N" but a NULL ALUTIPMAT. His row 11 (roll 12) must not be
  // editable.
  exec(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
                      "VALUES ('01', '00007', '2009', '5S', 'A', '12', 'N')"));
  auto* f = consultDependency();
  auto* subject = at<QComboBox>(f, "DBLookupComboBox1");
  QStringList names;
  for (int i = 0; i < subject->count(); ++i) names << subject->itemText(i);
  // Only unit 01's codes from 100 to 199 are listed, by code, so 102 of unit 02 is absent.
  EXPECT_EQ(names, QStringList({"DP MATEMATICA", "DP FISICA"}));
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_FALSE(at(f, "Pcab")->isEnabled());
  EXPECT_TRUE(at(f, "pnot")->isVisible());
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  // There is one row per roll from 01 to 50, row index = roll - 1, up to FABIO at roll 50.
  ASSERT_EQ(grid->rowCount(), 50);
  // Row 6 is roll 07 with 6,5 and 1 absence. Row 45 is EVA with 5 and 0. Row 0 has no pupil and
  // shows "-|-".
  EXPECT_EQ(rowText(grid, 6), "07|6,5|1");
  EXPECT_EQ(rowText(grid, 45), "46|5|0");
  EXPECT_EQ(rowText(grid, 0), "01|-|-");
  // Rows without a pupil, and CAIO (ALUTIPMAT "T"), take no grade.
  for (int r : {0, 5, 8, 10, 11, 44})
    EXPECT_FALSE(grid->item(r, 1)->flags() & Qt::ItemIsEditable) << r;
  for (int r : {6, 7, 9, 45, 49})
    EXPECT_TRUE(grid->item(r, 1)->flags() & Qt::ItemIsEditable) << r;
}

TEST_F(GradeScreensTest, DependencySheetSavesChangedRowsAndRemovesByZeroTwo) {
  auto* f = consultDependency();
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  // A leading zero is accepted.
  grid->item(6, 1)->setText(QStringLiteral("07,5"));   // stored as 7.5
  // 0,2 deletes EVA's row rather than storing a grade.
  grid->item(45, 1)->setText(QStringLiteral("00,2"));  // removes the row
  grid->item(49, 1)->setText(QStringLiteral("10"));    // a new row, absences 0
  // BRUNO's grade is still "-", so his absences alone create no row.
  grid->item(7, 2)->setText(QStringLiteral("4"));      // absences alone under "-": nothing
  click(f, "sbgravar");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_EQ(at<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_TRUE(at(f, "Pcab")->isEnabled());
  EXPECT_FALSE(at(f, "pnot")->isVisible());
  // Roll 07 keeps 1 absence with the new grade. Roll 50 gets MEDNUMMAT 00006 from the pupil and 0
  // absences. EVA's row is gone.
  EXPECT_EQ(grades(QStringLiteral("MEDCODMAT = '101'")),
            QStringList({"07|101|01|7.5|<null>|1|00001", "50|101|01|10|<null>|0|00006"}));
  // Dependency saves write no audit lines.
  EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(GradeScreensTest, DependencySheetRefusals) {
  auto* f = consultDependency();
  auto* grid = at<uxa::core::EntryGrid>(f, "stg1");
  const QStringList before = grades();
  // Every case is typed in row 49 (roll 50), and the message names the roll as "Nº 50".
  const QList<std::pair<const char*, const char*>> cases = {
      {"11,0", "Nº 50: nota \"11,0\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {"-1", "Nº 50: nota \"-1\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
      {"abc", "Nº 50: nota \"abc\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota)."},
  };
  // This valid change must not be written while row 49 is refused.
  grid->item(6, 1)->setText(QStringLiteral("8"));
  for (const auto& [typed, message] : cases) {
    messages.clear();
    grid->item(49, 1)->setText(QString::fromUtf8(typed));
    click(f, "sbgravar");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(message)}) << typed;
    // The cursor moves to the refused row.
    EXPECT_EQ(grid->currentRow(), 49) << typed;
  }
  EXPECT_EQ(grades(), before);

  // A class without pupils.
  messages.clear();
  auto* other = open<Tentra_med2_DP>();
  other->show();
  setText(other, "CBSER", QStringLiteral("6S"));
  setText(other, "CBTUR", QStringLiteral("A"));
  click(other, "SBCONF");
  // 6S has no pupil history, so the panel is never shown.
  EXPECT_EQ(messages.texts(), QStringList{"Não há alunos nesta turma."});
  EXPECT_FALSE(at(other, "pnot")->isVisible());

  // Without a dependency subject there is no consultation.
  exec(QStringLiteral("DELETE FROM UXADMAT WHERE MATCODMAT >= '100'"));
  messages.clear();
  auto* empty = open<Tentra_med2_DP>();
  empty->show();
  QApplication::setActiveWindow(empty);
  click(empty, "SBCONF");
  EXPECT_EQ(messages.texts(), QStringList{"Não há disciplina de dependência (código 100 a 199) cadastrada."});
  EXPECT_FALSE(at(empty, "pnot")->isVisible());
}

// ---------------------------------------------------------------------------
// Exemptions

TEST_F(GradeScreensTest, ExemptionMarksAddAndRemoveRowsUpToRollFifty) {
  auto* f = open<Tentra_dsp>();
  f->show();
  QApplication::setActiveWindow(f);
  // The subject box and OK stay disabled until a series and class are searched.
  EXPECT_FALSE(at(f, "cbmat")->isEnabled());
  EXPECT_FALSE(at(f, "BtoK")->isEnabled());
  setText(f, "CBSER", QStringLiteral("5S"));
  setText(f, "CBtur", QStringLiteral("A"));
  click(f, "BTBUSCA");
  auto* cbmat = at<QComboBox>(f, "cbmat");
  EXPECT_EQ(cbmat->currentText(), "001 - PORTUGUES");
  // There are two items, 001 and 002, with 002 listed once. 003 is missing because it is not in
  // the grid.
  EXPECT_EQ(cbmat->count(), 2);
  EXPECT_FALSE(at(f, "BTBUSCA")->isEnabled());
  click(f, "BtoK");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_TRUE(at(f, "POC")->isVisible());
  EXPECT_FALSE(at(f, "PCAB")->isEnabled());
  // The transferred pupil's box is disabled and hides his stored exemption.
  EXPECT_EQ(at<QLineEdit>(f, "E7")->text(), "X");
  EXPECT_FALSE(at(f, "E10")->isEnabled());
  EXPECT_EQ(at<QLineEdit>(f, "E10")->text(), "");
  // Roll 01 has no pupil, so its box is disabled.
  EXPECT_FALSE(at(f, "E1")->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), at(f, "E7"));
  for (const char* box : {"E46", "E50"}) {
    auto* e = at<QLineEdit>(f, box);
    EXPECT_TRUE(e->isEnabled()) << box;
    e->setFocus();
    // Typing a lower-case x shows an upper-case X.
    QTest::keyClicks(e, QStringLiteral("x"));
    EXPECT_EQ(e->text(), "X") << box;
  }
  // "E" on an exempt roll removes its row. On roll 08, which had none, it changes nothing. The
  // result keeps 10, adds 46 and 50 and removes 07.
  at<QLineEdit>(f, "E7")->setText(QStringLiteral("E"));
  at<QLineEdit>(f, "E8")->setText(QStringLiteral("E"));  // not exempt: nothing
  click(f, "fbtn_gravar1");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_FALSE(at(f, "POC")->isVisible());
  EXPECT_TRUE(at(f, "PCAB")->isEnabled());
  EXPECT_TRUE(at(f, "BTBUSCA")->isEnabled());
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT DSPNUMCHA, DSPCODMAT, DSPDATBIM FROM UXADDSP ORDER BY DSPNUMCHA")),
            QStringList({"10|001|01", "46|001|01", "50|001|01"}));
}

TEST_F(GradeScreensTest, ExemptionChoiceRefusalsLeaveTheChoiceOpen) {
  auto* f = open<Tentra_dsp>();
  f->show();
  QApplication::setActiveWindow(f);
  setText(f, "CBSER", QStringLiteral("5S"));
  setText(f, "CBtur", QStringLiteral("A"));
  click(f, "BTBUSCA");
  struct Case {
    const char* turma;
    const char* subject;
    const char* bimester;
    const char* message;
  };
  // 5S B now has a grid but no pupils, which gives the last case's message.
  exec(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                      "VALUES ('01', '2009', '5S', 'B', 'B', '001')"));
  const Case cases[] = {
      {"A", "003 - HISTORIA", "01", "Valor \"003 - HISTORIA\" inválido em \"Disciplina\"."},  // not in the list
      {"C", "001 - PORTUGUES", "01", "Disciplina não consta na grade "},
      {"A", "", "01", "DISCIPLINA INVÁLIDA "},
      {"A", "001 - PORTUGUES", "05", "BIMESTRE INVÁLIDO "},
      {"B", "001 - PORTUGUES", "01", "Não há alunos nesta turma."},
  };
  for (const Case& c : cases) {
    messages.clear();
    setText(f, "CBtur", QLatin1String(c.turma));
    setText(f, "cbmat", QString::fromUtf8(c.subject));
    setText(f, "CBBIM", QLatin1String(c.bimester));
    click(f, "BtoK");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.subject;
    EXPECT_FALSE(at(f, "POC")->isVisible());
    // After each refusal the choice stays open, with the search, subject and OK controls usable.
    for (const char* name : {"BTBUSCA", "cbmat", "BtoK", "PCAB"}) EXPECT_TRUE(at(f, name)->isEnabled()) << name;
  }
  // The choice can be made again.
  messages.clear();
  setText(f, "CBtur", QStringLiteral("A"));
  setText(f, "cbmat", QStringLiteral("002 - MATEMATICA"));
  setText(f, "CBBIM", QStringLiteral("02"));
  click(f, "BtoK");
  EXPECT_TRUE(messages.texts().isEmpty());
  EXPECT_TRUE(at(f, "POC")->isVisible());
  // A mark other than X or E is refused, naming the roll; nothing is written.
  at<QLineEdit>(f, "E46")->setText(QStringLiteral("Y"));
  at<QLineEdit>(f, "E50")->setText(QStringLiteral("X"));
  click(f, "fbtn_gravar1");
  // The message names the roll and the refused mark.
  EXPECT_EQ(messages.texts(), QStringList{"Nº 46: valor Y inválido, use X ou E."});
  EXPECT_EQ(QApplication::focusWidget(), at(f, "E46"));
  // Still two rows, from the fixture: a refusal writes nothing, not even the valid X on roll 50.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UXADDSP")).toInt(), 2);
}

// ---------------------------------------------------------------------------
// The student register's option 4

TEST_F(GradeScreensTest, RegisterOptionFourOpensThePupilsSheet) {
  // The registry is emptied and the grade forms registered again, so option 4 finds the pupil
  // sheet.
  uxa::core::FormRegistry::instance().clear();
  registerStudentGradeForms();
  auto* f = open<uxa::registers::TFrm_CadAluno_Unit>();
  // Locating by "1" gives ANA, whose history is 5S A roll 07.
  setText(f, "Ed_Localizar", QStringLiteral("1"));
  click(f, "BtnLocalizar");
  auto* options = at<QComboBox>(f, "CBop");
  auto* model = qobject_cast<QStandardItemModel*>(options->model());
  ASSERT_TRUE(model);
  // Item 3 is the fourth option, and it is enabled for this pupil.
  EXPECT_TRUE(model->item(3)->isEnabled());
  QStringList shown;
  // The driver runs while the dialog is open. It checks that the dialog is maximized and that
  // series, class and roll come from the pupil's history. The sheet is not consulted until the
  // user clicks.
  runner.driver = [&](QDialog* d) {
    shown << d->objectName();
    EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(at<QComboBox>(d, "cbser")->currentText() + at<QComboBox>(d, "cbtur")->currentText() +
                  at<QLineEdit>(d, "edcha")->text(),
              "5SA07");
    // The user still consults.
    click(d, "fbtn_consulta2");
    EXPECT_EQ(at<QLabel>(d, "lnom")->text(), "ANA LIMA");
    EXPECT_EQ(at<uxa::core::EntryGrid>(d, "stg1")->rowCount(), 2);
  };
  options->setCurrentIndex(3);
  click(f, "btIr");
  EXPECT_EQ(shown, QStringList{"entra_med_alu"});
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
  // After the dialog closes, the registry holds nothing under the form's name.
  EXPECT_TRUE(uxa::core::FormRegistry::instance().variable("Tentra_med_alu").isNull());

  // Without the right to program 2: refused.
  QString rights(101, QLatin1Char('S'));
  rights[2 - 1] = 'N';
  uxa::core::context().direitosUsuario = rights;
  click(f, "btIr");
  // The refusal opens no dialog.
  EXPECT_EQ(shown, QStringList{"entra_med_alu"});
  EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."});
  // Clearing the registry keeps these registrations from reaching later tests.
  uxa::core::FormRegistry::instance().clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// The cells of the sheets, without a database

TEST(SheetCells, GradesAndAbsencesAsTyped) {
  struct Case {
    const char* typed;
    bool absences;
    const char* value;  // the value read, or "" when refused
  };
  // For grades: "-" reads as -1, dot and comma both work, "10,0" reads as 10, and empty is
  // refused. For absences: "-" and empty read as 0, and only whole numbers from 0 to 99 pass.
  const Case cases[] = {
      {"-", false, "-1"},   {"7", false, "7"},     {"7.5", false, "7,5"}, {"7,5", false, "7,5"},
      {"0", false, "0"},    {"0,1", false, "0,1"}, {"10", false, "10"},   {"10,0", false, "10"},
      {"95", false, ""},    {"10,5", false, ""},   {"-1", false, ""},     {"7,55", false, ""},
      {"abc", false, ""},   {"", false, ""},       {"-", true, "0"},      {"", true, "0"},
      {"3", true, "3"},     {"99", true, "99"},    {"100", true, ""},     {"-2", true, ""},
      {"1,5", true, ""},    {"x", true, ""},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    // The value as the grade column stores it.
    const auto stored = [](const QVariant& column) { return plainNumber(Decimal::fromDouble(column.toDouble())); };
    QString value;
    QString message;
    if (c.absences) {
      const auto v = readSheetAbsences(typed, QStringLiteral("x"));
      if (v.ok()) value = stored(v.value->stored());
      message = v.message;
    } else {
      const auto v = readSheetGrade(typed, QStringLiteral("x"));
      if (v.ok()) value = stored(v.value->columnValue());
      message = v.message;
    }
    EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.typed;
    // A message appears exactly when the input is refused.
    EXPECT_EQ(message.isEmpty(), !value.isEmpty()) << c.typed;
  }
}
