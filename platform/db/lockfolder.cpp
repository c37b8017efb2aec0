#include "platform/db/lockfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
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

}  // namespace uxa::db
