// The built program started in a school's folder where another program is
// at work or someone else wrote: a second start while a backup or a site
// export is writing its set (the test holds the set open at each of its
// steps, as the running program holds it) leaves every file of that run as
// it is, and the run then puts its whole set in place; a journal naming files
// outside the folder, or the school's own files, is refused for those lines
// and named, the rest put back; a pipe or a link where a kept file should be
// stops the recovery, named; a pipe, a socket and a link named like the
// program's temporaries neither keep the start from its login nor go.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files/fileset.h"
#include "tests/app/programdriver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testfiles.h"

using uxa::files::FileSet;
using uxa::test::VncKeyboard;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);

using Contents = QMap<QString, QByteArray>;

// Every regular file of `dir` with its bytes.
Contents onDisk(const QString& dir) {
  Contents out;
  for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) out.insert(name, uxa::test::readBytes(path));
  }
  return out;
}

// Starts the program in `dir` until its login is drawn and ends it; empty
// when it got there.
QString startAndLeave(const QString& dir, QByteArray* said) {
  QProcess program;
  const uxa::test::KillOnLeave killer{program};
  const QString started = uxa::test::startUntilLogin(program, kProgram, QProcessEnvironment::systemEnvironment(), dir,
                                                     uxa::test::freeLocalPort(), said);
  return started;
}

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
    tdb_ = std::make_unique<uxa::test::TestDatabase>(QStringLiteral("program-office"), uxa::test::fillOffice);
    ASSERT_TRUE(tdb_->ok()) << tdb_->error().toStdString();
    tdb_->closeMain();  // the embedded engine lets one program at a time open the file
  }
  void TearDown() override { uxa::files::setFileSetStepHook({}); }
  QString dir() const { return tdb_->dir(); }
  QString path(const QString& name) const { return QDir(dir()).filePath(name); }
  std::unique_ptr<uxa::test::TestDatabase> tdb_;
};

}  // namespace

// The set's steps: three files, each taken in (journal, keep), then put in
// place, then the commit.
TEST_F(ProgramFolder, ASecondStartLeavesARunningBackupOrSiteExportAlone) {
  struct Case {
    const char* what;
    const char* journal;
    QStringList files;
  } cases[] = {
      {"a backup", "backup.pendente", {"uxadalu.txt", "uxadhis.txt", "uxadres.txt"}},
      {"a site export", "basesite.pendente", {"basesite.db", "aluno.txt", "media.txt"}},
  };
  for (const Case& c : cases) {
    // At its first file taken in, its second, and once its files are in place.
    for (int pauseAt : {1, 3, 6}) {
      for (const QString& f : c.files) ASSERT_TRUE(uxa::test::writeBytes(path(f), "anterior " + f.toUtf8()));
      Contents seen;
      QString startProblem;
      QByteArray said;
      int step = 0;
      uxa::files::setFileSetStepHook([&](const QString&) {
        if (step++ == pauseAt) {
          seen = onDisk(dir());
          startProblem = startAndLeave(dir(), &said);
          EXPECT_EQ(onDisk(dir()), seen) << c.what << ", a start at step " << pauseAt << " changed the running set";
        }
        return true;
      });
      {
        FileSet set(path(c.journal), uxa::files::SetFiles().named(dir(), c.files));
        for (const QString& f : c.files) {
          QString error;
          const QString staged = set.add(path(f), &error);
          ASSERT_FALSE(staged.isEmpty()) << error.toStdString();
          ASSERT_TRUE(uxa::test::writeBytes(staged, "novo " + f.toUtf8()));
        }
        QString error;
        EXPECT_TRUE(set.putInPlace(&error) && set.commit(&error)) << c.what << " " << pauseAt << " "
                                                                  << error.toStdString();
      }
      uxa::files::setFileSetStepHook({});
      EXPECT_TRUE(startProblem.isEmpty()) << startProblem.toStdString();
      EXPECT_FALSE(said.contains("QMessageBox")) << "the start said nothing of a running set: " << said.constData();
      EXPECT_TRUE(said.contains("uxa: login shown")) << said.constData();
      for (const QString& f : c.files)
        EXPECT_EQ(uxa::test::readBytes(path(f)), "novo " + f.toUtf8()) << c.what << " paused at " << pauseAt;
      EXPECT_FALSE(QFileInfo::exists(path(c.journal)));
    }
  }
}

