// The class grade screens driven by their controls' names, on a real
// database: what a class shows, what typing gives, what a save writes (only
// what changed, all or nothing) and the messages of a bad selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "academic/gradeentryforms.h"
#include "academic/grademove.h"
#include "core/forms/entrygrid.h"
#include "platform/db/serverwait.h"
#include "platform/db/transactionstart.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/ownserver.h"
#include "tests/support/serverstops.h"

using namespace uxa::academic;
using uxa::test::child;

namespace {

// Class 5S A of 2009 in unit 01: ANA (01), BRUNO transferred (02), CAIO who
// is left out of the lists (03), DORA (05) with a stored -1, a seat whose
// student number has no register row (07) and ELIS (50), FÁBIO (51). Unit 02
// has its own pupil and grade at roll 04 of a class of the same name.
class GradeEntryTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    const QString cla = "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLACODGRA, CLANUMSEQ) VALUES (?, ?, ?, ?)";
    for (const QVariantList& v : QList<QVariantList>{
             {"01", "5S", "1", 2}, {"01", "PR", "P", 1}, {"01", "0A", "0", 0}, {"01", "6S", "2", 3}, {"02", "7S", "1", 1}})
      exec(cla, v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "5S", "B"}, {"01", "5S", "A"}, {"02", "5S", "C"}})
      exec("INSERT INTO UXADSES (SESNUMUNI, SESNUMSER, SESTIPTUR) VALUES (?, ?, ?)", v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "001", "MATEMÁTICA"},
                                                     {"01", "002", "PORTUGUÊS"},
                                                     {"01", "003", "MATEMÁTICA"},
                                                     {"02", "001", "OUTRA MATÉRIA"},
                                                     {"02", "009", "DA OUTRA UNIDADE"}})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)", v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "A", "001"}, {"01", "A", "002"}, {"01", "A", "003"},
                                                     {"01", "B", "001"}, {"02", "A", "009"}})
      exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
           "VALUES (?, '2009', '5S', ?, '1', ?)",
           v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "00001", "ANA", "N"},
                                                     {"01", "00002", "BRUNO", "N"},
                                                     {"01", "00003", "CAIO", "O"},
                                                     {"01", "00005", "DORA", "N"},
                                                     {"01", "00050", "ELIS", "N"},
                                                     {"01", "00051", "FÁBIO", "N"},
                                                     {"02", "00001", "OUTRA", "N"}})
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)", v);
    for (const QVariantList& v : QList<QVariantList>{{"01", "00001", "01", "N"},
                                                     {"01", "00002", "02", "T"},
                                                     {"01", "00003", "03", "N"},
                                                     {"01", "00005", "05", "N"},
                                                     {"01", "00099", "07", "N"},
                                                     {"01", "00050", "50", "N"},
                                                     {"01", "00051", "51", "N"},
                                                     {"02", "00001", "04", "N"}})
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
           "VALUES (?, ?, '2009', '5S', 'A', ?, ?)",
           v);
    const QVariant null;
    for (const QVariantList& v : QList<QVariantList>{{"01", "01", 9.5, 0.0, 2, "00001"},
                                                     {"01", "02", 7.0, 0.0, 1, "00002"},
                                                     {"01", "05", -1.0, 0.1, 0, "00005"},
                                                     {"01", "50", 10.0, null, 1, "00050"},
                                                     {"02", "04", 3.0, 0.0, 9, "00001"}})
      exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
           "MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES (?, '2009', '5S', 'A', ?, '001', '01', ?, ?, ?, ?)",
           v);
  }

  // A grade row of unit 01, subject 001, period 01: "grade|recovery|absences|student".
  QString med(const QString& roll, const QString& subject = "001", const QString& unit = "01") {
    return rowsOf("SELECT MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT FROM UXADMED WHERE MEDNUMUNI = ? AND "
                  "MEDNUMCHA = ? AND MEDCODMAT = ? AND MEDDATBIM = '01'",
                  {unit, roll, subject})
        .join(QLatin1Char(';'));
  }
  int medRows() { return scalar("SELECT COUNT(*) FROM UXADMED").toInt(); }
  QStringList auditTail() {
    QStringList lines = auditFile();
    lines.removeAll(QString());
    for (QString& l : lines) l = l.mid(QStringLiteral("ANA dd/mm/yyyy hh:mm:ss").size());
    return lines;
  }

  static void click(QWidget* form, const QString& name) { child<QToolButton>(form, name)->click(); }
  static QLineEdit* edit(QWidget* form, const QString& name) { return child<QLineEdit>(form, name); }

  // Tentra_med on class 5S `turma`, the subject `subject` and period 01, loaded.
  Tentra_med* openMed(const QString& subject = "001", const QString& turma = "A") {
    auto* f = shown<Tentra_med>();
    child<QComboBox>(f, "CBSER")->setEditText("5S");
    child<QComboBox>(f, "CBTUR")->setEditText(turma);
    click(f, "FlatButton2");
    auto* cbmat = child<QComboBox>(f, "cbmat");
    cbmat->setCurrentIndex(cbmat->findText(subject, Qt::MatchStartsWith));
    click(f, "fbtn_consulta1");
    return f;
  }

  // Keys as typed, each to the control that has the focus at that moment.
  static void type(const QString& keys) {
    for (const QChar ch : keys) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }
  static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  static QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }
};

