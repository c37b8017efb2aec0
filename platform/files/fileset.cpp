#include "platform/files/fileset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A second name for the regular file at `source`: a link where the file
// system has them, else a whole copy (never half a file, never waiting on
// what is no regular file).
bool keep(const QString& source, const QString& kept, QString* error) {
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(kept).constData()) == 0) return true;
  return copyWholeFile(source, kept, error);
}

bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// The new content of `target`, and the temporary files of a writer of it
// that was stopped half way: libzip writes "<target>.novo.XXXXXX" first, and
// SQLite keeps its own journal of the site's new database beside it
// ("<target>.novo-journal"; "-wal" and "-shm" in its other mode), which,
// left there, it would play back into the next run's new copy.
void removeStaged(const QString& target) {
  const QString staged = FileSet::stagedName(target);
  // Only regular files: a link or a pipe of those names is no one's.
  for (const QString& name : {staged, staged + QStringLiteral("-journal"), staged + QStringLiteral("-wal"),
                              staged + QStringLiteral("-shm")})
    if (isRegularFile(name)) QFile::remove(name);
  removeTemporaries(staged);
}

QString heldMessage(const QString& journal) {
  return QStringLiteral("Outro programa está gravando estes arquivos na pasta %1 agora (%2): aguarde o fim dele e "
                        "tente novamente.")
      .arg(QDir::toNativeSeparators(QFileInfo(journal).absolutePath()), QFileInfo(journal).fileName());
}

// Whether the descriptor `fd` is the file that the name `path` names now.
bool sameFile(int fd, const QString& path) {
  struct stat byFd {}, byName {};
  return ::fstat(fd, &byFd) == 0 && ::lstat(QFile::encodeName(path).constData(), &byName) == 0 &&
         byFd.st_ino == byName.st_ino && byFd.st_dev == byName.st_dev;
}

// The set as a sentence names it.
QString setWhat(const SetFiles& files) {
  return files.what().isEmpty() ? QStringLiteral("deste conjunto") : files.what();
}

// Makes the journal `journal` new and holds it: its descriptor, or -1 with
// errno, and `there` set when a journal is there already (another run's, or
// one left behind). A recovery that came between the creation and the lock
// took it away: it is then none of this caller's either.
int holdNewJournal(const QString& journal, bool* there) {
  *there = false;
  const int fd = ::open(QFile::encodeName(journal).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *there = errno == EEXIST;
    return -1;
  }
  if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || !sameFile(fd, journal)) {
    ::close(fd);
    *there = true;
    return -1;
  }
  return fd;
}

// Removes the kept files and twins that stand beside the set's files with
// no journal naming them: a run stopped after its commit left them. Only
// while the caller holds a journal of the set, so that a run beginning
// meanwhile keeps its own.
void removeLeftovers(const SetFiles& files) {
  for (const QString& left : files.leftBeside())
    if (allowed(QStringLiteral("stray ") + left)) QFile::remove(left);
}

// As removeLeftovers, holding a journal of its own for the time (none is
// made when nothing is left). A run that holds the set, or a folder that
// takes no file, leaves them to the next start or run.
void tidyLeftovers(const QString& journal, const SetFiles& files) {
  if (files.leftBeside().isEmpty()) return;
  bool there = false;
  const int fd = holdNewJournal(journal, &there);
  if (fd < 0) return;
  removeLeftovers(files);
  ::unlink(QFile::encodeName(journal).constData());
  ::close(fd);
}

// A journal's line names a file of the set by its path relative to the
// journal's folder; one that is absolute, or that names a file the set does
// not write (out of its folders, or another file of them), was written by
// no run of this program.
QString namedTarget(const QDir& here, const QString& name, const SetFiles& files) {
  if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')) ||
      (name.size() > 1 && name.at(1) == QLatin1Char(':')))
    return QString();
  const QString path = QDir::cleanPath(here.absoluteFilePath(name));
  return files.contains(path) ? path : QString();
}

// Gives `e.target` its new content: a rename over a file that was there;
// for one that was not, a second name (a copy where the file system has no
// second links), the new content staying beside it as its twin until the
// commit, so that only the run's own file is ever removed for that line.
bool place(const FileSet::Entry& e, QString* error) {
  const QString staged = FileSet::stagedName(e.target);
  errno = 0;
  if (e.existed) return replace(staged, e.target) || fail(error, writeFailure(e.target, errno));
  if (::link(QFile::encodeName(staged).constData(), QFile::encodeName(e.target).constData()) == 0) return true;
  // A file that came under the name during the run is replaced, as before.
  if (errno == EEXIST) return replace(staged, e.target) || fail(error, writeFailure(e.target, errno));
  QString why;
  return copyWholeFile(staged, e.target, &why) || fail(error, FileSet::toldOfTarget(e.target, why));
}

