#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

}  // namespace uxa
