// The report forms of the class documents against a real database: what a
// search reads for the sheets, the minutes and the bimester sheet, the
// choices each form fixes or refuses, the previews and a PDF read back, and
// the menu entries with their model variants and rights.
#include "documents/classdocumentforms.h"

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
#include <QTest>

#include "core/print/layouts.h"
#include "documents/bimestersheetform.h"
#include "documents/gradesheetforms.h"
#include "documents/minutesforms.h"
#include "platform/report/output.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::documents;
using uxa::core::print::Choice;
using uxa::test::child;

namespace {

// Sets up one unit-01 class, 5S QUINTA of 2025: three pupils in turma A, a grid of two subjects
// for turma A and sixteen for turma B, and bimester grades for turma A. Unit-02 rows reuse the
// same codes and positions, so each test can show that a form reads only its own unit.
class ClassDocumentFormsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The year goes in first, since every history, grid and grade row below is filed under 2025
    // and sheetForm builds its forms from currentScope().
    uxa::core::context().year = QStringLiteral("2025");
    exec(
        "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES ('01', '5S', 'QUINTA', "
        "'1', 5)");
    // rgm, name, roll, enrolment type, pupil type, transfer date
    for (const auto& [rgm, name, roll, type, pupilType, transfer] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, QVariant>>{
             {"00001", "ANA", "01", "N", "N", QVariant()},
             {"00002", "BIA", "02", "T", "N", QDate(2025, 6, 15)},
             {"00003", "CAIO", "03", "N", "T", QVariant()}}) {
      // ANA is an ordinary enrolment; BIA's history marks enrolment type T with a June transfer
      // date; CAIO carries pupil type T. The minutes tests rely on these three cases.
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, ?)",
           {rgm, name, pupilType});
      exec(
          "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, "
          "HISTIPPER, HISTRAN) VALUES ('01', ?, '2025', '5S', 'A', ?, ?, 'M', ?)",
          {rgm, roll, type, transfer});
    }
    const QString mat =
        "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV) VALUES (?, ?, ?, ?, 'S')";
    exec(mat, {"01", "001", "PORTUGUES", "POR"});
    exec(mat, {"01", "002", "MATEMATICA", "MAT"});
    // Subject 003 belongs to unit 02; together with its grid row below, it must never reach a
    // unit-01 document.
    exec(mat, {"02", "003", "DE OUTRA UNIDADE", "OUT"});
    const QString grd =
        "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, "
        "GRDNUMAUL) VALUES (?, '2025', '5S', ?, 'M', ?, ?)";
    // Turma A's grid is inserted with 002 first, carrying the lower GRDNUMAUL; the minutes and the
    // bimester sheet list MAT before POR, while the grade sheet lists POR first.
    exec(grd, {"01", "A", "002", 1});
    exec(grd, {"01", "A", "001", 2});
    exec(grd, {"02", "A", "003", 1});
    // Codes 101 to 116: one subject more than the grade sheet's fifteen columns and three more
    // than the thirteen of the model-6 absences sheet, so both have subjects to leave out.
    for (int i = 1; i <= 16; ++i) {
      const QString code = QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0'));
      exec(mat, {"01", code, QStringLiteral("DISCIPLINA %1").arg(i), QStringLiteral("D%1").arg(i)});
      exec(grd, {"01", "B", code, i});
    }
    // roll, subject, period, grade, recovery
    for (const auto& [roll, subject, period, grade, recovery] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, double, double>>{
             {"01", "001", "01", 6.0, 0},
             {"01", "001", "02", 4.0, 6.5},
             {"01", "001", "03", 6.0, 0},
             {"01", "001", "04", 7.0, 0},
             {"01", "001", "05", 3.0, 8.0},
             {"01", "002", "02", 8.0, 0},
             {"02", "001", "02", 5.0, 0},
             {"03", "001", "02", 2.0, 5.0}}) {
      // Every row stores 2 absences in MEDFALME1. For ANA's subject 001, period 02 holds 4.0 with
      // recovery 6.5 and period 05 holds 3.0 with recovery 8.0, so the bimester choice and the
      // year-end option each read a different pair.
      exec(
          "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
          "MEDVALNOT, MEDNOTREC, MEDFALME1) VALUES ('01', '2025', '5S', 'A', ?, ?, ?, ?, ?, 2)",
          {roll, subject, period, grade, recovery});
    }
    // Another unit's grade in the same class position never prints.
    exec(
        "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
        "MEDVALNOT) VALUES ('02', '2025', '5S', 'A', '01', '002', '02', 1.0)");
  }

  // Picks serie 5S, a turma and a bimester, then runs the search; a refusal fails the test with
  // the collected messages. The form is returned so a call can be wrapped around sheetForm.
  template <class Form>
  Form* searchedTurma(Form* f, const char* turma = "A", const char* bimestre = "2") {
    child<QComboBox>(f, "serbox")->setCurrentText("5S");
    child<QComboBox>(f, "TURBOX")->setCurrentText(QLatin1String(turma));
    child<QComboBox>(f, "BIMBOX")->setCurrentText(QLatin1String(bimestre));
    EXPECT_TRUE(f->search()) << messages.texts().join(" / ").toStdString();
    return f;
  }
  // The form has no parent; it is added to the fixture's forms list.
  GradeSheetForm* sheetForm(SheetKind kind, bool model6 = false) {
    auto* f = new GradeSheetForm(uxa::core::currentScope(), kind, model6, nullptr);
    forms << QPointer<QWidget>(f);
    return f;
  }
  // The page items of the first preview shown, by name.
  QString previewed(const QString& name, int page = 0) {
    // An empty string comes back when no preview was recorded, so a print that never reached a
    // preview fails on the value rather than indexing an empty list.
    return runner.previews.empty() ? QString() : runner.previews[0].pages[page].text(name);
  }
};

