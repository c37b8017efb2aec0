// The transcript report forms on a real database, driven by object name: the
// menu entries with their rights, the look-up by number and by name, the
// preview that follows each look-up, the remark of the level, the remark
// files (Windows-1252, CR LF, a cancelled dialog doing nothing) and the
// teacher-training form's working-directory files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/programs.h"
#include "platform/report/output.h"
#include "registers/studentform.h"
#include "tests/core/forms/formfixture.h"
#include "tests/transcripts/transcriptfixture.h"
#include "transcripts/printforms.h"

using namespace uxa::transcripts;
using uxa::test::child;

namespace {

class TranscriptFormsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QString error;
    ASSERT_TRUE(uxa::test::transcriptSchool(tdb.db(), &error)) << error.toStdString();
    registerTranscriptPrintForms();
    runner.driver = [](QDialog* d) { d->close(); };
  }
  void TearDown() override {
    TranscriptForm::setFileAsker({});
    FormTest::TearDown();
  }

  TranscriptForm* form(TranscriptCourse course) {
    auto* f = new TranscriptForm(uxa::core::currentScope(), course, nullptr);
    forms << QPointer<QWidget>(f);
    f->show();
    return f;
  }
  void look(TranscriptForm* f, const QString& rgm) {
    child<QLineEdit>(f, "Edit1")->setText(rgm);
    child<QPushButton>(f, "b1")->click();
  }
  bool visible(QWidget* f, const char* name) { return child<QWidget>(f, name)->isVisible(); }
  QString memo(QWidget* f, const char* name = "Memo1") { return child<QPlainTextEdit>(f, name)->toPlainText(); }
  QString path(const QString& name) { return QDir(tdb.dir()).filePath(name); }
  QByteArray fileBytes(const QString& name) {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(TranscriptFormsTest, MenuEntriesOpenTheirFormsWithTheirRights) {
  registerTranscriptPrintForms();
  expectEntryOpensWithItsRight("doc1", "rel_hist_mod4", "HISTÓRICO ESCOLAR");
  expectEntryOpensWithItsRight("doc02", "REL_HISMED_mod4", "RELATÓRIO HISTORICO DO ENSINO MÉDIO");
  expectEntryOpensWithItsRight("N901", "rel_hisFUN_9", "HISTORICO DO FUNDAMENTAL 9 anos");
  expectEntryOpensWithItsRight("dochCN", "rel_his_normal_ujo", "RELATÓRIO HISTORICO DO CURSO NORMAL");
}

TEST_F(TranscriptFormsTest, EightYearLooksUpThePupilAndPreviewsOncePerLookUp) {
  TranscriptForm* f = form(TranscriptCourse::EightYear);
  QLineEdit* edit1 = child<QLineEdit>(f, "Edit1");
  edit1->setText("1");
  emit edit1->editingFinished();
  EXPECT_EQ(edit1->text(), "00001");
  edit1->setText("1a");
  emit edit1->editingFinished();
  EXPECT_EQ(edit1->text(), "");

  EXPECT_FALSE(visible(f, "B2"));
  look(f, "00001");
  EXPECT_TRUE(messages.texts().isEmpty());
  EXPECT_TRUE(visible(f, "B2"));
  EXPECT_TRUE(visible(f, "B3"));
  // The remark of the primary level fills the remark box.
  EXPECT_EQ(memo(f), "LINHA 1\nLINHA 2");
  child<QLineEdit>(f, "secret")->setText("MARIA");
  child<QPushButton>(f, "B2")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Page& page = runner.previews[0].pages[0];
  EXPECT_EQ(page.text("ALUNOMALU"), "ANA SILVA");
  EXPECT_EQ(page.text("qrsecret"), "MARIA");
  EXPECT_EQ(page.text("ESTA5"), "COLEGIO ALFA");
  EXPECT_EQ(page.text("N15S"), "6,5");
  // Column 6 is being studied.
  EXPECT_EQ(page.text("N16S"), "C");
  EXPECT_TRUE(page.text("MEM").contains("está cursando a  6ª série"));
  EXPECT_FALSE(visible(f, "B2"));
  EXPECT_FALSE(visible(f, "B3"));

  // A number that finds nobody after a pupil who was found offers no output.
  look(f, "00001");
  EXPECT_TRUE(visible(f, "B2"));
  look(f, "00099");
  EXPECT_EQ(messages.texts(), QStringList{"RGM NÃO EXISTE"});
  EXPECT_FALSE(visible(f, "B2"));
  EXPECT_EQ(memo(f), "");
}

// Every transcript form shows the pupil found beside his number, the
// number padded in the box; typing another number, or a number of nobody
// (another unit's pupil), leaves no name there.
TEST_F(TranscriptFormsTest, TheLookUpShowsThePupilFoundBesideTheNumber) {
  for (TranscriptCourse course : {TranscriptCourse::EightYear, TranscriptCourse::Secondary,
                                  TranscriptCourse::NineYear, TranscriptCourse::Normal}) {
    SCOPED_TRACE(int(course));
    TranscriptForm* f = form(course);
    QLineEdit* edit1 = child<QLineEdit>(f, "Edit1");
    QLabel* name = child<QLabel>(f, "lblNomeAluno");
    look(f, "1");
    EXPECT_EQ(edit1->text(), "00001");
    EXPECT_EQ(name->text(), "ANA SILVA");
    EXPECT_TRUE(visible(f, "lblNomeAluno"));
    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QString());
    look(f, "2");
    EXPECT_EQ(name->text(), "BRUNO");
    messages.clear();
    look(f, "3");
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(messages.texts().size(), 1);
  }
}

