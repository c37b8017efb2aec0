// A set of files replaced as one: a failure at any step, or a process killed
// between two steps, leaves the whole previous set or the whole new one, and
// no temporary file of a writer stopped half way; a full disk is named.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/fileset.h"
#include "tests/support/testfiles.h"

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
  // What the set writes: the three files of the folder.
  uxa::files::SetFiles files() const { return uxa::files::SetFiles().named(dir.path(), kNew.keys()); }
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
    FileSet set(journal(), files());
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

// The steps of one run of replaceAll, in order: up to its commit, then
// what it leaves beside the new set goes.
const QStringList kSteps = {"journal",   "keep a.txt", "journal",   "keep b.txt", "journal",   "put a.txt",
                            "put b.txt", "put c.zip",  "commit",    "tidy a.txt", "tidy b.txt", "tidy c.zip"};
const int kCommit = kSteps.indexOf("commit");

}  // namespace

TEST_F(FileSetTest, AFailureAtAnyStepLeavesThePreviousSetExactly) {
  for (int failing = 0; failing <= kCommit; ++failing) {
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
    ASSERT_TRUE(FileSet::recover(journal(), files(), &error)) << error.toStdString();
    ASSERT_TRUE(FileSet::recover(journal(), files(), &error)) << "a second recovery finds nothing to do";
    EXPECT_EQ(onDisk(), killAt <= kCommit ? exact(kOld) : exact(kNew))
        << "killed at step " << killAt << " " << kSteps.value(killAt).toStdString();

    ASSERT_TRUE(replaceAll(kNew, &error)) << error.toStdString();
    EXPECT_EQ(onDisk(), exact(kNew)) << "the next run after step " << killAt;
  }
}

