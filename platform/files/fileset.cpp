#include "platform/files/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <utility>

#include "platform/files/files.h"

namespace uxa::files {

namespace {

std::function<bool(const QString&)>& stepHook() {
  static std::function<bool(const QString&)> hook;
  return hook;
}

// False when a test asked this step to fail.
bool allowed(const QString& step) { return !stepHook() || stepHook()(step); }

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// One rename that replaces `target` (QFile::rename refuses to).
bool replace(const QString& source, const QString& target) {
  return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// A second name for the file at `source`: a link where the file system has
// them, else a whole copy (QFile::copy writes a temporary file and renames
// it, so `kept` never holds half a file).
bool keep(const QString& source, const QString& kept) {
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(kept).constData()) == 0) return true;
  return QFile::copy(source, kept);
}

bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// The new content of `target`, and the temporary files of a writer of it
// that was stopped half way (libzip writes "<target>.novo.XXXXXX" first).
void removeStaged(const QString& target) {
  QFile::remove(FileSet::stagedName(target));
  removeTemporaries(FileSet::stagedName(target));
}

// Puts one file back (see the header); each step may be done again.
bool restore(const FileSet::Entry& e, QString* error) {
  removeStaged(e.target);
  const QString kept = FileSet::keptName(e.target);
  if (e.existed) {
    if (exists(kept)) {
      if (!replace(kept, e.target))
        return fail(error, e.target + QStringLiteral(": não foi possível restaurar o arquivo anterior"));
      // Still there when it was a second link to the file it replaced.
      QFile::remove(kept);
    }
  } else if (exists(e.target) && !QFile::remove(e.target)) {
    return fail(error, e.target + QStringLiteral(": não foi possível remover o arquivo novo"));
  }
  return true;
}

bool restoreAll(const QList<FileSet::Entry>& entries, const QString& journal, QString* error) {
  bool ok = true;
  // Backwards, so the files of the last step go back first.
  for (auto e = entries.crbegin(); e != entries.crend(); ++e) ok = restore(*e, error) && ok;
  // The files back under their names before the journal that says so goes.
  syncFolder(QFileInfo(journal).absolutePath());
  removeTemporaries(journal);
  if (ok && exists(journal) && !QFile::remove(journal))
    return fail(error, journal + QStringLiteral(": não foi possível remover o diário"));
  return ok;
}

}  // namespace

void setFileSetStepHook(std::function<bool(const QString& step)> hook) { stepHook() = std::move(hook); }

QString FileSet::stagedName(const QString& target) { return target + QStringLiteral(".novo"); }
QString FileSet::keptName(const QString& target) { return target + QStringLiteral(".anterior"); }

FileSet::FileSet(QString journal) : journal_(std::move(journal)) {}

FileSet::~FileSet() {
  if (open_) rollback();
}

bool FileSet::recover(const QString& journal, QString* error) {
  if (!exists(journal)) {
    removeTemporaries(journal);  // a journal whose first writing was stopped
    return true;
  }
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) return fail(error, journal + QStringLiteral(": ") + file.errorString());
  QList<Entry> entries;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.size() < 3 || line[1] != '\t') continue;
    Entry e;
    e.existed = line[0] == '1';
    e.target = QFileInfo(journal).dir().absoluteFilePath(QString::fromUtf8(line.mid(2)));
    entries << e;
  }
  return restoreAll(entries, journal, error);
}

bool FileSet::writeJournal(QString* error) {
  QByteArray text;
  // Names relative to the journal's folder: a folder copied or mounted
  // elsewhere is still recovered where it is.
  const QDir here = QFileInfo(journal_).dir();
  for (const Entry& e : entries_)
    text += (e.existed ? "1\t" : "0\t") + here.relativeFilePath(e.target).toUtf8() + '\n';
  if (!allowed(QStringLiteral("journal")))
    return fail(error, journal_ + QStringLiteral(": não foi possível gravar o diário"));
  return writeWholeFile(journal_, text, error);
}

QString FileSet::add(const QString& target, QString* error) {
  const QString path = QFileInfo(target).absoluteFilePath();
  for (const Entry& e : entries_)
    if (e.target == path) return stagedName(path);
  // Left by a run that was stopped after its commit, or before its journal
  // named them: not part of any set.
  removeStaged(path);
  QFile::remove(keptName(path));
  Entry e;
  e.target = path;
  e.existed = exists(path);
  entries_ << e;
  open_ = true;
  if (!writeJournal(error)) {
    entries_.removeLast();
    return QString();
  }
  if (e.existed && (!allowed(QStringLiteral("keep ") + path) || !keep(path, keptName(path)))) {
    fail(error, path + QStringLiteral(": não foi possível guardar o arquivo anterior"));
    return QString();
  }
  return stagedName(path);
}

bool FileSet::putInPlace(QString* error) {
  for (Entry& e : entries_) {
    if (e.placed) continue;
    // Whoever wrote the new content (libzip, the site's database), it goes
    // in place owner-only.
    // Its bytes reach the disk before it takes the name: a power cut after
    // the rename finds the whole file there, not an empty one.
    errno = 0;
    if (!allowed(QStringLiteral("put ") + e.target) || !makeOwnerOnly(stagedName(e.target)) ||
        !syncFile(stagedName(e.target)) || !replace(stagedName(e.target), e.target))
      return fail(error, writeFailure(e.target, errno));
    e.placed = true;
  }
  QStringList folders;
  for (const Entry& e : entries_) {
    const QString folder = QFileInfo(e.target).absolutePath();
    if (!folders.contains(folder)) folders << folder;
  }
  for (const QString& folder : folders) syncFolder(folder);
  return true;
}

bool FileSet::commit(QString* error) {
  if (!allowed(QStringLiteral("commit")) || (exists(journal_) && !QFile::remove(journal_)))
    return fail(error, journal_ + QStringLiteral(": não foi possível remover o diário"));
  open_ = false;
  for (const Entry& e : entries_) QFile::remove(keptName(e.target));
  entries_.clear();
  return true;
}

bool FileSet::rollback(QString* error) {
  open_ = false;
  const bool ok = restoreAll(entries_, journal_, error);
  entries_.clear();
  return ok;
}

}  // namespace uxa::files
