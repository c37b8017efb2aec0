// Zip archives and the pkzip lines of a batch file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/zip/pkzipbatch.h"
#include "platform/zip/zip.h"

using namespace uxa::zip;

namespace {

// ASSERT inside a void helper only returns from the helper, so a failed open does not stop the
// calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("backup"));
    // Relative archive names in batch lines land in the temporary folder, as internet.zip does
    // below.
    settings.workDir = dir.path();
    // The drive letter a maps to the backup subfolder, so "a:\name" writes the archive there.
    settings.drives.insert(QLatin1Char('a'), path(QStringLiteral("backup")));
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QTemporaryDir dir;
  BatchSettings settings;
};

}  // namespace

TEST_F(ZipTest, AddsFilesAndReplacesEntriesOfTheSameName) {
  writeFile(path("a.txt"), "primeiro\r\n");
  writeFile(path("b.txt"), "segundo\r\n");
  QString error;
  ASSERT_TRUE(addFiles(path("arq.zip"), {path("a.txt"), path("b.txt")}, &error)) << error.toStdString();
  writeFile(path("a.txt"), "trocado\r\n");
  // Adding a.txt a second time replaces its entry instead of adding a duplicate, and b.txt is
  // kept.
  ASSERT_TRUE(addFiles(path("arq.zip"), {path("a.txt")}, &error)) << error.toStdString();
  EXPECT_EQ(*entryNames(path("arq.zip")), (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(*readEntry(path("arq.zip"), "a.txt"), QByteArray("trocado\r\n"));
  EXPECT_EQ(*readEntry(path("arq.zip"), "b.txt"), QByteArray("segundo\r\n"));
}

TEST_F(ZipTest, TheStandardUnzipToolReadsTheArchive) {
  const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
  if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
  QByteArray big;
  // 5000 rows of about 30 bytes give roughly 150 KB of repetitive text, and the É goes in as UTF-8
  // bytes.
  for (int i = 0; i < 5000; ++i) big += "01;00012;JOSÉ DA SILVA;M;N;\r\n";
  writeFile(path("uxadalu.txt"), big);
  ASSERT_TRUE(addFiles(path("bakuxa.zip"), {path("uxadalu.txt")}));
  QProcess p;
  // -t checks the archive as the standard tool reads it, and -p below pipes the entry's bytes to
  // stdout so they can be compared with the original.
  p.start(unzip, {QStringLiteral("-t"), path("bakuxa.zip")});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
  p.start(unzip, {QStringLiteral("-p"), path("bakuxa.zip"), QStringLiteral("uxadalu.txt")});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(p.readAllStandardOutput(), big);
}

TEST_F(ZipTest, AFailedOrCancelledArchiveLeavesTheOldOneIntact) {
  writeFile(path("a.txt"), QByteArray(200000, 'x'));
  ASSERT_TRUE(addFiles(path("arq.zip"), {path("a.txt")}));
  const QByteArray before = readFile(path("arq.zip"));

  writeFile(path("b.txt"), QByteArray(200000, 'y'));
  QString error;
  // The progress callback returns false once done reaches 0.3, which cancels the call, and the old
  // archive must stay byte for byte the same.
  EXPECT_FALSE(addFiles(path("arq.zip"), {path("b.txt")}, &error, [](double done) { return done < 0.3; }));
  EXPECT_EQ(readFile(path("arq.zip")), before);

  // A missing source file fails the whole call, again without touching the archive.
  EXPECT_FALSE(addFiles(path("arq.zip"), {path("b.txt"), path("missing.txt")}, &error));
  EXPECT_EQ(readFile(path("arq.zip")), before);
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.zip*"}, QDir::Files) == QStringList{"arq.zip"})
      << "no temporary file is left behind";
}

TEST_F(ZipTest, APkzipLineGoesToTheDriveFolderWithItsFilesMatchedWithoutCase) {
  writeFile(path("uxadalu.txt"), "a\r\n");
  writeFile(path("UXADHIS.TXT"), "b\r\n");
  writeFile(path("notas.doc"), "c\r\n");
  // The name "a:\bakuxa" gets a .zip extension and goes to the backup folder. *.txt matches
  // uxadalu.txt and UXADHIS.TXT whatever their case, but not notas.doc.
  writeFile(path("bak.bat"), "pkzip a:\\bakuxa *.txt\r\n");
  const BatchResult r = runBatch(path("bak.bat"), settings);
  ASSERT_TRUE(r.ok) << r.failures().join("; ").toStdString();
  ASSERT_EQ(r.lines.size(), 1);
  EXPECT_EQ(r.lines[0].outcome, BatchLine::Performed);
  EXPECT_EQ(r.lines[0].archive, path("backup/bakuxa.zip"));
  EXPECT_EQ(*entryNames(path("backup/bakuxa.zip")), (QStringList{"UXADHIS.TXT", "uxadalu.txt"}));
}

TEST_F(ZipTest, EveryOtherLineIsReportedAndNeverRun) {
  writeFile(path("aluno.txt"), "a\r\n");
  // Only plain pkzip lines are performed. Echo, copy, del and a pkzip with options are listed as
  // unsupported, in order, and the blank line appears in neither list.
  writeFile(path("inter.bat"),
            "@echo off\r\npkzip internet aluno.txt\r\n\r\ncopy internet.zip x:\\\r\ndel *.txt\r\npkzip -rp x y\r\n");
  const BatchResult r = runBatch(path("inter.bat"), settings);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.unsupported(), (QStringList{"@echo off", "copy internet.zip x:\\", "del *.txt", "pkzip -rp x y"}));
  EXPECT_TRUE(QFile::exists(path("internet.zip")));
  EXPECT_TRUE(QFile::exists(path("aluno.txt"))) << "the del line was not run";
}

TEST_F(ZipTest, APkzipLineThatCannotBePerformedFailsWithItsReason) {
  writeFile(path("a.txt"), "a\r\n");
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"pkzip b:\\bakuxa *.txt", "Unidade B: não configurada"},
      {"pkzip arq *.xyz", "Nenhum arquivo encontrado"},
      {"pkzip naoexiste/arq *.txt", "Pasta inexistente"},
  };
  // b has no folder in the settings, *.xyz matches no file, and the relative folder does not
  // exist. Each failure message starts with its reason.
  for (const Case& c : cases) {
    const BatchLine l = performLine(QString::fromUtf8(c.line), settings);
    EXPECT_EQ(l.outcome, BatchLine::Failed) << c.line;
    EXPECT_TRUE(l.message.startsWith(QString::fromUtf8(c.reason))) << l.message.toStdString();
  }
  // A batch file that does not exist fails the whole result.
  EXPECT_FALSE(runBatch(path("none.bat"), settings).ok);
}

