// The whole-course transcript screen driven by object name on a real
// database: the pupil search, the matrix as loaded, cells saved and read back
// with their audit lines (a concept over a number, "-1", a refused workload, a
// failed save that keeps every typed cell), new subject rows, the year rows
// applied at once from their grid (the letter shown chosen again included),
// and the remark of the chosen level.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "core/shell/programs.h"
#include "tests/core/forms/formfixture.h"
#include "tests/transcripts/transcriptfixture.h"
#include "transcripts/matrixform.h"

using namespace uxa::transcripts;
using uxa::test::child;

namespace {

class MatrixFormTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QString error;
    ASSERT_TRUE(uxa::test::transcriptSchool(tdb.db(), &error)) << error.toStdString();
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATTIPMAT, MATGRAMAT) "
         "VALUES ('01', '004', 'GEOGRAFIA', 'GEO', 'C', 1)");
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) VALUES ('01', '999', 'FALHA', 'D')");
  }

  TFrm_dig_hist* openForm() {
    form = shown<TFrm_dig_hist>();
    return form;
  }
  void search(const QString& rgm) {
    child<QLineEdit>(form, "MKRGM")->setText(rgm);
    child<QPushButton>(form, "Btbusca")->click();
  }
  // The pupil 1 found and the matrix loaded.
  void openMatrix() {
    openForm();
    search(QStringLiteral("1"));
    child<QPushButton>(form, "Btbusca2")->click();
    ASSERT_TRUE(child<QWidget>(form, "Gbnota")->isVisibleTo(form));
  }
  QTableWidget* stg1() { return child<QTableWidget>(form, "STG1"); }
  QTableWidget* dbgout() { return child<QTableWidget>(form, "DBGout"); }
  int rowOf(const QString& code) {
    for (int r = 2; r < stg1()->rowCount(); ++r)
      if (stg1()->item(r, 0)->text() == code) return r;
    return -1;
  }
  int firstFreeRow() { return rowOf(QStringLiteral("-")); }
  static int gradeColumn(const char* serie) { return 2 + 2 * matrixColumn(QString::fromLatin1(serie)); }
  QTableWidgetItem* grade(const char* code, const char* serie) {
    return stg1()->item(rowOf(QString::fromLatin1(code)), gradeColumn(serie));
  }
  QTableWidgetItem* workload(const char* code, const char* serie) {
    return stg1()->item(rowOf(QString::fromLatin1(code)), gradeColumn(serie) + 1);
  }
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  // "grade|concept|workload" of unit 01's pupil 00001, or "none".
  QString stored(const char* year, const char* serie, const char* subject) {
    const QStringList rows = rowsOf(
        "SELECT NOTAVANOT, NOTLETNOT, NOTCARHOR FROM UXADNOT WHERE NOTNUMUNI = '01' AND NOTNUMMAT = '00001' "
        "AND NOTANOLET = ? AND NOTNUMSER = ? AND NOTCODMAT = ?",
        {year, serie, subject});
    return rows.isEmpty() ? QStringLiteral("none") : rows.first();
  }
  bool auditHas(const QString& pattern) {
    for (const QString& line : auditFile())
      if (uxa::test::auditMatches(line, pattern)) return true;
    return false;
  }
  void expectStudentEntry() {
    EXPECT_TRUE(child<QWidget>(form, "GBCAB")->isEnabled());
    EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isVisibleTo(form));
    EXPECT_FALSE(child<QWidget>(form, "Gbnota")->isVisibleTo(form));
    EXPECT_EQ(child<QLabel>(form, "LNOME")->text(), "-");
    EXPECT_EQ(child<QLineEdit>(form, "MKRGM")->text(), "");
  }

  TFrm_dig_hist* form = nullptr;
};

