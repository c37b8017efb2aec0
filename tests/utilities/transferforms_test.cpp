// The backup form (program 96): the backup run, the web-site files and the
// date that hides the grade import, driven by name as a secretary would.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include "platform/dbase/dbase.h"
#include "tests/support/previoustables.h"
#include "platform/zip/zip.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/smalldisk.h"
#include "utilities/transferforms.h"

using namespace uxa::utilities;
using uxa::test::child;

namespace {

// A path that cannot be opened gives an empty array, so the following contains and equality checks
// fail instead of crashing.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Form tests for the backup screen, with paths resolved inside the test database's folder.
class BackupFormTest : public uxa::test::FormTest {
 protected:
  QString path(const QString& name) const { return QDir(tdb.dir()).filePath(name); }
  // One pupil, JOÃO in 5S A of 2009, so the backup and site files have a row whose name carries an
  // accent.
  void addStudent() {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00001', 'JOÃO')");
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', '00001', '2009', '5S', 'A', '01', 'N')");
  }
};

}  // namespace

// bt1 and the DBG1 grid are visible up to 9 July 2009 and hidden from 10 July on, including dates
// years later. Today is set before each fresh form is opened.
TEST_F(BackupFormTest, TheGradeImportIsOnTheFormOnlyUpToItsLastDay) {
  struct Case {
    QDate today;
    bool shown;
  } cases[] = {{QDate(2009, 7, 9), true}, {QDate(2009, 7, 10), false}, {QDate(2026, 1, 5), false}};
  for (const Case& c : cases) {
    uxa::core::context().today = c.today;
    auto* f = open<Tfrm_backup>();
    EXPECT_EQ(!child(f, "bt1")->isHidden(), c.shown) << c.today.toString().toStdString();
    EXPECT_EQ(!child(f, "DBG1")->isHidden(), c.shown) << c.today.toString().toStdString();
  }
}

// An ordinary file where the backup folder should be stands for a missing drive A:. The message
// still speaks of drive A:, with a '\r' break.
TEST_F(BackupFormTest, TheStartButtonWritesTheBackupAndSaysWhenDriveAIsEmpty) {
  addStudent();
  uxa::core::context().today = QDate(2026, 3, 2);
  // A file stands where the backup folder should be: no drive A:.
  QDir(backupFolder(tdb.dir())).removeRecursively();
  QFile blocker(backupFolder(tdb.dir()));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto* f = open<Tfrm_backup>();
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Não há Disco no drive A:\rTente novamente."});
  // The table text file is still written to the working folder, with JOÃO in a single-byte
  // encoding. Only the compressed copy is skipped, and the memo says so, naming the folder.
  EXPECT_TRUE(readBytes(path("uxadalu.txt")).contains("01;00001;JO\xC3O;"));
  const QString memo = child<QTextEdit>(f, "m1")->toPlainText();
  EXPECT_TRUE(memo.startsWith("Processo  de Cópia de segurança do Sistema iniciado... ")) << memo.toStdString();
  EXPECT_TRUE(memo.endsWith("Processo encerrado sem a cópia compactada: pasta " +
                            QDir::toNativeSeparators(backupFolder(tdb.dir())) + " indisponível"))
      << memo.toStdString();
  // The start button is enabled again after the failed step. The audit file's next-to-last line
  // records the backup and its last line is empty.
  EXPECT_TRUE(child<QToolButton>(f, "sb1")->isEnabled());
  EXPECT_TRUE(auditFile().last().isEmpty() && auditFile().value(auditFile().size() - 2).endsWith(" backup "));
}

// Ticking cb1 switches the run to the site files: drive A: is never checked and no uxadalu.txt is
// written.
TEST_F(BackupFormTest, TheInternetRunWritesTheSiteFilesAndKeepsAnEditedInterBat) {
  addStudent();
  uxa::core::context().today = QDate(2026, 3, 2);
  QDir(backupFolder(tdb.dir())).removeRecursively();
  auto* f = open<Tfrm_backup>();
  child<QCheckBox>(f, "cb1")->setChecked(true);
  child<QToolButton>(f, "sb1")->click();
  EXPECT_TRUE(messages.texts().isEmpty()) << "drive A: is not looked at";
  EXPECT_FALSE(QFile::exists(path("uxadalu.txt"))) << "no backup file";
  // When inter.bat is absent it is written with the default pkzip command. The archive holds
  // exactly the five files that command lists, in that order.
  EXPECT_EQ(readBytes(path("inter.bat")),
            QByteArray("pkzip internet basesite.db aluno.txt respons.txt discip.txt media.txt\r\n"));
  const auto names = uxa::zip::entryNames(path("internet.zip"));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (QStringList{"basesite.db", "aluno.txt", "respons.txt", "discip.txt", "media.txt"}));
  const QString memo = child<QTextEdit>(f, "m1")->toPlainText();
  EXPECT_TRUE(memo.endsWith("Fim do processo... \n... ")) << memo.toStdString();
  EXPECT_TRUE(auditFile().value(auditFile().size() - 2).endsWith(" Arq. da Internet "));

  // Here inter.bat is edited by hand. The next run must keep it and follow it, so the archive name
  // and member list come from the edited command (site.zip with aluno.txt only).
  QFile bat(path("inter.bat"));
  ASSERT_TRUE(bat.open(QIODevice::WriteOnly));
  bat.write("pkzip site aluno.txt\r\n");
  bat.close();
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(readBytes(path("inter.bat")), QByteArray("pkzip site aluno.txt\r\n"));
  EXPECT_EQ(*uxa::zip::entryNames(path("site.zip")), QStringList{"aluno.txt"});
}