// ---------------------------------------------------------------------------
// Tentra_med

TEST_F(GradeEntryTest, MenuEntriesOpenTheScreensWithTheirRight) {
  registerGradeEntryForms();
  runner.driver = [](QDialog* d) { d->close(); };
  struct Case {
    const char* item;
    const char* formVariable;
    bool disabled;
  } cases[] = {{"sec01", "entra_med", false}, {"sec02", "entra_med2", true}};
  for (const Case& c : cases) {
    const uxa::core::MenuEntry* entry = nullptr;
    for (const uxa::core::MenuEntry& m : uxa::core::menuTable())
      if (m.item == QLatin1String(c.item)) entry = &m;
    ASSERT_TRUE(entry) << c.item;
    EXPECT_EQ(entry->disabled, c.disabled) << c.item;
    runner.shown.clear();
    EXPECT_TRUE(uxa::core::openEntry(*entry, nullptr)) << c.item;
    EXPECT_EQ(runner.shown, QStringList{QString::fromLatin1(c.formVariable)}) << c.item;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString rights(101, QLatin1Char('S'));
    rights[entry->number - 1] = QLatin1Char('N');
    uxa::core::context().direitosUsuario = rights;
    runner.shown.clear();
    messages.clear();
    EXPECT_FALSE(uxa::core::openEntry(*entry, nullptr)) << c.item;
    EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."}) << c.item;
    uxa::core::context().direitosUsuario = QString(101, QLatin1Char('S'));
  }
}

TEST_F(GradeEntryTest, ClassScreenShowsTheClassAsStored) {
  Tentra_med* f = openMed();
  EXPECT_TRUE(child<QWidget>(f, "pnot")->isVisible());
  EXPECT_FALSE(child<QWidget>(f, "Pcab")->isEnabled());
  EXPECT_EQ(child<QLabel>(f, "nano")->text(), "2009");
  struct Row {
    const char* roll;
    const char* grade;
    const char* recovery;
    const char* absences;
    bool enabled;
  };
  const Row rows[] = {
      {"1", "9,5", "0,0", "2", true},
      {"2", "7,0", "0,0", "1", false},   // transferred: shown, not editable
      {"3", "0,0", "0,0", "0", false},   // left out of the lists
      {"4", "0,0", "0,0", "0", false},   // another unit's pupil and grade
      {"5", "-1,0", "0,1", "0", true},   // stored -1 shown as stored
      {"7", "0,0", "0,0", "0", false},   // no register row of the pupil
      {"50", "10,0", "0,0", "1", true},  // the last roll, an empty recovery
  };
  for (const Row& r : rows) {
    const QString n = QString::fromLatin1(r.roll);
    EXPECT_EQ(edit(f, "E" + n)->text(), r.grade) << r.roll;
    EXPECT_EQ(edit(f, "R" + n)->text(), r.recovery) << r.roll;
    EXPECT_EQ(edit(f, "F" + n)->text(), r.absences) << r.roll;
    EXPECT_EQ(edit(f, "E" + n)->isEnabled(), r.enabled) << r.roll;
  }
  EXPECT_EQ(messages.texts(), QStringList({"Nº 07: matrícula sem cadastro do aluno; a linha não é listada nem gravada."}));
  EXPECT_EQ(focused(), "E1");
}

