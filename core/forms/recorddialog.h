#pragma once
// The record dialog: a modal edit dialog of one row of a table.
//
// The dialog reads its row when it opens and shows it in controls bound
// through a FieldBinder. "Gravar" stores the fields the user changed and
// writes the row (committed before the dialog closes); a date box holding a
// day that does not exist, a drop-down whose text is none of its items, or a
// box holding a character that Windows-1252 cannot store, is refused with a
// message naming it and shown (its page made current); a failed write shows
// the database layer's message and keeps the dialog open with what was typed. "Cancelar"
// and Escape drop what was typed and close. Enter in a box moves to the
// next box. A dialog that allows a new row appends it at the first save
// (initNewRow fills its key), so cancelling a new record leaves no row; and
// so does saving one untouched: what its controls start on (a drop-down's
// first item) was nobody's answer, and "Gravar" closes without writing.
// The dialog deletes itself when it closes.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/forms/fieldbinder.h"

class QBoxLayout;
class QPushButton;

namespace uxa::db {
class RowSet;
}

namespace uxa::core {

class RecordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RecordDialog(QWidget* owner);

  // True when the row exists (or the dialog may add it).
  bool found() const;
  // Why the row could not be read (the database's reason); empty when it was
  // read, found or not.
  QString readError() const { return readError_; }
  bool isNewRow() const;
  // Stores and writes the row, then closes; false (with the message shown)
  // when it could not be written.
  bool save();
  // Drops what was typed and closes.
  void cancel();

 protected:
  // Reads the row of `sql` (with `values` bound) that is written back to
  // `table` by `keyColumns`. With `allowNew`, a missing row is added at save.
  bool openRow(QSqlDatabase db, const QString& sql, const QVariantList& values, const QString& table,
               const QStringList& keyColumns, bool allowNew = false);
  // Shows the row in the bound controls (nothing to show for a new row).
  void showRow();
  // The save and cancel buttons, at the right of a row added to `layout`.
  void addButtons(QBoxLayout* layout, const QString& saveName, const QString& cancelName);

  FieldBinder& binder() { return binder_; }
  db::RowSet& rows() { return *rows_; }

  // The key of a new row, right after it is appended.
  virtual void initNewRow() {}
  // After the controls were stored, before the row is written.
  virtual void beforeWrite() {}

  void keyPressEvent(QKeyEvent* event) override;

 private:
  db::RowSet* rows_;
  FieldBinder binder_;
  bool allowNew_ = false;
  // What the controls of a new row would store as they were shown: a save
  // that would store the same wrote nothing the user gave.
  QVariantMap untouchedNewRow_;
  QString readError_;
};

}  // namespace uxa::core