namespace {

class ExportFormTest : public uxa::test::FormTest {};

}  // namespace

// The default kind is the student file. After Gerar, the memo ends with the exported line and llin
// shows the last "RGM-NAME" row.
TEST_F(ExportFormTest, TheStartButtonWritesTheChosenFileAndShowsIt) {
  exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESEMAIL) VALUES ('01', '00010', 'JOSÉ', 'J@X')");
  exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', '1S')");
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD, ALURESPEDA) "
       "VALUES ('01', '00001', 'PEDRO', '00010', 'P')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00001', '2009', '1S', 'A', '01', 'N')");
  auto* f = open<Tfrm_export_aluno>();
  EXPECT_TRUE(child<QTextEdit>(f, "m1")->toPlainText().startsWith("DADOS DO ARQ A SER GERADO."));
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Exportação Finalizada"});
  // PEDRO has no sex and no mother-or-guardian field, so both show "-". Only the father JOSÉ is
  // filled from guardian 00010.
  EXPECT_TRUE(child<QTextEdit>(f, "m1")->toPlainText().endsWith("00001;PEDRO;-;1S;A;01;-;JOSÉ;-;;-;;-;;-;;-;;-;"))
      << child<QTextEdit>(f, "m1")->toPlainText().toStdString();
  EXPECT_EQ(child<QLabel>(f, "llin")->text(), QStringLiteral("00001-PEDRO"));

  // RB2 picks the guardian file, and the typed série 1S with an empty turma names it Resp1S.txt.
  // Its bytes are single-byte with CRLF endings and a lowercased e-mail.
  child<QRadioButton>(f, "RB2")->setChecked(true);
  child<QComboBox>(f, "CBSER")->setEditText("1S");
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(readBytes(QDir(tdb.dir()).filePath("Resp1S.txt")), QByteArray("RGM ; RESPONSAVEL ; EMAIL\r\n00001,JOS\xC9,j@x\r\n"));
}

// The working folder's disk is full: the export says it was not written,
// why, and the file an earlier export left stays whole.
TEST_F(ExportFormTest, AFullWorkingFolderSaysTheExportFailedAndKeepsTheEarlierFile) {
  // The test is skipped where no small disk can be mounted, and workDir is pointed at that disk.
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00001', 'PEDRO')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00001', '2009', '1S', 'A', '01', 'N')");
  const QString folder = QDir(tdb.dir()).filePath("cheio");
  const uxa::test::SmallDisk disk(folder, 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  uxa::core::context().workDir = folder;
  auto* f = open<Tfrm_export_aluno>();
  child<QToolButton>(f, "sb1")->click();
  // The first export onto the empty disk succeeds and writes exactly one file. Its bytes are kept
  // to compare after the failure.
  ASSERT_EQ(messages.texts(), QStringList{"Exportação Finalizada"});
  const QStringList written = QDir(folder).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 1);
  const QString file = QDir(folder).filePath(written[0]);
  const QByteArray earlier = readBytes(file);
  ASSERT_FALSE(earlier.isEmpty());

  messages.clear();
  // Once the disk is full, a single message must say the space ran out, naming the file and the
  // folder's disk.
  disk.fill();
  child<QToolButton>(f, "sb1")->click();
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith("Espaço insuficiente no disco para gravar " + written[0] +
                                             ": o disco da pasta " + folder))
      << messages.texts()[0].toStdString();
  // The earlier file is unchanged and nothing else was left beside it apart from enche.bin.
  EXPECT_EQ(readBytes(file), earlier);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({written[0], "enche.bin"}));
}