// What typing into a grade edit shows, where the focus goes and what the
// save stores. ANA's grade is 9,5 before each case.
TEST_F(GradeEntryTest, ClassScreenTypingTable) {
  struct Case {
    const char* name;
    const char* keys;
    Qt::Key leaveWith;
    const char* shown;
    const char* focusAfter;  // the edit that has the focus afterwards
    const char* message;
    const char* stored;      // MEDVALNOT after the save
    bool saveStops;          // the save stops at the refused text
  };
  const Case cases[] = {
      {"one digit and Enter", "7", Qt::Key_Return, "7,0", "R1", "", "7", false},
      {"a point is the comma", "9.5", Qt::Key_Return, "9,5", "R1", "", "9.5", false},
      {"zero is no grade", "0", Qt::Key_Return, "0,0", "R1", "", "0", false},
      {"the real zero", "0,1", Qt::Key_Return, "0,1", "R1", "", "0.1", false},
      {"ten", "10", Qt::Key_Return, "10,0", "R1", "", "10", false},
      {"one digit left with Tab", "7", Qt::Key_Tab, "7,0", "R1", "", "7", false},
      {"above ten keeps the focus", "95", Qt::Key_Return, "95", "E1",
       "Nº 01: valor 95,0 inválido, o máximo é 10,0.", "9.5", true},
      {"ten and a half", "10,5", Qt::Key_Tab, "10,5", "E1", "Nº 01: valor 10,5 inválido, o máximo é 10,0.", "9.5", true},
      {"no digit gives the grade back", "abc", Qt::Key_Return, "9,5", "E1",
       "Nº 01: valor \"abc\" inválido, digite um número.", "9.5", false},
      {"a negative grade", "-1", Qt::Key_Return, "-1", "E1", "Nº 01: valor -1 inválido.", "9.5", true},
  };
  for (const Case& c : cases) {
    exec("UPDATE UXADMED SET MEDVALNOT = 9.5 WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '01'");
    messages.clear();
    Tentra_med* f = openMed();
    messages.clear();
    QLineEdit* e1 = edit(f, "E1");
    e1->selectAll();
    type(QString::fromUtf8(c.keys));
    press(c.leaveWith);
    EXPECT_EQ(e1->text(), QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(focused(), c.focusAfter) << c.name;
    EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.name;
    messages.clear();
    click(f, "fbtn_gravar1");
    EXPECT_EQ(med("01"), QString("%1|0|2|00001").arg(c.stored)) << c.name;
    // A refused value is never saved: the save stops at it with its message.
    EXPECT_EQ(child<QWidget>(f, "pnot")->isVisible(), c.saveStops) << c.name;
    EXPECT_EQ(messages.entries.size(), c.saveStops ? 1 : 0) << c.name;
    f->close();
  }
}

TEST_F(GradeEntryTest, ClassScreenSavesOnlyWhatChangedWithTheAuditLineOfEachRow) {
  Tentra_med* f = openMed();
  edit(f, "E1")->setText("8");
  edit(f, "F5")->setText("3");  // DORA's -1 stays as it is
  click(f, "fbtn_gravar1");
  EXPECT_TRUE(messages.texts().size() == 1) << messages.texts().join("|").toStdString();  // the seat without a pupil
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_FALSE(child<QWidget>(f, "pnot")->isVisible());
  EXPECT_TRUE(child<QWidget>(f, "Pcab")->isEnabled());
  EXPECT_EQ(med("01"), "8|0|2|00001");
  EXPECT_EQ(med("05"), "-1|0.1|3|00005");
  EXPECT_EQ(med("02"), "7|0|1|00002");
  EXPECT_EQ(med("50"), "10|<null>|1|00050");
  EXPECT_EQ(med("04", "001", "02"), "3|0|9|00001");
  EXPECT_EQ(medRows(), 5);
  EXPECT_EQ(auditTail(), QStringList({" Medias Bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:01 NOTA:80 FALTA:2 ",
                                      " Medias Bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:05 NOTA:-10 FALTA:3 "}));

  // A pupil without a stored row of the subject gets a new row.
  f = openMed("002");
  edit(f, "F50")->setText("4");
  click(f, "fbtn_gravar1");
  EXPECT_EQ(med("50", "002"), "0|0|4|00050");
  EXPECT_EQ(auditTail().last(), " Medias Bimestrais SERIE:5S TURMA:A BIM:01 Discip.:002 N.O:50 NOTA:00 FALTA:4");
}

TEST_F(GradeEntryTest, ClassScreenWritesNothingWhenTheSaveFails) {
  exec("CREATE EXCEPTION E_FALHA 'falha'");
  exec("CREATE TRIGGER T_FALHA FOR UXADMED BEFORE UPDATE AS BEGIN IF (NEW.MEDNUMCHA = '50') THEN EXCEPTION E_FALHA; END");
  Tentra_med* f = openMed();
  messages.clear();
  edit(f, "E1")->setText("8,0");
  edit(f, "E50")->setText("9,0");
  click(f, "fbtn_gravar1");
  // The reason follows the sentence; the engine's text only on the line below.
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0), "Erro ao tentar gravar registro. O banco de dados recusou a operação.");
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("E_FALHA"));
  EXPECT_NE(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_EQ(med("01"), "9.5|0|2|00001");
  EXPECT_TRUE(auditTail().isEmpty());
  // The page stays as typed.
  EXPECT_TRUE(child<QWidget>(f, "pnot")->isVisible());
  EXPECT_EQ(edit(f, "E50")->text(), "9,0");
}

