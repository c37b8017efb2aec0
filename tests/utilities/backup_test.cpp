// The backup to text files: the value texts, the ten files, the run with its
// batch file and archive, and the backup read back into an empty database.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/textfiles.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/files/fileset.h"
#include "platform/zip/zip.h"
#include "tests/support/testfiles.h"
#include "tests/support/fixtures.h"
#include "tests/support/killshots.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdatabase.h"
#include "tests/support/clientcalls.h"
#include "tools/demo/demo.h"
#include "utilities/backup.h"
#include "utilities/restore.h"

using namespace uxa::utilities;
using uxa::test::TestDatabase;

namespace {

bool fillDemo(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, uxa::demo::Size::Small, uxa::demo::kDefaultSeed, error);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList fileLines(const QString& path) { return uxa::core::readTextFile(path).value_or(QStringList()); }

// A few rows that show the formats: two units, a null in the middle, a
// grade 7.5 and a grade 8, a date with and without a time of day.
bool fillSmall(QSqlDatabase db, QString* error) {
  using uxa::test::exec;
  return exec(db,
              "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPSEX, ALUNUMCOD, ALUDATNAS, ALUMAERES) "
              "VALUES ('01', '00012', 'JOSÉ AÇÃO', 'M', '00007', '2010-03-04', 'P')",
              {}, error) &&
         exec(db,
              "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUDATNAS) "
              "VALUES ('02', '00013', 'ANA', '2011-05-06 10:20:30')",
              {}, error) &&
         exec(db,
              "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISVALOR) "
              "VALUES ('01', '00012', '2009', '5S', 'A', '03', 150.25)",
              {}, error) &&
         exec(db,
              "INSERT INTO UXADMED (MEDNUMUNI, MEDNUMMAT, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDDATBIM, "
              "MEDFALME1, MEDCODMAT, MEDVALNOT, MEDNOTREC) VALUES ('01', '00012', '2009', '5S', 'A', '03', '01', "
              "-2, '001', 7.5, 8)",
              {}, error) &&
         exec(db,
              "INSERT INTO UXADMED (MEDNUMUNI, MEDNUMMAT, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDDATBIM, "
              "MEDCODMAT, MEDVALNOT) VALUES ('02', '00013', '2008', '1C', 'B', '01', '02', '002', 0.1)",
              {}, error);
}

const QString kSmallKey = QStringLiteral("transfers-backup-small-1");

}  // namespace

TEST(BackupValue, WritesEachTypeAsTheSchoolsProgramsReadIt) {
  struct Case {
    QVariant value;
    const char* text;
  } cases[] = {
      {QVariant(), ""},
      {QVariant(QMetaType(QMetaType::Double)), ""},
      {7.5, "7,5"},
      {8.0, "8"},
      {0.1, "0,1"},
      {1234567.125, "1234567,125"},
      {-3, "-3"},
      {QVariant::fromValue(0.1f), "0,1"},
      {QDateTime(QDate(2009, 7, 9), QTime(0, 0)), "09/07/2009"},
      {QDateTime(QDate(2009, 7, 9), QTime(14, 5, 6)), "09/07/2009 14:05:06"},
      {QStringLiteral("  JOSÉ  "), "  JOSÉ  "},
  };
  for (const Case& c : cases) EXPECT_EQ(backupValue(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(BackupValue, ASeparatorOrLineBreakInAValueBecomesABlank) {
  bool changed = false;
  EXPECT_EQ(backupField(QStringLiteral("RUA A; 12\r\nFUNDOS"), &changed), QStringLiteral("RUA A  12  FUNDOS"));
  EXPECT_TRUE(changed);
  EXPECT_EQ(backupField(QStringLiteral("RUA B"), &changed), QStringLiteral("RUA B"));
  EXPECT_FALSE(changed);
}

TEST(BackupFiles, TheTenFilesCarryEveryRowOfEveryUnitInTheirFormat) {
  TestDatabase tdb(kSmallKey, fillSmall);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  QStringList memo;
  TransferMonitor m;
  m.line = [&](const QString& l) { memo << l; };
  const BackupResult r = writeBackupFiles(tdb.db(), tdb.dir(), m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.rows, 5);
  const QDir dir(tdb.dir());
  for (const BackupTable& t : backupTables()) {
    const QByteArray bytes = readBytes(dir.filePath(t.fileName()));
    ASSERT_TRUE(bytes.startsWith(uxa::core::encodeText(t.header) + "\r\n")) << t.fileName().toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  }
  EXPECT_EQ(fileLines(dir.filePath("uxadalu.txt")),
            (QStringList{backupTables()[0].header, "01;00012;JOSÉ AÇÃO;M;;00012;00007;;;04/03/2010;;;P",
                         "02;00013;ANA;;;00013;;;;06/05/2011 10:20:30;;;"}));
  EXPECT_TRUE(readBytes(dir.filePath("uxadalu.txt")).contains("JOS\xC9 A\xC7\xC3O")) << "Windows-1252";
  EXPECT_EQ(fileLines(dir.filePath("uxadhis.txt")).value(1), QStringLiteral("01;00012;2009;5S;A;03;;;;150,25;"));
  EXPECT_EQ(fileLines(dir.filePath("uxadmed.txt")),
            (QStringList{backupTables()[4].header, "02;00013;2008;1C;B;01;02;;002;0,1;",
                         "01;00012;2009;5S;A;03;01;-2;001;7,5;8"}));
  EXPECT_EQ(fileLines(dir.filePath("uxadcar.txt")), QStringList{backupTables()[9].header}) << "an empty table";
  EXPECT_EQ(memo.first(), QStringLiteral("Processando Backup dos dados pessoais...  "));
  EXPECT_EQ(memo.last(), QStringLiteral("Backup das Notas do Carnes  finalizada... "));
  EXPECT_EQ(memo.size(), 20);
  EXPECT_TRUE(dir.entryList({"*.novo"}, QDir::Files).isEmpty());
}

TEST(BackupFiles, AValueWithASeparatorKeepsItsRowWholeAndIsReported) {
  TestDatabase tdb(kSmallKey, fillSmall);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADALU SET ALUNOMALU = ? WHERE ALUNUMMAT = '00013'",
                              {QStringLiteral("ANA;\r\nMARIA")}, nullptr));
  const BackupResult r = writeBackupFiles(tdb.db(), tdb.dir());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.warnings, QStringList{"Atenção: UXADALU, linha 2: ponto e vírgula ou quebra de linha gravados como branco"});
  const QStringList lines = fileLines(QDir(tdb.dir()).filePath("uxadalu.txt"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2].split(';').size(), 13);
  EXPECT_EQ(lines[2].split(';')[2], QStringLiteral("ANA   MARIA"));
}