TEST_F(TranscriptFormsTest, EightYearRemarkForSentenceAndIssueDate) {
  TranscriptForm* f = form(TranscriptCourse::EightYear);
  look(f, "00001");
  child<QCheckBox>(f, "r1obs")->setChecked(true);
  child<QPlainTextEdit>(f, "Memo1")->setPlainText("CERTIFICADO SUBSTITUTO");
  const TranscriptPage page = f->currentPage();
  EXPECT_EQ(page.sentence, "CERTIFICADO SUBSTITUTO");
  EXPECT_TRUE(page.remarkLines.isEmpty());
}

TEST_F(TranscriptFormsTest, NameSearchListsPupilsAndTakesTheChosenNumber) {
  TranscriptForm* f = form(TranscriptCourse::EightYear);
  QComboBox* names = child<QComboBox>(f, "cbnom");
  names->setEditText("AN");
  f->searchNames();
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(names->itemText(0), "ANA SILVA - 00001");
  f->choosePupil(names->itemText(0));
  EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), "00001");
  // A "%" typed is a plain character, not "any name".
  names->setEditText("%");
  f->searchNames();
  EXPECT_EQ(names->count(), 0);
  // Other units' pupils never show.
  names->setEditText("");
  f->searchNames();
  EXPECT_EQ(names->count(), 2);
}

