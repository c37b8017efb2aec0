// A set of files replaced as one: a failure at any step, or a process killed
// between two steps, leaves the whole previous set or the whole new one, and
// no temporary file of a writer stopped half way; a full disk is named.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/fileset.h"

using uxa::files::FileSet;

namespace {

using Contents = QMap<QString, QByteArray>;  // file name -> bytes; an empty value: no file

// Two files that exist and one that the new set brings.
const Contents kOld = {{"a.txt", "a antigo"}, {"b.txt", "b antigo"}, {"c.zip", ""}};
const Contents kNew = {{"a.txt", "a novo"}, {"b.txt", "b novo"}, {"c.zip", "c novo"}};

class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    write(kOld);
  }
  void TearDown() override { uxa::files::setFileSetStepHook({}); }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString journal() const { return path("conjunto.pendente"); }
  void write(const Contents& files) {
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
      if (f.value().isEmpty()) continue;
      QFile file(path(f.key()));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(f.value());
    }
  }
  // Every file of the folder with its bytes.
  Contents onDisk() const {
    Contents out;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
      QFile f(path(name));
      out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return out;
  }
  static Contents exact(const Contents& set) {
    Contents out;
    for (auto f = set.cbegin(); f != set.cend(); ++f)
      if (!f.value().isEmpty()) out.insert(f.key(), f.value());
    return out;
  }
  // One run that replaces the three files by `next`.
  bool replaceAll(const Contents& next, QString* error) {
    FileSet set(journal());
    for (auto f = next.cbegin(); f != next.cend(); ++f) {
      const QString staged = set.add(path(f.key()), error);
      if (staged.isEmpty()) return false;
      QFile file(staged);
      if (!file.open(QIODevice::WriteOnly) || file.write(f.value()) != f.value().size()) return false;
    }
    return set.putInPlace(error) && set.commit(error);
  }
  QTemporaryDir dir;
};

// The steps of one run of replaceAll, in order.
const QStringList kSteps = {"journal", "keep a.txt", "journal", "keep b.txt", "journal",
                            "put a.txt", "put b.txt", "put c.zip", "commit"};

}  // namespace

TEST_F(FileSetTest, AFailureAtAnyStepLeavesThePreviousSetExactly) {
  for (int failing = 0; failing < kSteps.size(); ++failing) {
    int step = 0;
    uxa::files::setFileSetStepHook([&](const QString&) { return step++ != failing; });
    QString error;
    EXPECT_FALSE(replaceAll(kNew, &error)) << failing;
    EXPECT_FALSE(error.isEmpty()) << failing;
    EXPECT_EQ(onDisk(), exact(kOld)) << "failing step " << failing << " " << kSteps[failing].toStdString();
  }
  uxa::files::setFileSetStepHook({});
  QString error;
  ASSERT_TRUE(replaceAll(kNew, &error)) << error.toStdString();
  EXPECT_EQ(onDisk(), exact(kNew)) << "nothing but the new set";
}

TEST_F(FileSetTest, AProcessKilledBetweenTwoStepsLeavesOneWholeSetAndTheNextRunRecovers) {
  // One step more than a run has: the last child is never killed.
  for (int killAt = 0; killAt <= kSteps.size(); ++killAt) {
    write(kOld);
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
      if (!kOld.contains(name) || kOld.value(name).isEmpty()) QFile::remove(path(name));
    ASSERT_EQ(onDisk(), exact(kOld));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int step = 0;
      uxa::files::setFileSetStepHook([&](const QString&) {
        if (step++ == killAt) ::kill(::getpid(), SIGKILL);
        return true;
      });
      QString error;
      ::_exit(replaceAll(kNew, &error) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    EXPECT_EQ(killed, killAt < kSteps.size()) << killAt;

    QString error;
    ASSERT_TRUE(FileSet::recover(journal(), &error)) << error.toStdString();
    ASSERT_TRUE(FileSet::recover(journal(), &error)) << "a second recovery finds nothing to do";
    EXPECT_EQ(onDisk(), killed ? exact(kOld) : exact(kNew))
        << "killed at step " << killAt << " " << kSteps.value(killAt).toStdString();

    ASSERT_TRUE(replaceAll(kNew, &error)) << error.toStdString();
    EXPECT_EQ(onDisk(), exact(kNew)) << "the next run after step " << killAt;
  }
}

TEST_F(FileSetTest, TheTemporaryFilesOfAWriterStoppedHalfWayGoWithTheRecoveryOrTheNextRun) {
  // A run killed while an archive writer (libzip) filled "c.zip.novo": its
  // journal, the writer's temporary beside the staged name, and a school's
  // own file whose name only looks like one.
  const Contents left = {{"c.zip.novo.Ab12Cd", "meio arquivo"}, {"a.txt.antigo", "da escola"}};
  const Contents school = {{"a.txt.antigo", "da escola"}};
  auto with = [](Contents set, const Contents& more) {
    set.insert(more);
    return set;
  };
  struct Case {
    const char* what;
    bool journal;
  } cases[] = {{"the journal names the file", true}, {"no journal any more", false}};
  for (const Case& c : cases) {
    write(left);
    if (c.journal) write({{"conjunto.pendente", "0\tc.zip\n"}});
    QString error;
    ASSERT_TRUE(FileSet::recover(journal(), &error)) << error.toStdString();
    if (c.journal) EXPECT_EQ(onDisk(), with(exact(kOld), school)) << c.what << ": the recovery";
    ASSERT_TRUE(replaceAll(kNew, &error)) << error.toStdString();
    EXPECT_EQ(onDisk(), with(exact(kNew), school)) << c.what << ": the next run";
    write(kOld);
    QFile::remove(path("c.zip"));
  }
}

TEST(FileErrors, AFullDiskIsNamedAsSuchWithTheFile) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  const QString path = QDir(folder).filePath("uxadmed.txt");
  const QString noRoom = QString("Espaço insuficiente no disco para gravar uxadmed.txt: o disco da pasta %1 está "
                               "cheio. Libere espaço e tente novamente.")
                           .arg(folder);
  const QString refused = QString("Não foi possível gravar o arquivo uxadmed.txt: a pasta %1 não permite gravação.")
                              .arg(folder);
  struct Case {
    int error;
    QString says;
  } cases[] = {
      {ENOSPC, noRoom},
      {EDQUOT, noRoom},
      {EACCES, refused},
      {EROFS, refused},
      {EIO, QString("Não foi possível gravar o arquivo uxadmed.txt na pasta %1.\n").arg(folder) + std::strerror(EIO)},
  };
  for (const Case& c : cases) EXPECT_EQ(uxa::writeFailure(path, c.error), c.says) << c.error;
  EXPECT_EQ(uxa::writeFailure(path, 0, "Unknown error"),
            QString("Não foi possível gravar o arquivo uxadmed.txt na pasta %1.\nUnknown error").arg(folder))
      << "no system error, and the disk has room";
  EXPECT_EQ(uxa::writeFailure("/nao/existe/uxadmed.txt", ENOENT),
            "Não foi possível gravar o arquivo uxadmed.txt: a pasta /nao/existe não existe.");

  // The system's error as a real write leaves it: /dev/full is a disk
  // without a byte of room.
  QFile full("/dev/full");
  if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "no /dev/full";
  errno = 0;
  EXPECT_EQ(full.write(QByteArray(64 * 1024, 'x')), -1);
  EXPECT_TRUE(uxa::diskFull("/dev/full", errno)) << errno;
}