// Whether the regular file `twin` stands beside `path` as its twin: the
// same file, or (where the file system has no second links) the same bytes.
bool isTwin(const QString& path, const QString& twin) {
  struct stat a {}, b {};
  if (::lstat(QFile::encodeName(path).constData(), &a) != 0 || ::lstat(QFile::encodeName(twin).constData(), &b) != 0 ||
      !S_ISREG(a.st_mode) || !S_ISREG(b.st_mode))
    return false;
  if (a.st_ino == b.st_ino && a.st_dev == b.st_dev) return true;
  if (a.st_size != b.st_size) return false;
  QFile x, y;
  if (!openForReading(x, path) || !openForReading(y, twin)) return false;
  constexpr qint64 kBlock = 256 * 1024;
  for (;;) {
    const QByteArray bx = x.read(kBlock);
    const QByteArray by = y.read(kBlock);
    if (bx != by) return false;
    if (bx.isEmpty()) return x.error() == QFileDevice::NoError && y.error() == QFileDevice::NoError;
  }
}

// The first file that putting `entries` back would rename or remove and
// that is no regular file (a kept one, or the file itself); empty when none.
QString notRegularInTheWay(const QList<FileSet::Entry>& entries) {
  for (const FileSet::Entry& e : entries) {
    const QString kept = FileSet::keptName(e.target);
    const bool replaced = !e.existed || exists(kept);
    if (e.existed && isOtherThanRegularFile(kept)) return kept;
    if (replaced && isOtherThanRegularFile(e.target)) return e.target;
  }
  return QString();
}

// "O diário <journal> tem <n> linhas (<bytes> bytes), mais do que um diário
// <what> pode ter". The lines are counted as far as a few megabytes go.
QString tooLongSentence(const QString& journal, const SetFiles& files, QFile& file, qint64 size) {
  constexpr qint64 kCounted = 64 * 1024 * 1024;
  qint64 lines = 0;
  qint64 read = 0;
  char last = '\n';
  while (read < kCounted) {
    const QByteArray block = file.read(1024 * 1024);
    if (block.isEmpty()) break;
    lines += block.count('\n');
    last = block.back();
    read += block.size();
  }
  const bool whole = read >= size;
  if (whole && last != '\n') ++lines;  // a last line without its end
  return QStringLiteral("O diário %1 tem %2%3 linha(s) (%4 bytes), mais do que um diário %5 pode ter")
      .arg(QDir::toNativeSeparators(journal), whole ? QString() : QStringLiteral("mais de "), QString::number(lines),
           QString::number(size), setWhat(files));
}

// Moves a refused journal aside, never over another file, under a dated
// name that no start reads: the set's runs can then make theirs again. The
// new name; empty, with errno, when it could not go.
QString moveAside(const QString& journal) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QByteArray from = QFile::encodeName(journal);
  for (int n = 1; n <= 100; ++n) {
    const QString aside = journal + QStringLiteral(".recusado-") + stamp +
                          (n > 1 ? QLatin1Char('-') + QString::number(n) : QString());
    if (exists(aside)) continue;
    const QByteArray to = QFile::encodeName(aside);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    // A file system without the no-replace form: the name was free just now.
    if ((errno == EINVAL || errno == ENOSYS) && replace(journal, aside)) return aside;
    return QString();
  }
  errno = EEXIST;
  return QString();
}

// What a journal refused for its length came to: moved aside (the runs go
// on), or left where it is, which keeps every run of the set from making its
// own, and the secretary is told what to do.
QString movedAsideMessage(const QString& sentence, const SetFiles& files, const QString& aside) {
  return sentence + QStringLiteral(": não é um diário deste programa, que não o leu nem alterou arquivo algum por ele. "
                                   "O programa o guardou à parte como %1, que não lê mais, e as gravações %2 seguem "
                                   "normalmente; esse arquivo pode ser apagado.")
                        .arg(QDir::toNativeSeparators(aside), setWhat(files));
}

