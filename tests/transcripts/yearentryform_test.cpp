// The entry by school year on a real database, driven by object name: a year
// typed and read back through the store, the own-school mark, the série
// proposed by an enrolment, the header's refusals, a failed save that writes
// nothing and keeps the grid, "*" with and without grades, the "-1" concept,
// and the remark of a level.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/fieldmessages.h"
#include "tests/core/forms/formfixture.h"
#include "tests/transcripts/transcriptfixture.h"
#include "transcripts/yearentryform.h"

using namespace uxa::transcripts;
using uxa::test::child;

namespace {

// The transcript school of the store tests (transcriptfixture.h), in unit 01.
class YearEntryTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QString error;
    ASSERT_TRUE(uxa::test::transcriptSchool(tdb.db(), &error)) << error.toStdString();
  }

  Tentra_his2* form() { return shown<Tentra_his2>(); }

  // The header typed and its Buscar pressed.
  void header(Tentra_his2* f, const QString& rgm, const QString& year, const QString& serie) {
    child<QLineEdit>(f, "MKRGM")->setText(rgm);
    f->enterStudent();
    child<QLineEdit>(f, "MKANO")->setText(year);
    child<QComboBox>(f, "CBSER")->setEditText(serie);
    click(f, "fbtn_consultar5");
  }
  void click(QWidget* f, const QString& name) { child<QToolButton>(f, name)->click(); }
  QString text(QWidget* f, const QString& name) { return child<QLineEdit>(f, name)->text(); }
  void type(QWidget* f, const QString& name, const QString& value) { child<QLineEdit>(f, name)->setText(value); }
  bool visible(QWidget* f, const QString& name) { return child<QWidget>(f, name)->isVisible(); }
  QTableWidget* grid(QWidget* f) { return child<QTableWidget>(f, "StG1"); }
  QString cell(QWidget* f, int row, int column) { return grid(f)->item(row, column)->text(); }
  void setCell(QWidget* f, int row, int column, const QString& value) { grid(f)->item(row, column)->setText(value); }
  QString yearColumn(const QString& rgm, const QString& year, const QString& serie, const char* column) {
    return uxa::db::trimmedText(scalar(QStringLiteral("SELECT %1 FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTNUMMAT = ? "
                                                      "AND OUTANOLET = ? AND OUTNUMSER = ?")
                                           .arg(QLatin1String(column)),
                                       {rgm, year, serie}));
  }
  Transcript read(const QString& rgm) {
    Transcript t;
    EXPECT_TRUE(readTranscript(uxa::core::currentScope(), rgm, &t));
    return t;
  }
};

}  // namespace