TEST_F(ClassDocumentFormsTest, GradeSheetIsOfOneTurmaAndReadsTheYearEndRecoveryWhenAsked) {
  auto* f = sheetForm(SheetKind::Grades);
  // These checks fix the grade sheet's state before any search: R1 and Edit1 hidden, RBb selected.
  EXPECT_TRUE(child<QWidget>(f, "R1")->isHidden());
  EXPECT_TRUE(child<QWidget>(f, "Edit1")->isHidden());
  EXPECT_TRUE(child<QRadioButton>(f, "RBb")->isChecked());
  EXPECT_TRUE(child<QPushButton>(f, "checa"));
  searchedTurma(f);
  ASSERT_EQ(f->rows().pupils.size(), 3);
  EXPECT_EQ(f->rows().subjects, (QStringList{"POR", "MAT"}));
  // Subject-code order: 001 POR first; its recovery in column 3, bold.
  EXPECT_EQ(f->rows().pupils[0].cells[0].text, QStringLiteral("4,0"));
  EXPECT_EQ(f->rows().pupils[0].cells[1].text, QStringLiteral("8,0"));
  EXPECT_EQ(f->rows().pupils[0].cells[2].text, QStringLiteral("6,5"));
  EXPECT_TRUE(f->rows().pupils[0].cells[2].bold);
  // RBc1 makes the search read the year-end period: ANA's POR now shows 3,0 with its recovery 8,0.
  child<QRadioButton>(f, "RBc1")->setChecked(true);
  searchedTurma(f);
  EXPECT_EQ(f->rows().pupils[0].cells[0].text, QStringLiteral("3,0"));
  EXPECT_EQ(f->rows().pupils[0].cells[2].text, QStringLiteral("8,0"));

  // The footer prints the date line as it stands when the sheet is shown.
  child<QLineEdit>(f, "editData")->setText(QStringLiteral("SÃO PAULO, 10 DE DEZEMBRO DE 2025"));
  // The driver closes every dialog it gets, so clicking PRINTA returns once the preview has been
  // recorded.
  runner.driver = [](QDialog* d) { d->close(); };
  child<QPushButton>(f, "PRINTA")->click();
  EXPECT_EQ(previewed("QREXDATA"), QStringLiteral("SÃO PAULO, 10 DE DEZEMBRO DE 2025"));
  EXPECT_EQ(previewed("QRBIM"), QStringLiteral("2º BIMESTRE DE 2025  "));
  // After printing, both PRINTA and verpri are hidden.
  EXPECT_TRUE(child<QWidget>(f, "PRINTA")->isHidden());
  EXPECT_TRUE(child<QWidget>(f, "verpri")->isHidden());
}

