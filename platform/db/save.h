#pragma once
// The save and delete steps shared by every editing form.
#include <QString>

namespace uxa::db {

class RowSet;

// "Erro ao tentar gravar registro, tente mais tarde."
QString saveFailedMessage();
// "Erro ao tentar editar registro, tente mais tarde."
QString editFailedMessage();
// "Erro ao tentar adicionar registro, tente mais tarde."
QString addFailedMessage();

// Posts the current row and applies every pending change (committed before it
// returns). On failure cancels the row and the pending changes, shows
// `failureMessage` (the form's own text, or saveFailedMessage()) and returns
// false; nothing is half written. `error` receives the driver's reason.
bool saveRows(RowSet& rows, const QString& failureMessage = QString(), QString* error = nullptr);

// Deletes the current row and applies at once; a failure restores the row and
// shows editFailedMessage() (or `failureMessage`).
bool deleteRow(RowSet& rows, const QString& failureMessage = QString(), QString* error = nullptr);

}  // namespace uxa::db