TEST_F(YearEntryTest, ANewYearIsTypedSavedAndReadBack) {
  Tentra_his2* f = form();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("NOTAS DO HISTÓRICO"));
  header(f, "2", "2005", "4s");
  EXPECT_EQ(child<QLabel>(f, "LNOME")->text(), "BRUNO");
  ASSERT_TRUE(visible(f, "GBOUT"));
  EXPECT_FALSE(child<QGroupBox>(f, "GBCAB")->isEnabled());
  EXPECT_EQ(text(f, "MKRGM"), "00002");
  for (const char* box : {"ESCO", "ECID", "EUF", "EOBS", "ESIT"}) EXPECT_EQ(text(f, box), "") << box;
  type(f, "ESCO", "ESCOLA Z");
  type(f, "ECID", "SANTOS");
  type(f, "EUF", "SP");
  type(f, "EOBS", "VINDO DE FORA");
  type(f, "ESIT", "A");
  EXPECT_TRUE(f->hasUnsavedChanges());
  click(f, "fbtn_consulta5B");
  ASSERT_TRUE(visible(f, "GBNOT"));
  // A new year is stored at its confirmation, with every box.
  EXPECT_EQ(yearColumn("00002", "2005", "4S", "OUTCIDESC"), "SANTOS");
  EXPECT_FALSE(f->hasUnsavedChanges());
  // A série without grades: 14 rows of dashes, the concept too.
  EXPECT_EQ(grid(f)->rowCount(), 14);
  EXPECT_EQ(grid(f)->horizontalHeaderItem(0)->text(), "Cod.Discipl.");
  EXPECT_EQ(grid(f)->horizontalHeaderItem(4)->text(), "Carga. hor.");
  for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(f, 13, c), "-");

  // A code typed names its subject; an unknown one is taken back.
  setCell(f, 0, 0, "1");
  EXPECT_EQ(cell(f, 0, 0), "001");
  EXPECT_EQ(cell(f, 0, 1), "PORTUGUES - C");
  setCell(f, 1, 0, "77");
  EXPECT_EQ(cell(f, 1, 0), "-");
  EXPECT_EQ(messages.last(), uxa::core::invalidChoiceMessage("Cod.Discipl.", "77"));
  // The picker over a new row's name cell gives the code and the name.
  grid(f)->setCurrentCell(1, 1);
  auto* cbmat = child<QComboBox>(f, "cbmat");
  ASSERT_TRUE(cbmat->isVisible());
  const int mat = cbmat->findText("MATEMATICA - 002");
  ASSERT_GE(mat, 0);
  cbmat->setCurrentIndex(mat);
  emit cbmat->activated(mat);
  EXPECT_FALSE(cbmat->isVisible());
  EXPECT_EQ(cell(f, 1, 0), "002");
  EXPECT_EQ(cell(f, 1, 1), "MATEMATICA");
  // A "." typed in a cell is the decimal comma.
  grid(f)->setFocus();
  grid(f)->setCurrentCell(0, 2);
  QTest::keyClick(grid(f), '7');
  auto* editor = grid(f)->findChild<QLineEdit*>("celula");
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, ".5");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(cell(f, 0, 2), "7,5");
  setCell(f, 0, 4, "160");
  setCell(f, 1, 3, "B");
  EXPECT_TRUE(f->hasUnsavedChanges());
  messages.clear();
  click(f, "fbtn_gravar5B");
  EXPECT_EQ(messages.texts(), QStringList{savedMessage()});
  EXPECT_FALSE(visible(f, "GBNOT"));
  EXPECT_TRUE(child<QGroupBox>(f, "GBCAB")->isEnabled());

  const Transcript t = read("2");
  ASSERT_TRUE(t.yearRow("2005", "4S"));
  EXPECT_EQ(t.yearRow("2005", "4S")->school, "ESCOLA Z");
  EXPECT_EQ(t.yearRow("2005", "4S")->remark, "VINDO DE FORA");
  const QList<TranscriptGrade> g = t.gradesOf("2005", "4S");
  ASSERT_EQ(g.size(), 2);
  EXPECT_EQ(g[0].subject, "001");
  EXPECT_EQ(g[0].grade.printed(), "7,5");
  EXPECT_EQ(g[0].workload.countedHours(), 160);
  EXPECT_EQ(g[1].subject, "002");
  EXPECT_EQ(g[1].concept, "B");
  QStringList audit = auditFile();
  audit.removeAll(QString());
  ASSERT_EQ(audit.size(), 1);
  EXPECT_TRUE(uxa::test::auditMatches(audit.first(), "ANA AL @ outas escolas rgm:00002 SERIE:4S ano:2005"))
      << audit.first().toStdString();
}