TEST(BackupFiles, ACancelledOrFailedRunLeavesThePreviousBackupIntact) {
  TestDatabase tdb(kSmallKey, fillSmall);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const QDir dir(tdb.dir());
  ASSERT_TRUE(writeBackupFiles(tdb.db(), tdb.dir()).ok);
  const QByteArray alu = readBytes(dir.filePath("uxadalu.txt"));
  const QByteArray med = readBytes(dir.filePath("uxadmed.txt"));
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADALU SET ALUNOMALU = 'OUTRO'", {}, nullptr));
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "DELETE FROM UXADMED", {}, nullptr));

  TransferMonitor cancel;
  int asked = 0;
  cancel.progress = [&](double) { return ++asked < 4; };
  BackupResult r = writeBackupFiles(tdb.db(), tdb.dir(), cancel);
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(readBytes(dir.filePath("uxadalu.txt")), alu);
  EXPECT_EQ(readBytes(dir.filePath("uxadmed.txt")), med);

  // The seventh file cannot be written: a folder stands in its way.
  ASSERT_TRUE(dir.mkdir("uxadaul.txt.novo"));
  r = writeBackupFiles(tdb.db(), tdb.dir());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("uxadaul.txt")) << r.error.toStdString();
  EXPECT_EQ(readBytes(dir.filePath("uxadalu.txt")), alu);
  EXPECT_EQ(readBytes(dir.filePath("uxadmed.txt")), med);
  EXPECT_EQ(dir.entryList({"*.novo"}, QDir::Files), QStringList()) << "no half-written file stays";
}

TEST(BackupRun, WritesTheBatchAndTheArchiveOnDriveA) {
  TestDatabase tdb(kSmallKey, fillSmall);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const QDir dir(tdb.dir());
  QStringList runLog, memo, messages;
  uxa::core::Scope scope = uxa::test::workScope(tdb, "01", "2009", &runLog);
  TransferMonitor m;
  m.line = [&](const QString& l) { memo << l; };
  m.message = [&](const QString& t) { messages << t; };

  // The configured folder is missing on a new install: the run makes it.
  const QString folder = backupFolder(tdb.dir());
  QDir(folder).removeRecursively();
  BackupResult r = runBackup(scope, m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(memo.contains("Pasta de backup criada: " + QDir::toNativeSeparators(folder)));
  EXPECT_EQ(readBytes(dir.filePath("bak.bat")), QByteArray("pkzip a:\\bakuxa *.txt\r\n"));
  EXPECT_EQ(memo.last(), QStringLiteral("Processo finalizado... "));
  ASSERT_EQ(runLog.size(), 1);
  EXPECT_TRUE(runLog[0].startsWith("ANA  ") && runLog[0].endsWith(" backup ")) << runLog[0].toStdString();

  // Every .txt of the working directory goes into bakuxa.zip.
  memo.clear();
  r = runBackup(scope, m);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(memo.join('|').contains("Pasta de backup criada")) << "it was there";
  const auto names = uxa::zip::entryNames(QDir(folder).filePath("bakuxa.zip"));
  ASSERT_TRUE(names.has_value());
  for (const BackupTable& t : backupTables()) EXPECT_TRUE(names->contains(t.fileName())) << t.fileName().toStdString();
  EXPECT_EQ(*uxa::zip::readEntry(QDir(folder).filePath("bakuxa.zip"), "uxadmed.txt"),
            readBytes(dir.filePath("uxadmed.txt")));

  // A hand-made batch survives when bak.bak is there; its other lines are reported.
  writeBytes(dir.filePath("bak.bak"), "");
  writeBytes(dir.filePath("bak.bat"), "pkzip a:\\outro uxadalu.txt\r\nxcopy *.txt e:\\\r\n");
  memo.clear();
  r = runBackup(scope, m);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(readBytes(dir.filePath("bak.bat")), QByteArray("pkzip a:\\outro uxadalu.txt\r\nxcopy *.txt e:\\\r\n"));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("outro.zip")));
  EXPECT_TRUE(memo.contains("Linha de bak.bat não suportada: xcopy *.txt e:\\"));
  EXPECT_EQ(memo.last(), QStringLiteral("Processo finalizado... "));

  // A batch with no pkzip line writes no archive, and the run says so.
  writeBytes(dir.filePath("bak.bat"), "xcopy *.txt e:\\\r\n");
  memo.clear();
  ASSERT_TRUE(runBackup(scope, m).ok);
  EXPECT_EQ(memo.last(), QStringLiteral("Processo encerrado sem a cópia compactada: bak.bat não tem linha pkzip"));
}

