#pragma once
// The save and delete steps shared by every editing form. They never show a
// message: a failure comes back with the text the form shows and the
// database's reason.
#include <QString>

namespace uxa::db {

class RowSet;

// "Erro ao tentar gravar registro, tente mais tarde."
QString saveFailedMessage();
// "Erro ao tentar editar registro, tente mais tarde."
QString editFailedMessage();
// "Erro ao tentar adicionar registro, tente mais tarde."
QString addFailedMessage();

// What a save or a delete did. On failure `message` is the text for the user
// (the form's own sentence, the reason, and the engine's text as a second
// line: errorMessage in errors.h) and `error` the driver's reason; both are
// empty after a success.
struct SaveResult {
  bool ok = false;
  QString message;
  QString error;

  explicit operator bool() const { return ok; }
};

// Posts the current row and applies every pending change (committed before it
// returns). On failure cancels the row and the pending changes (nothing is
// half written) and returns `failureMessage` (the form's own text, or
// saveFailedMessage()), followed by the reason, for the form to show.
SaveResult saveRows(RowSet& rows, const QString& failureMessage = QString());

// Deletes the current row and applies at once; a failure restores the row and
// returns editFailedMessage() (or `failureMessage`), followed by the reason.
SaveResult deleteRow(RowSet& rows, const QString& failureMessage = QString());

}  // namespace uxa::db
