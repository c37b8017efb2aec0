#include "platform/db/lockfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <vector>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/db/connection.h"

namespace uxa::db {

namespace {

// The file's path with links and dots resolved; for a file still to be
// created, its folder's canonical path and its name.
QString canonicalDatabasePath(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

// The user's runtime folder when the session has one that is ours: on
// tmpfs, private to the user, emptied at log-out and at boot.
QString userRuntimeDir() {
  const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty()) return {};
  const QFileInfo info(dir);
  // "su" keeps another user's variable: that folder is not ours to write.
  if (!info.isDir() || !info.isWritable() || info.ownerId() != uint(::geteuid())) return {};
  return dir;
}

}  // namespace

// Why a per-user runtime folder keyed by the file, and not a folder beside
// the database: the runtime folder lies in memory (the engine's shared memory
// never goes to the disk or to a network share), belongs to the user alone
// (another user's files or stuck program never reach this one) and holds
// nothing the school has to back up or clean. Two users' programs on one
// file get two folders, and that is safe: the embedded engine (in its default
// mode, Super) also locks the database file itself, so the second program is
// still refused ("em uso") whatever folder it uses; tried with two processes.
QString lockFolderFor(const QString& databasePath, const QString& runtimeDir) {
  const QByteArray key =
      QCryptographicHash::hash(canonicalDatabasePath(databasePath).toUtf8(), QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  const QString base = runtimeDir.isEmpty()
                           ? QDir::temp().filePath(QStringLiteral("uxa-firebird-%1").arg(::geteuid()))
                           : QDir(runtimeDir).filePath(QStringLiteral("uxa-firebird"));
  return QDir(base).filePath(QString::fromLatin1(key));
}

void useLockFolderFor(const QString& connection) {
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  ConnectionSettings settings;
  settings.database = connection.trimmed();
  if (settings.database.isEmpty() || settings.isRemote()) return;
  const QString folder = lockFolderFor(settings.database, userRuntimeDir());
  const QString base = QFileInfo(folder).absolutePath();
  // The base folder in the temporary folder is the user's alone; one that
  // another user made there first is not used (the engine's default stays).
  if (!QDir().mkpath(folder) || QFileInfo(base).ownerId() != uint(::geteuid())) return;
  QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

bool heldByAnotherProcess(const QString& databasePath) {
  struct stat file = {};
  if (::stat(QFile::encodeName(databasePath).constData(), &file) != 0) return false;
  // A lock names its file as "major:minor:inode", the device in hex.
  const QByteArray wanted = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(qulonglong(file.st_ino));
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return false;
  const QByteArray self = QByteArray::number(qint64(::getpid()));
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953863 0 EOF"; a process waiting
  // for a lock is listed as "1: -> FLOCK ..." and holds nothing.
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields.at(1) == "->") continue;
    if (fields.at(5) == wanted && fields.at(4) != self) return true;
  }
  return false;
}

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A size of firebird.conf ("1M", "64K", "1048576"); `fallback` when absent.
qint64 configuredSize(const QString& config, const QString& key, qint64 fallback) {
  const QRegularExpression line(QStringLiteral("^\\s*%1\\s*=\\s*(\\d+)\\s*([KkMmGg]?)").arg(key),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = line.match(config);
  if (!m.hasMatch()) return fallback;
  qint64 size = m.captured(1).toLongLong();
  const QChar unit = m.captured(2).isEmpty() ? QChar() : m.captured(2).at(0).toUpper();
  if (unit == QLatin1Char('K')) size *= 1024;
  if (unit == QLatin1Char('M')) size *= kMiB;
  if (unit == QLatin1Char('G')) size *= 1024 * kMiB;
  return size > 0 ? size : fallback;
}

// The engine's configuration: its root's (engineroot.h), else Debian's.
QString engineConfig() {
  QStringList files;
  if (!qEnvironmentVariableIsEmpty("FIREBIRD")) files << qEnvironmentVariable("FIREBIRD") + "/firebird.conf";
  files << QStringLiteral("/etc/firebird/3.0/firebird.conf");
  for (const QString& path : files) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
  }
  return {};
}

// One kind of the engine's shared files: how its name begins and the size
// the engine maps it at.
struct SharedFile {
  QRegularExpression name;
  qint64 size;
};

std::vector<SharedFile> sharedFiles() {
  const QString config = engineConfig();
  return {
      {QRegularExpression(QStringLiteral("^fb_lock_")), configuredSize(config, QStringLiteral("LockMemSize"), kMiB)},
      {QRegularExpression(QStringLiteral("^fb_event_")),
       configuredSize(config, QStringLiteral("EventMemSize"), 64 * 1024)},
      {QRegularExpression(QStringLiteral("^fb\\d*_monitor_")), kMiB},
      {QRegularExpression(QStringLiteral("^fb\\d*_trace$")), 8 * 1024},
  };
}

qint64 reservedBytes(const QString& path) {
  struct stat info = {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return qint64(info.st_blocks) * 512;
}

// The free bytes of the disk of `folder`, or of the nearest folder above it
// that exists; -1 when unknown.
qint64 freeBytes(const QString& folder) {
  QString dir = QFileInfo(folder).absoluteFilePath();
  for (QString up; !QFileInfo(dir).isDir() && (up = QFileInfo(dir).absolutePath()) != dir;) dir = up;
  struct statvfs disk = {};
  if (::statvfs(QFile::encodeName(dir).constData(), &disk) != 0) return -1;
  return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

// "900 KB", "2,1 MB".
QString sizeText(qint64 bytes) {
  if (bytes < kMiB) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  const qint64 tenths = (bytes * 10 + kMiB - 1) / kMiB;
  return QStringLiteral("%1,%2 MB").arg(tenths / 10).arg(tenths % 10);
}

}  // namespace

QString engineLockFolder() {
  const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
  return folder.isEmpty() ? QStringLiteral("/tmp/firebird") : folder;
}

qint64 lockFolderRoomNeeded(const QString& folder) {
  const std::vector<SharedFile> kinds = sharedFiles();
  const QStringList present = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
  qint64 needed = kinds.front().size;  // the lock table growing once
  for (const SharedFile& kind : kinds) {
    qint64 reserved = 0;
    for (const QString& name : present)
      if (kind.name.match(name).hasMatch()) reserved = qMax(reserved, reservedBytes(QDir(folder).filePath(name)));
    needed += qMax<qint64>(0, kind.size - reserved);
  }
  return needed;
}

QString lockFolderRoomMessage(const QString& folder) {
  const qint64 free = freeBytes(folder);
  const qint64 needed = lockFolderRoomNeeded(folder);
  if (free < 0 || free >= needed) return {};
  return QStringLiteral(
             "Não há espaço no disco da pasta \"%1\", onde o banco de dados guarda os seus arquivos de "
             "trabalho: ele precisa de %2 livres ali e há %3. Libere espaço nesse disco (apague o que não serve "
             "mais na pasta temporária) e tente de novo.")
      .arg(QDir::toNativeSeparators(folder), sizeText(needed), sizeText(free));
}

bool reserveEngineFiles(const QString& folder) {
  bool reserved = true;
  const QDir dir(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
    if (file.size() <= 0) continue;
    const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // fallocate itself, never posix_fallocate: where the disk cannot reserve,
    // the C library would write zeros into pages the engine is using.
    if (::fallocate(fd, 0, 0, file.size()) != 0 && errno != EOPNOTSUPP) reserved = false;
    ::close(fd);
  }
  return reserved;
}

QString lockFolderFullLine(const QString& folder) {
  return QStringLiteral(
             "uxa: o disco da pasta \"%1\", onde o banco de dados guarda os seus arquivos de trabalho, encheu: o "
             "UXA terminou de imediato e o que não foi gravado ficou como estava. Libere espaço nesse disco e "
             "abra o UXA de novo.")
      .arg(QDir::toNativeSeparators(folder));
}

namespace {

// What the handler reads; written only before it is installed or while
// SIGBUS is blocked.
char g_fullFolder[4096];  // the folder, canonical, ending in '/'
char g_fullLine[8192];    // the last line, with its '\n'
size_t g_fullLineLength = 0;

unsigned long parseHex(const char*& p) {
  unsigned long value = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') value = value * 16 + unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') value = value * 16 + unsigned(c - 'a' + 10);
    else return value;
  }
}

// True when `address` lies in a mapping of a file under g_fullFolder: one
// line of /proc/self/maps ("start-end perms offset dev inode path") at a
// time, with nothing but system calls.
bool mappedFromFullFolder(const void* address) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char chunk[4096];
  static char line[4096 + 512];
  size_t length = 0;
  bool found = false;
  const size_t folderLength = std::strlen(g_fullFolder);
  for (ssize_t got; !found && (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
    for (ssize_t i = 0; i < got && !found; ++i) {
      if (chunk[i] != '\n') {
        if (length + 1 < sizeof line) line[length++] = chunk[i];
        continue;
      }
      line[length] = '\0';
      length = 0;
      const char* p = line;
      const unsigned long start = parseHex(p);
      if (*p++ != '-') continue;
      const unsigned long end = parseHex(p);
      const auto at = reinterpret_cast<unsigned long>(address);
      if (at < start || at >= end) continue;
      const char* path = std::strchr(line, '/');
      found = path && std::strncmp(path, g_fullFolder, folderLength) == 0;
      if (!found) break;  // the page is another mapping's
    }
  }
  ::close(fd);
  return found;
}

void onBusError(int signal, siginfo_t* info, void*) {
  if (info && info->si_code > 0 && mappedFromFullFolder(info->si_addr)) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, g_fullLine, g_fullLineLength);
    ::_exit(kLockFolderFullStatus);
  }
  // Not ours to explain: the default course (the faulting access repeats).
  ::signal(signal, SIG_DFL);
  if (!info || info->si_code <= 0) ::raise(signal);
}

}  // namespace

void watchLockFolderFull(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QByteArray path = QFile::encodeName(canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical);
  const QByteArray line = lockFolderFullLine(folder).toUtf8() + '\n';
  if (size_t(path.size()) + 2 > sizeof g_fullFolder || size_t(line.size()) > sizeof g_fullLine) return;
  sigset_t bus, before;
  sigemptyset(&bus);
  sigaddset(&bus, SIGBUS);
  pthread_sigmask(SIG_BLOCK, &bus, &before);
  std::memcpy(g_fullFolder, path.constData(), size_t(path.size()));
  g_fullFolder[path.size()] = '/';
  g_fullFolder[path.size() + 1] = '\0';
  std::memcpy(g_fullLine, line.constData(), size_t(line.size()));
  g_fullLineLength = size_t(line.size());
  struct sigaction action = {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace uxa::db