QString notMovedMessage(const QString& sentence, const QString& journal, const SetFiles& files, int systemError) {
  return sentence +
         QStringLiteral(": não é um diário deste programa e foi deixado como está, pois o programa não conseguiu "
                        "guardá-lo à parte. Enquanto ele estiver na pasta %1, nenhuma gravação %2 pode ser feita: "
                        "apague-o ou mova-o para outra pasta e abra o programa novamente.\n%3")
             .arg(QDir::toNativeSeparators(QFileInfo(journal).absolutePath()), setWhat(files),
                  QString::fromLocal8Bit(std::strerror(systemError)));
}

QString notRestoredMessage(const QString& path) {
  const QFileInfo info(path);
  return QStringLiteral("no lugar do arquivo %1 da pasta %2 há um atalho, um canal ou um dispositivo, que o programa "
                        "não altera, e nenhum arquivo foi trocado. Remova-o ou troque-o por um arquivo comum e abra o "
                        "programa novamente.")
      .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

// What a recovery made of the lines of its journal, for its message.
struct Undone {
  QStringList restored;  // there before the run, and what they were
  QStringList removed;   // brought by the run, and gone
  QStringList stays;     // given as new, not the run's: kept
};

// The new content of `target` goes (removeStaged).
bool unstage(const QString& target, QString* error) {
  if (!allowed(QStringLiteral("unstage ") + target))
    return fail(error, target + QStringLiteral(": não foi possível remover o arquivo novo"));
  removeStaged(target);
  return true;
}

// Puts one file back (see the header); each step may be done again. A file
// that did not exist before and is not the run's (placed by this run, or
// its twin beside it) stays.
bool restore(const FileSet::Entry& e, QString* error, Undone* undone) {
  if (e.existed) {
    const QString kept = FileSet::keptName(e.target);
    if (!unstage(e.target, error)) return false;
    if (exists(kept)) {
      if (!allowed(QStringLiteral("restore ") + e.target) || !replace(kept, e.target))
        return fail(error, e.target + QStringLiteral(": não foi possível restaurar o arquivo anterior"));
      // Still there when it was a second link to the file it replaced.
      if (exists(kept) && allowed(QStringLiteral("unkeep ") + e.target)) QFile::remove(kept);
    }
    undone->restored << e.target;
    return true;
  }
  const bool present = exists(e.target);
  if (present && !e.placed && !isTwin(e.target, FileSet::stagedName(e.target))) {
    undone->stays << e.target;
    return unstage(e.target, error);
  }
  // The run's file before its twin: stopped between the two, the next
  // recovery finds the twin alone, never the file without the twin that
  // shows it is the run's.
  if (present && (!allowed(QStringLiteral("remove ") + e.target) || !QFile::remove(e.target)))
    return fail(error, e.target + QStringLiteral(": não foi possível remover o arquivo novo"));
  if (!unstage(e.target, error)) return false;
  undone->removed << e.target;
  return true;
}

bool restoreAll(const QList<FileSet::Entry>& entries, const QString& journal, QString* error,
                Undone* undone = nullptr) {
  // Checked before the first step: a set is put back whole or not touched.
  if (const QString other = notRegularInTheWay(entries); !other.isEmpty())
    return fail(error, notRestoredMessage(other));
  Undone ignored;
  if (!undone) undone = &ignored;
  bool ok = true;
  // Backwards, so the files of the last step go back first.
  for (auto e = entries.crbegin(); e != entries.crend(); ++e) ok = restore(*e, error, undone) && ok;
  // In the journal's order.
  for (QStringList* names : {&undone->restored, &undone->removed, &undone->stays})
    std::reverse(names->begin(), names->end());
  // The files back under their names, in every folder of the set, before
  // the journal that says so goes.
  QStringList folders{QFileInfo(journal).absolutePath()};
  for (const FileSet::Entry& e : entries)
    if (!folders.contains(QFileInfo(e.target).absolutePath())) folders << QFileInfo(e.target).absolutePath();
  for (const QString& folder : folders) syncFolder(folder);
  removeTemporaries(journal);
  if (ok && exists(journal) && (!allowed(QStringLiteral("unjournal")) || !QFile::remove(journal)))
    return fail(error, journal + QStringLiteral(": não foi possível remover o diário"));
  return ok;
}

}  // namespace

void setFileSetStepHook(std::function<bool(const QString& step)> hook) { stepHook() = std::move(hook); }

QString FileSet::stagedName(const QString& target) { return target + QStringLiteral(".novo"); }
QString FileSet::keptName(const QString& target) { return target + QStringLiteral(".anterior"); }