// Another desktop moved ANA from 01 to 20 while her grade was being typed:
// the save writes nothing, says where she went, reads the class again and
// keeps what was typed for the others, which the next save writes.
TEST_F(GradeEntryTest, ClassScreenSaveAfterAPupilMovedReadsTheClassAgainKeepingTheOthersTyping) {
  Tentra_med* f = openMed();
  edit(f, "E1")->setText("8,0");
  edit(f, "E50")->setText("9,0");
  exec("UPDATE UXADHIS SET HISNUMCHA = '20' WHERE HISNUMUNI = '01' AND HISNUMMAT = '00001'");
  exec("UPDATE UXADMED SET MEDNUMCHA = '20' WHERE MEDNUMUNI = '01' AND MEDNUMMAT = '00001'");
  messages.clear();
  click(f, "fbtn_gravar1");
  const QString moved = uxa::academic::seatsChangedMessage() +
                        "\nO aluno 00001 ANA, do número 01, está agora na série 5S turma A número 20.\n" +
                        uxa::academic::seatsReloadedMessage();
  EXPECT_TRUE(messages.texts().contains(moved)) << messages.texts().join("|").toStdString();
  EXPECT_EQ(med("20"), "9.5|0|2|00001");
  EXPECT_EQ(med("50"), "10|<null>|1|00050");
  EXPECT_TRUE(auditTail().isEmpty());
  // The class as it is now: ANA on row 20, her 8,0 not typed anywhere; ELIS's 9,0 kept.
  EXPECT_TRUE(child<QWidget>(f, "pnot")->isVisible());
  EXPECT_FALSE(edit(f, "E1")->isEnabled());
  EXPECT_EQ(edit(f, "E20")->text(), "9,5");
  EXPECT_EQ(edit(f, "E50")->text(), "9,0");
  EXPECT_TRUE(f->hasUnsavedChanges());
  click(f, "fbtn_gravar1");
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_EQ(med("50"), "9|<null>|1|00050");
  EXPECT_EQ(med("20"), "9.5|0|2|00001");
  EXPECT_EQ(med("01"), "");
}