// A refused export does not lock "Gerar" for good: it comes back as soon as
// the boxes hold codes that can be exported, at once when they already do
// (the file could not be written), else once the wrong box is corrected.
TEST_F(ExportFormTest, GerarComesBackOnceTheBoxesCanBeExported) {
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00001', 'PEDRO')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00001', '2009', '1S', 'A', '01', 'N')");
  const QString file = QDir(tdb.dir()).filePath("aludados.txt");
  // Each case is refused once. Then either the wrong box is corrected through a value that is
  // still wrong, or the folder blocking the file is removed, and Gerar must be enabled and
  // succeed.
  struct Case {
    const char* name;
    const char* serie;
    const char* turma;
    bool fileBlocked;     // a folder stands where the file goes
    const char* wrongBox;  // the box to correct, or none
    const char* stillWrong;
    const char* corrected;
  } cases[] = {
      {"série too long", "1SX", "", false, "CBSER", "2SX", "1S"},
      {"turma too long", "1S", "AB", false, "CBTUR", "ABC", "A"},
      {"file not written", "1S", "A", true, nullptr, nullptr, nullptr},
  };
  // The box is cleared and then typed into through its line edit, rather than set directly, so the
  // form reacts as it does to a secretary's typing.
  auto typeInto = [](QComboBox* box, const char* text) {
    box->lineEdit()->clear();
    uxa::test::typeText(box->lineEdit(), QString::fromUtf8(text));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    QFile::remove(file);
    // A folder at the file's path makes the write fail while both boxes stay valid.
    if (c.fileBlocked) ASSERT_TRUE(QDir().mkpath(file));
    auto* f = open<Tfrm_export_aluno>();
    auto* gerar = child<QToolButton>(f, "sb1");
    typeInto(child<QComboBox>(f, "CBSER"), c.serie);
    typeInto(child<QComboBox>(f, "CBTUR"), c.turma);
    ASSERT_TRUE(gerar->isEnabled());
    gerar->click();
    ASSERT_EQ(messages.texts().size(), 1);
    // Any refusal counts here: the single message only has to be something other than the success
    // text.
    EXPECT_NE(messages.texts()[0], "Exportação Finalizada");
    if (c.wrongBox) {
      EXPECT_FALSE(gerar->isEnabled()) << "the boxes still hold what was refused";
      typeInto(child<QComboBox>(f, c.wrongBox), c.stillWrong);
      EXPECT_FALSE(gerar->isEnabled()) << c.stillWrong;
      typeInto(child<QComboBox>(f, c.wrongBox), c.corrected);
    } else {
      // The boxes were never wrong, so removing the obstacle is enough and Gerar must already be
      // enabled.
      ASSERT_TRUE(QDir(file).removeRecursively());
    }
    ASSERT_TRUE(gerar->isEnabled());
    messages.clear();
    gerar->click();
    EXPECT_EQ(messages.texts(), QStringList{"Exportação Finalizada"});
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(gerar->isEnabled());
  }
}

