// The whole-file writer: a file takes its name only when every byte of it
// reached the disk; a full disk, a missing folder or a stopped writer leaves
// the file that was there, says why in Portuguese, and leaves nothing
// beside the name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

using uxa::test::readBytes;
using uxa::test::SmallDisk;
using uxa::test::writeBytes;

namespace {

constexpr qint64 kBlock = 4096;

QByteArray bytesOf(qint64 size) {
  QByteArray b(size, '\0');
  for (qint64 i = 0; i < size; ++i) b[i] = char('a' + i % 23);
  return b;
}

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

// The disk fills while the last block of the file is written: the bytes the
// disk refused are the writer's last ones, those a buffered writer still held
// when it was asked to put the file in place.
TEST(WholeFile, ADiskThatFillsInTheLastBlockLeavesTheOlderFileWholeAndSaysSo) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("pendrive"));
  const SmallDisk disk(folder, 20 * 1024 + 256);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const QString path = QDir(folder).filePath(QStringLiteral("Resp1SA.txt"));
  const QByteArray older = bytesOf(456);
  for (const qint64 size : {qint64(10), qint64(1000), qint64(15000), qint64(20000000)}) {
    ASSERT_TRUE(writeBytes(path, older));
    const qint64 blocks = (size + kBlock - 1) / kBlock;
    disk.fillLeaving((blocks - 1) * kBlock);
    QString error;
    EXPECT_FALSE(uxa::writeWholeFile(path, bytesOf(size), &error)) << size;
    EXPECT_EQ(error, QStringLiteral("Espaço insuficiente no disco para gravar Resp1SA.txt: o disco da pasta %1 "
                                    "está cheio. Libere espaço e tente novamente.")
                         .arg(folder))
        << size;
    EXPECT_EQ(readBytes(path), older) << size;
    EXPECT_EQ(filesIn(folder), QStringList({"Resp1SA.txt", "enche.bin"})) << size;
    QFile::remove(QDir(folder).filePath(QStringLiteral("enche.bin")));
  }

  // An empty file needs no block: it takes its name on the full disk.
  disk.fill();
  QString error;
  EXPECT_TRUE(uxa::writeWholeFile(path, QByteArray(), &error)) << error.toStdString();
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_EQ(filesIn(folder), QStringList({"Resp1SA.txt", "enche.bin"}));
  QFile::remove(QDir(folder).filePath(QStringLiteral("enche.bin")));

  // With room, each size is written whole, owner-only.
  for (const qint64 size : {qint64(0), qint64(10), qint64(1000), qint64(15000), qint64(20000000)}) {
    ASSERT_TRUE(uxa::writeWholeFile(path, bytesOf(size), &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), bytesOf(size)) << size;
    EXPECT_EQ(uxa::test::fileMode(path), uxa::test::kOwnerOnlyMode) << size;
    EXPECT_EQ(filesIn(folder), QStringList({"Resp1SA.txt"})) << size;
  }
}

// What the writer's caller reads when the folder is not a place for the file.
TEST(WholeFile, AFolderThatIsMissingOrTakesNoFilesIsNamed) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("nao existe"));
  QString error;
  EXPECT_FALSE(uxa::writeWholeFile(QDir(missing).filePath(QStringLiteral("geral.pdf")), "x", &error));
  EXPECT_EQ(error, QStringLiteral("Não foi possível gravar o arquivo geral.pdf: a pasta %1 não existe.").arg(missing));

  if (::geteuid() == 0) return;  // the system's administrator writes in any folder
  const QString locked = dir.filePath(QStringLiteral("somente leitura"));
  ASSERT_TRUE(QDir().mkpath(locked));
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  EXPECT_FALSE(uxa::writeWholeFile(QDir(locked).filePath(QStringLiteral("geral.pdf")), "x", &error));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(error,
            QStringLiteral("Não foi possível gravar o arquivo geral.pdf: a pasta %1 não permite gravação.").arg(locked));
}

// A writer dropped before its commit, or killed, leaves the name as it was
// and nothing beside it. On a file system without files that have no name
// (a FAT pen drive, a Windows share) a killed writer leaves its file beside
// the name: those go with the next clearing of the folder, which takes none
// but the writer's own names and none that a running writer holds.
TEST(WholeFile, AStoppedWriterLeavesTheNameAndItsLeftoversGoWithTheNextStart) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("geral.pdf"));
  ASSERT_TRUE(writeBytes(path, "antigo"));
  {
    uxa::WholeFile dropped(path);
    ASSERT_TRUE(dropped.create());
    dropped.write(bytesOf(100000));
  }
  EXPECT_EQ(readBytes(path), QByteArray("antigo"));
  EXPECT_EQ(filesIn(dir.path()), QStringList({"geral.pdf"}));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    uxa::WholeFile killed(path);
    if (killed.create()) killed.write(bytesOf(100000));
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readBytes(path), QByteArray("antigo"));
  EXPECT_EQ(filesIn(dir.path()), QStringList({"geral.pdf"}));

  // What a killed writer leaves where files need a name; the school's own
  // files that only look like it; one a writer still holds.
  ASSERT_TRUE(writeBytes(dir.filePath("geral.pdf.uxa-Ab12Cd"), "meio arquivo"));
  for (const char* school : {"geral.pdf.antigo", "geral.pdf.uxa-", "notas.uxa-abc", "geral.pdf.uxa-ab.cde"})
    ASSERT_TRUE(writeBytes(dir.filePath(school), "da escola"));
  ASSERT_TRUE(writeBytes(dir.filePath("ata.pdf.uxa-Zz9Yy8"), "em andamento"));
  QFile held(dir.filePath("ata.pdf.uxa-Zz9Yy8"));
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

  EXPECT_EQ(uxa::removeUnfinishedFiles(dir.path()), 1);
  const QStringList school = {"ata.pdf.uxa-Zz9Yy8", "geral.pdf", "geral.pdf.antigo", "geral.pdf.uxa-",
                              "geral.pdf.uxa-ab.cde", "notas.uxa-abc"};
  EXPECT_EQ(filesIn(dir.path()), school);
  EXPECT_EQ(readBytes(path), QByteArray("antigo"));

  // A folder nobody clears at the start (one chosen for a PDF): the next
  // write of the same name takes what a killed writer of it left.
  ASSERT_TRUE(writeBytes(dir.filePath("geral.pdf.uxa-Qw12Er"), "meio arquivo"));
  ASSERT_TRUE(uxa::writeWholeFile(path, "novo"));
  EXPECT_EQ(filesIn(dir.path()), school);
  EXPECT_EQ(readBytes(path), QByteArray("novo"));
}