// A number two enrolments share (an older database): the screen warns of it,
// shows on the row only the grade that names the pupil listed there, and
// takes no grade on it until one of them moves.
TEST_F(GradeEntryTest, ClassScreenShowsASharedNumberWithOnlyItsPupilsOwnGradeAndTakesNone) {
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', '00077', 'ZECA', 'N')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00077', '2009', '5S', 'A', '01', 'N')");
  messages.clear();
  Tentra_med* f = openMed();
  const QString warning = uxa::academic::sharedSeatMessage(
      "5S", "A", "01", uxa::academic::SharedSeatRows{{"00001", "00077"}, {"00077"}, {}});
  EXPECT_TRUE(messages.texts().contains(warning)) << messages.texts().join("|").toStdString();
  auto* grid = child<uxa::core::EntryGrid>(f, "stgNotas");
  const QString shown = grid->row(0).heads.value(1);
  ASSERT_TRUE(shown == "ANA" || shown == "ZECA") << shown.toStdString();
  EXPECT_EQ(edit(f, "E1")->text(), shown == "ANA" ? "9,5" : "0,0");  // ZECA has no grade there
  EXPECT_FALSE(edit(f, "E1")->isEnabled());
  EXPECT_TRUE(edit(f, "E5")->isEnabled());
}

TEST_F(GradeEntryTest, ClassScreenSelectionMessages) {
  auto* f = shown<Tentra_med>();
  auto* cbser = child<QComboBox>(f, "CBSER");
  QStringList series;
  for (int i = 0; i < cbser->count(); ++i) series << cbser->itemText(i);
  EXPECT_EQ(series, QStringList({"5S", "6S"}));  // levels 0 and P left out, in their order
  auto* consulta = child<QToolButton>(f, "fbtn_consulta1");
  EXPECT_FALSE(consulta->isEnabled());

  cbser->setEditText("5S");
  child<QComboBox>(f, "CBTUR")->setEditText("A");
  click(f, "FlatButton2");
  auto* cbmat = child<QComboBox>(f, "cbmat");
  EXPECT_EQ(cbmat->count(), 3);  // the unit's own subjects only
  EXPECT_EQ(cbmat->itemText(1), "002 - PORTUGUÊS");
  click(f, "fbtn_consulta1");
  EXPECT_EQ(messages.last(), "DISCIPLINA INVÁLIDA ");

  // A turma typed after the subjects were loaded is not in their grid.
  cbmat->setCurrentIndex(1);
  child<QComboBox>(f, "CBTUR")->setEditText("B");
  click(f, "fbtn_consulta1");
  EXPECT_EQ(messages.last(), "Disciplina não consta na grade ");
  EXPECT_FALSE(child<QWidget>(f, "pnot")->isVisible());

  // A class without pupils.
  click(f, "FlatButton2");
  cbmat->setCurrentIndex(0);
  click(f, "fbtn_consulta1");
  EXPECT_EQ(messages.last(), "Nenhum aluno matriculado nesta turma.");
  EXPECT_TRUE(child<QWidget>(f, "Pcab")->isEnabled());

  // Entering the série box asks for the subjects again.
  child<QComboBox>(f, "CBTUR")->setFocus();
  click(f, "FlatButton2");
  EXPECT_TRUE(consulta->isEnabled());
  cbser->setFocus();
  EXPECT_FALSE(consulta->isEnabled());
  EXPECT_FALSE(cbmat->isEnabled());
}

TEST_F(GradeEntryTest, ClassScreenKeys) {
  Tentra_med* f = openMed();
  QPointer<Tentra_med> alive(f);
  // Enter moves on from the absences to the next roll's grade.
  edit(f, "F1")->setFocus();
  type("3");
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), "E5");  // rolls 2 to 4 cannot be edited
  // Escape does nothing while a control has the focus.
  press(Qt::Key_Escape);
  EXPECT_TRUE(alive);
  click(f, "fbtn_cancelar1");
  EXPECT_EQ(focused(), "CBSER");
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), "CBTUR");
  click(f, "FlatButton1");
  EXPECT_FALSE(alive && alive->isVisible());
}