// A backup holds every pupil, guardian and grade of the school: each file it
// writes or replaces (the ten text files, the batch, the archive, the audit
// log) is the desktop account's alone, whatever the umask the program was
// started with and whatever mode the file it replaced had.
TEST(BackupRun, EveryFileItWritesIsOwnerOnly) {
  const mode_t umaskBefore = ::umask(0);
  TestDatabase tdb(kSmallKey, fillSmall);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const QDir dir(tdb.dir());
  writeBytes(dir.filePath("uxadalu.txt"), "anterior\r\n");
  ASSERT_TRUE(QFile::setPermissions(dir.filePath("uxadalu.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));
  QStringList untouched = dir.entryList(QDir::Files);
  untouched.removeAll("uxadalu.txt");
  uxa::core::Scope scope = uxa::test::workScope(tdb, "01", "2009");
  TransferMonitor m;
  const BackupResult r = runBackup(scope, m);
  ::umask(umaskBefore);
  ASSERT_TRUE(r.ok) << r.error.toStdString();

  QStringList written;
  for (const QString& name : dir.entryList(QDir::Files))
    if (!untouched.contains(name)) written << dir.filePath(name);
  for (const QString& name : QDir(backupFolder(tdb.dir())).entryList(QDir::Files))
    written << QDir(backupFolder(tdb.dir())).filePath(name);
  for (const BackupTable& t : backupTables()) EXPECT_TRUE(written.contains(dir.filePath(t.fileName())));
  EXPECT_TRUE(written.contains(QDir(backupFolder(tdb.dir())).filePath("bakuxa.zip")));
  EXPECT_TRUE(written.contains(dir.filePath("ANAuxa.log"))) << written.join(" ").toStdString();
  for (const QString& path : written)
    EXPECT_EQ(uxa::test::fileMode(path), uxa::test::kOwnerOnlyMode) << path.toStdString();
}

namespace {

// Points uxa.ini [backup] pasta of the working directory at `folder`.
void setBackupFolder(const QString& workDir, const QString& folder) {
  const QString ini = QDir(workDir).filePath("uxa.ini");
  QByteArray text = readBytes(ini);
  ASSERT_TRUE(text.contains("pasta=backup"));
  text.replace("pasta=backup", "pasta=" + folder.toUtf8());
  writeBytes(ini, text);
}

}  // namespace

TEST(BackupRun, AFolderThatCannotBeUsedIsNamedAndTheRunDoesNotSayFinalizado) {
  // Made unusable for every user, root included: a file where a folder should be.
  struct Case {
    const char* pasta;
    const char* problem;
  } cases[] = {
      {"bloqueio/backup", "não foi possível criar a pasta"},
      {"bloqueio", "não é uma pasta"},
      {"naoexiste/backup", "não foi possível criar a pasta"},  // a drive not mounted: never made
      {"atalho", "no lugar da pasta há um atalho"},            // a link put in place of the folder
      {"atalho/backup", "no lugar da pasta há um atalho"},     // or of a folder on the way to it
  };
  for (const Case& c : cases) {
    TestDatabase tdb(kSmallKey, fillSmall);
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    writeBytes(QDir(tdb.dir()).filePath("bloqueio"), "um arquivo");
    const QString behind = QDir(tdb.dir()).filePath("destino");
    ASSERT_TRUE(QDir().mkpath(behind));
    ASSERT_TRUE(QFile::link(behind, QDir(tdb.dir()).filePath("atalho")));
    setBackupFolder(tdb.dir(), c.pasta);
    const QString where = QDir::toNativeSeparators(QDir(tdb.dir()).filePath(c.pasta));
    QStringList runLog, memo, messages;
    uxa::core::Scope scope = uxa::test::workScope(tdb, "01", "2009", &runLog);
    TransferMonitor m;
    m.line = [&](const QString& l) { memo << l; };
    m.message = [&](const QString& t) { messages << t; };
    const BackupResult r = runBackup(scope, m);
    ASSERT_TRUE(r.ok) << c.pasta << " " << r.error.toStdString();
    EXPECT_EQ(messages, QStringList{"Não há Disco no drive A:\rTente novamente."}) << c.pasta;
    EXPECT_TRUE(memo.contains("Pasta de backup indisponível: " + where + " (" + c.problem + ")"))
        << memo.join('\n').toStdString();
    EXPECT_FALSE(memo.join('|').contains("finalizado... ")) << c.pasta;
    EXPECT_EQ(memo.last(), "Processo encerrado sem a cópia compactada: pasta " + where + " indisponível");
    EXPECT_FALSE(QDir(tdb.dir()).exists("naoexiste"));
    EXPECT_TRUE(readBytes(QDir(tdb.dir()).filePath("uxadalu.txt")).contains("JOS")) << "the text files are there";
    EXPECT_EQ(runLog.size(), 1) << "not a failure of the run";
    EXPECT_TRUE(QDir(behind).isEmpty()) << "nothing written through the link";
  }
}

namespace {

using FileBytes = QMap<QString, QByteArray>;

// Every file of the working directory and of its backup folder, but the
// database itself and the audit log.
FileBytes backupSet(const QString& workDir) {
  FileBytes out;
  for (const QString& folder : {workDir, backupFolder(workDir)}) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      if (name.endsWith(".fdb") || name.endsWith(".log")) continue;
      out.insert(QDir(workDir).relativeFilePath(QDir(folder).filePath(name)), readBytes(QDir(folder).filePath(name)));
    }
  }
  return out;
}

// The names and checksums, for a readable failure.
std::string describe(const FileBytes& files) {
  QStringList out;
  for (auto f = files.cbegin(); f != files.cend(); ++f)
    out << f.key() + " " + QString::number(qChecksum(f.value()), 16);
  return out.join(", ").toStdString();
}

using uxa::test::copyFolder;

class BackupSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2009", &runLog);
    // The previous backup, then a change in the school's data.
    ASSERT_TRUE(runBackup(scope, {}).ok);
    previous = backupSet(tdb.dir());
    ASSERT_TRUE(previous.contains("backup/bakuxa.zip"));
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADALU SET ALUNOMALU = 'OUTRO'", {}, nullptr));
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "DELETE FROM UXADCAR", {}, nullptr));
    runLog.clear();
  }
  void TearDown() override { uxa::files::setFileSetStepHook({}); }
  QString path(const QString& name) const { return QDir(tdb.dir()).filePath(name); }

  TestDatabase tdb{kSmallKey, fillSmall};
  QStringList runLog;
  uxa::core::Scope scope;
  FileBytes previous;
};

}  // namespace

