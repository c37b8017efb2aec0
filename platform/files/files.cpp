#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace uxa {

QString findFileIgnoringCase(const QString& path) {
  if (path.isEmpty()) return QString();
  const QFileInfo info(path);
  if (info.isFile()) return info.filePath();
  const QDir dir = info.dir();
  if (!dir.exists()) return QString();
  const QString name = info.fileName();
  for (const QString& e : dir.entryList(QDir::Files))
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return QString();
}

namespace {

// Opens `path` with `flags` (O_RDONLY, or O_WRONLY and more) without waiting
// on a pipe or a device, and only when what it opens is a regular file: the
// descriptor, or -1 with errno set (ENXIO for anything but a regular file).
int openRegular(const QString& path, int flags, mode_t mode = 0600) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = ENXIO;
    return -1;
  }
  // Back to blocking writes and reads: a regular file never waits anyway,
  // and QFile expects them.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// "Não foi possível ler o arquivo <path>." and the system's (or the
// reader's) text on the line below.
QString readFailure(const QString& path, int systemError, const QString& detail = QString()) {
  return QStringLiteral("Não foi possível ler o arquivo %1.\n%2")
      .arg(QDir::toNativeSeparators(path),
           systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : detail);
}

QString notRegularToReadMessage(const QString& path) {
  const QFileInfo info(path);
  return QStringLiteral("Não foi possível ler o arquivo %1 da pasta %2: no lugar dele há um atalho, um canal ou um "
                        "dispositivo, que o programa não abre.")
      .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

// Opens `file` on the regular file at `path` (see openRegular).
bool openRegularFile(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode) {
  const int fd = openRegular(path, flags);
  return fd >= 0 && file.open(fd, mode, QFileDevice::AutoCloseHandle);
}

}  // namespace

bool isRegularFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isOtherThanRegularFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString notRegularFileMessage(const QString& path) {
  const QFileInfo info(path);
  return QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2: no lugar dele há um atalho, um canal ou "
                        "um dispositivo, que o programa não altera. Remova-o ou troque-o por um arquivo comum.")
      .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

bool openForReading(QFile& file, const QString& path, QString* error) {
  errno = 0;
  if (openRegularFile(file, path, O_RDONLY, QIODevice::ReadOnly)) return true;
  if (error) *error = errno == ENXIO ? notRegularToReadMessage(path) : readFailure(path, errno);
  return false;
}

bool openForAppend(QFile& file, const QString& path, QString* error) {
  errno = 0;
  // Never through a link: the file of that name itself, created owner-only.
  if (!openRegularFile(file, path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW,
                       QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    if (error) *error = errno == ENXIO || errno == ELOOP ? notRegularFileMessage(path) : writeFailure(path, errno);
    return false;
  }
  // Owner-only whatever mode the file had, the file itself and not a link's.
  if (::fchmod(file.handle(), 0600) != 0) {
    if (error) *error = writeFailure(path, errno);
    file.close();
    return false;
  }
  return true;
}

QByteArray readFirstLine(const QString& path, qint64 maxBytes) {
  QFile f(path);
  if (!openRegularFile(f, path, O_RDONLY, QIODevice::ReadOnly)) return QByteArray();
  QByteArray line = f.readLine(maxBytes + 1);
  if (line.isNull()) line = QByteArray("");
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

QMap<QString, QString> readSettingsFile(const QString& path, qint64 maxBytes) {
  QMap<QString, QString> values;
  QFile f(path);
  if (!openRegularFile(f, path, O_RDONLY, QIODevice::ReadOnly)) return values;
  const QString text = QString::fromUtf8(f.read(maxBytes));
  QString section;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
      section = t.mid(1, t.size() - 2).trimmed().toLower();
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    values.insert(section + QLatin1Char('/') + line.left(eq).trimmed().toLower(), line.mid(eq + 1));
  }
  return values;
}

namespace {

// What a WholeFile adds to the name of the file it writes beside the name.
constexpr char kUnfinishedMark[] = ".uxa-";
constexpr int kRandomLetters = 6;

constexpr qsizetype kWholeFileBuffer = 64 * 1024;

bool isAsciiLetterOrDigit(QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; }

// The names of `dir` matching `pattern` that end in six letters or digits.
QStringList namesWithRandomTail(const QDir& dir, const QString& pattern) {
  QStringList out;
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QStringView tail = QStringView(name).right(kRandomLetters);
    // Only regular files: a pipe, a socket, a device or a link of that name
    // is no writer's temporary, whoever put it there.
    if (std::all_of(tail.begin(), tail.end(), isAsciiLetterOrDigit) && isRegularFile(dir.filePath(name)))
      out << name;
  }
  return out;
}

}  // namespace