// ---------------------------------------------------------------------------
// Tentra_med2

class GridEntryTest : public GradeEntryTest {
 protected:
  enum { Notas, Faltas, Recup };
  Tentra_med2* openGrid(const QString& subjectName = "MATEMÁTICA", const QString& turma = "A") {
    auto* f = shown<Tentra_med2>();
    child<QComboBox>(f, "CBSER")->setEditText("5S");
    child<QComboBox>(f, "CBTUR")->setEditText(turma);
    auto* subject = child<QComboBox>(f, "DBLookupComboBox1");
    subject->setCurrentIndex(subject->findText(subjectName));
    child<QComboBox>(f, "cbbim")->setCurrentIndex(0);
    click(f, "fbtn_consulta2");
    grid = child<uxa::core::EntryGrid>(f, "stg1");
    return f;
  }
  void at(int roll, int column) { grid->setCurrentCell(roll - 1, grid->tableColumn(column)); }
  QString cells(int roll) { return grid->row(roll - 1).values.join(QLatin1Char('|')); }
  uxa::core::EntryGrid* grid = nullptr;
};

TEST_F(GridEntryTest, ShowsOneRowPerRollUpToTheHighest) {
  Tentra_med2* f = openGrid();
  EXPECT_EQ(f->subjectCode(), "001");  // the first subject of that name
  EXPECT_TRUE(child<QWidget>(f, "GBnot")->isVisible());
  EXPECT_FALSE(child<QWidget>(f, "GBcab")->isEnabled());
  ASSERT_EQ(grid->rowCount(), 51);
  struct Row {
    int roll;
    const char* cells;
    bool enabled;
  };
  // Grades as stored: 10 is "10" and 0 is "0", as the sheets print them.
  const Row rows[] = {
      {1, "9,5|2|0", true},
      {2, "T|T|", false},  // transferred
      {3, "-|-|", true},   // no stored row
      {4, "-|-|", false},  // no pupil of this unit
      {5, "-|0|0,1", true},
      {7, "-|-|", false},  // no register row of the pupil
      {50, "10|1|", true},
      {51, "-|-|", true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cells(r.roll), r.cells) << r.roll;
    EXPECT_EQ(grid->isRowEnabled(r.roll - 1), r.enabled) << r.roll;
  }
}

// Grades typed show as stored too, and a grade shown otherwise than typed
// ("10" for "10,0") is no change: nothing is written for it.
TEST_F(GridEntryTest, TypedGradesShowAsStoredAndOnlyRealChangesAreWritten) {
  struct Case {
    int roll;
    int column;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {50, Notas, "10,0", "10"},  // ELIS's stored 10, typed again
      {1, Recup, "0,0", "0"},     // ANA's stored 0, typed again
      {1, Faltas, "02", "2"},
      {5, Recup, "0.1", "0,1"},   // DORA's real zero
  };
  Tentra_med2* f = openGrid();
  for (const Case& c : cases) {
    at(c.roll, c.column);
    grid->setFocus();
    type(QString::fromUtf8(c.typed));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->value(c.roll - 1, c.column), c.shown) << c.typed;
  }
  messages.clear();
  EXPECT_FALSE(f->hasUnsavedChanges());
  click(f, "fbtn_gravar2");
  EXPECT_TRUE(auditTail().isEmpty()) << auditTail().join("|").toStdString();

  f = openGrid();
  at(1, Notas);
  grid->setFocus();
  type("0");
  press(Qt::Key_Return);
  EXPECT_EQ(cells(1), "0|2|0");
  EXPECT_TRUE(f->hasUnsavedChanges());
  click(f, "fbtn_gravar2");
  EXPECT_EQ(med("01"), "0|0|2|00001");
  EXPECT_EQ(auditTail(), QStringList{" medias bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:01 NOTA:0,0 FALTA:2"});
  f = openGrid();
  EXPECT_EQ(cells(1), "0|2|0");
}

