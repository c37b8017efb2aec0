// The backup to text files: the value texts, the ten files, the run with its
// batch file and archive, and the backup read back into an empty database.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/textfiles.h"
#include "platform/zip/zip.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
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

  // No backup folder: the message, no archive, the run still ends.
  QDir(backupFolder(tdb.dir())).removeRecursively();
  BackupResult r = runBackup(scope, m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(messages, QStringList{"Não há Disco no drive A:\rTente novamente."});
  EXPECT_EQ(readBytes(dir.filePath("bak.bat")), QByteArray("pkzip a:\\bakuxa *.txt\r\n"));
  EXPECT_EQ(memo.last(), QStringLiteral("Processo finalizado... "));
  ASSERT_EQ(runLog.size(), 1);
  EXPECT_TRUE(runLog[0].startsWith("ANA  ") && runLog[0].endsWith(" backup ")) << runLog[0].toStdString();

  // With the folder: every .txt of the working directory goes into bakuxa.zip.
  ASSERT_TRUE(dir.mkpath(backupFolder(tdb.dir())));
  messages.clear();
  r = runBackup(scope, m);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(messages.isEmpty());
  const auto names = uxa::zip::entryNames(QDir(backupFolder(tdb.dir())).filePath("bakuxa.zip"));
  ASSERT_TRUE(names.has_value());
  for (const BackupTable& t : backupTables()) EXPECT_TRUE(names->contains(t.fileName())) << t.fileName().toStdString();
  EXPECT_EQ(*uxa::zip::readEntry(QDir(backupFolder(tdb.dir())).filePath("bakuxa.zip"), "uxadmed.txt"),
            readBytes(dir.filePath("uxadmed.txt")));

  // A hand-made batch survives when bak.bak is there; its other lines are reported.
  writeBytes(dir.filePath("bak.bak"), "");
  writeBytes(dir.filePath("bak.bat"), "pkzip a:\\outro uxadalu.txt\r\nxcopy *.txt e:\\\r\n");
  memo.clear();
  r = runBackup(scope, m);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(readBytes(dir.filePath("bak.bat")), QByteArray("pkzip a:\\outro uxadalu.txt\r\nxcopy *.txt e:\\\r\n"));
  EXPECT_TRUE(QFile::exists(QDir(backupFolder(tdb.dir())).filePath("outro.zip")));
  EXPECT_TRUE(memo.contains("Linha de bak.bat não suportada: xcopy *.txt e:\\"));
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
