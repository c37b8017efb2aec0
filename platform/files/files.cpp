#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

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

QByteArray readFirstLine(const QString& path, qint64 maxBytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray line = f.readLine(maxBytes + 1);
  if (line.isNull()) line = QByteArray("");
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

QMap<QString, QString> readSettingsFile(const QString& path, qint64 maxBytes) {
  QMap<QString, QString> values;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return values;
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

int removeTemporaries(const QString& path) {
  const QFileInfo info(path);
  const QString prefix = info.fileName() + QLatin1Char('.');
  int removed = 0;
  const QStringList names =
      info.dir().entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QStringView tail = QStringView(name).mid(prefix.size());
    if (!std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; }))
      continue;
    if (QFile::remove(info.dir().filePath(name))) ++removed;
  }
  return removed;
}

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
  if (diskFull(path, systemError)) return QStringLiteral("Espaço insuficiente no disco para gravar %1").arg(path);
  QString text = path + QStringLiteral(": não foi possível gravar o arquivo");
  const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : detail;
  if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
  return text;
}

bool makeOwnerOnly(const QString& path) { return QFile::setPermissions(path, kOwnerOnly); }

bool openWholeFile(QSaveFile& file, QString* error) {
  errno = 0;
  // The file beside the name takes the mode before anything is written to it.
  if (file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly)) return true;
  const int system = errno;
  if (error) *error = writeFailure(file.fileName(), system, file.errorString());
  file.cancelWriting();  // nothing goes in place when the owner drops it
  return false;
}

bool commitWholeFile(QSaveFile& file, QString* error) {
  errno = 0;
  if (file.commit()) return true;
  const int system = errno;
  if (error) *error = writeFailure(file.fileName(), system, file.errorString());
  return false;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!openWholeFile(file, error)) return false;
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = writeFailure(path, errno, file.errorString());
    file.cancelWriting();
    return false;
  }
  return commitWholeFile(file, error);
}

}  // namespace uxa
