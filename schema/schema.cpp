/*
 * Reads the table-creating SQL script from the Qt resource and finds its CREATE TABLE statements,
 * returning the captured table names in upper case.
 */
#include "schema/schema.h"

#include <QFile>
#include <QRegularExpression>

namespace uxa::schema {

QByteArray script() {
  QFile f(QStringLiteral(":/schema/uxa.sql"));
  // A resource that cannot be opened gives an empty script, and tableNames() then returns an empty
  // list.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QStringList tableNames() {
  static const QRegularExpression re(QStringLiteral("CREATE\\s+TABLE\\s+([A-Za-z0-9_]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  const QString text = QString::fromUtf8(script());
  for (auto it = re.globalMatch(text); it.hasNext();) names << it.next().captured(1).toUpper();
  return names;
}

}  // namespace uxa::schema