TEST_F(BackupSetTest, AFailureAtTheLastStepsLeavesThePreviousSetExactly) {
  const QString folder = backupFolder(tdb.dir());
  const QString steps[] = {
      "put " + path("uxadcar.txt"),                    // the tenth rename
      "keep " + QDir(folder).filePath("bakuxa.zip"),  // the archive kept aside
      "put " + QDir(folder).filePath("bakuxa.zip"),   // the archive's rename
      "commit",
  };
  for (const QString& failing : steps) {
    uxa::files::setFileSetStepHook([&](const QString& step) { return step != failing; });
    QStringList memo;
    TransferMonitor m;
    m.line = [&](const QString& l) { memo << l; };
    const BackupResult r = runBackup(scope, m);
    EXPECT_FALSE(r.ok) << failing.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(memo.last(), QStringLiteral("Cópia de segurança não gravada: os arquivos anteriores foram mantidos."));
    EXPECT_EQ(describe(backupSet(tdb.dir())), describe(previous)) << failing.toStdString();
    EXPECT_TRUE(runLog.isEmpty()) << "no audit line";
  }
  uxa::files::setFileSetStepHook({});
  ASSERT_TRUE(runBackup(scope, {}).ok);
  const FileBytes next = backupSet(tdb.dir());
  EXPECT_EQ(next.keys(), previous.keys()) << "nothing left beside the new set";
  EXPECT_TRUE(next.value("uxadalu.txt").contains("OUTRO"));
  EXPECT_EQ(*uxa::zip::readEntry(QDir(folder).filePath("bakuxa.zip"), "uxadalu.txt"), next.value("uxadalu.txt"));
}

TEST_F(BackupSetTest, ARunKilledAtAnyStepLeavesOneWholeSetAndTheNextRunRecovers) {
  // What the disk holds when the process dies just before each step: a copy
  // of both folders taken at that moment.
  QTemporaryDir shots;
  QStringList steps;
  uxa::files::setFileSetStepHook([&](const QString& step) {
    copyFolder(tdb.dir(), QDir(shots.path()).filePath(QString::number(steps.size())));
    steps << step;
    return true;
  });
  ASSERT_TRUE(runBackup(scope, {}).ok);
  uxa::files::setFileSetStepHook({});
  const FileBytes next = backupSet(tdb.dir());
  const int commit = steps.indexOf("commit");
  ASSERT_GE(commit, 24) << "ten files and the archive, each kept and put, and the commit";

  // A run in a folder left by a kill between two renames puts the old set
  // back first, then writes the new one whole.
  const int between = steps.indexOf("put " + path("uxadmed.txt"));
  ASSERT_GT(between, 0);
  const QString killed = QDir(shots.path()).filePath("killed");
  copyFolder(QDir(shots.path()).filePath(QString::number(between)), killed);
  ASSERT_NE(backupSet(killed).value("uxadalu.txt"), backupSet(killed).value("uxadalu.txt.anterior"))
      << "the first files are new, the others old";

  // A restore from such a folder reads the previous backup whole.
  const QString killedCopy = QDir(shots.path()).filePath("killed-copy");
  copyFolder(killed, killedCopy);
  TestDatabase empty;
  ASSERT_TRUE(empty.ok()) << empty.error().toStdString();
  const RestoreResult restored = readBackupFiles(empty.db(), killedCopy);
  ASSERT_TRUE(restored.ok) << restored.error.toStdString();
  EXPECT_EQ(uxa::db::scalar(empty.db(), "SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU = 'OUTRO'").toInt(), 0);
  EXPECT_EQ(describe(backupSet(killedCopy)), describe(previous));

  // The program started again in such a folder puts the previous set back
  // before anything reads the files, and removes what its whole-file writer
  // left half written there and in the backup folder (a kill where files
  // need a name); the school's own files stay.
  for (int i = 0; i < steps.size(); ++i) {
    const QString started = QDir(shots.path()).filePath(QString::number(i) + "-start");
    copyFolder(QDir(shots.path()).filePath(QString::number(i)), started);
    writeBytes(QDir(started).filePath("uxadalu.txt.uxa-Ab12Cd"), "meio arquivo");
    writeBytes(QDir(started).filePath("backup/bakuxa.bat.uxa-Cd34Ef"), "meio arquivo");
    writeBytes(QDir(started).filePath("backup/bakuxa.zip.antigo"), "da escola");
    for (const QString& said : recoverUnfinishedWrites(started))
      EXPECT_TRUE(said.startsWith("A gravação da cópia de segurança foi interrompida e o programa a desfez"))
          << i << said.toStdString();
    FileBytes expected = i <= commit ? previous : next;
    expected.insert("backup/bakuxa.zip.antigo", "da escola");
    EXPECT_EQ(describe(backupSet(started)), describe(expected))
        << "started after a kill before step " << i << " " << steps[i].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(started).filePath("backup.pendente"))) << i;
  }

  for (int i = 0; i < steps.size(); ++i) {
    const QString shot = QDir(shots.path()).filePath(QString::number(i));
    QString error;
    ASSERT_TRUE(recoverBackup(shot, &error)) << error.toStdString();
    EXPECT_EQ(describe(backupSet(shot)), describe(i <= commit ? previous : next))
        << "killed before step " << i << " " << steps[i].toStdString();
  }

  uxa::core::Scope there = scope;
  there.workDir = killed;
  ASSERT_TRUE(runBackup(there, {}).ok);
  const FileBytes again = backupSet(killed);
  EXPECT_EQ(again.keys(), next.keys());
  for (const BackupTable& t : backupTables()) {
    EXPECT_EQ(again.value(t.fileName()), next.value(t.fileName())) << t.fileName().toStdString();
    EXPECT_EQ(*uxa::zip::readEntry(QDir(killed).filePath("backup/bakuxa.zip"), t.fileName()), next.value(t.fileName()));
  }
}