QString FileSet::toldOfTarget(const QString& target, QString text) {
  return text.replace(QFileInfo(stagedName(target)).fileName(), QFileInfo(target).fileName());
}

SetFiles& SetFiles::named(const QString& folder, const QStringList& names) {
  rules_.append({folder, names, QString()});
  return *this;
}

SetFiles& SetFiles::endingIn(const QString& folder, const QString& ending) {
  rules_.append({folder, {}, ending});
  return *this;
}

QString SetFiles::notOfSetMessage(const QString& path) const {
  const QFileInfo info(QFileInfo(path).absoluteFilePath());
  return QStringLiteral("O arquivo %1 da pasta %2 não é um dos arquivos %3: o programa não o grava.")
      .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
           what_.isEmpty() ? QStringLiteral("deste conjunto") : what_);
}

qint64 SetFiles::journalBound(const QString& journal) const {
  // Room for a folder written in another form than the one that counts here
  // ("./", a name through a link, "sub/.."): a run's line is never longer.
  constexpr qint64 kRoom = 256;
  const QDir here = QFileInfo(journal).dir();
  qint64 bound = 0;
  for (const Rule& r : rules_) {
    if (!r.ending.isEmpty()) return FileSet::kMaxJournalBytes;
    for (const QString& name : r.names)
      bound += 3 + here.relativeFilePath(QDir(r.folder).absoluteFilePath(name)).toUtf8().size() + kRoom;
  }
  return qMin(bound, FileSet::kMaxJournalBytes);
}

QStringList SetFiles::leftBeside() const {
  const QStringList endings{QStringLiteral(".novo"), QStringLiteral(".anterior")};
  QStringList out;
  for (const Rule& r : rules_) {
    const QDir folder(r.folder);
    QStringList names;
    if (r.ending.isEmpty()) {
      for (const QString& name : r.names)
        for (const QString& ending : endings) names << name + ending;
    } else {
      QStringList filters;
      for (const QString& ending : endings) filters << QLatin1Char('*') + r.ending + ending;
      names = folder.entryList(filters, QDir::Files | QDir::Hidden | QDir::System);
    }
    for (const QString& name : names) {
      const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
      const QString target = path.left(path.lastIndexOf(QLatin1Char('.')));
      if (!out.contains(path) && isRegularFile(path) && contains(target)) out << path;
    }
  }
  return out;
}

bool SetFiles::contains(const QString& path) const {
  const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // The folder as the system resolves it: a link inside the folder ("lnk"
  // -> "..") leads nowhere a run of the program writes.
  const QString liesIn = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (liesIn.isEmpty()) return false;
  for (const Rule& r : rules_) {
    // A link in place of the folder leads elsewhere: nothing there is the set's.
    if (QFileInfo(QDir::cleanPath(r.folder)).isSymLink() || QFileInfo(r.folder).canonicalFilePath() != liesIn) continue;
    if (r.names.contains(name)) return true;
    if (!r.ending.isEmpty() && name.size() > r.ending.size() && name.endsWith(r.ending, Qt::CaseInsensitive))
      return true;
  }
  return false;
}

FileSet::FileSet(QString journal, SetFiles files) : journal_(std::move(journal)), files_(std::move(files)) {}

FileSet::~FileSet() {
  if (open_) rollback();
  release();
}