TEST_F(TranscriptFormsTest, SecondaryRemarkFilesAndACancelledDialog) {
  TranscriptForm* f = form(TranscriptCourse::Secondary);
  QPlainTextEdit* m = child<QPlainTextEdit>(f, "Memo1");
  m->setPlainText("AÇÃO 1\nLINHA 2");
  QString answer = path("OBS");
  TranscriptForm::setFileAsker([&](bool, const QString&, const QString& filter) {
    EXPECT_EQ(filter, "(HISTORICO) (*.HIS)");
    return answer;
  });
  child<QPushButton>(f, "SpeedButton4")->click();
  EXPECT_EQ(fileBytes("OBS.HIS"), QByteArray("A\xC7\xC3O 1\r\nLINHA 2\r\n"));
  child<QPushButton>(f, "SpeedButton1")->click();
  EXPECT_EQ(memo(f), "");
  answer = path("OBS.HIS");
  child<QPushButton>(f, "SpeedButton2")->click();
  EXPECT_EQ(memo(f), "AÇÃO 1\nLINHA 2");

  // Cancelled dialogs read and write nothing.
  answer.clear();
  m->setPlainText("OUTRO");
  child<QPushButton>(f, "SpeedButton4")->click();
  child<QPushButton>(f, "SpeedButton2")->click();
  EXPECT_EQ(memo(f), "OUTRO");
  EXPECT_EQ(fileBytes("OBS.HIS"), QByteArray("A\xC7\xC3O 1\r\nLINHA 2\r\n"));

  // A character the file cannot hold is refused; the old file stays.
  m->setPlainText("SETA →");
  answer = path("OBS.HIS");
  child<QPushButton>(f, "SpeedButton4")->click();
  EXPECT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(fileBytes("OBS.HIS"), QByteArray("A\xC7\xC3O 1\r\nLINHA 2\r\n"));
}

// The secondary form's number box, left with Tab: a number takes its
// five-digit form, an empty box stays empty, and text that is no number stays
// as typed, says so and keeps the focus.
TEST_F(TranscriptFormsTest, SecondaryNumberBoxKeepsTextThatIsNoNumber) {
  TranscriptForm* f = form(TranscriptCourse::Secondary);
  QApplication::setActiveWindow(f);
  QLineEdit* edit1 = child<QLineEdit>(f, "Edit1");
  struct Case {
    const char* typed;
    const char* kept;
    const char* message;  // nullptr: none, and the focus moves on
  } cases[] = {
      {"7", "00007", nullptr},
      {"", "", nullptr},
      {"12A", "12A", "Valor \"12A\" inválido em \"RGM\"."},
      {"1,5", "1,5", "Valor \"1,5\" inválido em \"RGM\"."},
      {"-3", "-3", "Valor \"-3\" inválido em \"RGM\"."},
  };
  for (const Case& c : cases) {
    messages.clear();
    edit1->setFocus();
    ASSERT_TRUE(edit1->hasFocus()) << c.typed;
    edit1->clear();
    QTest::keyClicks(edit1, QString::fromUtf8(c.typed));
    QTest::keyClick(edit1, Qt::Key_Tab);
    EXPECT_EQ(edit1->text(), QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.typed;
    EXPECT_EQ(edit1->hasFocus(), c.message != nullptr) << c.typed;
  }
  // Leaving again says it again.
  messages.clear();
  QTest::keyClick(edit1, Qt::Key_Tab);
  EXPECT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(edit1->hasFocus());
  // Enter looks the text up: the only message is the look-up's.
  messages.clear();
  QTest::keyClick(edit1, Qt::Key_Return);
  EXPECT_EQ(messages.texts(), QStringList{"RGM NÃO EXISTE"});
  EXPECT_EQ(edit1->text(), "-3");
  EXPECT_TRUE(edit1->hasFocus());

  // Docked in a window, as the opener shows it: closing the form moves the
  // window's focus on without a message.
  QWidget host;
  auto* other = new QLineEdit(&host);
  other->setObjectName("outside");
  f->setParent(&host, Qt::Widget | Qt::FramelessWindowHint);
  host.show();
  f->show();
  QApplication::setActiveWindow(&host);
  edit1->setFocus();
  ASSERT_TRUE(edit1->hasFocus());
  messages.clear();
  f->close();
  EXPECT_TRUE(messages.texts().isEmpty());
  f->setParent(nullptr);
}

TEST_F(TranscriptFormsTest, SecondaryPrintsThePickedIssueDate) {
  TranscriptForm* f = form(TranscriptCourse::Secondary);
  EXPECT_EQ(f->issueDate(), uxa::core::currentScope().today);
  look(f, "00001");
  ASSERT_TRUE(visible(f, "B2"));
  child<QDateEdit>(f, "Ed_DataEmissao")->setDate(QDate(2020, 2, 3));
  child<QPushButton>(f, "B2")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pages[0].text("QRLDataEmissao"), "03/02/2020");
}

