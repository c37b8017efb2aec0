#pragma once
// A process killed at any step of a set of files (platform/files/fileset.h):
// the disk as such a kill leaves it is the folder as it stands just before
// that step, so a copy of the folder taken at each step stands for a kill
// there, without a child process per step. The start's recovery is killed
// the same way in each of those folders, and one more start then finds each
// folder as the secretary would.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/fileset.h"
#include "tests/support/testfiles.h"

namespace uxa::test {

// Copies the folder `from`, its folders too, into `to`; the school's
// database files (".fdb") stay behind.
inline void copyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (f.isDir())
      copyFolder(f.filePath(), QDir(to).filePath(f.fileName()));
    else if (f.suffix() != QLatin1String("fdb")) {
      // A plain copy: Qt's goes through a synced temporary file, and a test
      // takes hundreds of these.
      std::error_code failed;
      std::filesystem::copy_file(QFile::encodeName(f.filePath()).toStdString(),
                                 QFile::encodeName(QDir(to).filePath(f.fileName())).toStdString(),
                                 std::filesystem::copy_options::overwrite_existing, failed);
    }
  }
}

// Every file below `folder` with its bytes, by its path from `folder`.
inline QMap<QString, QByteArray> filesBelow(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (f.isDir()) {
      const QMap<QString, QByteArray> inner = filesBelow(f.filePath());
      for (auto i = inner.cbegin(); i != inner.cend(); ++i) out.insert(f.fileName() + QLatin1Char('/') + i.key(), i.value());
    } else {
      out.insert(f.fileName(), readBytes(f.filePath()));
    }
  }
  return out;
}

// Runs `act` while copying `folder` into "<shots>/<n>" before the n-th step
// of a set's run or recovery; the steps, in order.
inline QStringList takeShots(const QString& folder, const QString& shots, const std::function<void()>& act) {
  QStringList steps;
  files::setFileSetStepHook([&](const QString& step) {
    copyFolder(folder, QDir(shots).filePath(QString::number(steps.size())));
    steps << step;
    return true;
  });
  act();
  files::setFileSetStepHook({});
  return steps;
}

// One folder as a kill left it, after one more start.
struct KillPoint {
  QString runStep;       // the run's step the kill came before; empty: the run ended
  QString recoveryStep;  // the first start's step it came before; empty: that start ended
  bool afterCommit = false;  // the run had committed its set
  QByteArray journal;    // the journal as the run left it (empty: none)
  QString folder;        // the folder after the next start
  QStringList said;      // what the start that ended said

  // Where the kill was, for a failure's text.
  std::string where() const {
    return "the run killed before " + runStep.toStdString() + ", the start before " + recoveryStep.toStdString();
  }
  // What the start says of the run it undid, the set's journal `journalName`
  // `what` ("da cópia de segurança"): the files the journal named, those
  // there before the run, then those it brought; nothing when it named none.
  QStringList undoneSays(const QString& what, const QString& journalName) const {
    QStringList restored, removed;
    for (const QByteArray& line : journal.split('\n'))
      if (!line.isEmpty()) (line.startsWith("1") ? restored : removed) << QString::fromUtf8(line.mid(2));
    QStringList parts;
    if (!restored.isEmpty()) parts << QStringLiteral("ficam os arquivos anteriores ") + restored.join(QStringLiteral(", "));
    if (!removed.isEmpty())
      parts << QStringLiteral("os arquivos que ela criava foram removidos: ") + removed.join(QStringLiteral(", "));
    if (parts.isEmpty()) return {};
    return {QStringLiteral("A gravação %1 foi interrompida e o programa a desfez (diário %2): %3.")
                .arg(what, QDir(folder).filePath(journalName), parts.join(QStringLiteral("; ")))};
  }
};

// The run `run` writes in `work` (its journal `journalName` there); `start`
// is what the program does at its start in a folder, returning what it
// says. Each folder that a kill before a step of the run leaves, and each
// folder that a kill of the first start's recovery before one of its steps
// leaves in it, goes to `check` after one more start. `shots` holds the
// copies.
inline void forEveryKill(const QString& work, const QString& journalName, const QString& shots,
                         const std::function<void()>& run, const std::function<QStringList(const QString&)>& start,
                         const std::function<void(const KillPoint&)>& check) {
  const QString ofRun = QDir(shots).filePath(QStringLiteral("run"));
  const QStringList runSteps = takeShots(work, ofRun, run);
  const int commit = runSteps.indexOf(QStringLiteral("commit"));
  for (int i = 0; i < runSteps.size(); ++i) {
    const QString left = QDir(ofRun).filePath(QString::number(i));
    const QString ofStart = QDir(shots).filePath(QStringLiteral("start-%1").arg(i));
    const QString started = ofStart + QStringLiteral("-ended");
    copyFolder(left, started);
    QStringList firstSaid;
    const QStringList startSteps = takeShots(started, ofStart, [&] { firstSaid = start(started); });
    KillPoint k;
    k.runStep = runSteps[i];
    k.afterCommit = commit >= 0 && i > commit;
    k.journal = readBytes(QDir(left).filePath(journalName));
    for (int j = 0; j <= startSteps.size(); ++j) {
      k.recoveryStep = startSteps.value(j);
      k.folder = j < startSteps.size() ? QDir(ofStart).filePath(QString::number(j)) : started;
      k.said = j < startSteps.size() ? start(k.folder) : firstSaid;
      check(k);
    }
  }
}

}  // namespace uxa::test