TEST_F(GridEntryTest, SavesChangedCellsWithDashAsMinusOne) {
  Tentra_med2* f = openGrid();
  grid->setValue(0, Notas, "-");    // ANA: no grade, stored -1
  grid->setValue(4, Recup, "0");    // DORA: recovery 0, her -1 grade kept
  grid->setValue(2, Notas, "7,0");  // CAIO: a new row
  click(f, "fbtn_gravar2");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_FALSE(child<QWidget>(f, "GBnot")->isVisible());
  EXPECT_EQ(med("01"), "-1|0|2|00001");
  EXPECT_EQ(med("05"), "-1|0|0|00005");
  EXPECT_EQ(med("03"), "7|0|0|00003");
  EXPECT_EQ(medRows(), 6);  // no row for the rolls without a pupil
  EXPECT_EQ(auditTail(), QStringList({" medias bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:01 NOTA:- FALTA:2",
                                      " medias bimestrais SERIE:5S TURMA:A BIM:01 discip.:001 N.O:03 NOTA:7,0 FALTA:-",
                                      " medias bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:05 NOTA:- FALTA:0"}));
}

TEST_F(GridEntryTest, RefusesGradesOutsideTheRangeNamingTheRoll) {
  struct Case {
    const char* typed;
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"11", Notas, "Nº 01: valor 11,0 inválido, o máximo é 10,0."},
      {"10,5", Recup, "Nº 01: valor 10,5 inválido, o máximo é 10,0."},
      {"-1", Notas, "Nº 01: valor -1 inválido."},
      {"abc", Notas, "Nº 01: valor \"abc\" inválido, digite um número."},
      {"100", Faltas, "Nº 01: valor 100 inválido, o máximo é 99."},
  };
  Tentra_med2* f = openGrid();
  for (const Case& c : cases) {
    messages.clear();
    at(1, c.column);
    grid->setFocus();
    type(QString::fromUtf8(c.typed));
    press(Qt::Key_Return);
    EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.typed;
    EXPECT_EQ(grid->currentRow(), 0) << c.typed;  // the cell keeps the focus
    // Typed over, the cell takes a good value.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << c.typed;
    editor->selectAll();
    type("8");
    press(Qt::Key_Return);
  }
  click(f, "fbtn_gravar2");
  EXPECT_EQ(med("01"), "8|8|8|00001");
}

TEST_F(GridEntryTest, SelectionMessagesAndKeys) {
  auto* f = shown<Tentra_med2>();
  QPointer<Tentra_med2> alive(f);
  auto* cbser = child<QComboBox>(f, "CBSER");
  cbser->setFocus();
  EXPECT_EQ(cbser->count(), 2);  // read when entered
  cbser->setEditText("5S ");     // trimmed once, used to load and save
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), "CBTUR");
  EXPECT_EQ(child<QComboBox>(f, "CBTUR")->count(), 2);  // the turmas of 5S in unit 01
  child<QComboBox>(f, "CBTUR")->setEditText("b");
  auto* subject = child<QComboBox>(f, "DBLookupComboBox1");
  EXPECT_EQ(subject->count(), 3);
  subject->setCurrentIndex(subject->findText("PORTUGUÊS"));
  click(f, "fbtn_consulta2");
  EXPECT_EQ(messages.last(), "Disciplina não consta na grade ");
  EXPECT_TRUE(child<QWidget>(f, "GBcab")->isEnabled());
  EXPECT_FALSE(child<QWidget>(f, "GBnot")->isVisible());
  EXPECT_EQ(child<QComboBox>(f, "cbbim")->currentText(), "01");  // no period chosen: the first

  subject->setCurrentIndex(subject->findText("MATEMÁTICA"));
  click(f, "fbtn_consulta2");
  EXPECT_EQ(messages.last(), "Nenhum aluno matriculado nesta turma.");

  // Escape closes the screen even from a cell being edited.
  child<QComboBox>(f, "CBTUR")->setEditText("A");
  click(f, "fbtn_consulta2");
  auto* g = child<uxa::core::EntryGrid>(f, "stg1");
  g->setCurrentCell(0, g->tableColumn(Notas));
  g->setFocus();
  type("7");
  press(Qt::Key_Escape);
  EXPECT_FALSE(alive && alive->isVisible());
}