TEST_F(TranscriptFormsTest, NineYearMessageStoredRemarkAndEquivalence) {
  TranscriptForm* f = form(TranscriptCourse::NineYear);
  look(f, "123456");  // its first five characters: 12345, nobody
  EXPECT_EQ(messages.texts(), QStringList{"RGM NÃO EXISTE\r OU NÃO É DO CURSO DE 9 ANOS."});
  EXPECT_FALSE(visible(f, "b2"));
  messages.clear();
  child<QLineEdit>(f, "ensec")->setText("SECRETARIA NA BUSCA");
  look(f, "00001");
  child<QLineEdit>(f, "ensec")->setText("MUDOU DEPOIS");
  child<QPlainTextEdit>(f, "Memo1")->setPlainText("DIGITADA");
  child<QCheckBox>(f, "cb_eq")->setChecked(true);
  const TranscriptPage page = f->currentPage();
  EXPECT_EQ(page.remarkLines, (QStringList{"DIGITADA", "LINHA 1", "LINHA 2"}));
  EXPECT_EQ(page.inputs.secretary, "SECRETARIA NA BUSCA");
  // 2006 1S leaves column 1 (PRÉ) with the equivalence; 2007 2S stays in column 2.
  EXPECT_EQ(page.years.column(1).year, "-");
  EXPECT_EQ(page.years.column(2).year, "2007");
  child<QPushButton>(f, "b2")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pages[0].text("qrnsec"), "SECRETARIA NA BUSCA");
  EXPECT_FALSE(visible(f, "b2"));
}

TEST_F(TranscriptFormsTest, TeacherTrainingWorkingFilesAndBackPageAlone) {
  // No normal.his: the form opens with the layout's general remark.
  TranscriptForm* f = form(TranscriptCourse::Normal);
  EXPECT_TRUE(memo(f).startsWith("Legislação: Lei Federal n.º 9.394/96."));
  EXPECT_EQ(memo(f, "Memo2"), "");
  EXPECT_GT(child<QComboBox>(f, "cbalu")->count(), 0);

  QString answer;
  QString proposed;
  TranscriptForm::setFileAsker([&](bool, const QString& p, const QString&) {
    proposed = p;
    return answer;
  });
  child<QPushButton>(f, "FlatButton7")->click();  // cancelled
  EXPECT_EQ(proposed, path("normal.his"));
  EXPECT_FALSE(QFile::exists(path("normal.his")));
  child<QPlainTextEdit>(f, "Memo2")->setPlainText("RUA A, 1");
  answer = path("normal.txt");
  child<QPushButton>(f, "FlatButton1")->click();
  EXPECT_EQ(fileBytes("normal.txt"), QByteArray("RUA A, 1\r\n"));
  child<QPlainTextEdit>(f, "Memo1")->setPlainText("GERAL");
  answer = path("normal.his");
  child<QPushButton>(f, "FlatButton7")->click();

  // A form opened now reads both files.
  TranscriptForm* g = form(TranscriptCourse::Normal);
  EXPECT_EQ(memo(g), "GERAL");
  EXPECT_EQ(memo(g, "Memo2"), "RUA A, 1");

  // An empty number says so and looks up 00000.
  look(g, "");
  EXPECT_EQ(messages.texts(), (QStringList{"RGM em branco", "RGM NÃO EXISTE"}));
  messages.clear();
  look(g, "00001");
  EXPECT_EQ(child<QLabel>(g, "lblNomeAluno")->text(), "ANA SILVA");
  // The back page alone prints the pupil's own values.
  child<QPushButton>(g, "FlatButton2")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  ASSERT_EQ(runner.previews[0].pages.size(), 1);
  EXPECT_EQ(runner.previews[0].pages[0].text("QRMemo2"), "GERAL");
  EXPECT_EQ(runner.previews[0].pages[0].text("ANO1"), "-");
  // The buttons stay for the front page.
  EXPECT_TRUE(visible(g, "b2"));
}

