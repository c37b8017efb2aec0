#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/db/lockfolder.h"
#include "tests/support/smalldisk.h"

using uxa::db::lockFolderFor;
using uxa::db::useLockFolderFor;

namespace {

// Restores FIREBIRD_LOCK as the test found it.
class SavedLockVariable {
 public:
  SavedLockVariable() : set_(qEnvironmentVariableIsSet("FIREBIRD_LOCK")), value_(qgetenv("FIREBIRD_LOCK")) {}
  ~SavedLockVariable() {
    if (set_)
      qputenv("FIREBIRD_LOCK", value_);
    else
      qunsetenv("FIREBIRD_LOCK");
  }

 private:
  bool set_;
  QByteArray value_;
};

}  // namespace

// Every way of naming one file leads to one folder, and two files never share one.
TEST(LockFolder, OneFolderPerDatabaseFileWhateverThePath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir d(dir.path());
  ASSERT_TRUE(d.mkpath(QStringLiteral("escola/dados")));
  QFile(d.filePath(QStringLiteral("escola/dados/uxa.fdb"))).open(QIODevice::WriteOnly);
  QFile(d.filePath(QStringLiteral("escola/outra.fdb"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("escola/dados")), d.filePath(QStringLiteral("atalho"))));
  const QString runtime = d.filePath(QStringLiteral("run"));
  const QString folder = lockFolderFor(d.filePath(QStringLiteral("escola/dados/uxa.fdb")), runtime);

  struct Case {
    const char* what;
    QString path;
    bool same;
  } cases[] = {
      {"a path with dots", d.filePath(QStringLiteral("escola/../escola/./dados/uxa.fdb")), true},
      {"a path through a link", d.filePath(QStringLiteral("atalho/uxa.fdb")), true},
      {"another file", d.filePath(QStringLiteral("escola/outra.fdb")), false},
      {"a file still to be created", d.filePath(QStringLiteral("atalho/nova.fdb")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(lockFolderFor(c.path, runtime) == folder, c.same) << c.what;
  EXPECT_TRUE(folder.startsWith(runtime + QStringLiteral("/uxa-firebird/"))) << folder.toStdString();

  // A file created later keeps the folder it had before it existed.
  const QString before = lockFolderFor(d.filePath(QStringLiteral("atalho/nova.fdb")), runtime);
  QFile(d.filePath(QStringLiteral("escola/dados/nova.fdb"))).open(QIODevice::WriteOnly);
  EXPECT_EQ(lockFolderFor(d.filePath(QStringLiteral("escola/dados/nova.fdb")), runtime), before);

  // Without a runtime folder, a folder of the user's own in the temporary folder.
  EXPECT_TRUE(lockFolderFor(d.filePath(QStringLiteral("escola/outra.fdb")), QString())
                  .startsWith(QDir::temp().filePath(QStringLiteral("uxa-firebird-%1/").arg(::geteuid()))));
}

// The folder is set once, for a local file only, and a folder already named stays.
TEST(LockFolder, SetForTheFirstLocalDatabaseOnly) {
  const SavedLockVariable saved;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
  const QString first = dir.filePath(QStringLiteral("a.fdb"));
  const QString second = dir.filePath(QStringLiteral("b.fdb"));

  qunsetenv("FIREBIRD_LOCK");
  useLockFolderFor(QStringLiteral("servidor:") + first);
  EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK")) << "a server keeps its own locks";
  useLockFolderFor(first);
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), lockFolderFor(first, dir.path()));
  EXPECT_TRUE(QFileInfo(lockFolderFor(first, dir.path())).isDir());
  useLockFolderFor(second);
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), lockFolderFor(first, dir.path())) << "the first stays";

  qputenv("FIREBIRD_LOCK", "/pasta/escolhida");
  useLockFolderFor(second);
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), QStringLiteral("/pasta/escolhida"));

  if (oldRuntime.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Another process's lock on the database file tells a program that has it
// open; this process's own lock, a lock on another file or a missing file do not.
TEST(LockFolder, AFileHeldByAnotherProcess) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString held = dir.filePath(QStringLiteral("held.fdb"));
  const QString free = dir.filePath(QStringLiteral("free.fdb"));
  for (const QString& path : {held, free}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(uxa::db::heldByAnotherProcess(held));

  QFile own(held);
  ASSERT_TRUE(own.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(own.handle(), LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(uxa::db::heldByAnotherProcess(held)) << "this process's own lock";
  ::flock(own.handle(), LOCK_UN);

  // flock(1) takes the lock the way the engine does and keeps it while it sleeps.
  QProcess other;
  other.start(QStringLiteral("flock"), {QStringLiteral("-x"), held, QStringLiteral("sleep"), QStringLiteral("30")});
  ASSERT_TRUE(other.waitForStarted(10000));
  // flock(1) takes it once it has started: looked for as long as a loaded
  // machine may take (a minute).
  const QDeadlineTimer limit(60000);
  bool seen = false;
  while (!(seen = uxa::db::heldByAnotherProcess(held)) && !limit.hasExpired()) QThread::msleep(20);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(uxa::db::heldByAnotherProcess(free));
  EXPECT_FALSE(uxa::db::heldByAnotherProcess(dir.filePath(QStringLiteral("missing.fdb"))));
  other.kill();
  other.waitForFinished(10000);
}

// Should a page of the engine's shared files still find no block on a full
// disk, the process's last line says which folder's disk filled, and its
// status tells it from the end's; a SIGBUS on any other mapping keeps its own
// course. The page is touched in a child process, on a small disk filled.
TEST(LockFolder, ABusErrorInTheFolderEndsWithALineNamingIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString watched = dir.filePath(QStringLiteral("travas"));
  const QString other = dir.filePath(QStringLiteral("outra"));
  const uxa::test::SmallDisk watchedDisk(watched, 64);
  const uxa::test::SmallDisk otherDisk(other, 64);
  if (!watchedDisk.mounted() || !otherDisk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root)";
  uxa::db::watchLockFolderFull(watched);

  // Maps a file of `folder` larger than its disk, fills the disk and touches
  // the mapping's last page.
  const auto touchPastTheDisk = [](const QString& folder, const uxa::test::SmallDisk& disk) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("fb_lock_teste")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    constexpr size_t kSize = 1024 * 1024;
    if (fd < 0 || ::ftruncate(fd, kSize) != 0) ::_exit(90);
    auto* page = static_cast<volatile char*>(::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED) ::_exit(91);
    disk.fill();
    page[kSize - 1] = 'x';
    ::_exit(92);
  };
  const std::string line = uxa::db::lockFolderFullLine(watched).toStdString();
  EXPECT_EXIT(touchPastTheDisk(watched, watchedDisk), ::testing::ExitedWithCode(uxa::db::kLockFolderFullStatus),
              ::testing::HasSubstr(line));
  EXPECT_EXIT(touchPastTheDisk(other, otherDisk), ::testing::KilledBySignal(SIGBUS), "");
}