// A first run (none of its files there before) and a run over the old set,
// each killed before any step of its own, then the start's recovery killed
// before any step of its own: the start after that leaves the old set whole
// (after a first run: none of its files) or, once the run had committed, the
// new one, with nothing beside it, and says which files it put back and which
// it removed. A file the run brought goes before its twin, so a recovery
// stopped between the two never takes the run's file for one that was there.
TEST_F(FileSetTest, AKillAtAnyStepOfARunOrOfTheRecoveryLeavesOneWholeSetAndSaysWhatWasUndone) {
  struct Case {
    const char* what;
    Contents before;
    QStringList existed;  // of the files the run takes in (a.txt, b.txt, c.zip)
  } cases[] = {
      {"a first run", {}, {}},
      {"a run over the old set", kOld, {"a.txt", "b.txt"}},
  };
  // `act` in a child process killed before its step `killAt`; whether it was.
  auto killedBefore = [](int killAt, const std::function<void()>& act) {
    const pid_t child = fork();
    if (child == 0) {
      int step = 0;
      uxa::files::setFileSetStepHook([&](const QString&) {
        if (step++ == killAt) ::kill(::getpid(), SIGKILL);
        return true;
      });
      act();
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFSIGNALED(status);
  };
  auto run = [this] {
    QString error;
    replaceAll(kNew, &error);
  };
  auto recovery = [this](QString* notice) {
    QString error;
    EXPECT_TRUE(FileSet::recoverAndTell(journal(), files(), &error, notice)) << error.toStdString();
  };
  for (const Case& c : cases) {
    auto reset = [&] {
      for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(path(name));
      write(c.before);
    };
    QStringList steps;
    reset();
    uxa::files::setFileSetStepHook([&](const QString& step) {
      steps << step;
      return true;
    });
    run();
    uxa::files::setFileSetStepHook({});
    const int commit = steps.indexOf("commit");
    ASSERT_GT(commit, 0) << c.what;
    for (int runKill = 0; runKill < steps.size(); ++runKill) {
      const std::string at = std::string(c.what) + ", killed before step " + std::to_string(runKill) + " " +
                             steps[runKill].toStdString();
      // What the start that ends says: the files the journal named.
      QStringList restored, removed;
      const int taken = int(steps.mid(0, runKill).count("journal"));
      for (const QString& f : kNew.keys().mid(0, taken)) (c.existed.contains(f) ? restored : removed) << f;
      QStringList parts;
      if (!restored.isEmpty()) parts << "ficam os arquivos anteriores " + restored.join(", ");
      if (!removed.isEmpty()) parts << "os arquivos que ela criava foram removidos: " + removed.join(", ");
      const QString says = runKill > commit || parts.isEmpty() ? QString()
                                                               : "A gravação deste conjunto foi interrompida e o programa "
                                                                 "a desfez (diário " + journal() + "): " + parts.join("; ") + ".";
      const Contents whole = runKill > commit ? exact(kNew) : exact(c.before);

      reset();
      ASSERT_TRUE(killedBefore(runKill, run)) << at;
      QString notice;
      recovery(&notice);
      EXPECT_EQ(onDisk(), whole) << at;
      EXPECT_EQ(notice, says) << at;
      recovery(&notice);
      EXPECT_EQ(notice, QString()) << at << ": a second start has nothing to say";

      for (int recoveryKill = 0;; ++recoveryKill) {
        reset();
        ASSERT_TRUE(killedBefore(runKill, run)) << at;
        if (!killedBefore(recoveryKill, [&] { recovery(nullptr); })) break;
        recovery(&notice);
        EXPECT_EQ(onDisk(), whole) << at << ", the start killed before its step " << recoveryKill;
        EXPECT_EQ(notice, says) << at << ", the start killed before its step " << recoveryKill;
      }
      if (runKill > commit) {
        // No start between: the next run removes what was left too.
        reset();
        ASSERT_TRUE(killedBefore(runKill, run)) << at;
        QString error;
        ASSERT_TRUE(replaceAll(kNew, &error)) << error.toStdString();
        EXPECT_EQ(onDisk(), exact(kNew)) << at << ": the next run";
      }
    }
  }
  EXPECT_EQ(FileSet::undoneMessage(journal(), uxa::files::SetFiles("da cópia de segurança"), {}, {"uxadalu.txt", "backup/bakuxa.zip"}),
            "A gravação da cópia de segurança foi interrompida e o programa a desfez (diário " + journal() +
                "): os arquivos que ela criava foram removidos: uxadalu.txt, backup/bakuxa.zip.");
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
    ASSERT_TRUE(FileSet::recover(journal(), files(), &error)) << error.toStdString();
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

// A run still writing its set holds its journal: a recovery meanwhile (a
// second start in the same folder) leaves every file of the run as it is,
// at each step of the run, and a second run is refused with a sentence;
// once the run has ended, its set is the one in place.
TEST_F(FileSetTest, ARunningSetIsLeftAloneByARecoveryAndASecondRunAtEveryStep) {
  for (int pauseAt = 0; pauseAt <= kCommit; ++pauseAt) {
    write(kOld);
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
      if (!kOld.contains(name) || kOld.value(name).isEmpty()) QFile::remove(path(name));
    Contents seen;
    bool held = false;
    QString secondRun;
    int step = 0;
    bool inside = false;  // the steps of the recovery and the second run are not the run's
    uxa::files::setFileSetStepHook([&](const QString&) {
      if (inside) return true;
      if (step++ == pauseAt) {
        inside = true;
        seen = onDisk();
        QString error;
        uxa::files::RecoverOptions options;
        options.held = &held;
        EXPECT_TRUE(FileSet::recover(journal(), files(), &error, options)) << error.toStdString();
        EXPECT_EQ(onDisk(), seen) << "the recovery at step " << pauseAt << " changed the running set";
        // Before the run's first journal line there is no run to leave alone.
        if (pauseAt > 0) {
          FileSet second(journal(), files());
          second.add(path("a.txt"), &secondRun);
          EXPECT_EQ(onDisk(), seen) << "the second run at step " << pauseAt << " changed the running set";
        }
        inside = false;
      }
      return true;
    });
    QString error;
    ASSERT_TRUE(replaceAll(kNew, &error)) << pauseAt << " " << error.toStdString();
    uxa::files::setFileSetStepHook({});
    EXPECT_EQ(onDisk(), exact(kNew)) << "after a run paused at step " << pauseAt;
    // Before its first journal line nothing is held yet, and nothing is there to undo.
    if (pauseAt > 0) {
      EXPECT_TRUE(held) << pauseAt;
      EXPECT_TRUE(secondRun.startsWith(QStringLiteral("Outro programa está gravando estes arquivos na pasta")))
          << secondRun.toStdString();
    }
  }
}

// A journal written by someone else: lines that name a file by an absolute
// path, out of the folder or a file of the folder the set does not write
// (the school's database, its settings, an audit log, a set's name in a
// folder below) are refused and named, and the rest is still put back; a
// file not of the set is never touched.
TEST_F(FileSetTest, AJournalNamingFilesNotOfItsSetIsRefusedForThoseLinesOnly) {
  QTemporaryDir outside;
  const QString victim = QDir(outside.path()).filePath("vitima.txt");
  const QString kept = QDir(outside.path()).filePath("guardado.txt");
  for (const QString& f : {victim, kept, kept + ".anterior"}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("de fora");
  }
  const QString up = QDir(dir.path()).relativeFilePath(outside.path());
  // A run cut after its files went in place: the new c.zip has its twin beside it.
  write({{"c.zip", "c novo"}, {"c.zip.novo", "c novo"}, {"a.txt.anterior", "a antigo"}});
  write({{"a.txt", "a novo"}});
  const Contents school = {{"uxa.fdb", "banco"},         {"uxa.fdb.anterior", "banco velho"}, {"caminho.txt", "uxa.fdb"},
                           {"ANAuxa.log", "auditoria"}, {"sub/a.txt", "outro"}};
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  write(school);
  const QByteArray lines = "0\t" + (up + "/vitima.txt").toUtf8() + "\n1\t" + (up + "/guardado.txt").toUtf8() + "\n0\t" +
                           victim.toUtf8() + "\n1\ta.txt\n0\tc.zip\n0\tsub/../../x\n0\tlnk/vitima.txt\n" +
                           "1\tuxa.fdb\n0\tcaminho.txt\n0\tANAuxa.log\n0\tsub/a.txt\n";
  // A link inside the folder that leads out of it is no way out either.
  ASSERT_TRUE(QFile::link(outside.path(), QDir(dir.path()).filePath("lnk")));
  write({{"conjunto.pendente", lines}});
  QString error;
  QStringList refused;
  uxa::files::RecoverOptions options;
  options.refused = &refused;
  ASSERT_TRUE(FileSet::recover(journal(), files(), &error, options)) << error.toStdString();
  EXPECT_EQ(refused, QStringList({up + "/vitima.txt", up + "/guardado.txt", victim, "sub/../../x", "lnk/vitima.txt",
                                   "uxa.fdb", "caminho.txt", "ANAuxa.log", "sub/a.txt"}));
  Contents expected = exact(kOld);
  expected.insert(school);
  expected.remove("sub/a.txt");
  EXPECT_EQ(onDisk(), expected) << "the set's lines were put back, the school's files untouched";
  EXPECT_EQ(uxa::test::readBytes(path("sub/a.txt")), "outro");
  for (const QString& f : {victim, kept, kept + ".anterior"}) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  QFile k(kept);
  ASSERT_TRUE(k.open(QIODevice::ReadOnly));
  EXPECT_EQ(k.readAll(), "de fora");
  EXPECT_EQ(FileSet::refusedLinesMessage(journal(), uxa::files::SetFiles("da cópia de segurança"), {"uxa.fdb", "x"}),
            "O diário " + journal() + " nomeia arquivos que não são da cópia de segurança, que o programa não altera: "
                                      "uxa.fdb, x.");
}

// A link, a pipe or a device where a set's file, its kept file or its new
// content should be: a run neither opens, keeps nor puts it in place, and a
// recovery (or a rollback) that would rename or remove it renames nothing,
// keeps its journal and names it. Once it is gone the set goes back whole.
TEST_F(FileSetTest, WhatIsNoRegularFileIsNeverKeptRenamedOrRemoved) {
  QTemporaryDir outside;
  const QString elsewhere = QDir(outside.path()).filePath("fora.txt");
  ASSERT_TRUE(uxa::test::writeBytes(elsewhere, "de fora"));
  enum Kind { Pipe, Link };
  auto plant = [&](const QString& name, Kind kind) {
    return kind == Pipe ? ::mkfifo(QFile::encodeName(path(name)).constData(), 0600) == 0
                        : QFile::link(elsewhere, path(name));
  };
  auto isPlanted = [&](const QString& name, Kind kind) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path(name)).constData(), &st) == 0 &&
           (kind == Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
  };
  // A run cut after a.txt went in place and before c.zip did: a.txt's kept
  // file must go back over it, and the new c.zip go.
  const QByteArray cut = "1\ta.txt\n0\tc.zip\n";
  struct Case {
    const char* what;
    QString planted;
  } cases[] = {
      {"the kept file", "a.txt.anterior"},
      {"a file the recovery would remove", "c.zip"},
  };
  for (const Kind kind : {Pipe, Link}) {
    for (const Case& c : cases) {
      write({{"a.txt", "a novo"},
             {"a.txt.anterior", "a antigo"},
             {"c.zip", "c novo"},
             {"c.zip.novo", "c novo"},
             {"conjunto.pendente", cut}});
      QFile::remove(path(c.planted));
      ASSERT_TRUE(plant(c.planted, kind));
      const Contents before = onDisk();
      QString error;
      EXPECT_FALSE(FileSet::recover(journal(), files(), &error)) << c.what;
      EXPECT_TRUE(error.startsWith("no lugar do arquivo " + QFileInfo(c.planted).fileName() + " da pasta " +
                                   dir.path() + " há um atalho, um canal ou um dispositivo"))
          << error.toStdString();
      EXPECT_EQ(onDisk(), before) << c.what << ": nothing renamed, the journal kept";
      EXPECT_TRUE(isPlanted(c.planted, kind)) << c.what;
      QFile::remove(path(c.planted));
      if (c.planted == "a.txt.anterior") write({{"a.txt.anterior", "a antigo"}});
      ASSERT_TRUE(FileSet::recover(journal(), files(), &error)) << error.toStdString();
      EXPECT_EQ(onDisk(), exact(kOld)) << c.what << ", once gone";
    }

    // A run meets them under each of a file's three names before it has
    // touched anything, and once its new content is written.
    for (const QString& name : {"a.txt", "a.txt.anterior", "a.txt.novo"}) {
      QFile::remove(path(name));
      ASSERT_TRUE(plant(name, kind));
      FileSet set(journal(), files());
      QString error;
      EXPECT_TRUE(set.add(path("a.txt"), &error).isEmpty()) << name.toStdString();
      EXPECT_EQ(error, uxa::notRegularFileMessage(path(name)));
      EXPECT_FALSE(QFileInfo::exists(journal())) << "nothing begun";
      EXPECT_TRUE(isPlanted(name, kind)) << name.toStdString();
      QFile::remove(path(name));
      write(kOld);
    }
    {
      FileSet set(journal(), files());
      QString error;
      for (const char* name : {"a.txt", "b.txt"})
        ASSERT_TRUE(uxa::test::writeBytes(set.add(path(name), &error), "novo")) << error.toStdString();
      QFile::remove(path("b.txt.novo"));
      ASSERT_TRUE(plant("b.txt.novo", kind));
      EXPECT_FALSE(set.putInPlace(&error));
      EXPECT_EQ(error, uxa::notRegularFileMessage(path("b.txt.novo")));
      EXPECT_EQ(uxa::test::readBytes(path("a.txt")), "a antigo") << "no file of the set went in place";
    }
    EXPECT_TRUE(isPlanted("b.txt.novo", kind)) << "the rollback leaves it too";
    QFile::remove(path("b.txt.novo"));
    EXPECT_EQ(onDisk(), exact(kOld));
  }
  EXPECT_EQ(uxa::test::readBytes(elsewhere), "de fora");
}

