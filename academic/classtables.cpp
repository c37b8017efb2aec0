/*
 * Builds the WHERE clause shared by the class-keyed tables, taking the column names from a
 * ClassTable, and the values bound to it. Both use the same unit, year, série, turma order.
 */
#include "academic/classtables.h"

namespace uxa::academic {

QString classCondition(const ClassTable& t) {
  return QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
      .arg(QLatin1String(t.unit), QLatin1String(t.year), QLatin1String(t.serie), QLatin1String(t.turma));
}

QVariantList classValues(const uxa::core::ClassKey& key) { return {key.unit, key.year, key.serie, key.turma}; }

}  // namespace uxa::academic
