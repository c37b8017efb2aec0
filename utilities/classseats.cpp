/*
 * Finds and moves the rows tied to a class position across every table in kSeatTables, each
 * through its own seat column. moveSeatRows works in two passes through temporary two-letter
 * numbers, so moves that exchange or shift numbers never merge two sources onto one target.
 */
#include "utilities/classseats.h"

#include "academic/classtables.h"
#include "core/codelengths.h"
#include "platform/db/sql.h"

namespace uxa::utilities {

namespace {

using uxa::academic::ClassTable;
using uxa::academic::classCondition;
using uxa::academic::classValues;
using uxa::academic::kSeatTables;

// A parking number for the i-th move: two small letters, never a roll number.
QString parking(int i) {
  // For example, i = 0 gives "aa" and i = 27 gives "bb"; the pattern repeats from i = 676.
  return QString(QChar(u'a' + (i / 26) % 26)) + QChar(u'a' + i % 26);
}

bool moveAll(QSqlDatabase db, const uxa::core::ClassKey& classKey, const QString& from, const QString& to,
             QString* error) {
  for (const ClassTable& t : kSeatTables) {
    QVariantList values{to};
    // The placeholders are the new seat, then the class condition's values, then the old seat, in
    // the order the SQL below uses them.
    values << classValues(classKey) << from;
    if (!uxa::db::execute(db,
                          QStringLiteral("UPDATE %1 SET %2 = ? WHERE ").arg(QLatin1String(t.table), QLatin1String(t.seat)) +
                              classCondition(t) + QStringLiteral(" AND %1 = ?").arg(QLatin1String(t.seat)),
                          values, error))
      return false;
  }
  return true;
}

}  // namespace

bool seatsWithRows(QSqlDatabase db, const uxa::core::ClassKey& classKey, QSet<QString>* seats, QString* error) {
  seats->clear();
  // When the class codes do not fit, the result is success with the set left empty.
  if (!uxa::core::codesFit(classKey)) return true;
  for (const ClassTable& t : kSeatTables) {
    if (!uxa::db::forEachRow(
            db,
            QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE ").arg(QLatin1String(t.seat), QLatin1String(t.table)) +
                classCondition(t),
            classValues(classKey), [&](const uxa::db::RowReader& r) { seats->insert(r.text(0)); }, error))
      return false;
  }
  return true;
}

bool moveSeatRows(QSqlDatabase db, const uxa::core::ClassKey& classKey, const QList<QPair<QString, QString>>& moves,
                  QString* error) {
  // Every source leaves first; only then are the targets filled, which is what lets 01 -> 02 and
  // 02 -> 01 swap.
  for (int i = 0; i < moves.size(); ++i)
    if (!moveAll(db, classKey, moves.at(i).first, parking(i), error)) return false;
  for (int i = 0; i < moves.size(); ++i)
    if (!moveAll(db, classKey, parking(i), moves.at(i).second, error)) return false;
  return true;
}

}  // namespace uxa::utilities