// A set takes in only the files it declares.
TEST_F(FileSetTest, ARunTakesInNoFileItDoesNotDeclare) {
  write({{"uxa.fdb", "banco"}});
  FileSet set(journal(), uxa::files::SetFiles("da cópia de segurança").named(dir.path(), {"a.txt"}).endingIn(
                             path("sub"), ".zip"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QString error;
  for (const QString& name : {"uxa.fdb", "c.zip", "sub/a.txt", "sub/.zip"}) {
    EXPECT_TRUE(set.add(path(name), &error).isEmpty()) << name.toStdString();
    EXPECT_EQ(error, QString("O arquivo %1 da pasta %2 não é um dos arquivos da cópia de segurança: o programa não o "
                             "grava.")
                         .arg(QFileInfo(name).fileName(), QFileInfo(path(name)).absolutePath()));
  }
  EXPECT_FALSE(QFileInfo::exists(journal()));
  for (const QString& name : {"a.txt", "sub/COPIA.ZIP"}) EXPECT_FALSE(set.add(path(name), &error).isEmpty()) << name.toStdString();
  EXPECT_TRUE(set.rollback(&error)) << error.toStdString();
  EXPECT_EQ(uxa::test::readBytes(path("uxa.fdb")), "banco");
}

// Whatever is not a regular file under a name the program uses (a pipe, a
// socket, a link) is never opened waiting on it, never removed as a
// temporary, never written through and never has its mode changed.
TEST(NotRegularFiles, AreNeverOpenedRemovedWrittenThroughOrChanged) {
  QTemporaryDir dir, elsewhere;
  const QDir d(dir.path());
  const QString target = QDir(elsewhere.path()).filePath("alvo.txt");
  {
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("alvo");
  }
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const QFileDevice::Permissions before = QFileInfo(target).permissions();
  // Named as the temporaries of a whole-file writer, of a set and of libzip.
  const QStringList pipes = {"notas.txt.uxa-ABCDEF", "a.txt.novo.Ab12Cd", "uxa-prova.Zx81Yy", "c.txt.novo"};
  for (const QString& p : pipes) ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(p)).constData(), 0600), 0);
  const QString link = d.filePath("b.txt.uxa-QWERTY");
  ASSERT_TRUE(QFile::link(target, link));
  const QString linkedName = d.filePath("ANAuxa.log");
  ASSERT_TRUE(QFile::link(target, linkedName));

  // Each below would wait for ever on a pipe opened for reading or writing.
  EXPECT_EQ(uxa::removeUnfinishedFiles(d.path()), 0);
  EXPECT_EQ(uxa::removeTemporaries(d.filePath("a.txt.novo")), 0);
  EXPECT_EQ(uxa::removeTemporaries(d.filePath("uxa-prova")), 0);
  QString error;
  EXPECT_FALSE(uxa::writeWholeFile(d.filePath("notas.txt.uxa-ABCDEF"), "x", &error));
  EXPECT_EQ(error, uxa::notRegularFileMessage(d.filePath("notas.txt.uxa-ABCDEF")));
  EXPECT_FALSE(uxa::writeWholeFile(linkedName, "escrito", &error));
  EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo ANAuxa.log")) << error.toStdString();
  QFile appended;
  EXPECT_FALSE(uxa::openForAppend(appended, linkedName, &error));
  EXPECT_FALSE(uxa::makeOwnerOnly(linkedName));
  EXPECT_FALSE(uxa::makeOwnerOnly(d.filePath("notas.txt.uxa-ABCDEF")));
  EXPECT_TRUE(uxa::readFirstLine(d.filePath("notas.txt.uxa-ABCDEF")).isNull());
  FileSet set(d.filePath("conjunto.pendente"), uxa::files::SetFiles().named(d.path(), {"c.txt"}));
  EXPECT_TRUE(set.add(d.filePath("c.txt"), &error).isEmpty()) << "its new content's name is a pipe";
  EXPECT_EQ(error, uxa::notRegularFileMessage(d.filePath("c.txt.novo")));

  for (const QString& p : pipes) EXPECT_TRUE(QFileInfo(d.filePath(p)).exists()) << p.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo(linkedName).isSymLink());
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), "alvo");
  EXPECT_EQ(QFileInfo(target).permissions(), before);
}