bool FileSet::recover(const QString& journal, const SetFiles& files, QString* error, const RecoverOptions& options) {
  if (options.held) *options.held = false;
  if (options.refused) options.refused->clear();
  if (!exists(journal)) {
    removeTemporaries(journal);  // a journal whose first writing was stopped
    tidyLeftovers(journal, files);
    return true;
  }
  const QByteArray name = QFile::encodeName(journal);
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return fail(error, QStringLiteral("%1 não é um diário deste programa (não é um arquivo comum) e foi deixado como "
                                      "está. Enquanto ele estiver lá, nenhuma gravação %2 pode ser feita: remova-o e "
                                      "abra o programa novamente.")
                           .arg(QDir::toNativeSeparators(journal), setWhat(files)));
  }
  // A run still writing its set holds its journal: its files are its own
  // until it ends, and it ends them itself.
  // A file system that takes no locks at all (ENOLCK, EOPNOTSUPP) cannot
  // tell a running set: the journal is recovered, as it always was there.
  if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || !sameFile(fd, journal)) {
    ::close(fd);
    if (options.held) *options.held = true;
    return true;
  }
  QFile file;
  file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  // A run writes one line per file of its set: a journal longer than that
  // was written by no run, and is not read line by line. Left where it is,
  // it would keep every later run from making its own: it goes aside.
  if (qint64(st.st_size) > files.journalBound(journal)) {
    const QString sentence = tooLongSentence(journal, files, file, qint64(st.st_size));
    const QString aside = moveAside(journal);
    const int why = errno;
    if (aside.isEmpty()) return fail(error, notMovedMessage(sentence, journal, files, why));
    if (options.setAside) *options.setAside = movedAsideMessage(sentence, files, aside);
    return true;
  }
  const QByteArray text = file.read(kMaxJournalBytes);
  const QDir here = QFileInfo(journal).dir();
  QList<Entry> entries;
  int from = 0;
  // Whole lines only: a line cut by a kill was never acted upon.
  // A run writes one line for each file it takes in: a line met again
  // says nothing more, and a second line for a file, or a line of another
  // form, is no run's.
  QSet<QByteArray> seen;
  QSet<QString> targets;
  for (int end = text.indexOf('\n'); end >= 0; from = end + 1, end = text.indexOf('\n', from)) {
    const QByteArray line = text.mid(from, end - from);
    if (seen.contains(line)) continue;
    seen.insert(line);
    const bool wellFormed = line.size() >= 3 && line[1] == '\t' && (line[0] == '0' || line[0] == '1');
    const QString named = QString::fromUtf8(wellFormed ? line.mid(2) : line);
    Entry e;
    e.existed = line.startsWith('1');
    e.target = wellFormed ? namedTarget(here, named, files) : QString();
    if (e.target.isEmpty() || targets.contains(e.target)) {
      if (options.refused) *options.refused << named;
      continue;
    }
    targets.insert(e.target);
    entries << e;
  }
  Undone undone;
  const bool ok = restoreAll(entries, journal, error, &undone);
  auto tell = [&](QStringList* to, const QStringList& paths) {
    if (to)
      for (const QString& path : paths) *to << here.relativeFilePath(path);
  };
  tell(options.kept, undone.stays);
  if (ok) {
    tell(options.restored, undone.restored);
    tell(options.removed, undone.removed);
  }
  file.close();  // the lock goes with it, once the journal is gone
  if (ok) tidyLeftovers(journal, files);
  return ok;
}

bool FileSet::recoverAndTell(const QString& journal, const SetFiles& files, QString* error, QString* notice) {
  QStringList refused, kept, restored, removed;
  QString setAside;
  RecoverOptions options;
  options.refused = &refused;
  options.kept = &kept;
  options.restored = &restored;
  options.removed = &removed;
  options.setAside = &setAside;
  const bool ok = recover(journal, files, error, options);
  QStringList notices;
  if (!setAside.isEmpty()) notices << setAside;
  if (!restored.isEmpty() || !removed.isEmpty()) notices << undoneMessage(journal, files, restored, removed);
  if (!refused.isEmpty()) notices << refusedLinesMessage(journal, files, refused);
  if (!kept.isEmpty()) notices << keptFilesMessage(journal, files, kept);
  if (notice) *notice = notices.join(QLatin1Char('\n'));
  return ok;
}

QString FileSet::undoneMessage(const QString& journal, const SetFiles& files, const QStringList& restored,
                               const QStringList& removed) {
  QStringList parts;
  if (!restored.isEmpty()) parts << QStringLiteral("ficam os arquivos anteriores ") + restored.join(QStringLiteral(", "));
  if (!removed.isEmpty())
    parts << QStringLiteral("os arquivos que ela criava foram removidos: ") + removed.join(QStringLiteral(", "));
  return QStringLiteral("A gravação %1 foi interrompida e o programa a desfez (diário %2): %3.")
      .arg(setWhat(files), QDir::toNativeSeparators(journal), parts.join(QStringLiteral("; ")));
}

QString FileSet::keptFilesMessage(const QString& journal, const SetFiles& files, const QStringList& kept) {
  return QStringLiteral("O diário %1 dá como novos arquivos que a gravação %2 interrompida não gravou, que o programa "
                        "mantém: %3.")
      .arg(QDir::toNativeSeparators(journal), setWhat(files), kept.join(QStringLiteral(", ")));
}

QString FileSet::refusedLinesMessage(const QString& journal, const SetFiles& files, const QStringList& refused) {
  return QStringLiteral("O diário %1 nomeia arquivos que não são %2, que o programa não altera: %3.")
      .arg(QDir::toNativeSeparators(journal), setWhat(files), refused.join(QStringLiteral(", ")));
}