int removeTemporaries(const QString& path) {
  const QFileInfo info(path);
  const QString prefix = info.fileName() + QLatin1Char('.');
  int removed = 0;
  for (const QString& name : namesWithRandomTail(info.dir(), prefix + QStringLiteral("??????")))
    if (QFile::remove(info.dir().filePath(name))) ++removed;
  return removed;
}

namespace {

// The unfinished files of `dir` whose name before the mark matches `stem`
// ("*" for any) that no writer holds.
int removeUnfinished(const QDir& dir, const QString& stem) {
  const QString mark = QString::fromLatin1(kUnfinishedMark);
  int removed = 0;
  for (const QString& name : namesWithRandomTail(dir, stem + mark + QStringLiteral("??????"))) {
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    // A writer holds its file locked until the rename: a file nobody holds
    // is one whose writer was stopped.
    const int fd = openRegular(dir.filePath(name), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace

int removeUnfinishedFiles(const QString& folder) { return removeUnfinished(QDir(folder), QStringLiteral("*")); }

bool diskFull(const QString& path, int systemError) {
  if (systemError == ENOSPC) return true;
#ifdef EDQUOT
  if (systemError == EDQUOT) return true;
#endif
  if (systemError != 0) return false;
  // Qt's buffered writes do not always keep the system's error: a disk
  // without a block left tells it all the same.
  const QStorageInfo disk(QFileInfo(path).absolutePath());
  return disk.isValid() && disk.isReady() && disk.bytesAvailable() < 4096;
}

QString writeFailure(const QString& path, int systemError, const QString& detail) {
  const QFileInfo info(path);
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  const QString file = info.fileName();
  if (diskFull(path, systemError))
    return QStringLiteral("Espaço insuficiente no disco para gravar %1: o disco da pasta %2 está cheio. "
                          "Libere espaço e tente novamente.")
        .arg(file, folder);
  if (!QFileInfo(info.absolutePath()).isDir())
    return QStringLiteral("Não foi possível gravar o arquivo %1: a pasta %2 não existe.").arg(file, folder);
  if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
    return QStringLiteral("Não foi possível gravar o arquivo %1: a pasta %2 não permite gravação.").arg(file, folder);
  QString text = QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(file, folder);
  const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : detail;
  if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
  return text;
}

bool makeOwnerOnly(const QString& path) {
  // The file itself, never the one a link points to.
  const int fd = openRegular(path, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0600) == 0;
  const int system = errno;
  ::close(fd);
  errno = ok ? 0 : system;
  return ok;
}

bool syncFile(const QString& path) {
  const int fd = openRegular(path, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int system = errno;
  ::close(fd);
  errno = ok ? 0 : system;
  return ok;
}

void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

WholeFile::WholeFile(QString path) : path_(std::move(path)) {}

WholeFile::~WholeFile() { cancel(); }

namespace {

QByteArray unfinishedName(const QByteArray& target) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name = target + kUnfinishedMark;
  for (int i = 0; i < kRandomLetters; ++i)
    name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
  return name;
}

// Gives the unnamed file `fd` a name beside `target`, to be renamed over it.
bool nameUnnamedFile(int fd, const QByteArray& target, QByteArray* name) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = unfinishedName(target);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool WholeFile::create(QString* error) {
  cancel();
  failed_ = false;
  systemError_ = 0;
  written_ = 0;
  // A name held by a link, a pipe, a socket or a device is left as it is:
  // the program neither writes through a link nor replaces what it did not
  // make.
  target_ = path_;
  if (isOtherThanRegularFile(path_)) {
    failed_ = true;
    if (error) *error = notRegularFileMessage(path_);
    return false;
  }
  // What a writer of this name killed before left here (a folder chosen
  // for a PDF is cleared by nobody else).
  const QFileInfo targetInfo(target_);
  QString stem = targetInfo.fileName();
  stem.replace(QLatin1Char('['), QStringLiteral("[[]")).replace(QLatin1Char('*'), QStringLiteral("[*]"));
  stem.replace(QLatin1Char('?'), QStringLiteral("[?]"));
  removeUnfinished(targetInfo.dir(), stem);
  const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
  // A file without a name where the folder's file system has them: a kill
  // or a power cut leaves nothing of it behind. It gets its name only when
  // whole (commit).
  int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    fd_ = fd;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    systemError_ = errno;
    return fail(error);
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    QByteArray name = QFile::encodeName(target_) + kUnfinishedMark + QByteArray(kRandomLetters, 'X');
    // mkstemp makes the file owner-only (0600) before anything goes in.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      systemError_ = errno;
      return fail(error);
    }
    // Held until the rename, so a start that clears the unfinished files of
    // a folder leaves this one alone; a clearing that came between its
    // creation and the lock took the name away: another name then.
    ::flock(fd, LOCK_EX);
    struct stat byFd {}, byName {};
    if (::fstat(fd, &byFd) == 0 && ::stat(name.constData(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
        byFd.st_dev == byName.st_dev) {
      fd_ = fd;
      temp_ = QFile::decodeName(name);
      QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
      return true;
    }
    ::close(fd);
  }
  systemError_ = ENOENT;
  return fail(error);
}

qint64 WholeFile::writeData(const char* data, qint64 size) {
  if (failed_ || fd_ < 0) return -1;
  buffer_.append(data, size);
  if (buffer_.size() >= kWholeFileBuffer && !drain()) return -1;
  written_ += size;
  return size;
}

bool WholeFile::drain() {
  const char* at = buffer_.constData();
  qsizetype left = buffer_.size();
  while (left > 0 && !failed_) {
    const ssize_t n = ::write(fd_, at, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      systemError_ = n < 0 ? errno : ENOSPC;  // a write that takes nothing is a full disk
      break;
    }
    at += n;
    left -= n;
  }
  buffer_.clear();
  return !failed_;
}

bool WholeFile::commit(QString* error) {
  if (fd_ < 0) {
    if (!failed_) systemError_ = EBADF;
    return fail(error);
  }
  if (!drain()) return fail(error);
  // The disk holds every byte that was written, before the name is given.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size != written_) {
    systemError_ = 0;  // the size says it, not an error: diskFull asks the disk
    return fail(error);
  }
  // EINVAL: a file system that cannot sync; what it holds is what it has.
  if (::fsync(fd_) != 0 && errno != EINVAL) {
    systemError_ = errno;
    return fail(error);
  }
  if (temp_.isEmpty()) {
    // Locked while it has a name, as a named one is from its creation.
    ::flock(fd_, LOCK_EX);
    QByteArray name;
    if (!nameUnnamedFile(fd_, QFile::encodeName(target_), &name)) {
      systemError_ = errno;
      return fail(error);
    }
    temp_ = QFile::decodeName(name);
  }
  // Renamed while still held: a start clearing the folder meanwhile leaves
  // it alone.
  if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
    systemError_ = errno;
    return fail(error);
  }
  temp_.clear();
  ::close(fd_);  // its bytes are on the disk already (fsync)
  fd_ = -1;
  syncFolder(QFileInfo(target_).absolutePath());
  QIODevice::close();
  return true;
}

void WholeFile::cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
  temp_.clear();
  buffer_.clear();
  if (isOpen()) QIODevice::close();
}

bool WholeFile::fail(QString* error) {
  failed_ = true;
  // Asked before the file beside the name goes: a disk it filled has room
  // again once it is gone.
  if (error) *error = writeFailure(path_, systemError_);
  cancel();
  return false;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  WholeFile file(path);
  if (!file.create(error)) return false;
  file.write(bytes);
  return file.commit(error);
}

bool copyWholeFile(const QString& source, const QString& target, QString* error) {
  QFile from;
  errno = 0;
  if (!openRegularFile(from, source, O_RDONLY | O_NOFOLLOW, QIODevice::ReadOnly)) {
    if (error)
      *error = errno == ENXIO || errno == ELOOP ? notRegularToReadMessage(source) : readFailure(source, errno);
    return false;
  }
  WholeFile to(target);
  if (!to.create(error)) return false;
  for (;;) {
    const QByteArray block = from.read(kWholeFileBuffer);
    if (block.isEmpty()) break;
    if (to.write(block) != block.size()) break;
  }
  if (from.error() != QFileDevice::NoError) {
    if (error) *error = readFailure(source, 0, from.errorString());
    return false;
  }
  return to.commit(error);
}

}  // namespace uxa