TEST_F(ClassDocumentFormsTest, AbsencesSheetPrintsTheCountZeroWithoutARowAndNothingWhenNeverTyped) {
  // BIA's POR count becomes NULL and CAIO's a typed 0, giving one never-typed count and one real
  // zero.
  exec("UPDATE UXADMED SET MEDFALME1 = NULL WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '02' AND MEDDATBIM = '02'");
  exec("UPDATE UXADMED SET MEDFALME1 = 0 WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '03' AND MEDDATBIM = '02'");
  auto* f = searchedTurma(sheetForm(SheetKind::Absences));
  ASSERT_EQ(f->rows().pupils.size(), 3);
  const auto firstTwo = [&](int pupil) {
    return QStringList{f->rows().pupils[pupil].cells[0].text, f->rows().pupils[pupil].cells[1].text};
  };
  // BIA and CAIO have no MAT row for period 02, yet their MAT cell shows "0"; BIA's NULL count in
  // POR prints as empty text.
  EXPECT_EQ(firstTwo(0), (QStringList{"2", "2"}));
  EXPECT_EQ(firstTwo(1), (QStringList{"", "0"}));
  EXPECT_EQ(firstTwo(2), (QStringList{"0", "0"}));
}

TEST_F(ClassDocumentFormsTest, SheetsNameTheSubjectsBeyondTheirColumns) {
  auto* f = sheetForm(SheetKind::Grades);
  searchedTurma(f, "B");
  // The sixteenth subject does not fit, and the form reports it through leftOutMessage instead of
  // dropping it silently.
  EXPECT_EQ(f->rows().subjects.size(), 15);
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::print::leftOutMessage({"DISCIPLINA 16"})});
  // Cleared so the next check sees only the model-6 absences sheet's message.
  messages.clear();
  auto* tavro = sheetForm(SheetKind::Absences, true);
  searchedTurma(tavro, "B");
  EXPECT_EQ(tavro->rows().subjects.size(), 13);
  EXPECT_EQ(messages.texts(),
            QStringList{uxa::core::print::leftOutMessage({"DISCIPLINA 14", "DISCIPLINA 15", "DISCIPLINA 16"})});
}

TEST_F(ClassDocumentFormsTest, ASubjectMissingFromTheRegisterHeadsItsColumnWithNothing) {
  const QString grd = "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                      "VALUES ('01', '2025', '5S', 'C', 'M', ?)";
  // 001 exists in UXADMAT while 009 does not; the column for 009 stays, headed by empty text.
  exec(grd, {"001"});
  exec(grd, {"009"});
  auto* f = searchedTurma(sheetForm(SheetKind::Grades), "C");
  EXPECT_EQ(f->rows().subjects, (QStringList{"POR", ""}));
}

TEST_F(ClassDocumentFormsTest, ModelSixSheetsOfferTheDashAndListTheCouncilSubjects) {
  auto* f = sheetForm(SheetKind::Grades, true);
  ASSERT_TRUE(child<QCheckBox>(f, "CBtra"));
  // CBtra exists on the model-6 grade sheet and starts unchecked.
  EXPECT_FALSE(child<QCheckBox>(f, "CBtra")->isChecked());
  searchedTurma(f);
  // BIA: 5,0 below the pass mark of 2025, no recovery: listed in dark red.
  ASSERT_EQ(f->rows().pupils[1].observation.size(), 1);
  EXPECT_EQ(f->rows().pupils[1].observation[0].shortName, QStringLiteral("POR"));
  EXPECT_TRUE(f->rows().pupils[1].observation[0].maroon);
  // BIA has no MAT grade in period 02, and her second cell holds a single blank.
  EXPECT_EQ(f->rows().pupils[1].cells[1].text, QStringLiteral(" "));
  child<QCheckBox>(f, "CBtra")->setChecked(true);
  runner.driver = [](QDialog* d) { d->close(); };
  child<QPushButton>(f, "PRINTA")->click();
  // With CBtra checked, the preview items B1M2 and B1M3 carry 8,0 and 6,5, ANA's second and third
  // cells.
  EXPECT_EQ(previewed("B1M2"), QStringLiteral("8,0"));
  EXPECT_EQ(runner.previews[0].pages[0].text("B1M3"), QStringLiteral("6,5"));
  // The model-6 absences sheet has no CBtra box at all.
  EXPECT_EQ(sheetForm(SheetKind::Absences, true)->findChild<QCheckBox*>(QStringLiteral("CBtra")), nullptr);
}

