/*
 * Tests the audit-log helpers. nomeArquivoSeguro turns a user name into one file-name component,
 * and arquivoLog appends "uxa.log" to it. gravaLog appends a line to an optional memo list and to
 * that file inside a folder. Each test writes into a fresh QTemporaryDir and reads the raw bytes
 * back, so the exact on-disk form is pinned: a new file starts with CRLF, every line ends with
 * CRLF, and the accented letter is one non-UTF-8 byte. Success is an empty return from gravaLog; a
 * failure returns a message that is also appended to the memo after the line.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/auditlog.h"
#include "tests/support/printers.h"
#include "tests/support/smalldisk.h"

namespace core = uxa::core;

namespace {

// A file that cannot be opened gives a sentinel text, not an empty array, so a missing file never
// matches an expected empty content.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

}  // namespace

TEST(AuditLogFileName, IsOneSafeFileNameComponent) {
  struct Case {
    const char* user;
    const char* safe;
  };
  // The cases show the rules of nomeArquivoSeguro. Slashes, backslashes, tabs and the characters
  // :*?"<>| each become "_". A ".." pair becomes a single "_", and a lone "." becomes "_". An
  // inner single dot, spaces and accents stay. Example: "..\\..\\win" gives "____win", one "_"
  // each for the two ".." pairs and the two backslashes.
  const Case cases[] = {
      {"MARIA", "MARIA"},
      {"JOSÉ DA SILVA", "JOSÉ DA SILVA"},
      {"../x", "__x"},
      {"..\\..\\win", "____win"},
      {"a/b\\c", "a_b_c"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"a..b", "a_b"},
      {"a.b", "a.b"},
      {".", "_"},
      {"tab\there", "tab_here"},
      {"/etc/passwd", "_etc_passwd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::nomeArquivoSeguro(QString::fromUtf8(c.user)), QString::fromUtf8(c.safe)) << c.user;
    EXPECT_EQ(core::arquivoLog(QString::fromUtf8(c.user)), QString::fromUtf8(c.safe) + "uxa.log") << c.user;
  }
}

TEST(GravaLog, AppendsToTheMemoAndTheUsersFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList memo;
  const QString line1 = QStringLiteral("JOSÉ al 05/03/2009 10:11:12 Aulas dadas SERIE:1S TURMA:A Discip.:001");
  const QString line2 = QStringLiteral("JOSÉ ex 05/03/2009 10:12:00 Dispensa rgm:00012");

  // The first call creates the file with an empty first line.
  core::gravaLog(line1, core::arquivoLog(QStringLiteral("JOSÉ")), &memo, dir.path());
  const QString file = dir.filePath(QStringLiteral("JOSÉuxa.log"));
  // The memo keeps the QString, but the file holds the accented letter as the single byte in this
  // literal, not as two UTF-8 bytes.
  const QByteArray first = "\r\nJOS\xC9 al 05/03/2009 10:11:12 Aulas dadas SERIE:1S TURMA:A Discip.:001\r\n";
  EXPECT_EQ(readBytes(file), first);

  core::gravaLog(line2, core::arquivoLog(QStringLiteral("JOSÉ")), &memo, dir.path());
  EXPECT_EQ(readBytes(file), first + "JOS\xC9 ex 05/03/2009 10:12:00 Dispensa rgm:00012\r\n");
  EXPECT_EQ(memo, QStringList({line1, line2}));

  // An empty line gives an empty memo line and an empty file line.
  core::gravaLog(QString(), "JOSÉuxa.log", &memo, dir.path());
  EXPECT_EQ(memo.size(), 3);
  EXPECT_EQ(memo.last(), QString());
  EXPECT_TRUE(readBytes(file).endsWith("rgm:00012\r\n\r\n"));

  // Without a memo the file still gets the line.
  core::gravaLog("sem memo", "JOSÉuxa.log", nullptr, dir.path());
  EXPECT_TRUE(readBytes(file).endsWith("\r\nsem memo\r\n"));
}

// Any escape attempt is sanitised to one file inside work. "../x/yuxa.log" becomes "__x_yuxa.log":
// "_" for "..", "_" for each "/".
TEST(GravaLog, NeverWritesOutsideTheFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir("work"));
  const QString work = root.filePath("work");
  QStringList memo;

  core::gravaLog("linha", core::arquivoLog("../fora"), &memo, work);
  EXPECT_EQ(memo, QStringList({"linha"}));
  EXPECT_FALSE(QFile::exists(root.filePath("forauxa.log")));
  EXPECT_EQ(readBytes(QDir(work).filePath("__forauxa.log")), QByteArray("\r\nlinha\r\n"));
  // The file-name argument itself is made safe, whoever composed it.
  core::gravaLog("outra", "../x/yuxa.log", &memo, work);
  // QDir::Files lists only files, so the work subfolder itself does not count here.
  EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(readBytes(QDir(work).filePath("__x_yuxa.log")), QByteArray("\r\noutra\r\n"));
}

TEST(GravaLog, AFileErrorKeepsTheMemoLineAndSaysWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList memo;
  const QString missing = dir.filePath("nao/existe");
  // The folder does not exist; the returned text names both the file and the full folder path, and
  // the memo gets the line first, then that text.
  const QString said = core::gravaLog("linha", "MARIAuxa.log", &memo, missing);
  EXPECT_EQ(said, "A linha acima não foi gravada no arquivo de auditoria. Não foi possível gravar o arquivo "
                  "MARIAuxa.log: a pasta " + missing + " não existe.");
  EXPECT_EQ(memo, QStringList({"linha", said}));
  EXPECT_FALSE(QFile::exists(dir.filePath("nao/existe/MARIAuxa.log")));

  // A folder in the place of the file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("PEDROuxa.log"));
  memo.clear();
  EXPECT_FALSE(core::gravaLog("outra", "PEDROuxa.log", &memo, dir.path()).isEmpty());
  EXPECT_EQ(memo.value(0), "outra");
  EXPECT_EQ(memo.size(), 2);
}

// The disk fills while a line goes in: the file keeps its earlier lines,
// without a part of the new one, and the run's memo says the disk is full.
TEST(GravaLog, AFullDiskKeepsTheEarlierLinesWhole) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("trabalho");
  // The test is skipped where no small filesystem can be mounted.
  const uxa::test::SmallDisk disk(folder, 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  QStringList memo;
  EXPECT_TRUE(core::gravaLog("primeira", "ANAuxa.log", &memo, folder).isEmpty());
  // The file's first block has room for some 4,000 bytes more.
  disk.fill();
  const QString line(3000, QLatin1Char('x'));
  EXPECT_TRUE(core::gravaLog(line, "ANAuxa.log", &memo, folder).isEmpty()) << "within the file's block";
  const QByteArray before = readBytes(QDir(folder).filePath("ANAuxa.log"));
  // The second long line no longer fits. Comparing with `before` proves no partial line was left
  // in the file.
  const QString said = core::gravaLog(line, "ANAuxa.log", &memo, folder);
  EXPECT_TRUE(said.startsWith("A linha acima não foi gravada no arquivo de auditoria. Espaço insuficiente no disco "
                              "para gravar ANAuxa.log"))
      << said.toStdString();
  EXPECT_EQ(readBytes(QDir(folder).filePath("ANAuxa.log")), before);
  EXPECT_EQ(memo, QStringList({"primeira", line, line, said}));
}

TEST(GravaLog, WritesInTheCurrentWorkingDirectoryByDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // The folder argument is omitted. The current directory is restored before checking, so a failed
  // expectation cannot leave the process inside the temporary folder.
  core::gravaLog("linha", "ANAuxa.log", nullptr);
  QDir::setCurrent(before);
  EXPECT_EQ(readBytes(dir.filePath("ANAuxa.log")), QByteArray("\r\nlinha\r\n"));
}

// An audit log that an earlier version left readable by everybody becomes the
// user's alone with the next line, whatever the umask.
TEST(GravaLog, AnExistingLogLooserThanOwnerOnlyBecomesOwnerOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("MARIAuxa.log"));
  for (QFile::Permissions before :
       {QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
        QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                           QFile::ReadOther | QFile::WriteOther)}) {
    // Each round starts from a freshly written file, not from the previous round's result.
    QFile::remove(file);
    {
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("\r\nMARIA al 01/02/2008 08:00:00 linha antiga\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(file, before));
    core::gravaLog(QStringLiteral("MARIA al 05/03/2009 10:11:12 Notas SERIE:1S TURMA:A Discip.:001 Bim.:1"),
                   "MARIAuxa.log", nullptr, dir.path());
    // The User flags depend on who runs the test, so they are masked out. The remaining bits must
    // be owner read and write only, with nothing for group or others.
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(readBytes(file).endsWith("linha antiga\r\nMARIA al 05/03/2009 10:11:12 Notas SERIE:1S TURMA:A "
                                         "Discip.:001 Bim.:1\r\n"));
  }
}
