/*
 * Builds and runs the pupil look-up on UXADALU and the guardian reads on UXADRES. searchStatement
 * turns a PupilSearch into one statement and appends its bound values in the order of its "?"
 * markers: the unit first, then the number or the name pattern. searchPupils opens that statement
 * in a RowSet, and searchPupilNames collects it into PupilName pairs. The family reads go through
 * readFamilyRows, which keys each row by its RESNUMCOD text, for one code or for many codes in
 * chunks.
 */
#include "core/roster/pupilsearch.h"

#include "core/numbers.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"

namespace uxa::roster {

int studentNumberValue(const QString& typed) {
  // parseInteger gives no value for text that is not a whole number; zero and negative numbers
  // also give 0.
  const auto n = core::parseInteger(typed.trimmed());
  if (!n || *n <= 0) return 0;
  // Only the first five digits are kept: 123456 gives "12345", then 12345.
  return QString::number(*n).left(5).toInt();
}

QString studentNumber(const QString& typed) { return core::formatNumber(studentNumberValue(typed), u"00000"); }

QString nameCondition(const QString& column) {
  return column + QStringLiteral(" COLLATE WIN_PTBR LIKE ? ESCAPE '\\'");
}

QString namePattern(const QString& typed, bool anywhere) {
  QString escaped;
  for (const QChar c : typed) {
    // Backslash is the ESCAPE character nameCondition declares, so a backslash before each
    // backslash, % and _ makes it match itself: "a_b" gives "a\_b%", or "%a\_b%" with anywhere.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return (anywhere ? QStringLiteral("%") : QString()) + escaped + QStringLiteral("%");
}

namespace {

// The search's one statement, its values appended to `values`.
QString searchStatement(const QString& unit, const PupilSearch& search, QVariantList* values) {
  QString sql = QStringLiteral("SELECT ALUNUMMAT, ALUNOMALU, ALUTIPMAT FROM UXADALU WHERE ALUNUMUNI = ? AND ");
  *values << unit;
  // The number search runs only when the text parses as an integer; any other text is matched as a
  // name, even with byNumber set.
  if (search.byNumber && core::parseInteger(search.text.trimmed()).has_value()) {
    *values << studentNumber(search.text);
    return sql + QStringLiteral("ALUNUMMAT = ?");
  }
  *values << namePattern(search.text, search.anywhere);
  return sql + nameCondition(QStringLiteral("ALUNOMALU")) + QStringLiteral(" ORDER BY ALUNOMALU, ALUNUMMAT");
}

}  // namespace

bool searchPupils(db::RowSet& rows, QSqlDatabase db, const QString& unit, const PupilSearch& search,
                  QString* error) {
  QVariantList values;
  const QString sql = searchStatement(unit, search, &values);
  return rows.open(db, sql, values, error);
}

bool searchPupilNames(const core::Scope& scope, const PupilSearch& search, QList<PupilName>* out, QString* error) {
  QVariantList values;
  const QString sql = searchStatement(scope.unit, search, &values);
  QList<PupilName> names;
  if (!db::forEachRow(
          scope.db(), sql, values, [&](const db::RowReader& r) { names.append({r.text(0), r.text(1)}); }, error))
    return false;
  *out = names;
  return true;
}

namespace {

// Codes per statement: well under Firebird's limit on the values of an IN list.
constexpr int kFamiliesPerStatement = 200;

// The family rows `sql` finds, every column by name, keyed by the code.
bool readFamilyRows(QSqlDatabase db, const QString& sql, const QVariantList& values,
                    QHash<QString, QVariantMap>* families, QString* error) {
  db::RowSet rows;
  if (!rows.open(db, sql, values, error)) return false;
  for (rows.first(); !rows.eof(); rows.next()) {
    QVariantMap family;
    for (const QString& f : rows.fieldNames()) family.insert(f, rows.value(f));
    // A later row with the same code replaces the earlier one in the hash.
    families->insert(rows.text(QStringLiteral("RESNUMCOD")), family);
  }
  return true;
}

}  // namespace

QVariantMap loadFamily(QSqlDatabase db, const QString& unit, const QString& codResp, QString* error) {
  QHash<QString, QVariantMap> found;
  // The read's result is not checked here: on failure found stays empty, the caller gets an empty
  // map, and error holds the reason.
  readFamilyRows(db, QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?"),
                 {unit, codResp.trimmed()}, &found, error);
  return found.isEmpty() ? QVariantMap() : *found.cbegin();
}

bool readFamilies(const core::Scope& scope, const QStringList& codes, QHash<QString, QVariantMap>* families,
                  QString* error) {
  QStringList wanted;
  for (const QString& code : codes) {
    const QString c = code.trimmed();
    // Blank and repeated codes are dropped, so each code is bound once.
    if (!c.isEmpty() && !wanted.contains(c)) wanted << c;
  }
  // With 450 codes, statements run for 200, 200 and 50 codes. An empty list runs no statement and
  // returns true.
  for (int from = 0; from < wanted.size(); from += kFamiliesPerStatement) {
    const QStringList part = wanted.mid(from, kFamiliesPerStatement);
    QVariantList values{scope.unit};
    for (const QString& c : part) values << c;
    const QString markers = QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // A failing chunk ends the read, but rows from earlier chunks stay in families, which is never
    // cleared here.
    if (!readFamilyRows(scope.db(),
                        QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD IN (%1)").arg(markers),
                        values, families, error))
      return false;
  }
  return true;
}

}  // namespace uxa::roster