TEST_F(ClassDocumentFormsTest, MinutesOfGradesEnableTheTurmaWithAModeAndLeaveOutTransferredPupils) {
  auto* f = open<Trel_ata>();
  // R2 stays disabled until RN2 is chosen, and RN2 also fills ESTATUS with its status text.
  EXPECT_FALSE(child<QRadioButton>(f, "R2")->isEnabled());
  child<QRadioButton>(f, "RN2")->click();
  EXPECT_TRUE(child<QRadioButton>(f, "R2")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(f, "ESTATUS")->text(), QStringLiteral("ALUNOS EM RECUPERAÇÃO"));
  searchedTurma(f);
  // ANA has a recovery grade; BIA none; CAIO is marked transferred. The
  // columns follow the grid as it was typed: 002 MAT before 001 POR.
  EXPECT_EQ(f->rows().subjects, (QStringList{"MAT", "POR"}));
  // Under RN2 only ANA is listed; she has no MAT recovery, so her MAT cell is "-".
  ASSERT_EQ(f->rows().pupils.size(), 1);
  EXPECT_EQ(f->rows().pupils[0].nome, QStringLiteral("ANA"));
  EXPECT_EQ(f->rows().pupils[0].cells, (QStringList{"-", "6,5"}));
  // RN1 lists two pupils, ANA and BIA, and ANA's row then reads 8,0 and 6,5.
  child<QRadioButton>(f, "RN1")->click();
  searchedTurma(f);
  EXPECT_EQ(f->rows().pupils.size(), 2);
  EXPECT_EQ(f->rows().pupils[0].cells, (QStringList{"8,0", "6,5"}));
}

TEST_F(ClassDocumentFormsTest, FinalMinutesRefuseACutOffThatIsNoYearAndComposeTheOpening) {
  auto* f = open<TREL_ATAR_ruv>();
  // The cut-off year starts on the scope's year, with R1 disabled and R3 "Frente" selected.
  EXPECT_EQ(child<QComboBox>(f, "ComboBox1")->currentText(), QStringLiteral("2025"));
  EXPECT_FALSE(child<QRadioButton>(f, "R1")->isEnabled());
  EXPECT_TRUE(child<QRadioButton>(f, "R3")->isChecked());
  EXPECT_EQ(child<QRadioButton>(f, "R3")->text(), QStringLiteral("Frente"));
  // "20x5" is no year: the search fails with invalidCutYearMessage naming it, and PRINTA stays
  // hidden until a valid year is searched.
  child<QComboBox>(f, "ComboBox1")->setCurrentText(QStringLiteral("20x5"));
  child<QComboBox>(f, "serbox")->setCurrentText("5S");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  EXPECT_FALSE(f->search());
  EXPECT_EQ(messages.texts(), QStringList{invalidCutYearMessage("20x5")});
  EXPECT_TRUE(child<QWidget>(f, "PRINTA")->isHidden());
  child<QComboBox>(f, "ComboBox1")->setCurrentText(QStringLiteral("2025"));
  ASSERT_TRUE(f->search());
  // The composed opening in mcab has three lines; the second names the serie description, turma,
  // shift and course.
  const QStringList lines = child<QPlainTextEdit>(f, "mcab")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("dos alunos da QUINTA serie Turma A do turno M do curso ENSINO FUNDAMENTAL deste "
                                     "estabelecimento com os "));
  // BIA left in June: "-" in her subjects, no result, the mark alone.
  EXPECT_EQ(f->rows().subjects, (QStringList{"MAT", "POR"}));
  ASSERT_EQ(f->rows().pupils.size(), 3);
  EXPECT_EQ(f->rows().pupils[1].cells.mid(0, 3), (QStringList{"-", "-", ""}));
  EXPECT_EQ(f->rows().pupils[1].cells[15], QStringLiteral("T"));
}

TEST_F(ClassDocumentFormsTest, BimesterSheetAsksForAChoiceAndReadsOnlyItsUnit) {
  auto* f = open<TREL_NORMA>();
  // The bimester box offers four entries.
  EXPECT_EQ(child<QComboBox>(f, "BIMBOX")->count(), 4);
  // A search before any choice is refused with the choice message.
  EXPECT_FALSE(f->search());
  EXPECT_EQ(messages.texts(), QStringList{"Escolha SÉRIE, TURMA ou RGM."});
  // Choosing RGM and typing "1" finds ANA, whose serie 5S is then put into serbox.
  f->choose(Choice::Rgm);
  child<QLineEdit>(f, "Edit1")->setText("1");
  child<QComboBox>(f, "BIMBOX")->setCurrentText("2");
  ASSERT_TRUE(f->search());
  EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText(), QStringLiteral("5S"));
  ASSERT_EQ(f->rows().pupils.size(), 1);
  const BimesterPupil& p = f->rows().pupils[0];
  // The grid's display order, this unit's subjects and grades only.
  EXPECT_EQ(p.subjects.mid(0, 3), (QStringList{"MATEMATICA", "PORTUGUES", "-"}));
  EXPECT_EQ(p.grades.mid(0, 3), (QStringList{"8,0", "6,5", "-"}));
}