TEST_F(MatrixFormTest, SearchFindsOnlyPupilsOfTheUnit) {
  openForm();
  EXPECT_EQ(form->windowTitle(), "Digitação de Notas do Histórico");
  // Not in the register, no number at all, and a pupil of another unit only.
  for (const char* rgm : {"9", "", "3"}) {
    messages.clear();
    search(QString::fromLatin1(rgm));
    EXPECT_EQ(messages.texts(), QStringList{"CODIGO NÃO EXISTE"}) << rgm;
    EXPECT_TRUE(child<QWidget>(form, "GBCAB")->isEnabled()) << rgm;
    EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isVisibleTo(form)) << rgm;
  }
  search(QStringLiteral("1"));
  EXPECT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(child<QLabel>(form, "LNOME")->text(), "ANA SILVA");
  EXPECT_FALSE(child<QWidget>(form, "GBCAB")->isEnabled());
  EXPECT_TRUE(child<QWidget>(form, "GBOUT")->isVisibleTo(form));
  // Unit 01's seven year rows; unit 02's year of the same number never shows.
  ASSERT_EQ(dbgout()->rowCount(), 7);
  EXPECT_EQ(dbgout()->item(4, 0)->text(), "2010");
  EXPECT_EQ(dbgout()->item(4, 2)->text(), "KOVELA");
  EXPECT_EQ(dbgout()->item(4, 5)->text(), "R");
  for (int r = 0; r < dbgout()->rowCount(); ++r) EXPECT_NE(dbgout()->item(r, 2)->text(), "OUTRA ESCOLA");
  child<QPushButton>(form, "Btvolta")->click();
  EXPECT_TRUE(child<QWidget>(form, "GBCAB")->isEnabled());
  EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isVisibleTo(form));
}