bool FileSet::takeJournal(QString* error) {
  // Made new and held from the first file of the run to its end, so that a
  // start meanwhile (recover) leaves the run's files alone; one that is
  // there already belongs to a run that has not ended.
  bool there = false;
  lock_ = holdNewJournal(journal_, &there);
  if (lock_ < 0) return fail(error, there ? heldMessage(journal_) : writeFailure(journal_, errno));
  // What a run stopped after its commit left beside the set's files.
  removeLeftovers(files_);
  return true;
}

bool FileSet::writeJournal(QString* error) {
  if (!allowed(QStringLiteral("journal")))
    return fail(error, journal_ + QStringLiteral(": não foi possível gravar o diário"));
  // One line per file, added at its end and on the disk before the file is
  // touched. Names relative to the journal's folder: a folder copied or
  // mounted elsewhere is still recovered where it is.
  const Entry& e = entries_.last();
  const QDir here = QFileInfo(journal_).dir();
  const QByteArray line = (e.existed ? "1\t" : "0\t") + here.relativeFilePath(e.target).toUtf8() + '\n';
  qsizetype done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(lock_, line.constData() + done, size_t(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(error, writeFailure(journal_, n < 0 ? errno : ENOSPC));
    done += n;
  }
  if (::fsync(lock_) != 0 && errno != EINVAL) return fail(error, writeFailure(journal_, errno));
  if (entries_.size() == 1) syncFolder(QFileInfo(journal_).absolutePath());
  return true;
}

void FileSet::release() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

QString FileSet::add(const QString& target, QString* error) {
  const QString path = QFileInfo(target).absoluteFilePath();
  for (const Entry& e : entries_)
    if (e.target == path) return stagedName(path);
  if (!files_.contains(path)) {
    fail(error, files_.notOfSetMessage(path));
    return QString();
  }
  // What stands under the file's names and is no regular file is neither
  // opened, kept nor replaced.
  for (const QString& name : {path, stagedName(path), keptName(path)}) {
    if (isOtherThanRegularFile(name)) {
      fail(error, notRegularFileMessage(name));
      return QString();
    }
  }
  // The journal first: while another run holds it, nothing here is this
  // run's to touch.
  if (lock_ < 0 && !takeJournal(error)) return QString();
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
  if (e.existed) {
    QString why;
    if (!allowed(QStringLiteral("keep ") + path) || !keep(path, keptName(path), &why)) {
      fail(error, why.isEmpty() ? path + QStringLiteral(": não foi possível guardar o arquivo anterior") : why);
      return QString();
    }
  }
  return stagedName(path);
}

bool FileSet::putInPlace(QString* error) {
  // Only regular files take a file's place, and a set goes in place whole
  // or not at all.
  for (const Entry& e : entries_)
    if (!e.placed && isOtherThanRegularFile(stagedName(e.target)))
      return fail(error, notRegularFileMessage(stagedName(e.target)));
  for (Entry& e : entries_) {
    if (e.placed) continue;
    // Whoever wrote the new content (libzip, the site's database), it goes
    // in place owner-only.
    // Its bytes reach the disk before it takes the name: a power cut after
    // the rename finds the whole file there, not an empty one.
    errno = 0;
    if (!allowed(QStringLiteral("put ") + e.target) || !makeOwnerOnly(stagedName(e.target)) ||
        !syncFile(stagedName(e.target)))
      return fail(error, writeFailure(e.target, errno));
    if (!place(e, error)) return false;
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
  release();
  open_ = false;
  for (const Entry& e : entries_) {
    // Stopped here, what is left beside the new set goes with the next start.
    if (!allowed(QStringLiteral("tidy ") + e.target)) continue;
    QFile::remove(keptName(e.target));
    // The twin of a file that was not there before.
    if (!e.existed && isRegularFile(stagedName(e.target))) QFile::remove(stagedName(e.target));
  }
  entries_.clear();
  return true;
}

bool FileSet::rollback(QString* error) {
  open_ = false;
  // A journal this run never made (another run's) is not this run's to end.
  const bool ok = lock_ < 0 ? true : restoreAll(entries_, journal_, error);
  entries_.clear();
  // Held until it is gone; a journal kept (a failed undo) goes to the next start.
  release();
  return ok;
}

}  // namespace uxa::files