TEST_F(ProgramFolder, AJournalNamingFilesOutsideIsRefusedForThoseLinesAndTheRestPutBack) {
  QTemporaryDir outside;
  const QString victim = QDir(outside.path()).filePath("vitima.txt");
  const QString kept = QDir(outside.path()).filePath("guardado.txt");
  ASSERT_TRUE(uxa::test::writeBytes(victim, "de fora"));
  ASSERT_TRUE(uxa::test::writeBytes(kept, "de fora"));
  ASSERT_TRUE(uxa::test::writeBytes(kept + ".anterior", "trocado"));
  const QByteArray up = QDir(dir()).relativeFilePath(outside.path()).toUtf8();
  ASSERT_TRUE(uxa::test::writeBytes(path("uxadalu.txt"), "meio novo"));
  ASSERT_TRUE(uxa::test::writeBytes(path("uxadalu.txt.anterior"), "anterior"));
  ASSERT_TRUE(uxa::test::writeBytes(path("backup.pendente"),
                                    "0\t" + up + "/vitima.txt\n1\t" + up + "/guardado.txt\n1\tuxadalu.txt\n"));

  QProcess program;
  const uxa::test::KillOnLeave killer{program};
  QByteArray said;
  const quint16 port = uxa::test::freeLocalPort();
  ASSERT_TRUE(uxa::test::startOnScreen(program, kProgram, QProcessEnvironment::systemEnvironment(), dir(), port));
  // The start names the refused lines in a message before its login.
  ASSERT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: active QMessageBox", 0)) << said.constData();
  EXPECT_EQ(uxa::test::readBytes(victim), "de fora");
  EXPECT_EQ(uxa::test::readBytes(kept), "de fora");
  EXPECT_EQ(uxa::test::readBytes(kept + ".anterior"), "trocado");
  EXPECT_EQ(uxa::test::readBytes(path("uxadalu.txt")), "anterior") << "the line inside the folder was put back";
  EXPECT_FALSE(QFileInfo::exists(path("backup.pendente")));
  VncKeyboard keys;
  ASSERT_TRUE(uxa::test::connectKeyboard(keys, port));
  keys.stroke(VncKeyboard::Return);
  EXPECT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: login shown", 0)) << said.constData();
}

