/*
 * Turns a row set's post-and-apply and remove-and-apply into a SaveResult for the form. On any
 * failure the pending updates are cancelled, and the message joins the form's sentence, or a
 * default one, with the driver's reason.
 */
#include "platform/db/save.h"

#include "platform/db/errors.h"
#include "platform/db/rowset.h"

namespace uxa::db {

QString saveFailedMessage() { return QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."); }
QString editFailedMessage() { return QStringLiteral("Erro ao tentar editar registro, tente mais tarde."); }
QString addFailedMessage() { return QStringLiteral("Erro ao tentar adicionar registro, tente mais tarde."); }

namespace {

SaveResult failed(RowSet& rows, const QString& error, const QString& message) {
  rows.cancelUpdates();
  return SaveResult{false, errorMessage(message, error), error};
}

}  // namespace

SaveResult saveRows(RowSet& rows, const QString& failureMessage) {
  rows.post();
  QString err;
  if (rows.applyUpdates(&err)) return SaveResult{true, {}, {}};
  // An empty failureMessage picks saveFailedMessage().
  return failed(rows, err, failureMessage.isEmpty() ? saveFailedMessage() : failureMessage);
}

SaveResult deleteRow(RowSet& rows, const QString& failureMessage) {
  QString err;
  // When remove() fails, applyUpdates is never called, so the failure carries an empty reason.
  if (rows.remove() && rows.applyUpdates(&err)) return SaveResult{true, {}, {}};
  return failed(rows, err, failureMessage.isEmpty() ? editFailedMessage() : failureMessage);
}

}  // namespace uxa::db
