/*
 * Reads the run-log rows of one user of a unit over a span of days into memo lines, lists the
 * users to choose from, and pages those lines as a printed text document. runLogUsers feeds the
 * choice of user, runLogLines fills the list that runLogDocument then lays out, and the Scope
 * overload only supplies the scope's database and unit.
 */
#include "core/admin/runlogstore.h"

#include <QRegularExpression>

#include "core/accesstrace.h"
#include "platform/db/sql.h"

namespace uxa::core {

QStringList runLogUsers(QSqlDatabase db, const QString& unit, QString* error) {
  QStringList names;
  db::forEachRow(db, QStringLiteral("SELECT USUDESUSU FROM UXADUSU WHERE USUNUMUNI = ? AND USUGRUPO <> ?"),
                 {unit, QStringLiteral("SUP")}, [&](const db::RowReader& row) { names << row.value(0).toString(); },
                 error);
  // The rows of failed log-ins and checked passwords go under names of their own.
  names << wrongPasswordName() << takenPasswordName() << checkedPasswordName();
  return names;
}

bool runLogLines(QSqlDatabase db, const QString& unit, const QString& user, const QDate& from, const QDate& to,
                 QStringList* lines, QString* error) {
  // Cleared first, so a failed or empty read leaves an empty list rather than earlier lines.
  lines->clear();
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  // The whole final day: every moment before the start of the next day.
  const QDateTime first(from, QTime(0, 0));
  // The upper bound is exclusive: from 3 March to 5 March reads from 3 March 00:00 up to, but not
  // including, 6 March 00:00.
  const QDateTime last(to.addDays(1), QTime(0, 0));
  const QString name = user.trimmed();
  return db::forEachRow(
      db,
      QStringLiteral("SELECT LOGHIS FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU = ? "
                     "AND LOGDATA >= ? AND LOGDATA < ? ORDER BY LOGUSU, LOGDATA"),
      {unit, name, first, last},
      [&](const db::RowReader& row) {
        QString text = row.value(0).toString();
        // Only one trailing line end is dropped, so the split adds no empty last line:
        // "a\r\nb\r\n" gives "a" and "b".
        if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
        *lines << text.split(lineEnd);
        *lines << QString(55, QLatin1Char('-'));
      },
      error);
}

bool runLogLines(const Scope& scope, const QString& user, const QDate& from, const QDate& to, QStringList* lines,
                 QString* error) {
  return runLogLines(scope.db(), scope.unit, user, from, to, lines, error);
}

textprint::TextDocument runLogDocument(const QStringList& lines) {
  textprint::TextDocument doc;
  int line = 1;
  for (const QString& text : lines) {
    doc.print(line, 1, text.left(78));
    ++line;
    if (line > 60) {
      doc.newPage();
      line = 2;
    }
  }
  return doc;
}

}  // namespace uxa::core
