/*
 * Edits a single row of a table: openRow reads it (or allows a new one), showRow puts its values
 * into the controls, and save checks the typed values, writes them through the binder and accepts.
 * A new row left untouched is accepted without writing anything. Cancel and Escape both drop the
 * pending changes before rejecting.
 */
#include "core/forms/recorddialog.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/forms/formlook.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/messages/messages.h"

namespace uxa::core {

RecordDialog::RecordDialog(QWidget* owner) : QDialog(owner), rows_(new db::RowSet(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The navigator is a child of the dialog and lives as long as it; Enter in a box moves on like
  // Tab.
  new KeyNavigator(this, NavigationKeys::EnterInBoxes);
  pressButtonsOnEnter();
}

bool RecordDialog::openRow(QSqlDatabase db, const QString& sql, const QVariantList& values, const QString& table,
                           const QStringList& keyColumns, bool allowNew) {
  allowNew_ = allowNew;
  readError_.clear();
  // A failed read keeps its text in readError_; the update table is set either way.
  const bool ok = rows_->open(db, sql, values, &readError_);
  rows_->setUpdateTable(table, keyColumns);
  return ok;
}

void RecordDialog::showRow() {
  if (isNewRow())
    untouchedNewRow_ = binder_.changes();
  else
    binder_.load(*rows_);
}

// True for an existing row, or for an empty result when new rows are allowed.
bool RecordDialog::found() const { return rows_->isOpen() && (!rows_->isEmpty() || allowNew_); }

bool RecordDialog::isNewRow() const { return rows_->isOpen() && rows_->isEmpty(); }

void RecordDialog::addButtons(QBoxLayout* layout, const QString& saveName, const QString& cancelName) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = new QPushButton(QStringLiteral("Gravar"), this);
  gravar->setObjectName(saveName);
  gravar->setAutoDefault(false);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar->setObjectName(cancelName);
  cancelar->setAutoDefault(false);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  layout->addLayout(buttons);
  connect(gravar, &QPushButton::clicked, this, [this] { save(); });
  connect(cancelar, &QPushButton::clicked, this, &RecordDialog::cancel);
}

bool RecordDialog::save() {
  if (!found()) return false;
  // A typed day that does not exist is refused: the stored date stays.
  if (QLineEdit* bad = binder_.firstInvalidDate()) {
    showError(invalidDateMessage(fieldCaption(bad), bad->text()));
    bad->setFocus();
    return false;
  }
  if (!refuseTypedEntry(this)) return false;
  // Nothing was typed in the new row: the dialog closes as saved without appending a row.
  if (isNewRow() && binder_.changes() == untouchedNewRow_) {
    accept();
    return true;
  }
  if (isNewRow()) {
    rows_->append();
    // The new row is appended and prepared before the binder's values are stored into it.
    initNewRow();
  } else if (rows_->state() == db::RowSet::State::Browse && !rows_->edit()) {
    showError(db::editFailedMessage());
    return false;
  }
  binder_.store(*rows_);
  beforeWrite();
  QString err;
  // On failure the dialog stays open and the typed values stay in the controls.
  if (!rows_->applyUpdates(&err)) {
    showError(db::errorMessage(db::saveFailedMessage(), err));
    return false;
  }
  accept();
  return true;
}

void RecordDialog::cancel() {
  // Pending changes are cancelled first, so a rejected dialog leaves the row set unchanged.
  rows_->cancelUpdates();
  reject();
}

void RecordDialog::keyPressEvent(QKeyEvent* event) {
  // Escape goes through cancel, so a plain QDialog reject does not leave changes pending.
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace uxa::core