// ---------------------------------------------------------------------------
// The class screen on a server of its own that stops answering under
// "Gravar" (at the first write's count of rows, or once it came: the commit)
// and answers again: the first save is told as the silence, writes nothing
// it can vouch for and keeps the typing; the next "Gravar" opens the
// connection again and stores the class once, each row and audit line once.

class GradeEntryOnASilentServer : public uxa::test::OwnServerFirst,
                                  public GradeEntryTest,
                                  public ::testing::WithParamInterface<uxa::test::StopAt> {
 protected:
  void SetUp() override {
    if (!server) GTEST_SKIP() << "on a server of its own only, where one is installed";
    ASSERT_TRUE(server->ok()) << server->error().toStdString();
    GradeEntryTest::SetUp();
  }
  void TearDown() override {
    if (server) server->thaw();
    uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
    uxa::db::setLockTimeoutSeconds(0);
    GradeEntryTest::TearDown();
  }
};

TEST_P(GradeEntryOnASilentServer, KeepsTheTypingAndSavesItOnceWhenTheServerAnswers) {
  Tentra_med* f = openMed();
  messages.clear();
  edit(f, "E1")->setText("8,0");
  edit(f, "E50")->setText("9,0");
  uxa::db::setLockTimeoutSeconds(1);
  uxa::test::stopServerAt(GetParam(), [this] { server->freeze(); });
  // A round trip the watch misses would hold this thread: the server answers
  // again past the deadline, and the checks below fail instead of hanging.
  uxa::test::ThawDeadline deadline(*server);
  click(f, "fbtn_gravar1");
  deadline.done();
  const bool stopped = uxa::test::serverStopped();
  uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
  ASSERT_TRUE(server->thaw());
  ASSERT_TRUE(stopped) << "the server was never stopped";

  ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join("|").toStdString();
  const QString said = messages.texts().first();
  EXPECT_TRUE(said.contains(QStringLiteral("O servidor do banco de dados \"%1\" não respondeu em %2 s")
                                .arg(tdb.connectionString())
                                .arg(uxa::db::silentServerSeconds())))
      << said.toStdString();
  EXPECT_FALSE(said.contains(QLatin1String("abra o programa"))) << said.toStdString();
  EXPECT_NE(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada");
  EXPECT_TRUE(child<QWidget>(f, "pnot")->isVisible());
  EXPECT_EQ(edit(f, "E1")->text(), "8,0");
  EXPECT_EQ(edit(f, "E50")->text(), "9,0");
  EXPECT_TRUE(auditTail().isEmpty());

  // The server answers; back in the loop, "Gravar" again.
  messages.clear();
  QCoreApplication::processEvents();
  click(f, "fbtn_gravar1");
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), "Alteração efetuada") << messages.texts().join("|").toStdString();
  EXPECT_FALSE(uxa::db::connectionCut(tdb.db().driver()));
  EXPECT_EQ(med("01"), "8|0|2|00001");
  EXPECT_EQ(med("50"), "9|<null>|1|00050");
  EXPECT_EQ(medRows(), 5);
  EXPECT_EQ(auditTail().size(), 2) << auditTail().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stops, GradeEntryOnASilentServer,
                         ::testing::Values(uxa::test::StopAt::RowCount, uxa::test::StopAt::AfterRowCount),
                         [](const ::testing::TestParamInfo<uxa::test::StopAt>& info) {
                           return std::string(info.param == uxa::test::StopAt::RowCount ? "AtTheFirstWrite"
                                                                                         : "AfterTheFirstWrite");
                         });

}  // namespace