// A school's first backup (no file of it there, not even the backup
// folder) and a backup over the previous one, killed before any step of the
// run, and the start's recovery killed before any step of its own: the start
// after that leaves the backup as it was before the run (for a first one:
// none of its files) or, once the run had committed, the whole new one, with
// nothing beside it, and says which files stay as they were and which it
// removed; never that it keeps a file of the run.
TEST_F(BackupSetTest, AKillAtAnyStepOfTheRunOrOfTheStartLeavesTheBackupWholeAndSaysWhatWasUndone) {
  QTemporaryDir firstFolder, shots;
  struct Case {
    const char* what;
    QString work;
    FileBytes before;
  } cases[] = {
      {"a first backup", firstFolder.path(), {}},
      {"a backup over the previous one", tdb.dir(), previous},
  };
  int n = 0;
  for (const Case& c : cases) {
    uxa::core::Scope there = scope;
    there.workDir = c.work;
    FileBytes whole;
    int points = 0;
    uxa::test::forEveryKill(
        c.work, "backup.pendente", QDir(shots.path()).filePath(QString::number(n++)),
        [&] { ASSERT_TRUE(runBackup(there, {}).ok) << c.what; },
        [](const QString& dir) { return recoverUnfinishedWrites(dir); },
        [&](const uxa::test::KillPoint& k) {
          ++points;
          if (whole.isEmpty()) whole = backupSet(c.work);
          const std::string at = std::string(c.what) + ", " + k.where();
          EXPECT_EQ(k.said, k.undoneSays("da cópia de segurança", "backup.pendente")) << at;
          EXPECT_EQ(describe(backupSet(k.folder)), describe(k.afterCommit ? whole : c.before)) << at;
        });
    EXPECT_GT(points, 200) << c.what;
    EXPECT_TRUE(whole.contains("backup/bakuxa.zip")) << c.what;
  }
}

TEST_F(BackupSetTest, ARunKilledWhileTheArchiveIsWrittenLeavesNoTemporaryAfterTheRepair) {
  // The disk as a kill finds it while libzip fills its temporary file beside
  // the staged archive ("bakuxa.zip.novo.XXXXXX").
  const QString folder = backupFolder(tdb.dir());
  QTemporaryDir shots;
  const QString killed = QDir(shots.path()).filePath("killed");
  auto temporaries = [](const QString& dir) {
    return QDir(dir).entryList({"bakuxa.zip.novo*", "uxa-prova*"}, QDir::Files | QDir::Hidden);
  };
  TransferMonitor m;
  m.progress = [&](double) {
    if (!QFileInfo::exists(killed) && !temporaries(folder).filter(QRegularExpression("novo\\.")).isEmpty())
      copyFolder(tdb.dir(), killed);
    return true;
  };
  ASSERT_TRUE(runBackup(scope, m).ok);
  ASSERT_TRUE(QFileInfo::exists(killed)) << "the archive was written through a temporary file";
  const QString killedFolder = QDir(killed).filePath("backup");
  ASSERT_FALSE(temporaries(killedFolder).isEmpty());
  QString error;
  ASSERT_TRUE(recoverBackup(killed, &error)) << error.toStdString();
  EXPECT_EQ(describe(backupSet(killed)), describe(previous)) << "the repair";

  // Left without a journal (a copy of the folder, a repair of an older
  // version), and a drive probe of a killed run: the next run removes them.
  writeBytes(QDir(killedFolder).filePath("bakuxa.zip.novo.a1B2c3"), "meio arquivo");
  writeBytes(QDir(killedFolder).filePath("uxa-prova.Qx7kPz"), "");
  uxa::core::Scope there = scope;
  there.workDir = killed;
  ASSERT_TRUE(runBackup(there, {}).ok);
  EXPECT_EQ(temporaries(killedFolder), QStringList()) << "the next backup";
}

using uxa::test::SmallDisk;

TEST_F(BackupSetTest, AFullDiskIsNamedAndLeavesThePreviousSetWithNoTemporary) {
  // The working directory, then the backup folder alone, on a disk that
  // fills up; the ten small files and their archive take some 20 kB.
  QTemporaryDir disks;
  struct Case {
    const char* what;
    bool folderOnly;
    const char* says;
  } cases[] = {
      {"the working directory is full", false, "Espaço insuficiente no disco para gravar "},
      {"the backup folder is full", true,
       "Cópia compactada não gravada: a compactação dos arquivos falhou.\npkzip a:\\bakuxa *.txt: Espaço insuficiente no "
       "disco para gravar "},
  };
  for (const Case& c : cases) {
    const QString work = QDir(disks.path()).filePath(c.folderOnly ? "trabalho2" : "trabalho");
    const SmallDisk disk(c.folderOnly ? QDir(work).filePath("backup") : work, 256);
    if (!disk.mounted()) GTEST_SKIP() << "a small disk needs root and mount";
    uxa::core::Scope there = scope;
    there.workDir = work;
    ASSERT_TRUE(runBackup(there, {}).ok) << c.what;
    const FileBytes before = backupSet(work);
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADALU SET ALUNOMALU = ?", {c.what}, nullptr));
    disk.fill();
    QStringList memo;
    TransferMonitor m;
    m.line = [&](const QString& l) { memo << l; };
    const BackupResult r = runBackup(there, m);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.error.startsWith(c.says)) << c.what << ": " << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("o disco da pasta " + work)) << "the folder is named: " << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(".novo")) << r.error.toStdString();
    FileBytes after = backupSet(work);
    after.remove(c.folderOnly ? "backup/enche.bin" : "enche.bin");
    EXPECT_EQ(describe(after), describe(before)) << c.what << ": the previous set, and no temporary";
  }
}

// The backup folder's disk full at any moment of the archive's writing
// (the previous archive kept, copied, then rewritten by libzip): every
// refusal names the archive, never its stand-in, and the folder that is
// full, libzip's words at most on a line below; the previous set stays.
TEST_F(BackupSetTest, AFullBackupFolderIsNamedWithTheArchiveAtEveryMoment) {
  QTemporaryDir disks;
  const QString work = QDir(disks.path()).filePath("trabalho");
  const QString folder = QDir(work).filePath("backup");
  const SmallDisk disk(folder, 512);
  if (!disk.mounted()) GTEST_SKIP() << "a small disk needs root and mount";
  uxa::core::Scope there = scope;
  there.workDir = work;
  ASSERT_TRUE(runBackup(there, {}).ok);
  const FileBytes before = backupSet(work);
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADALU SET ALUNOMALU = 'CHEIO'", {}, nullptr));
  static const QRegularExpression sentence(
      "^pkzip a:\\\\bakuxa \\*\\.txt: Espaço insuficiente no disco para gravar bakuxa\\.zip: o disco da pasta "
      "(.+) está cheio\\. Libere espaço e tente novamente\\.$");
  int refusals = 0;
  bool done = false;
  for (qint64 room = 0; room <= 256 * 1024 && !done; room += 4096) {
    disk.fillLeaving(room);
    const BackupResult r = runBackup(there, {});
    QFile::remove(QDir(folder).filePath("enche.bin"));
    done = r.ok;
    if (done) break;
    ++refusals;
    EXPECT_TRUE(r.error.startsWith("Cópia compactada não gravada: a compactação dos arquivos falhou.\n"))
        << room << ": " << r.error.toStdString();
    const QRegularExpressionMatch m = sentence.match(r.error.section('\n', 1, 1));
    EXPECT_TRUE(m.hasMatch()) << room << ": " << r.error.toStdString();
    EXPECT_EQ(m.captured(1), folder);
    EXPECT_EQ(describe(backupSet(work)), describe(before)) << room;
  }
  EXPECT_TRUE(done) << "a backup fits once there is room";
  EXPECT_GT(refusals, 1) << "the copy and libzip's own writing both met the full disk";
  EXPECT_TRUE(backupSet(work).value("uxadalu.txt").contains("CHEIO"));
}

