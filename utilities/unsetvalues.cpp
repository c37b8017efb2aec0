/*
 * UnsetReport counts every unset value of each row added, keeps up to kListedRows rows, and
 * lines() turns them into a count line, the first twenty rows by name and a line for the rest.
 */
#include "utilities/unsetvalues.h"

#include <algorithm>

namespace uxa::utilities {

void UnsetReport::add(const UnsetValues& row) {
  // A row with no columns is neither counted nor kept.
  if (row.columns.isEmpty()) return;
  count += int(row.columns.size());
  if (rows.size() < kListedRows) rows << row;
}

QStringList UnsetReport::lines() const {
  if (count == 0) return {};
  // A message box holds a screenful; the result keeps the rest.
  constexpr int kNamed = 20;
  QStringList lines{QStringLiteral("Valores que as colunas não comportam, deixados sem gravar: %1.").arg(count)};
  for (int i = 0; i < std::min<int>(kNamed, rows.size()); ++i) {
    const UnsetValues& u = rows[i];
    QStringList columns;
    for (int c = 0; c < u.columns.size(); ++c)
      columns << QStringLiteral("%1 (\"%2\")").arg(u.columns[c], u.values.value(c));
    lines << QStringLiteral("%1, registro %2 (%3): %4")
                 .arg(u.table)
                 .arg(u.record)
                 .arg(u.key, columns.join(QStringLiteral(", ")));
  }
  // The tail counts kept rows only: with 1500 rows added, 1000 are kept and it reads "e mais 980".
  if (rows.size() > kNamed) lines << QStringLiteral("… e mais %1 registros.").arg(rows.size() - kNamed);
  return lines;
}

}  // namespace uxa::utilities