// A year of this school shows the unit's name, city and state, and the mark
// is written back whatever the school box then holds.
TEST_F(YearEntryTest, AYearOfThisSchoolShowsTheUnitAndKeepsTheMark) {
  Tentra_his2* f = form();
  header(f, "1", "2011", "5S");
  EXPECT_EQ(text(f, "ESCO"), "COLEGIO ALFA");
  EXPECT_EQ(text(f, "ECID"), QString::fromUtf8("SÃO PAULO"));
  EXPECT_EQ(text(f, "EUF"), "SP");
  EXPECT_EQ(text(f, "ESIT"), "A");
  type(f, "ESCO", "OUTRO NOME");
  click(f, "fbtn_consulta5B");
  EXPECT_EQ(yearColumn("00001", "2011", "5S", "OUTNOMESC"), "KOVELA");
  // The loaded grade keeps its code; the grid has 28 rows.
  EXPECT_EQ(grid(f)->rowCount(), 28);
  EXPECT_EQ(f->totalNotas(), 1);
  EXPECT_EQ(QStringList({cell(f, 0, 0), cell(f, 0, 1), cell(f, 0, 2), cell(f, 0, 3), cell(f, 0, 4)}),
            QStringList({"001", "PORTUGUES - C", "6,5", "", "200"}));
  EXPECT_FALSE(grid(f)->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(cell(f, 1, 3), " ");
  type(f, "ECID", "SANTOS");  // the year panel is locked, but its values are saved with the grades
  click(f, "fbtn_gravar5B");
  EXPECT_EQ(yearColumn("00001", "2011", "5S", "OUTNOMESC"), "KOVELA");
  EXPECT_EQ(yearColumn("00001", "2011", "5S", "OUTCIDESC"), "SANTOS");
}

// A new year of an enrolment here: the série comes from the enrolment and
// the row is stored with the own-school mark.
TEST_F(YearEntryTest, ANewYearIsProposedFromTheEnrolment) {
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('01', '00001', '2013', '7S')");
  Tentra_his2* f = form();
  child<QLineEdit>(f, "MKRGM")->setText("1");
  f->enterStudent();
  EXPECT_EQ(child<QLabel>(f, "LNOME")->text(), "ANA SILVA");
  QTest::keyClicks(child<QLineEdit>(f, "MKANO"), "2013");
  EXPECT_EQ(child<QComboBox>(f, "CBSER")->currentText(), "7S");
  QTest::keyClick(child<QLineEdit>(f, "MKANO"), Qt::Key_Backspace);
  QTest::keyClicks(child<QLineEdit>(f, "MKANO"), "1");
  EXPECT_EQ(child<QComboBox>(f, "CBSER")->currentText(), "5S");  // the stored row of 2011
  child<QLineEdit>(f, "MKANO")->setText("2013");
  child<QComboBox>(f, "CBSER")->setEditText("7S");
  click(f, "fbtn_consultar5");
  ASSERT_TRUE(visible(f, "GBOUT"));
  EXPECT_EQ(text(f, "ESCO"), "");
  type(f, "ESIT", "C");
  click(f, "fbtn_consulta5B");
  EXPECT_EQ(yearColumn("00001", "2013", "7S", "OUTNOMESC"), "KOVELA");
  EXPECT_EQ(yearColumn("00001", "2013", "7S", "OUTSITALU"), "C");
}

// The header refuses, with its message, what would store rows for no pupil
// or no year; another unit's pupil is no pupil here.
TEST_F(YearEntryTest, TheHeaderRefusesWhatItCannotStore) {
  struct Case {
    const char* rgm;
    const char* year;
    const char* serie;
    QString message;
  } cases[] = {
      {"00000", "2010", "5S", uxa::core::requiredFieldMessage("RGM")},
      {"1", "1900", "5S", uxa::core::invalidChoiceMessage("Ano", "1900")},
      {"1", "2010", "", uxa::core::requiredFieldMessage(QString::fromUtf8("Série"))},
      {"1", "2010", "5X", uxa::core::invalidChoiceMessage(QString::fromUtf8("Série"), "5X")},
      {"77", "2010", "5S", unknownStudentMessage()},
      {"3", "2011", "5S", unknownStudentMessage()},
  };
  for (const Case& c : cases) {
    Tentra_his2* f = form();
    messages.clear();
    header(f, c.rgm, c.year, c.serie);
    EXPECT_EQ(messages.last(), c.message) << c.rgm << " " << c.year << " " << c.serie;
    EXPECT_FALSE(visible(f, "GBOUT")) << c.rgm;
    EXPECT_TRUE(child<QGroupBox>(f, "GBCAB")->isEnabled());
    f->closeWithoutAsking();
  }
  // An unknown number clears the previous pupil's name at once.
  Tentra_his2* f = form();
  child<QLineEdit>(f, "MKRGM")->setText("1");
  f->enterStudent();
  EXPECT_EQ(child<QLabel>(f, "LNOME")->text(), "ANA SILVA");
  messages.clear();
  child<QLineEdit>(f, "MKRGM")->setText("77");
  f->enterStudent();
  EXPECT_EQ(child<QLabel>(f, "LNOME")->text(), "");
  EXPECT_EQ(messages.texts(), QStringList{unknownStudentMessage()});
  // 1901 is the first year taken.
  header(f, "1", "1901", "1S");
  EXPECT_TRUE(visible(f, "GBOUT"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADOUT WHERE OUTANOLET = '1901'").toInt(), 0);  // nothing stored yet
}

// A save the database refuses writes nothing, says so, and keeps the grid
// and the year panel as typed.
TEST_F(YearEntryTest, AFailedSaveWritesNothingAndKeepsTheValues) {
  QString error;
  ASSERT_TRUE(uxa::test::addFailingTriggers(tdb.db(), &error)) << error.toStdString();
  Tentra_his2* f = form();
  header(f, "1", "2010", "5S");
  type(f, "ECID", "FALHA");
  click(f, "fbtn_consulta5B");
  ASSERT_TRUE(visible(f, "GBNOT"));
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  setCell(f, 0, 2, "9,5");
  setCell(f, 2, 0, "10");
  setCell(f, 2, 2, "8");
  messages.clear();
  click(f, "fbtn_gravar5B");
  // The form's sentence and the reason; the engine's text only below it.
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0),
            QString::fromUtf8("Erro ao tentar gravar registro. O banco de dados recusou a operação."));
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("refused by the test"));
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_TRUE(visible(f, "GBNOT"));
  EXPECT_EQ(cell(f, 0, 2), "9,5");
  EXPECT_EQ(cell(f, 2, 0), "010");
  EXPECT_EQ(text(f, "ECID"), "FALHA");
  EXPECT_TRUE(f->hasUnsavedChanges());
  EXPECT_TRUE(auditFile().join("").isEmpty());
  // Leaving asks first; "Não" keeps everything.
  messages.answers = {uxa::MsgAnswer::No};
  click(f, "fbtn_cancelar5c");
  EXPECT_EQ(messages.last(), uxa::core::unsavedChangesQuestion());
  EXPECT_TRUE(visible(f, "GBNOT"));
  // A grade out of range is refused before anything is written.
  type(f, "ECID", "CAMPINAS");
  setCell(f, 0, 2, "11");
  click(f, "fbtn_gravar5B");
  EXPECT_TRUE(messages.last().startsWith("Nota \"11\"")) << messages.last().toStdString();
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
}