// A journal anyone may have written: the start puts back the backup's own
// files it names (a table file, the batch file, an archive of the backup
// folder), and refuses and names every other line, inside the folder or not:
// the school's database, the program's settings, an audit log, the year's
// file, the site's database, a file of the backup folder that is no archive.
TEST_F(BackupSetTest, TheStartPutsBackOnlyTheBackupsOwnFiles) {
  const QStringList own = {"uxadalu.txt", "bak.bat", "backup/bakuxa.zip"};
  for (const QString& f : own) {
    ASSERT_TRUE(QFile::rename(path(f), path(f + ".anterior")));
    // The batch a run put in place names the archive it wrote next.
    writeBytes(path(f), f == "bak.bat" ? "pkzip -a a:\\bakuxa *.txt\r\n" : "meio novo");
  }
  const QStringList others = {"uxa.fdb", "caminho.txt", "uxa.ini", "ANAuxa.log", "ano.txt", "basesite.db",
                              "backup/notas.txt"};
  for (const QString& f : others)
    if (!QFileInfo::exists(path(f))) writeBytes(path(f), "da escola");
  writeBytes(path("caminho.txt.anterior"), "outro banco");
  // The database is open: the engine's own writes change its bytes, never its file.
  auto identity = [&](const QString& f) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path(f)).constData(), &st) != 0) return QByteArray("<missing>");
    return f == "uxa.fdb" ? QByteArray::number(qulonglong(st.st_ino)) : readBytes(path(f));
  };
  QMap<QString, QByteArray> kept;
  for (const QString& f : others) kept.insert(f, identity(f));
  QByteArray lines;
  for (const QString& f : own) lines += "1\t" + f.toUtf8() + "\n";
  for (const QString& f : others) lines += (f == "caminho.txt" ? "1\t" : "0\t") + f.toUtf8() + "\n";
  writeBytes(path("backup.pendente"), lines);

  EXPECT_EQ(recoverUnfinishedWrites(tdb.dir()),
            QStringList{"A gravação da cópia de segurança foi interrompida e o programa a desfez (diário " +
                        path("backup.pendente") + "): ficam os arquivos anteriores " + own.join(", ") + ".\nO diário " +
                        path("backup.pendente") +
                        " nomeia arquivos que não são da cópia de segurança, que o programa não altera: " +
                        others.join(", ") + "."});
  for (const QString& f : own) EXPECT_EQ(readBytes(path(f)), previous.value(f)) << f.toStdString();
  for (const QString& f : others) EXPECT_EQ(identity(f), kept.value(f)) << f.toStdString();
  EXPECT_EQ(readBytes(path("caminho.txt.anterior")), "outro banco");
  EXPECT_FALSE(QFileInfo::exists(path("backup.pendente")));
}