// A journal anyone may have written, found by the start: its lines naming
// the school's database (an older copy beside it), caminho.txt, uxa.ini or an
// audit log are refused and those files stay as they are, the line of the
// set's own file is put back; a pipe or a link where that file's kept copy
// should be stops the recovery before anything is renamed. Either way the
// start says so and goes on to its login.
TEST_F(ProgramFolder, AJournalActsOnlyOnTheRegularFilesOfItsOwnSet) {
  QTemporaryDir outside;
  const QString elsewhere = QDir(outside.path()).filePath("fora.txt");
  ASSERT_TRUE(uxa::test::writeBytes(elsewhere, "de fora"));
  enum Kept { Regular, Pipe, Link };
  struct Case {
    const char* what;
    const char* journal;
    const char* own;  // the set's file the journal names last
    QByteArray others;  // the lines before it
    Kept kept;
  } cases[] = {
      {"the database removed", "backup.pendente", "uxadalu.txt", "0\tuxa.fdb\n", Regular},
      {"an older database put in place", "backup.pendente", "uxadalu.txt", "1\tuxa.fdb\n", Regular},
      {"the settings removed", "basesite.pendente", "aluno.txt", "0\tcaminho.txt\n0\tuxa.ini\n", Regular},
      {"the audit log removed", "basesite.pendente", "aluno.txt", "0\tANAuxa.log\n", Regular},
      {"a pipe as the kept file", "backup.pendente", "uxadalu.txt", "", Pipe},
      {"a link as the kept file", "backup.pendente", "uxadalu.txt", "", Link},
  };
  ASSERT_TRUE(uxa::test::writeBytes(path("ANAuxa.log"), "auditoria"));
  ASSERT_TRUE(uxa::test::writeBytes(path("uxa.fdb.anterior"), "banco antigo"));
  for (const Case& c : cases) {
    const QString own = QString::fromLatin1(c.own);
    const QString kept = FileSet::keptName(path(own));
    ASSERT_TRUE(uxa::test::writeBytes(path(own), "meio novo"));
    QFile::remove(kept);
    if (c.kept == Regular) ASSERT_TRUE(uxa::test::writeBytes(kept, "anterior"));
    if (c.kept == Pipe) ASSERT_EQ(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0);
    if (c.kept == Link) ASSERT_TRUE(QFile::link(elsewhere, kept));
    ASSERT_TRUE(uxa::test::writeBytes(path(c.journal), c.others + "1\t" + c.own + "\n"));
    Contents before = onDisk(dir());
    before.remove(own);
    before.remove(QFileInfo(kept).fileName());
    before.remove(c.journal);

    QProcess program;
    const uxa::test::KillOnLeave killer{program};
    QByteArray said;
    const quint16 port = uxa::test::freeLocalPort();
    ASSERT_TRUE(uxa::test::startOnScreen(program, kProgram, QProcessEnvironment::systemEnvironment(), dir(), port));
    // The start says what it refused, or what stood in the way, before its login.
    ASSERT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: active QMessageBox", 0)) << c.what << said.constData();
    Contents after = onDisk(dir());
    after.remove(own);
    after.remove(QFileInfo(kept).fileName());
    after.remove(c.journal);
    EXPECT_EQ(after, before) << c.what << ": a file not of the set changed";
    if (c.kept == Regular) {
      EXPECT_EQ(uxa::test::readBytes(path(own)), "anterior") << c.what << ": the set's own line was put back";
      EXPECT_FALSE(QFileInfo::exists(path(c.journal))) << c.what;
    } else {
      EXPECT_EQ(uxa::test::readBytes(path(own)), "meio novo") << c.what << ": nothing was renamed";
      EXPECT_TRUE(QFileInfo::exists(path(c.journal))) << c.what << ": the journal waits for the next start";
      struct stat st {};
      EXPECT_TRUE(::lstat(QFile::encodeName(kept).constData(), &st) == 0 &&
                  (c.kept == Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)))
          << c.what;
      QFile::remove(kept);
      QFile::remove(path(c.journal));
    }
    VncKeyboard keys;
    ASSERT_TRUE(uxa::test::connectKeyboard(keys, port));
    keys.stroke(VncKeyboard::Return);
    EXPECT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: login shown", 0)) << c.what << said.constData();
  }
  EXPECT_EQ(uxa::test::readBytes(elsewhere), "de fora");
}