// "*" deletes a year without grades of its série and goes back to the
// student; a year with grades is refused and nothing is stored.
TEST_F(YearEntryTest, TheStarDeletesOnlyAYearWithoutGrades) {
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT) "
       "VALUES ('01', '00001', '2014', '8S', '001', 5)");
  struct Case {
    const char* year;
    const char* serie;
    bool deleted;
    const char* situationAfter;  // empty: no row
  } cases[] = {
      {"2007", "2S", true, ""},
      {"2010", "5S", false, "R"},
      {"2014", "8S", false, ""},  // a new year whose série has grades: no row is stored
  };
  for (const Case& c : cases) {
    Tentra_his2* f = form();
    messages.clear();
    header(f, "1", c.year, c.serie);
    type(f, "ESIT", "*");
    click(f, "fbtn_consulta5B");
    EXPECT_EQ(yearColumn("00001", c.year, c.serie, "OUTSITALU"), c.situationAfter) << c.year;
    EXPECT_FALSE(visible(f, "GBNOT")) << c.year;
    if (c.deleted) {
      EXPECT_TRUE(messages.texts().isEmpty()) << c.year;
      EXPECT_FALSE(visible(f, "GBOUT"));
      EXPECT_TRUE(child<QGroupBox>(f, "GBCAB")->isEnabled());
    } else {
      EXPECT_EQ(messages.texts(), QStringList{yearHasGradesMessage()}) << c.year;
      EXPECT_TRUE(visible(f, "GBOUT"));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADOUT WHERE OUTSITALU = '*'").toInt(), 0);
    f->closeWithoutAsking();
  }
}

// The concept "-1" deletes the grade of its row; on a new row it stores nothing.
TEST_F(YearEntryTest, TheConceptMinusOneDeletesTheGrade) {
  Tentra_his2* f = form();
  header(f, "1", "2010", "5S");
  click(f, "fbtn_consulta5B");
  ASSERT_EQ(f->totalNotas(), 2);
  EXPECT_EQ(cell(f, 1, 0), "003");
  setCell(f, 1, 3, "-1");
  setCell(f, 2, 0, "2");
  setCell(f, 2, 3, "-1");
  click(f, "fbtn_gravar5B");
  EXPECT_EQ(messages.texts(), QStringList{savedMessage()});
  QStringList subjects;
  for (const TranscriptGrade& g : read("1").gradesOf("2010", "5S")) subjects << g.subject;
  EXPECT_EQ(subjects, QStringList{"001"});
}