// A journal planted against the school's archives: the start acts, outside
// the ten files and "bak.bat", only on the archive "bak.bat" names in the
// folder the settings name, never on another archive of that folder, never
// through a link in place of it, and removes no file a line gives as new
// unless the run's own twin stands beside it. A cut run's lines are still
// put back.
TEST_F(BackupSetTest, AJournalReachesNoArchiveButTheOneTheRunWrote) {
  struct Expect {
    QMap<QString, QByteArray> files;  // path -> bytes; empty: no file
    QStringList refused, kept;        // as the journal names them
    QStringList restored, removed;    // the lines of a run undone
  };
  struct Case {
    const char* what;
    // Plants the case in the working folder `work` and the folder `outside`;
    // the journal's text.
    std::function<QByteArray(const QString& work, const QString& outside, Expect& e)> plant;
  } cases[] = {
      {"other archives of the backup folder",
       [](const QString& work, const QString&, Expect& e) {
         for (const char* f : {"backup/2023.zip", "backup/2024.zip"}) {
           writeBytes(QDir(work).filePath(f), "da escola");
           e.files.insert(QDir(work).filePath(f), "da escola");
         }
         writeBytes(QDir(work).filePath("backup/2024.zip.anterior"), "plantado");
         e.refused = QStringList{"backup/2023.zip", "backup/2024.zip"};
         return QByteArray("0\tbackup/2023.zip\n1\tbackup/2024.zip\n");
       }},
      {"the school's bak.bat and latest archive given as new",
       [this](const QString& work, const QString&, Expect& e) {
         writeBytes(QDir(work).filePath("bak.bak"), "");
         for (const char* f : {"bak.bat", "backup/bakuxa.zip"}) e.files.insert(QDir(work).filePath(f), previous.value(f));
         e.kept = QStringList{"bak.bat", "backup/bakuxa.zip"};
         return QByteArray("0\tbak.bat\n0\tbackup/bakuxa.zip\n");
       }},
      {"a pasta outside the working folder",
       [](const QString& work, const QString& outside, Expect& e) {
         setBackupFolder(work, outside);
         const QString up = QDir(work).relativeFilePath(outside);
         for (const char* f : {"bakuxa.zip", "outro.zip"}) {
           writeBytes(QDir(outside).filePath(f), "da escola");
           e.files.insert(QDir(outside).filePath(f), "da escola");
         }
         e.refused = QStringList{up + "/outro.zip"};
         e.kept = QStringList{up + "/bakuxa.zip"};
         return ("0\t" + up + "/outro.zip\n0\t" + up + "/bakuxa.zip\n").toUtf8();
       }},
      {"a link in place of the backup folder",
       [](const QString& work, const QString& outside, Expect& e) {
         QDir(QDir(work).filePath("backup")).removeRecursively();
         EXPECT_TRUE(QFile::link(outside, QDir(work).filePath("backup")));
         // Even with a twin beside it, behind a link it is no file of the set.
         for (const char* f : {"bakuxa.zip", "bakuxa.zip.novo"}) {
           writeBytes(QDir(outside).filePath(f), "de fora");
           e.files.insert(QDir(outside).filePath(f), "de fora");
         }
         e.refused = QStringList{"backup/bakuxa.zip"};
         return QByteArray("0\tbackup/bakuxa.zip\n");
       }},
      {"a link on the way to a pasta under the working folder",
       [](const QString& work, const QString& outside, Expect& e) {
         setBackupFolder(work, "backup/pen");
         QDir(QDir(work).filePath("backup")).removeRecursively();
         EXPECT_TRUE(QFile::link(outside, QDir(work).filePath("backup")));
         EXPECT_TRUE(QDir(outside).mkdir("pen"));
         for (const char* f : {"pen/bakuxa.zip", "pen/bakuxa.zip.novo"}) {
           writeBytes(QDir(outside).filePath(f), "de fora");
           e.files.insert(QDir(outside).filePath(f), "de fora");
         }
         e.refused = QStringList{"backup/pen/bakuxa.zip"};
         return QByteArray("0\tbackup/pen/bakuxa.zip\n");
       }},
      {"a cut run's first archive, its twin beside it",
       [](const QString& work, const QString&, Expect& e) {
         for (const char* f : {"backup/bakuxa.zip", "backup/bakuxa.zip.novo"}) {
           writeBytes(QDir(work).filePath(f), "novo");
           e.files.insert(QDir(work).filePath(f), QByteArray());
         }
         e.removed = QStringList{"backup/bakuxa.zip"};
         return QByteArray("0\tbackup/bakuxa.zip\n");
       }},
      {"a cut run's archive in a pasta outside",
       [](const QString& work, const QString& outside, Expect& e) {
         setBackupFolder(work, outside);
         writeBytes(QDir(outside).filePath("bakuxa.zip"), "meio novo");
         writeBytes(QDir(outside).filePath("bakuxa.zip.anterior"), "anterior");
         e.files.insert(QDir(outside).filePath("bakuxa.zip"), "anterior");
         e.files.insert(QDir(outside).filePath("bakuxa.zip.anterior"), QByteArray());
         e.restored = QStringList{QDir(work).relativeFilePath(outside) + "/bakuxa.zip"};
         return ("1\t" + QDir(work).relativeFilePath(outside) + "/bakuxa.zip\n").toUtf8();
       }},
  };
  QTemporaryDir cases_;
  int n = 0;
  for (const Case& c : cases) {
    const QString work = QDir(cases_.path()).filePath(QString::number(n) + "/trabalho");
    const QString outside = QDir(cases_.path()).filePath(QString::number(n++) + "/pendrive");
    copyFolder(tdb.dir(), work);
    ASSERT_TRUE(QDir().mkpath(outside));
    Expect e;
    const QString journal = QDir(work).filePath("backup.pendente");
    writeBytes(journal, c.plant(work, outside, e));
    QStringList notices;
    if (!e.restored.isEmpty())
      notices << "A gravação da cópia de segurança foi interrompida e o programa a desfez (diário " + journal +
                     "): ficam os arquivos anteriores " + e.restored.join(", ") + ".";
    if (!e.removed.isEmpty())
      notices << "A gravação da cópia de segurança foi interrompida e o programa a desfez (diário " + journal +
                     "): os arquivos que ela criava foram removidos: " + e.removed.join(", ") + ".";
    if (!e.refused.isEmpty())
      notices << "O diário " + journal + " nomeia arquivos que não são da cópia de segurança, que o programa não "
                                         "altera: " + e.refused.join(", ") + ".";
    if (!e.kept.isEmpty())
      notices << "O diário " + journal + " dá como novos arquivos que a gravação da cópia de segurança interrompida "
                                         "não gravou, que o programa mantém: " + e.kept.join(", ") + ".";
    const QStringList said = recoverUnfinishedWrites(work);
    EXPECT_EQ(said, notices.isEmpty() ? QStringList() : QStringList{notices.join('\n')})
        << c.what << ": " << said.join('|').toStdString();
    for (auto f = e.files.cbegin(); f != e.files.cend(); ++f) {
      if (f.value().isEmpty())
        EXPECT_FALSE(QFileInfo::exists(f.key())) << c.what << ": " << f.key().toStdString();
      else
        EXPECT_EQ(readBytes(f.key()), f.value()) << c.what << ": " << f.key().toStdString();
    }
    EXPECT_EQ(readBytes(QDir(work).filePath("uxadalu.txt")), previous.value("uxadalu.txt")) << c.what;
    EXPECT_FALSE(QFileInfo::exists(journal)) << c.what;
  }
}

