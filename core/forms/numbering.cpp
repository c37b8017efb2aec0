#include "core/forms/numbering.h"

#include <QSqlError>

#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::core {

namespace {

// A clash with another desktop: the same code taken first, or the same rows
// written at the same moment.
bool retryable(const QString& error) {
  return db::isConflict(error) || error.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
         error.contains(QLatin1String("violation of PRIMARY"), Qt::CaseInsensitive);
}

// False with noFreeCodeMessage in `error` (and `refused` set) when the next
// code would not fit the column: the engine would only cut it or refuse it
// in its own English.
bool drawNextCode(db::RowSet& rows, const CodeNumbering& n, QString* error, bool* refused) {
  QStringList where;
  QVariantList values;
  for (const QString& f : n.scope) {
    where << f + QStringLiteral(" = ?");
    values << rows.value(f);
  }
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(n.field, n.table);
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  QStringList codes;
  if (!db::forEachRow(rows.database(), sql, values,
                      [&](const db::RowReader& row) { codes << row.value(0).toString(); }, error))
    return false;
  if (rows.state() == db::RowSet::State::Browse && !rows.edit()) {
    if (error) *error = QStringLiteral("registro não localizado");
    return false;
  }
  const QString next = nextCode(codes, n.width);
  if (n.width > 0 && next.size() > n.width) {
    *refused = true;
    if (error) *error = noFreeCodeMessage(n.caption.isEmpty() ? n.field : n.caption, next, n.width);
    return false;
  }
  rows.setValue(n.field, next);
  return true;
}

}  // namespace

QString noFreeCodeMessage(const QString& caption, const QString& next, int width) {
  return QStringLiteral("Não há código livre em \"%1\": o próximo, \"%2\", passa de %3 caracteres.")
      .arg(caption, next)
      .arg(width);
}

QString nextCode(const QStringList& codes, int width) {
  qint64 highest = 0;
  for (const QString& c : codes) {
    if (const auto v = parseInteger(c.trimmed()); v && *v > highest) highest = *v;
  }
  return formatNumber(highest + 1, QString(qMax(width, 1), QLatin1Char('0')));
}

NumberedSave saveWithNumbering(db::RowSet& rows, const CodeNumbering& numbering, bool inserting,
                               QString* error) {
  QSqlDatabase db = rows.database();
  constexpr int kAttempts = 60;
  db::RetryWindow window;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0 && !window.again()) {
      if (error && window.heldRow(*error)) *error = db::heldRowError(*error);
      return NumberedSave::Failed;
    }
    if (attempt > 0) db::waitBeforeRetry(attempt);
    const db::LockWaitLimit limit = window.attempt();
    db::Transaction tx(db);
    if (!tx.ok()) {
      if (error) *error = db::engineText(db.lastError(), db.driver());
      return NumberedSave::Failed;
    }
    bool refused = false;
    if (inserting && numbering.isSet() && !drawNextCode(rows, numbering, error, &refused)) {
      tx.rollback();
      if (refused) return NumberedSave::Refused;
      if (error && retryable(*error)) continue;
      return NumberedSave::Failed;
    }
    if (!rows.applyUpdates(error)) {
      tx.rollback();
      if (inserting && error && retryable(*error)) continue;
      return NumberedSave::Failed;
    }
    if (!tx.commit(error)) {
      // Cut for a silent server: only the server, once it answers, knows.
      if (db::connectionCut(db.driver())) return NumberedSave::Unconfirmed;
      // The rows were taken as written: read them again from the database.
      rows.refresh();
      return NumberedSave::Reloaded;
    }
    return NumberedSave::Saved;
  }
  return NumberedSave::Failed;
}

}  // namespace uxa::core