TEST_F(ProgramFolder, PipesSocketsAndLinksNamedLikeTemporariesNeitherHoldTheStartNorGo) {
  QTemporaryDir elsewhere;
  const QString target = QDir(elsewhere.path()).filePath("alvo.txt");
  ASSERT_TRUE(uxa::test::writeBytes(target, "alvo"));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
  const QStringList pipes = {"notas.txt.uxa-ABCDEF", "backup.pendente.Ab12Cd"};
  for (const QString& p : pipes) ASSERT_EQ(::mkfifo(QFile::encodeName(path(p)).constData(), 0600), 0);
  // A socket named like a temporary of a whole file.
  const QByteArray socketPath = QFile::encodeName(path("uxadhis.txt.uxa-SOCKET"));
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const QString link = path("uxadres.txt.uxa-QWERTY");
  ASSERT_TRUE(QFile::link(target, link));
  // The audit log of the user who logs in, a link to a file elsewhere.
  ASSERT_TRUE(QFile::link(target, path("ANAuxa.log")));

  QByteArray said;
  const QString started = startAndLeave(dir(), &said);
  ::close(s);
  EXPECT_TRUE(started.isEmpty()) << started.toStdString();
  for (const QString& p : pipes) {
    struct stat st {};
    EXPECT_TRUE(::lstat(QFile::encodeName(path(p)).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << p.toStdString();
  }
  struct stat st {};
  EXPECT_TRUE(::lstat(socketPath.constData(), &st) == 0 && S_ISSOCK(st.st_mode));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(uxa::test::readBytes(target), "alvo");
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Journals planted against what the school keeps, found by the start: one
// giving as new the school's bak.bat and latest archive and naming another
// archive of the backup folder, and one of a megabyte. The start names each
// in a message before its login and touches none of those files; the long
// one is not read, and is moved aside whole under a dated name, so that
// backups go on. A kept file of the ten that no journal names is what a
// backup stopped after its commit left: it goes.
TEST_F(ProgramFolder, APlantedJournalRemovesNothingTheSchoolKeepsAndALongOneIsMovedAsideUnread) {
  ASSERT_TRUE(QDir(dir()).mkpath("backup"));
  ASSERT_TRUE(uxa::test::writeBytes(path("bak.bat"), "pkzip a:\\bakuxa *.txt\r\n"));
  ASSERT_TRUE(uxa::test::writeBytes(path("bak.bak"), ""));
  ASSERT_TRUE(uxa::test::writeBytes(path("backup/bakuxa.zip"), "a última da escola"));
  ASSERT_TRUE(uxa::test::writeBytes(path("backup/2023.zip"), "a de 2023"));
  ASSERT_TRUE(uxa::test::writeBytes(path("uxadalu.txt"), "meio novo"));
  struct Case {
    const char* what;
    QByteArray journal;
    bool read;  // recovered and gone, or moved aside unread
  } cases[] = {
      {"lines against the school's files", "0\tbak.bat\n0\tbackup/bakuxa.zip\n0\tbackup/2023.zip\n", true},
      {"a megabyte of lines", QByteArray("1\tuxadalu.txt\n").repeated(80 * 1024), false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(uxa::test::writeBytes(path("uxadalu.txt.anterior"), "anterior"));
    ASSERT_TRUE(uxa::test::writeBytes(path("backup.pendente"), c.journal));
    Contents before = onDisk(dir());
    before.remove("backup.pendente");
    const Contents archives = onDisk(path("backup"));
    QProcess program;
    const uxa::test::KillOnLeave killer{program};
    QByteArray said;
    const quint16 port = uxa::test::freeLocalPort();
    ASSERT_TRUE(uxa::test::startOnScreen(program, kProgram, QProcessEnvironment::systemEnvironment(), dir(), port));
    ASSERT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: active QMessageBox", 0)) << c.what << said.constData();
    Contents after = onDisk(dir());
    EXPECT_FALSE(after.contains("backup.pendente")) << c.what;
    if (c.read) {
      before.remove("uxadalu.txt.anterior");
    } else {
      const QStringList aside = QDir(dir()).entryList({"backup.pendente.recusado-*"}, QDir::Files);
      ASSERT_EQ(aside.size(), 1) << c.what;
      EXPECT_EQ(after.take(aside[0]), c.journal) << c.what;
    }
    EXPECT_EQ(after, before) << c.what;
    EXPECT_EQ(onDisk(path("backup")), archives) << c.what;
    VncKeyboard keys;
    ASSERT_TRUE(uxa::test::connectKeyboard(keys, port));
    keys.stroke(VncKeyboard::Return);
    EXPECT_TRUE(uxa::test::waitForSaid(program, &said, "uxa: login shown", 0)) << c.what << said.constData();
  }
}
