#pragma once
// Codes of a register drawn when a new row is saved: the highest code of the
// table among the rows that share the new row's scope fields (the unit), plus
// one, written with a fixed number of digits ("007").
//
// The code is read and the row written in one transaction. When another
// desktop takes the same code first, the table's key refuses the row (or the
// two transactions conflict): the whole step runs again after a short random
// wait, so four desktops adding rows at once all succeed, each with its own
// code. Nothing here shows a message or needs a window.
#include <QString>
#include <QStringList>

namespace uxa::db {
class RowSet;
}

namespace uxa::core {

struct CodeNumbering {
  QString field;      // the code column
  int width = 0;      // digits of the code
  QString table;
  QStringList scope;  // columns whose values the new row shares with the rows counted
  QString caption;    // how a refusal names the code's box (the column when empty)
  bool isSet() const { return !field.isEmpty(); }
};

// The refusal of a drawn code that no longer fits its `width` digits
// ("1000" after "999"): "Não há código livre em "Código": o próximo, "1000",
// passa de 3 caracteres."
QString noFreeCodeMessage(const QString& caption, const QString& next, int width);

// The highest whole-number code in `codes` plus 1, written with `width` digits.
QString nextCode(const QStringList& codes, int width);

enum class NumberedSave { Saved, Failed, Refused, Reloaded, Unconfirmed };

// Writes the pending changes of `rows`; a row being added (`inserting`) first
// gets its code. Saved: committed. Failed: nothing written, the changes still
// pending (the caller cancels them) and `error` holds the reason. Refused:
// the code drawn would be longer than its column (noFreeCodeMessage in
// `error`, shown as it stands), nothing written and the row as it was.
// Reloaded: the commit itself failed and the rows were read again from the
// database. Unconfirmed: the connection was cut for its server's silence
// while the commit was on its way (platform/db/serverwait.h): the server may
// have stored the rows or may still store them, the changes are still
// pending (the caller cancels them) and the rows are not read again (the
// server is silent).
NumberedSave saveWithNumbering(db::RowSet& rows, const CodeNumbering& numbering, bool inserting,
                               QString* error);

}  // namespace uxa::core