// Two desktops on one year: the grid saves only the cells typed on it, so
// the grade another desktop committed after the year was read stands; a
// stored 7,25 that the grid shows as "7,3" is left as stored; Cadastrar says
// the year was saved, and a save with nothing typed changes nothing.
TEST_F(YearEntryTest, ASaveWritesOnlyWhatWasTypedAndSaysSo) {
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTSITALU) "
       "VALUES ('01', '00001', '2013', '7S', 'ESCOLA W', 'CAMPINAS', 'SP', 'A')");
  for (const auto& [code, grade] : {std::pair{"001", 6.0}, {"002", 6.0}, {"003", 7.25}})
    exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR) "
         "VALUES ('01', '00001', '2013', '7S', ?, ?, ' ', 80)",
         {QString::fromLatin1(code), grade});
  QSqlDatabase other = tdb.connect(QStringLiteral("second-desk"));
  auto grades = [&] {
    QStringList out;
    for (const TranscriptGrade& g : read("1").gradesOf("2013", "7S"))
      out << g.subject + "=" + uxa::core::formatNumber(*g.storedGrade, u"#0.00");
    return out;
  };

  Tentra_his2* f = form();
  header(f, "1", "2013", "7S");
  click(f, "fbtn_consulta5B");
  ASSERT_EQ(f->totalNotas(), 3);
  EXPECT_EQ(cell(f, 2, 2), "7,3");
  ASSERT_TRUE(uxa::test::exec(other,
                              "UPDATE UXADNOT SET NOTAVANOT = 9 WHERE NOTNUMUNI = '01' AND NOTNUMMAT = '00001' AND "
                              "NOTANOLET = '2013' AND NOTCODMAT = '001'",
                              {}, nullptr));
  ASSERT_TRUE(uxa::test::exec(other,
                              "UPDATE UXADOUT SET OUTOBSESC = 'DA OUTRA MESA' WHERE OUTNUMUNI = '01' AND "
                              "OUTNUMMAT = '00001' AND OUTANOLET = '2013'",
                              {}, nullptr));
  setCell(f, 1, 2, "7");
  messages.clear();
  click(f, "fbtn_gravar5B");
  EXPECT_EQ(messages.texts(), QStringList{savedMessage()});
  EXPECT_FALSE(visible(f, "GBNOT"));
  EXPECT_EQ(grades(), QStringList({"001=9,00", "002=7,00", "003=7,25"}));
  EXPECT_EQ(yearColumn("00001", "2013", "7S", "OUTOBSESC"), "DA OUTRA MESA");

  // Read again and saved with nothing typed: nothing is written, no audit line.
  const QStringList audit = auditFile();
  header(f, "1", "2013", "7S");
  click(f, "fbtn_consulta5B");
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  messages.clear();
  click(f, "fbtn_gravar5B");
  EXPECT_EQ(messages.texts(), QStringList{savedMessage()});
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_EQ(auditFile(), audit);
}

// Every heading of the grade grid shows whole, bold too (the current
// column's heading is drawn bold).
TEST_F(YearEntryTest, TheGridsHeadingsFitTheirColumns) {
  Tentra_his2* f = form();
  header(f, "1", "2011", "5S");
  click(f, "fbtn_consulta5B");
  QHeaderView* heading = grid(f)->horizontalHeader();
  QFont bold = heading->font();
  bold.setBold(true);
  const int margins = 2 * heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
  for (int c = 0; c < grid(f)->columnCount(); ++c) {
    const QString title = grid(f)->horizontalHeaderItem(c)->text();
    EXPECT_GE(heading->sectionSize(c), QFontMetrics(bold).horizontalAdvance(title) + margins) << title.toStdString();
  }
}