// The teacher-training transcript's two pages read back from its PDF.
TEST_F(TranscriptFormsTest, TeacherTrainingPdfReadsBackBothPages) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTSITALU) "
       "VALUES ('01', '00001', '2014', '1C', 'KOVELA', '', '', 'A')");
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR) "
       "VALUES ('01', '00001', '2014', '1C', '001', 8.5, '', 120)");
  TranscriptForm* f = form(TranscriptCourse::Normal);
  look(f, "00001");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("normal.pdf"));
  QString error;
  ASSERT_TRUE(uxa::report::writePdf(transcriptDocument(f->currentPage(), QDate(2026, 12, 1)).render(), path, &error))
      << error.toStdString();
  const auto pageText = [&](int page) {
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                        QString::number(page), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  const QString front = pageText(1), back = pageText(2);
  for (const char* text : {"CURSO: CURSO NORMAL", "ANA SILVA", "PORTUGUES", "8,5", "120"})
    EXPECT_TRUE(front.contains(QString::fromUtf8(text))) << text << "\n" << front.toStdString();
  for (const char* text : {"COLEGIO ALFA", "2014", "tem direito a matricular-se na 2ª série do Curso Normal", "01/12/2026"})
    EXPECT_TRUE(back.contains(QString::fromUtf8(text))) << text << "\n" << back.toStdString();
}

// Option 3 of the student register opens the transcript of the pupil's
// course with his number, when the user has that program's right.
TEST_F(TranscriptFormsTest, StudentRegisterOptionThreeOpensTheTranscriptOfTheSerie) {
  for (const char* serie : {"9S", "1C", "1S"})
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', ?)", {QString::fromLatin1(serie)});
  uxa::core::context().year = QStringLiteral("2012");
  auto* f = open<uxa::registers::TFrm_CadAluno_Unit>();
  child<QLineEdit>(f, "Ed_Localizar")->setText("1");
  child<QPushButton>(f, "BtnLocalizar")->click();
  QStringList seen;
  runner.driver = [&](QDialog* d) {
    seen << d->objectName() + QLatin1Char(':') + child<QLineEdit>(d, "Edit1")->text();
    d->close();
  };
  struct Case {
    const char* serie;
    const char* shown;
    int program;
  } cases[] = {{"6S", "rel_hist_mod4:00001", 61}, {"1C", "REL_HISMED_mod4:00001", 62}, {"9S", "rel_hisFUN_9:00001", 90}};
  auto* op = child<QComboBox>(f, "CBop");
  for (const Case& c : cases) {
    auto* serie = child<QComboBox>(f, "Ed_SERIE");
    serie->setCurrentIndex(serie->findText(QLatin1String(c.serie)));
    if (serie->isEditable()) serie->setEditText(QLatin1String(c.serie));
    seen.clear();
    op->setCurrentIndex(2);
    child<QPushButton>(f, "btIr")->click();
    EXPECT_EQ(seen, QStringList{QLatin1String(c.shown)}) << c.serie;
    // Without the right to the transcript's program: refused.
    QString rights(101, QLatin1Char('S'));
    rights[c.program - 1] = QLatin1Char('N');
    uxa::core::context().direitosUsuario = rights;
    seen.clear();
    messages.clear();
    child<QPushButton>(f, "btIr")->click();
    EXPECT_TRUE(seen.isEmpty()) << c.serie;
    EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."}) << c.serie;
    uxa::core::context().direitosUsuario = QString(101, QLatin1Char('S'));
  }
}

}  // namespace
