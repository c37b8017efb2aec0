/*
 * Scope's helpers: paths under the working directory, a copy for another year, and audit lines
 * stamped with the user and the clock's moment.
 */
#include "core/scope.h"

#include <QDateTime>
#include <QDir>

#include "core/auditlog.h"
#include "core/numbers.h"

namespace uxa::core {

QString Scope::filePath(const QString& name) const {
  // An empty workDir falls back to the process's current directory at the moment of the call.
  return QDir(workDir.isEmpty() ? QDir::currentPath() : workDir).filePath(name);
}

Scope Scope::withYear(const QString& otherYear) const {
  Scope s = *this;
  s.year = otherYear.trimmed();
  return s;
}

QString Scope::auditPrefix() const {
  return user + QLatin1Char(' ') + formatDateTime(QDateTime::currentDateTime());
}

void Scope::audit(const QString& text) const { auditLine(auditPrefix() + text); }

void Scope::auditLine(const QString& line) const { gravaLog(line, arquivoLog(user), runLog, workDir); }

}  // namespace uxa::core