namespace {

class ImportFormTest : public uxa::test::FormTest {
 protected:
  // Writes the previous system's two dBase tables: cadfam with one family whose state "SPX" is
  // longer than the column allows, and parcel with two instalments of family 0000321.
  void writeSource() {
    ASSERT_TRUE(uxa::dbase::writeTable(QDir(tdb.dir()).filePath("cadfam.dbf"), uxa::test::previousFamilyFields(),
                                       {family("CARLOS", "SPX")}, "LDID/2"));
    ASSERT_TRUE(uxa::dbase::writeTable(
        QDir(tdb.dir()).filePath("parcel.dbf"), uxa::test::previousInstalmentFields(),
        {{"0000321", "1001", 20, "10", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
         {"0000321", "1002", 20, "10", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        "LDID/2"));
  }
  // Family 000321 of the previous system's layout: the father and the state.
  static QVariantList family(const QString& father, const QString& state = QString()) {
    // Fourteen fields: the code 000321, the father, the state in the eleventh place, and the rest
    // empty or null.
    return {"000321", father, "", QVariant(), "", "", "", "", "", "", state, "", "", ""};
  }
};

}  // namespace

// The year box opens on 2009. Clicking with nothing ticked writes nothing and says nothing, but
// the grid still shows parcel's two rows.
TEST_F(ImportFormTest, ExecutarImportsTheTickedStepsAndReportsTheirRows) {
  writeSource();
  auto* f = open<Tfrm_import>();
  EXPECT_EQ(child<QLineEdit>(f, "editAno")->text(), QStringLiteral("2009"));
  child<QPushButton>(f, "b1")->click();
  EXPECT_TRUE(messages.texts().isEmpty()) << "nothing ticked: nothing written, no message";
  EXPECT_EQ(child<QTableWidget>(f, "DBGrid1")->rowCount(), 2) << "the grid shows parcel";
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADCAR").toInt(), 0);

  child<QCheckBox>(f, "ckres")->setChecked(true);
  child<QCheckBox>(f, "ckcar")->setChecked(true);
  child<QPushButton>(f, "b1")->click();
  // After "legal" comes one summary with counts per step. The state that does not fit is left
  // unwritten and listed by table, record, code and column.
  EXPECT_EQ(messages.texts(),
            (QStringList{"legal", "Importação concluída.\nResponsáveis: 1 lidos, 1 gravados, 0 recusados.\n"
                                  "Carnês: 2 lidos, 2 gravados, 0 de outros anos ignorados, 0 recusados.\n"
                                  "Valores que as colunas não comportam, deixados sem gravar: 1.\n"
                                  "cadfam, registro 1 (000321): RESDESUFE (\"SPX\")"}));
  // The family code 000321 is stored as 00321.
  EXPECT_EQ(scalar("SELECT RESNOMPAI FROM UXADRES WHERE RESNUMUNI = '01' AND RESNUMCOD = '00321'").toString(),
            QStringLiteral("CARLOS"));
  // pgpag ends at 2, the number of instalments read.
  EXPECT_EQ(child<QProgressBar>(f, "pgpag")->value(), 2);
}

// The cleared header byte leaves the table naming no code page, and this name reads under both
// pages. The import asks before using 850 as its default.
TEST_F(ImportFormTest, ATableBothCodePagesReadIsAskedAboutAndTheOtherPageCanBeChosen) {
  writeSource();
  // "JOSÉ" would settle it; "JOÃO" in 850 is "JOÇO" in Windows-1252.
  const QString cadfam = QDir(tdb.dir()).filePath("cadfam.dbf");
  ASSERT_TRUE(uxa::dbase::writeTable(cadfam, uxa::test::previousFamilyFields(), {family("JOÃO")}, "LDID/2"));
  QFile unmark(cadfam);  // the language driver byte cleared: no code page named
  ASSERT_TRUE(unmark.open(QIODevice::ReadWrite) && unmark.seek(29));
  ASSERT_EQ(unmark.write(QByteArray(1, '\0')), 1);
  unmark.close();
  auto* f = open<Tfrm_import>();
  child<QCheckBox>(f, "ckres")->setChecked(true);
  const QString father = "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMUNI = '01' AND RESNUMCOD = '00321'";

  // Answering No cancels the whole import with a message and writes no row.
  messages.answers = {uxa::MsgAnswer::No};
  child<QPushButton>(f, "b1")->click();
  ASSERT_EQ(messages.texts().size(), 2);
  EXPECT_TRUE(messages.texts()[0].contains("A importação vai usar 850. Continuar?"))
      << messages.texts()[0].toStdString();
  EXPECT_EQ(messages.texts()[1], QStringLiteral("Importação cancelada: nada foi gravado."));
  EXPECT_TRUE(scalar(father).isNull()) << "nothing written";

  messages.clear();
  auto* page = child<QComboBox>(f, "cbpagina");
  // Once a page is chosen in cbpagina, nothing is asked, and the name is stored as that page reads
  // it.
  page->setCurrentIndex(page->findText("Windows-1252"));
  child<QPushButton>(f, "b1")->click();
  EXPECT_EQ(messages.texts().value(0), QStringLiteral("legal")) << "chosen: nothing to ask";
  EXPECT_EQ(scalar(father).toString(), QStringLiteral("JOÇO"));
}

// 1 July 2009 is before the last day, so bt1 is on the form. With no alfa.mdb in the folder, a
// single message names it and no UXADMED row is added.
TEST_F(BackupFormTest, TheGradeImportWithoutAlfaMdbSaysSoAndAddsNothing) {
  uxa::core::context().today = QDate(2009, 7, 1);
  auto* f = open<Tfrm_backup>();
  child<QPushButton>(f, "bt1")->click();
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(messages.texts()[0].contains("alfa.mdb")) << messages.texts()[0].toStdString();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADMED").toInt(), 0);
  // bt1 is left enabled, so the import can be tried again once the file is in place.
  EXPECT_TRUE(child<QPushButton>(f, "bt1")->isEnabled());
}

// Renders the screens to PNG for a look (UXA_SCREENSHOTS=<folder>).
TEST_F(BackupFormTest, ScreensRenderForALook) {
  const QString out = qEnvironmentVariable("UXA_SCREENSHOTS");
  if (out.isEmpty()) GTEST_SKIP() << "UXA_SCREENSHOTS not set";
  uxa::core::context().today = QDate(2009, 7, 1);
  QList<QWidget*> screens{open<Tfrm_backup>(), open<Tfrm_export_aluno>(), open<Tfrm_import>()};
  for (QWidget* w : screens) {
    w->show();
    // Events are processed after show, so the layout settles before grab. Each image is named
    // after the form's objectName.
    QCoreApplication::processEvents();
    w->grab().save(QDir(out).filePath(w->objectName() + ".png"));
  }
}
