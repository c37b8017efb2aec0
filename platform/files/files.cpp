#include "platform/files/files.h"

#include <QDir>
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

}  // namespace uxa