TEST_F(MatrixFormTest, MatrixShowsTheLatestYearOfEachSerieAndThePupilsGrades) {
  openMatrix();
  EXPECT_EQ(stg1()->columnCount(), 24);
  EXPECT_EQ(stg1()->item(0, 0)->text(), "Cod.Disc.");
  EXPECT_EQ(stg1()->item(0, 2)->text(), "1S");
  EXPECT_EQ(stg1()->item(0, 3)->text(), "CH.");
  EXPECT_EQ(stg1()->item(0, 22)->text(), "3C");
  struct Year { const char* serie; const char* year; } years[] = {
      {"1S", "2006"}, {"4S", "2009"}, {"5S", "2011"}, {"6S", "2012"}, {"7S", "-"}, {"1C", "-"}};
  for (const Year& y : years) EXPECT_EQ(stg1()->item(1, gradeColumn(y.serie))->text(), y.year) << y.serie;
  // Common subjects by code, then the diversified ones.
  EXPECT_EQ(stg1()->item(2, 0)->text(), "001");
  EXPECT_EQ(stg1()->item(2, 1)->text(), "PORTUGUES");
  EXPECT_EQ(stg1()->item(5, 0)->text(), "010");
  struct Cell { const char *code, *serie, *grade, *workload; } cells[] = {
      {"001", "1S", "7,5", "160"}, {"001", "5S", "6,5", "200"},  // 2011 over the retained 2010
      {"002", "6S", "A", "9999"},  {"010", "6S", "8,0", ""},  // a whole grade as the entry by year shows it
      {"001", "6S", "-", "-"},     {"003", "5S", "-", "-"},  // 003 began in a retained year
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(grade(c.code, c.serie)->text(), c.grade) << c.code << " " << c.serie;
    EXPECT_EQ(workload(c.code, c.serie)->text(), c.workload) << c.code << " " << c.serie;
  }
  // A loaded code cell, the name and the two title rows are not typed into.
  EXPECT_FALSE(stg1()->item(2, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(stg1()->item(1, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grade("003", "5S")->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grade("001", "5S")->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(stg1()->item(firstFreeRow(), 0)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(form->hasUnsavedChanges());
  // F2 shows the year rows above the matrix, for reading only, and hides them.
  key(stg1(), Qt::Key_F2);
  EXPECT_TRUE(child<QWidget>(form, "GBOUT")->isVisibleTo(form));
  EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isEnabled());
  key(stg1(), Qt::Key_F2);
  EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isVisibleTo(form));
}

TEST_F(MatrixFormTest, TypingAPointGivesTheCommaAndEnterMovesOn) {
  openMatrix();
  const int row = rowOf(QStringLiteral("001"));
  stg1()->setFocus();
  stg1()->setCurrentCell(row, gradeColumn("2S"));
  uxa::test::typeText(stg1(), QStringLiteral("7"));
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor && editor != stg1());
  uxa::test::typeText(editor, QStringLiteral(".5"));
  key(editor, Qt::Key_Return);
  EXPECT_EQ(stg1()->item(row, gradeColumn("2S"))->text(), "7,5");
  EXPECT_EQ(stg1()->currentColumn(), gradeColumn("2S") + 1);
  EXPECT_TRUE(form->hasUnsavedChanges());
}

TEST_F(MatrixFormTest, SavedCellsAreReadBackWithTheirAuditLines) {
  openMatrix();
  grade("001", "5S")->setText(QStringLiteral("8,5"));
  workload("001", "5S")->setText(QStringLiteral("180"));
  grade("010", "6S")->setText(QStringLiteral("B"));   // a concept over a number
  grade("001", "1S")->setText(QStringLiteral("-1"));  // deletes the grade
  grade("002", "5S")->setText(QStringLiteral("7"));   // a new grade under 2011
  workload("002", "5S")->setText(QStringLiteral("40"));
  EXPECT_TRUE(form->hasUnsavedChanges());
  child<QPushButton>(form, "Btgrava2")->click();
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("/").toStdString();
  expectStudentEntry();
  EXPECT_FALSE(form->hasUnsavedChanges());

  EXPECT_EQ(stored("2011", "5S", "001"), "8.5| |180");
  EXPECT_EQ(stored("2010", "5S", "001"), "4| |200");  // the retained year is left alone
  EXPECT_EQ(stored("2012", "6S", "010"), "<null>|B|<null>");  // the workload not typed stays as stored
  EXPECT_EQ(stored("2006", "1S", "001"), "none");
  EXPECT_EQ(stored("2011", "5S", "002"), "7| |40");
  EXPECT_TRUE(auditHas("ANA AL@ Notas his. rgm:00001 SERIE:5S Discip.:001 Nota:8,5 c.h.:180"));
  EXPECT_TRUE(auditHas("ANA IN@ Notas his. rgm:00001 SERIE:5S Discip.:002 Nota:7 c.h.:40"));
  EXPECT_TRUE(auditHas("ANA AL@ Notas his. rgm:00001 SERIE:1S Discip.:001 Nota:-1 c.h.:160"));
  EXPECT_TRUE(auditHas("ANAeX @ outras escolas MOD2 rgm:00001 ano:2006"));
  // Unit 02's grade of the same number is untouched.
  EXPECT_EQ(scalar("SELECT NOTAVANOT FROM UXADNOT WHERE NOTNUMUNI = '02'").toString(), "9.9");

  // The next load shows what was saved.
  search(QStringLiteral("1"));
  child<QPushButton>(form, "Btbusca2")->click();
  EXPECT_EQ(grade("010", "6S")->text(), "B");
}

TEST_F(MatrixFormTest, ARefusedOrFailedSaveWritesNothingAndKeepsTheMatrix) {
  QString error;
  ASSERT_TRUE(uxa::test::addFailingTriggers(tdb.db(), &error)) << error.toStdString();
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  struct Case {
    const char* name;
    const char* code;  // the row typed into ("new" for a new subject row)
    const char* grade;
    const char* workload;
    QString message;
    QString engine;  // the engine's words on the line below the message, if any
  } cases[] = {
      {"decimal workload, stored grade", "001", "7", "40,5",
       "Carga horária \"40,5\" inválida em Disciplina 001, série 5S: digite horas inteiras, até 9999.", ""},
      {"decimal workload, new grade", "002", "7", "40,5",
       "Carga horária \"40,5\" inválida em Disciplina 002, série 5S: digite horas inteiras, até 9999.", ""},
      {"the database refuses a row", "new", "7", "40",
       QString::fromUtf8("Erro ao tentar gravar registro. O banco de dados recusou a operação."), "refused by the test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    openMatrix();
    int row = rowOf(QString::fromLatin1(c.code));
    if (QByteArray(c.code) == "new") {
      row = firstFreeRow();
      stg1()->item(row, 0)->setText(QStringLiteral("999"));
      ASSERT_EQ(stg1()->item(row, 1)->text(), "FALHA - D");
    }
    grade("001", "6S")->setText(QStringLiteral("9"));  // a good cell of the same save
    stg1()->item(row, gradeColumn("5S"))->setText(QString::fromLatin1(c.grade));
    stg1()->item(row, gradeColumn("5S") + 1)->setText(QString::fromLatin1(c.workload));
    child<QPushButton>(form, "Btgrava2")->click();
    ASSERT_FALSE(messages.texts().isEmpty());
    if (!c.message.isEmpty()) {
      const QString below = messages.texts().last().section('\n', 1);
      EXPECT_EQ(messages.texts().last().section('\n', 0, 0), c.message);
      EXPECT_TRUE(c.engine.isEmpty() ? below.isEmpty() : below.contains(c.engine)) << below.toStdString();
    }
    EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
    EXPECT_TRUE(auditFile().join("").isEmpty());
    // Still on the matrix with everything typed.
    EXPECT_TRUE(child<QWidget>(form, "Gbnota")->isVisibleTo(form));
    EXPECT_FALSE(child<QWidget>(form, "GBCAB")->isEnabled());
    EXPECT_EQ(stg1()->item(row, gradeColumn("5S") + 1)->text(), c.workload);
    EXPECT_EQ(grade("001", "6S")->text(), "9");
    EXPECT_TRUE(form->hasUnsavedChanges());
    form->closeWithoutAsking();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MatrixFormTest, NewSubjectRowsTakeACodeOrASearchByName) {
  openMatrix();
  const int row = firstFreeRow();
  QTableWidgetItem* code = stg1()->item(row, 0);
  QTableWidgetItem* name = stg1()->item(row, 1);
  struct Case { const char *typed, *code, *name; } cases[] = {
      {"4", "004", "GEOGRAFIA - C"},
      {"77", "-", "-"},  // no such subject
      {"-", "-", "-"},
  };
  for (const Case& c : cases) {
    code->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(code->text(), c.code) << c.typed;
    EXPECT_EQ(name->text(), c.name) << c.typed;
  }
  // A subject already in the matrix is not taken twice.
  messages.clear();
  code->setText(QStringLiteral("1"));
  EXPECT_EQ(code->text(), "-");
  EXPECT_EQ(messages.texts(), QStringList{"A disciplina 001 já está na grade."});

  // Letters open the search by name; Enter takes the subject shown.
  code->setText(QStringLiteral("GEO"));
  ASSERT_TRUE(child<QWidget>(form, "PMMAT")->isVisibleTo(form));
  auto* ematd = child<QLineEdit>(form, "EMATD");
  ematd->setText(QStringLiteral("GE"));
  EXPECT_EQ(child<QLabel>(form, "MATCODMAT")->text(), "004");
  EXPECT_EQ(child<QLabel>(form, "MATREDMAT")->text(), "GEO");
  ematd->setText(QStringLiteral("ge"));  // letter case counts
  EXPECT_EQ(child<QLabel>(form, "MATCODMAT")->text(), "");
  ematd->setText(QStringLiteral("GEOG"));
  child<QPushButton>(form, "SBSAIR")->click();
  EXPECT_FALSE(child<QWidget>(form, "PMMAT")->isVisibleTo(form));
  EXPECT_EQ(code->text(), "004");
  EXPECT_EQ(name->text(), "GEOGRAFIA - C");

  stg1()->item(row, gradeColumn("6S"))->setText(QStringLiteral("6,5"));
  child<QPushButton>(form, "Btgrava2")->click();
  // No workload typed: none stored, the mark of a grade the school typed.
  EXPECT_EQ(stored("2012", "6S", "004"), "6.5| |<null>");
}

TEST_F(MatrixFormTest, YearRowsAreAppliedAtOnceFromTheGrid) {
  QString error;
  ASSERT_TRUE(uxa::test::addFailingTriggers(tdb.db(), &error)) << error.toStdString();
  openForm();
  search(QStringLiteral("1"));
  auto yearRows = [this] {
    return rowsOf("SELECT OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = '01' "
                  "AND OUTNUMMAT = '00001' AND OUTANOLET >= '2012' ORDER BY 1");
  };
  // A new row is stored once its year and série are typed.
  dbgout()->setCurrentCell(6, 0);
  key(dbgout(), Qt::Key_Insert);
  ASSERT_EQ(dbgout()->rowCount(), 8);
  dbgout()->item(7, 2)->setText(QStringLiteral("ESCOLA Z"));
  dbgout()->item(7, 0)->setText(QStringLiteral("2013"));
  EXPECT_EQ(yearRows().size(), 1);
  dbgout()->item(7, 1)->setText(QStringLiteral("7S"));
  EXPECT_EQ(yearRows(), (QStringList{"2012|6S|KOVELA|C", "2013|7S|ESCOLA Z|<null>"}));
  // An edit of a stored row, its key included, is written at once.
  dbgout()->item(7, 5)->setText(QStringLiteral("A"));
  dbgout()->item(7, 0)->setText(QStringLiteral("2014"));
  EXPECT_EQ(yearRows(), (QStringList{"2012|6S|KOVELA|C", "2014|7S|ESCOLA Z|A"}));
  EXPECT_FALSE(form->hasUnsavedChanges());
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("/").toStdString();

  // A refused and a failed edit are shown and stay typed.
  dbgout()->item(7, 5)->setText(QStringLiteral("X"));
  EXPECT_EQ(messages.texts().size(), 1);
  dbgout()->item(7, 5)->setText(QStringLiteral("A"));
  messages.clear();
  dbgout()->item(7, 3)->setText(QStringLiteral("FALHA"));
  // The form's sentence and the reason; the engine's text only below it.
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0),
            QString::fromUtf8("Erro ao tentar gravar registro. O banco de dados recusou a operação."));
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("refused by the test"));
  EXPECT_EQ(dbgout()->item(7, 3)->text(), "FALHA");
  EXPECT_TRUE(form->hasUnsavedChanges());
  dbgout()->item(7, 3)->setText(QStringLiteral("SANTOS"));
  EXPECT_FALSE(form->hasUnsavedChanges());

  // Deleting asks, then deletes at once; a year with grades is kept.
  messages.clear();
  dbgout()->setCurrentCell(7, 0);
  key(dbgout(), Qt::Key_Delete);
  EXPECT_EQ(messages.texts(), QStringList{"Excluir registro?"});
  EXPECT_EQ(dbgout()->rowCount(), 7);
  EXPECT_EQ(yearRows(), QStringList{"2012|6S|KOVELA|C"});
  messages.clear();
  dbgout()->setCurrentCell(6, 0);
  key(dbgout(), Qt::Key_Delete);
  EXPECT_EQ(messages.texts(), (QStringList{"Excluir registro?", yearHasGradesMessage()}));
  EXPECT_EQ(dbgout()->rowCount(), 7);
  EXPECT_EQ(yearRows(), QStringList{"2012|6S|KOVELA|C"});
  // "Não" keeps the row.
  messages.clear();
  messages.answers << uxa::MsgAnswer::No;
  dbgout()->setCurrentCell(0, 0);
  key(dbgout(), Qt::Key_Delete);
  EXPECT_EQ(dbgout()->rowCount(), 7);
}

TEST_F(MatrixFormTest, TheRemarkIsSavedUnderTheChosenLevel) {
  openForm();
  search(QStringLiteral("1"));
  // E.F. shows the stored remark of level 1; VOLTAR stores nothing.
  key(dbgout(), Qt::Key_F8);
  ASSERT_TRUE(child<QWidget>(form, "Pmem")->isVisibleTo(form));
  EXPECT_FALSE(child<QWidget>(form, "GBOUT")->isEnabled());
  auto* memo = child<QPlainTextEdit>(form, "Memo1");
  EXPECT_TRUE(memo->toPlainText().startsWith("LINHA 1"));
  child<QPushButton>(form, "Btvolta3")->click();
  EXPECT_FALSE(child<QWidget>(form, "Pmem")->isVisibleTo(form));

  child<QRadioButton>(form, "RBm")->click();
  key(dbgout(), Qt::Key_F8);
  EXPECT_EQ(memo->toPlainText(), "");
  memo->setPlainText(QStringLiteral("CONCLUIU O ENSINO MÉDIO"));
  EXPECT_TRUE(form->hasUnsavedChanges());
  child<QPushButton>(form, "Btgrava")->click();
  EXPECT_FALSE(child<QWidget>(form, "Pmem")->isVisibleTo(form));
  EXPECT_TRUE(child<QWidget>(form, "GBOUT")->isEnabled());
  EXPECT_FALSE(form->hasUnsavedChanges());
  EXPECT_EQ(rowsOf("SELECT OBH2CODGRA, OBH2OBS FROM UXADOBH2 WHERE OBH2NUMUNI = '01' ORDER BY 1"),
            (QStringList{"1|LINHA 1\r\nLINHA 2", "2|CONCLUIU O ENSINO MÉDIO"}));
  EXPECT_TRUE(auditHas("ANA IN @ OBS his. rgm:00001"));
}

TEST_F(MatrixFormTest, LeavingTypedValuesAsksFirst) {
  openMatrix();
  grade("001", "5S")->setText(QStringLiteral("9"));
  messages.answers << uxa::MsgAnswer::No;
  child<QPushButton>(form, "btvolta2")->click();
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::unsavedChangesQuestion()});
  EXPECT_TRUE(child<QWidget>(form, "Gbnota")->isVisibleTo(form));
  EXPECT_EQ(grade("001", "5S")->text(), "9");
  child<QPushButton>(form, "btvolta2")->click();  // "Sim"
  expectStudentEntry();
  EXPECT_EQ(stored("2011", "5S", "001"), "6.5| |200");
}

}  // namespace