// The site's batch writes its archive only where the backup's may be: an
// archive (".zip") of the working folder or of the backup folder. A line
// naming one elsewhere (absolute, "..\", the settings as the archive) is
// refused and named, and nothing is written there.
TEST_F(BackupSetTest, InterBatWritesItsArchiveOnlyWhereBakBatsMayBe) {
  QTemporaryDir elsewhere;
  const QString work = tdb.dir();
  const QString up = QDir::cleanPath(QDir(work).filePath(".."));
  const QByteArray ini = readBytes(path("uxa.ini"));
  struct Case {
    QString line;
    QString archive;  // where the line would write
    bool written;
  } cases[] = {
      {"pkzip " + elsewhere.path() + "/fora basesite.db uxa.ini caminho.txt", elsewhere.path() + "/fora.zip", false},
      {"pkzip ..\\fora basesite.db uxa.ini", up + "/fora.zip", false},
      {"pkzip uxa.ini aluno.txt", path("uxa.ini"), false},
      {"pkzip a:\\site aluno.txt", path("backup/site.zip"), true},
      {"pkzip site aluno.txt", path("site.zip"), true},
  };
  SiteExport exporter = [](const QString& dir, QString*) {
    for (const char* f : {"basesite.db", "aluno.txt", "respons.txt", "discip.txt", "media.txt"})
      writeBytes(QDir(dir).filePath(f), "do site");
    return true;
  };
  for (const Case& c : cases) {
    writeBytes(path("inter.bat"), (c.line + "\r\n").toUtf8());
    QStringList memo;
    TransferMonitor m;
    m.line = [&](const QString& l) { memo << l; };
    ASSERT_TRUE(runSiteFiles(scope, "2009", m, exporter).ok) << c.line.toStdString();
    const QFileInfo at(c.archive);
    const QString refusal = "Falha na compactação: " + c.line + " - o arquivo " + at.fileName() + " da pasta " +
                            at.absolutePath() + " não é gravado: o programa grava um arquivo compactado (.zip) só na " +
                            "pasta de trabalho (" + work + ") ou na pasta de backup (" + backupFolder(work) + ").";
    if (c.written) {
      EXPECT_EQ(*uxa::zip::entryNames(c.archive), QStringList{"aluno.txt"}) << c.line.toStdString();
      EXPECT_FALSE(memo.join('\n').contains("Falha")) << memo.join('\n').toStdString();
    } else {
      EXPECT_TRUE(memo.contains(refusal)) << memo.join('\n').toStdString();
      EXPECT_TRUE(memo.contains("Arquivo internet não compactado: a compactação dos arquivos falhou."));
      if (c.archive == path("uxa.ini"))
        EXPECT_EQ(readBytes(c.archive), ini);
      else
        EXPECT_FALSE(QFileInfo::exists(c.archive)) << c.archive.toStdString();
    }
  }
}

// What stands under a name the backup writes and is no regular file (a
// pipe where it keeps its previous archive or a table file, a link) is
// never opened: the run stops naming it and the previous set stays.
TEST_F(BackupSetTest, APipeOrALinkUnderANameOfTheBackupIsNamedAndNeverOpened) {
  QTemporaryDir elsewhere;
  const QString outside = QDir(elsewhere.path()).filePath("fora.zip");
  writeBytes(outside, "de fora");
  struct Case {
    const char* name;
    bool pipe;
    const char* says;  // what the refusal begins with, before the file's sentence
  } cases[] = {
      {"backup/bakuxa.zip", true, "Cópia compactada não gravada: a compactação dos arquivos falhou.\npkzip a:\\bakuxa *.txt: "},
      {"backup/bakuxa.zip", false, "Cópia compactada não gravada: a compactação dos arquivos falhou.\npkzip a:\\bakuxa *.txt: "},
      {"uxadmed.txt", true, ""},
  };
  for (const Case& c : cases) {
    const QByteArray was = previous.value(c.name);
    QFile::remove(path(c.name));
    ASSERT_TRUE(c.pipe ? ::mkfifo(QFile::encodeName(path(c.name)).constData(), 0600) == 0 : QFile::link(outside, path(c.name)));
    const BackupResult r = runBackup(scope, {});
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, QString::fromUtf8(c.says) + uxa::notRegularFileMessage(path(c.name))) << r.error.toStdString();
    FileBytes after = backupSet(tdb.dir());
    FileBytes expected = previous;
    expected.remove(c.name);
    after.remove(c.name);  // a link reads as the file it leads to
    EXPECT_EQ(describe(after), describe(expected)) << c.name;
    struct stat st {};
    EXPECT_TRUE(::lstat(QFile::encodeName(path(c.name)).constData(), &st) == 0 &&
                (c.pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)))
        << c.name;
    QFile::remove(path(c.name));
    writeBytes(path(c.name), was);
  }
  EXPECT_EQ(readBytes(outside), "de fora");
  EXPECT_TRUE(runLog.isEmpty()) << "no audit line";
}

TEST(BackupRestore, TheFilesReadBackIntoAnEmptyDatabaseGiveEveryRowValueForValue) {
  TestDatabase school(uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed), fillDemo);
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const BackupResult written = writeBackupFiles(school.db(), school.dir());
  ASSERT_TRUE(written.ok) << written.error.toStdString();
  EXPECT_TRUE(written.warnings.isEmpty());

  TestDatabase empty;
  ASSERT_TRUE(empty.ok()) << empty.error().toStdString();
  const RestoreResult restored = readBackupFiles(empty.db(), school.dir());
  ASSERT_TRUE(restored.ok) << restored.error.toStdString();

  for (const BackupTable& t : backupTables()) {
    QStringList columns;
    for (const QString& c : t.columns())
      if (!columns.contains(c.toUpper())) columns << c.toUpper();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(columns.join(", "), t.table);
    auto rows = [&](QSqlDatabase db) {
      const uxa::test::UncheckedClientCalls reading;  // the test's own reading back
      QList<QVariantList> out;
      QSqlQuery q(db);
      q.setForwardOnly(true);
      EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
      while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
          QVariant v = q.value(i);
          // The file cannot tell an empty text from null.
          if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) v = QVariant();
          if (v.isNull()) v = QVariant();
          row << v;
        }
        out << row;
      }
      return out;
    };
    const QList<QVariantList> source = rows(school.db());
    const QList<QVariantList> copy = rows(empty.db());
    EXPECT_EQ(restored.rows.value(t.table), source.size()) << t.table.toStdString();
    ASSERT_EQ(copy.size(), source.size()) << t.table.toStdString();
    if (t.table != QLatin1String("UXADCAR")) EXPECT_GT(source.size(), 0) << t.table.toStdString();
    for (int i = 0; i < source.size(); ++i)
      for (int c = 0; c < columns.size(); ++c)
        ASSERT_EQ(copy[i][c], source[i][c]) << t.table.toStdString() << " row " << i << " " << columns[c].toStdString();
  }
}