TEST_F(ClassDocumentFormsTest, GradeSheetPdfReadsBack) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // The test is skipped where pdftotext cannot be found.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  auto* f = searchedTurma(sheetForm(SheetKind::Grades));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mapa.pdf"));
  QString error;
  // The sheet is rendered and written as a PDF into a temporary directory, then read back as text.
  ASSERT_TRUE(uxa::report::writePdf(gradeSheetDocument(f->rows(), QDate(2025, 12, 1)).render(), path, &error))
      << error.toStdString();
  QProcess p;
  p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // Waits at most 30 s for pdftotext before reading its output.
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* s : {"MAPA PARA O CONSELHO", "ANA", "QUINTA", "4,0", "6,5", "Professor(a)", "MATUTINO"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(ClassDocumentFormsTest, EnterInABoxMovesOnToTheNext) {
  // The form is shown rather than only opened, since Qt gives focus only to visible widgets.
  auto* f = shown<TREL_NORMA>();
  f->choose(Choice::Turma);
  auto* serbox = child<QComboBox>(f, "serbox");
  serbox->setFocus();
  // Enter in serbox moves the focus on to TURBOX.
  QTest::keyClick(serbox, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(f, "TURBOX"));
}

TEST_F(ClassDocumentFormsTest, FormsRenderToScreenshots) {
  // UXA_SCREENSHOT_DIR comes from the build; the directory is created before any image is saved
  // there.
  QDir().mkpath(QStringLiteral(UXA_SCREENSHOT_DIR));
  const QList<std::pair<QString, QWidget*>> shots = {
      {"Trel_lenco", sheetForm(SheetKind::Grades)},
      {"Trel_lenco2_tavro", sheetForm(SheetKind::Recoveries, true)},
      {"Trel_ata", open<Trel_ata>()},
      {"TREL_ATAR_ruv", open<TREL_ATAR_ruv>()},
      {"TREL_NORMA", open<TREL_NORMA>()},
  };
  for (const auto& [name, form] : shots) {
    // Each form is 790 wide and at least 400 tall, or taller when its size hint asks for more.
    form->resize(790, std::max(form->sizeHint().height(), 400));
    EXPECT_TRUE(form->grab().save(QStringLiteral(UXA_SCREENSHOT_DIR "/%1.png").arg(name)));
  }
}

TEST_F(ClassDocumentFormsTest, MenuEntriesOpenTheFormOfTheSchoolModelWithTheirRights) {
  // Registers the menu entries before the table is checked against them.
  registerClassDocumentForms();
  struct Case {
    const char* item;
    int model;
    const char* formVariable;
    const char* title;
  };
  // doc09, doc10 and doc11 open a different form variable under model 1 and model 6; under model
  // 6, doc11's title is "Ata de notas".
  const Case cases[] = {
      {"doc09", 1, "rel_lenco", "Ata de notas"},         {"doc09", 6, "rel_lenco_tavro", "Ata de notas"},
      {"doc10", 1, "rel_lenco_mod2", "Ata de notas"},    {"doc10", 6, "rel_lenco2_tavro", "Ata de notas"},
      {"doc11", 1, "rel_lencoFaltas", "Ata de Faltas"},  {"doc11", 6, "rel_lenco_Faltas_tavro", "Ata de notas"},
      {"doc15", 6, "rel_ata", "Ata de notas"},           {"doc16", 1, "REL_ATAR_ruv", "Ata de Resultados Finais"},
      {"doc20", 1, "REL_NORMA", "Normas Disciplinares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formVariable);
    // The model is set before each check, since an entry opens a different form for each model.
    uxa::core::context().modeloEscola = c.model;
    expectEntryOpensWithItsRight(QLatin1String(c.item), QLatin1String(c.formVariable), QLatin1String(c.title));
  }
}

}  // namespace