TEST_F(ZipTest, ABatchFileOverItsSizeIsRefused) {
  writeFile(path("a.txt"), "a\r\n");
  struct Case {
    qint64 bytes;
    bool refused;
  } cases[] = {{kMaxBatchBytes, false}, {kMaxBatchBytes + 1, true}, {4 * 1024 * 1024, true}};
  for (const Case& c : cases) {
    QByteArray batch = "pkzip arq a.txt\r\n";
    batch += QByteArray(c.bytes - batch.size(), ' ');
    writeFile(path("bak.bat"), batch);
    const BatchResult r = runBatch(path("bak.bat"), settings);
    EXPECT_EQ(r.ok, !c.refused) << c.bytes;
    EXPECT_EQ(r.error.contains("mais de 64 KB"), c.refused) << r.error.toStdString();
    // A refused batch performs no line at all.
    EXPECT_EQ(r.lines.isEmpty(), c.refused) << c.bytes;
  }
}

TEST_F(ZipTest, AStagedLineWritesTheCallersFileAndLeavesTheArchiveAsItWas) {
  writeFile(path("a.txt"), "a\r\n");
  writeFile(path("b.txt"), "b\r\n");
  ASSERT_TRUE(addFiles(path("backup/bakuxa.zip"), {path("a.txt")}));
  const QByteArray before = readFile(path("backup/bakuxa.zip"));
  writeFile(path("a.txt"), "a novo\r\n");
  QStringList asked;
  // stage is asked for a target path for each line that names an archive. Returning archive +
  // ".novo" sends the writes there, so the real archive stays as it was.
  settings.stage = [&](const QString& archive, QString*) {
    asked << archive;
    return archive + ".novo";
  };
  writeFile(path("bak.bat"), "pkzip a:\\bakuxa a.txt\r\npkzip a:\\bakuxa b.txt\r\n");
  const BatchResult r = runBatch(path("bak.bat"), settings);
  ASSERT_TRUE(r.ok) << r.failures().join("; ").toStdString();
  // stage is asked once per line, and both lines name the same archive.
  EXPECT_EQ(asked, QStringList({path("backup/bakuxa.zip"), path("backup/bakuxa.zip")}));
  EXPECT_EQ(r.lines[0].archive, path("backup/bakuxa.zip"));
  EXPECT_EQ(readFile(path("backup/bakuxa.zip")), before);
  const QString staged = path("backup/bakuxa.zip.novo");
  EXPECT_EQ(*entryNames(staged), (QStringList{"a.txt", "b.txt"})) << "both lines went to the one staged file";
  EXPECT_EQ(*readEntry(staged, "a.txt"), QByteArray("a novo\r\n"));

  // An empty path together with an error message refuses the line. The message becomes the line's
  // message, and no archive is created.
  settings.stage = [](const QString&, QString* error) {
    *error = "recusado";
    return QString();
  };
  const BatchLine refused = performLine("pkzip a:\\outro a.txt", settings);
  EXPECT_EQ(refused.outcome, BatchLine::Failed);
  EXPECT_EQ(refused.message, "recusado");
  EXPECT_FALSE(QFile::exists(path("backup/outro.zip")));
}