// F8 in the remark box opens the remark of the série's level; Cadastrar
// stores it under that level.
TEST_F(YearEntryTest, TheRemarkIsKeptUnderTheSeriesLevel) {
  struct Case {
    const char* serie;
    const char* level;
    const char* shown;
  } cases[] = {
      {"5S", "1", "LINHA 1\nLINHA 2"},
      {"9S", "1", "OBS 5S\nFIM"},  // the primary level's, just saved
      {"2C", "2", ""},
      {"1M", "3", ""},
  };
  for (const Case& c : cases) {
    Tentra_his2* f = form();
    header(f, "1", "2020", c.serie);
    ASSERT_TRUE(visible(f, "GBOUT")) << c.serie;
    auto* eobs = child<QLineEdit>(f, "EOBS");
    eobs->setFocus();
    QTest::keyClick(eobs, Qt::Key_F8);
    ASSERT_TRUE(visible(f, "Pmem")) << c.serie;
    EXPECT_FALSE(child<QGroupBox>(f, "GBOUT")->isEnabled());
    auto* memo = child<QPlainTextEdit>(f, "Memo1");
    EXPECT_EQ(memo->toPlainText(), c.shown) << c.serie;
    memo->setPlainText(QStringLiteral("OBS %1\nFIM").arg(c.serie));
    EXPECT_TRUE(f->hasUnsavedChanges());
    click(f, "fbtn_gravar5");
    EXPECT_FALSE(visible(f, "Pmem"));
    EXPECT_TRUE(child<QGroupBox>(f, "GBOUT")->isEnabled());
    EXPECT_EQ(read("1").remark(c.level), QStringLiteral("OBS %1\r\nFIM").arg(c.serie)) << c.serie;
    f->closeWithoutAsking();
  }
  // Another unit's remark is left alone.
  EXPECT_EQ(uxa::db::trimmedText(scalar("SELECT OBH2OBS FROM UXADOBH2 WHERE OBH2NUMUNI = '02'")), "OUTRA");
}

// "0" and Enter open the name look-up, which writes the chosen number back.
TEST_F(YearEntryTest, ZeroOpensTheNameLookUp) {
  registerTranscriptEntryForms();
  Tentra_his2* f = form();
  uxa::core::FormRegistry::instance().variable("Tentra_his2") = f;
  runner.driver = [](QDialog* d) {
    QTest::keyClicks(d->findChild<QLineEdit*>("EdLocalizar"), "ana");
    d->findChild<QAbstractButton*>("BtnLocalizar")->click();
    d->findChild<QAbstractButton*>("btnOK")->click();
  };
  auto* mkrgm = child<QLineEdit>(f, "MKRGM");
  mkrgm->setFocus();
  QTest::keyClicks(mkrgm, "0");
  QTest::keyClick(mkrgm, Qt::Key_Return);
  EXPECT_EQ(runner.shown, QStringList{"Frm_CON_ALUNO_his"});
  EXPECT_EQ(mkrgm->text(), "00001");
  EXPECT_EQ(child<QLabel>(f, "LNOME")->text(), "ANA SILVA");
  EXPECT_TRUE(child<QLineEdit>(f, "MKANO")->hasFocus());
  uxa::core::FormRegistry::instance().variable("Tentra_his2") = nullptr;
}

// A letter typed in the situation box over the one shown, the same letter
// included, is the school's decision: the save withdraws the final
// position's record of the letter it wrote; a box left as shown leaves it.
TEST_F(YearEntryTest, ALetterTypedOverTheRunsOwnIsTheSchools) {
  const struct {
    const char* what;
    const char* keys;  // typed in the situation box after selecting it; nullptr: left as shown
    const char* record;
  } cases[] = {
      {"left as shown", nullptr, "a"},
      {"the same letter typed again", "a", ""},
      {"another letter typed", "r", ""},
  };
  Tentra_his2* f = form();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec("UPDATE UXADOUT SET OUTSITALU = 'A' WHERE OUTNUMUNI = '01' AND OUTNUMMAT = '00001' AND OUTANOLET = '2011'");
    exec("UPDATE UXADHIS SET HISTIPRES = 'a' WHERE HISNUMUNI = '01' AND HISNUMMAT = '00001' AND HISANOLET = '2011'");
    header(f, "1", "2011", "5S");
    ASSERT_EQ(text(f, "ESIT"), "A");
    if (c.keys) {
      QLineEdit* box = child<QLineEdit>(f, "ESIT");
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(c.keys));
    }
    click(f, "fbtn_consulta5B");
    click(f, "fbtn_gravar5B");
    EXPECT_EQ(yearColumn("00001", "2011", "5S", "OUTSITALU"), QString::fromLatin1(c.keys ? c.keys : "a").toUpper());
    EXPECT_EQ(uxa::db::trimmedText(scalar("SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = '01' AND HISNUMMAT = "
                                          "'00001' AND HISANOLET = '2011'")),
              QString::fromLatin1(c.record));
  }
}