// The line "0 <file>" says the run found no file there: the recovery removes
// the file only while the run's new content stands beside it as its twin
// (the same file, or the same bytes where there are no second links). A
// file that was there before (a journal planted against it) stays, and is
// named.
TEST_F(FileSetTest, ALineGivingAsNewAFileThatWasThereRemovesItOnlyBesideItsTwin) {
  struct Case {
    const char* what;
    const char* twin;  // "<file>.novo": none, other bytes, the same bytes, the same file
    bool removed;
  } cases[] = {
      {"no twin: the school's file", nullptr, false},
      {"a twin of other bytes", "outro", false},
      {"a twin of the same bytes: a run's copy", "same", true},
      {"the same file: a run's second link", "link", true},
  };
  for (const Case& c : cases) {
    write({{"c.zip", "da escola"}, {"conjunto.pendente", "0\tc.zip\n"}});
    if (c.twin == QByteArray("outro")) write({{"c.zip.novo", "outro"}});
    if (c.twin == QByteArray("same")) write({{"c.zip.novo", "da escola"}});
    if (c.twin == QByteArray("link"))
      ASSERT_EQ(::link(QFile::encodeName(path("c.zip")).constData(), QFile::encodeName(path("c.zip.novo")).constData()), 0);
    QString error;
    QStringList refused, kept;
    uxa::files::RecoverOptions options;
    options.refused = &refused;
    options.kept = &kept;
    ASSERT_TRUE(FileSet::recover(journal(), files(), &error, options)) << c.what << error.toStdString();
    Contents expected = exact(kOld);
    if (!c.removed) expected.insert("c.zip", "da escola");
    EXPECT_EQ(onDisk(), expected) << c.what;
    EXPECT_EQ(kept, c.removed ? QStringList() : QStringList{"c.zip"}) << c.what;
    EXPECT_TRUE(refused.isEmpty()) << c.what;
    QFile::remove(path("c.zip"));
  }
  EXPECT_EQ(FileSet::keptFilesMessage(journal(), uxa::files::SetFiles("da cópia de segurança"), {"bak.bat", "x.zip"}),
            "O diário " + journal() + " dá como novos arquivos que a gravação da cópia de segurança interrompida não "
                                      "gravou, que o programa mantém: bak.bat, x.zip.");
}

