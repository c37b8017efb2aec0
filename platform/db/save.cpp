#include "platform/db/save.h"

#include "platform/db/rowset.h"
#include "platform/messages/messages.h"

namespace uxa::db {

QString saveFailedMessage() { return QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."); }
QString editFailedMessage() { return QStringLiteral("Erro ao tentar editar registro, tente mais tarde."); }
QString addFailedMessage() { return QStringLiteral("Erro ao tentar adicionar registro, tente mais tarde."); }

bool saveRows(RowSet& rows, const QString& failureMessage, QString* error) {
  rows.post();
  QString err;
  if (rows.applyUpdates(&err)) return true;
  rows.cancelUpdates();
  if (error) *error = err;
  showError(failureMessage.isEmpty() ? saveFailedMessage() : failureMessage);
  return false;
}

bool deleteRow(RowSet& rows, const QString& failureMessage, QString* error) {
  QString err;
  if (rows.remove() && rows.applyUpdates(&err)) return true;
  rows.cancelUpdates();
  if (error) *error = err;
  showError(failureMessage.isEmpty() ? editFailedMessage() : failureMessage);
  return false;
}

}  // namespace uxa::db