// The letter a year row shows, chosen again on its situation cell, changes
// no text, yet it is the school's choice: the row is saved and the final
// position's record of the letter it wrote is withdrawn, as for another
// letter. A letter is chosen by typing it, by picking it from the list (its
// keys included) or by confirming it with Enter; the cell's editor left by
// Tab, or the row saved for another box, leaves the record. On the screen
// the menu entry opens, through the real opener.
TEST_F(MatrixFormTest, TheLetterShownChosenAgainOnItsCellIsSaved) {
  registerTranscriptMatrixForms();
  const uxa::core::MenuEntry* entry = nullptr;
  for (const uxa::core::MenuEntry& m : uxa::core::menuTable())
    if (m.item == QLatin1String("sec08")) entry = &m;
  ASSERT_TRUE(entry);
  const auto record = [this] {
    return uxa::db::trimmedText(scalar("SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = '01' AND HISNUMMAT = '00001' "
                                       "AND HISANOLET = '2011'"));
  };
  // The 2011 row (5S, "A"): the sixth of the grid, its situation the sixth column.
  constexpr int kRow = 5, kSituation = 5;
  const struct {
    const char* what;
    std::function<void(QTableWidget* grid, QComboBox* box)> act;  // box: the cell's editor, open
    Qt::Key leave;      // the key that leaves the editor
    const char* city;   // OUTCIDESC after
    const char* after;  // HISTIPRES after
  } cases[] = {
      {"the editor opened and left by Tab", [](QTableWidget*, QComboBox*) {}, Qt::Key_Tab, "SÃO PAULO", "a"},
      {"the city typed on the row, the letter as shown",
       [](QTableWidget* grid, QComboBox*) { grid->item(kRow, 3)->setText(QStringLiteral("SAO PAULO")); },
       Qt::Key_Tab, "SAO PAULO", "a"},
      {"the letter shown confirmed with Enter", [](QTableWidget*, QComboBox*) {}, Qt::Key_Return, "SAO PAULO", ""},
      {"the letter typed again", [](QTableWidget*, QComboBox* box) {
         box->lineEdit()->selectAll();
         QTest::keyClicks(box->lineEdit(), "a");
       },
       Qt::Key_Tab, "SAO PAULO", ""},
      {"another letter and back with the list's keys", [](QTableWidget*, QComboBox* box) {
         QTest::keyClick(box, Qt::Key_Down);
         QTest::keyClick(box, Qt::Key_Up);
       },
       Qt::Key_Tab, "SAO PAULO", ""},
  };
  QStringList done;
  runner.driver = [&](QDialog* d) {
    d->show();
    QApplication::setActiveWindow(d);
    QCoreApplication::sendPostedEvents();
    child<QLineEdit>(d, "MKRGM")->setText(QStringLiteral("1"));
    child<QPushButton>(d, "Btbusca")->click();
    auto* grid = child<QTableWidget>(d, "DBGout");
    ASSERT_EQ(grid->item(kRow, 0)->text(), "2011");
    ASSERT_EQ(grid->item(kRow, kSituation)->text(), "A");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      exec("UPDATE UXADHIS SET HISTIPRES = 'a' WHERE HISNUMUNI = '01' AND HISNUMMAT = '00001' AND "
           "HISANOLET = '2011'");
      const QModelIndex cell = grid->model()->index(kRow, kSituation);
      grid->setCurrentIndex(cell);
      grid->edit(cell);
      auto* box = qobject_cast<QComboBox*>(grid->indexWidget(cell));
      ASSERT_TRUE(box);
      c.act(grid, box);
      QTest::keyClick(box, c.leave);
      // The delegate commits and closes its editor on Enter through a queued call.
      QCoreApplication::sendPostedEvents();
      EXPECT_FALSE(grid->indexWidget(cell));
      EXPECT_EQ(grid->item(kRow, kSituation)->text(), "A");
      EXPECT_EQ(rowsOf("SELECT OUTCIDESC, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTNUMMAT = '00001' "
                       "AND OUTANOLET = '2011'"),
                QStringList{QString::fromUtf8(c.city) + QStringLiteral("|A")});
      EXPECT_EQ(record(), QString::fromLatin1(c.after));
      done << QString::fromUtf8(c.what);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("/").toStdString();
    child<QPushButton>(d, "Btfecha")->click();
  };
  EXPECT_TRUE(uxa::core::openEntry(*entry, nullptr));
  EXPECT_EQ(runner.shown, QStringList{"Frm_dig_hist"});
  EXPECT_EQ(done.size(), 5);
}