// A link put in place of a folder of the set leads elsewhere: neither a run
// nor a recovery reaches a file through it.
TEST_F(FileSetTest, ALinkInPlaceOfTheSetsFolderLeadsNowhereTheSetWrites) {
  QTemporaryDir elsewhere;
  const QString outside = QDir(elsewhere.path()).filePath("c.zip");
  ASSERT_TRUE(uxa::test::writeBytes(outside, "de fora"));
  ASSERT_TRUE(uxa::test::writeBytes(outside + ".novo", "de fora"));  // even a twin beside it
  ASSERT_TRUE(QFile::link(elsewhere.path(), path("pasta")));
  const uxa::files::SetFiles linked = uxa::files::SetFiles().named(path("pasta"), {"c.zip"});
  EXPECT_FALSE(linked.contains(path("pasta/c.zip")));
  EXPECT_FALSE(linked.contains(outside));
  write({{"conjunto.pendente", "0\tpasta/c.zip\n"}});
  QString error;
  QStringList refused;
  uxa::files::RecoverOptions options;
  options.refused = &refused;
  ASSERT_TRUE(FileSet::recover(journal(), linked, &error, options)) << error.toStdString();
  EXPECT_EQ(refused, QStringList{"pasta/c.zip"});
  EXPECT_EQ(uxa::test::readBytes(outside), "de fora");
  FileSet set(journal(), linked);
  EXPECT_TRUE(set.add(path("pasta/c.zip"), &error).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(journal()));
}

// A journal longer than one line for each file of its set was written by no
// run: it is never read, no file is touched for it, and it is moved aside
// whole under a dated name no start reads, so that the set's runs go on; the
// message names it with its lines and its new name. A link in its place is
// no regular file: it is neither read, moved nor followed.
TEST_F(FileSetTest, AJournalLongerThanItsSetWritesIsMovedAsideUnreadAndTheRunsGoOn) {
  const uxa::files::SetFiles backup = uxa::files::SetFiles("da cópia de segurança").named(dir.path(), kNew.keys());
  struct Case {
    const char* what;
    QByteArray text;
    int lines;
  } cases[] = {
      {"a megabyte of lines", QByteArray("1\ta.txt\n").repeated(128 * 1024), 128 * 1024},
      {"long lines, the last one without its end", QByteArray("1\t") + QByteArray(2000, 'a') + "\n1\ta.txt", 2},
  };
  for (const Case& c : cases) {
    write({{"a.txt", "a novo"}, {"a.txt.anterior", "a antigo"}});
    write({{"conjunto.pendente", c.text}});
    Contents before = onDisk();
    before.remove("conjunto.pendente");
    QString error, notice;
    ASSERT_TRUE(FileSet::recoverAndTell(journal(), backup, &error, &notice)) << c.what << error.toStdString();
    const QStringList aside = QDir(dir.path()).entryList({"conjunto.pendente.recusado-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << c.what;
    EXPECT_TRUE(QRegularExpression("^conjunto\\.pendente\\.recusado-\\d{8}-\\d{6}$").match(aside[0]).hasMatch())
        << aside[0].toStdString();
    EXPECT_EQ(notice, QString("O diário %1 tem %2 linha(s) (%3 bytes), mais do que um diário da cópia de segurança pode "
                              "ter: não é um diário deste programa, que não o leu nem alterou arquivo algum por ele. O "
                              "programa o guardou à parte como %4, que não lê mais, e as gravações da cópia de segurança "
                              "seguem normalmente; esse arquivo pode ser apagado.")
                          .arg(journal())
                          .arg(c.lines)
                          .arg(c.text.size())
                          .arg(path(aside[0])))
        << c.what;
    EXPECT_EQ(uxa::test::readBytes(path(aside[0])), c.text) << c.what << ": moved whole";
    Contents after = onDisk();
    after.remove(aside[0]);
    EXPECT_EQ(after, before) << c.what << ": a.txt not put back";
    ASSERT_TRUE(replaceAll(kNew, &error)) << c.what << ": the next run goes on: " << error.toStdString();
    ASSERT_TRUE(FileSet::recover(journal(), backup, &error)) << error.toStdString();
    EXPECT_EQ(uxa::test::readBytes(path(aside[0])), c.text) << c.what << ": never read again";
    QFile::remove(path(aside[0]));
  }

  QTemporaryDir elsewhere;
  const QString far = QDir(elsewhere.path()).filePath("longo");
  ASSERT_TRUE(uxa::test::writeBytes(far, cases[0].text));
  ASSERT_TRUE(QFile::link(far, journal()));
  QString error;
  EXPECT_FALSE(FileSet::recover(journal(), backup, &error));
  EXPECT_EQ(error, journal() + " não é um diário deste programa (não é um arquivo comum) e foi deixado como está. "
                               "Enquanto ele estiver lá, nenhuma gravação da cópia de segurança pode ser feita: "
                               "remova-o e abra o programa novamente.");
  EXPECT_TRUE(QFileInfo(journal()).isSymLink());
  EXPECT_EQ(uxa::test::readBytes(far), cases[0].text);
  EXPECT_EQ(QDir(dir.path()).entryList({"*.recusado-*"}, QDir::Files | QDir::System), QStringList());
}

// A run writes one line for each file: the same line again changes nothing,
// and a second line for a file ("0" after "1") or a line of another form is
// refused and named, never skipped without a word.
TEST_F(FileSetTest, ASecondLineForAFileOrALineOfAnotherFormIsRefusedAndNamed) {
  write({{"a.txt", "a novo"}, {"a.txt.anterior", "a antigo"}, {"conjunto.pendente", "1\ta.txt\n1\ta.txt\n0\ta.txt\nlixo\n"}});
  QString error;
  QStringList refused;
  uxa::files::RecoverOptions options;
  options.refused = &refused;
  ASSERT_TRUE(FileSet::recover(journal(), files(), &error, options)) << error.toStdString();
  EXPECT_EQ(refused, QStringList({"a.txt", "lixo"}));
  EXPECT_EQ(onDisk(), exact(kOld)) << "a.txt put back, not removed";
}
