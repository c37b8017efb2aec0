/*
 * Checks and tracks the cells of a string grid whose editable cells are read through a check the
 * screen sets. The delegate limits each editor to its column's length. On commit it writes the
 * checked text, or the typed text trimmed when the check refuses. Both the delegate and hasChanges
 * read cells through SheetGrid::check. markLoaded takes a snapshot of every cell, and hasChanges
 * compares the editable cells with it.
 */
#include "academic/sheetgrid.h"

#include <QHeaderView>
#include <QLineEdit>

#include "academic/gradescreens.h"

namespace uxa::academic {

SheetGridDelegate::SheetGridDelegate(SheetGrid* grid) : TypingDelegate(grid), grid_(grid) {}

QWidget* SheetGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  // The cast takes TypingDelegate's editor as a QLineEdit; a column length of 0 leaves the editor
  // unlimited.
  auto* editor = static_cast<QLineEdit*>(TypingDelegate::createEditor(parent, option, index));
  if (const int length = grid_->columnLength(index.column())) editor->setMaxLength(length);
  return editor;
}

void SheetGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString typed = static_cast<QLineEdit*>(editor)->text();
  const uxa::core::CellCheck check = checkTyped(index, typed);
  // A refused text is still stored, trimmed, so it stays in the cell for the screen's save to
  // refuse.
  model->setData(index, check.ok ? check.text : typed.trimmed(), Qt::EditRole);
}

uxa::core::CellCheck SheetGridDelegate::checkTyped(const QModelIndex& index, const QString& text) const {
  return grid_->check(index.row(), index.column(), text);
}

SheetGrid::SheetGrid(QWidget* parent) : TypingGrid(parent) {
  setItemDelegate(new SheetGridDelegate(this));
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
}

uxa::core::CellCheck SheetGrid::check(int row, int column, const QString& text) const {
  // With no check set every text is accepted, trimmed.
  if (!check_) return uxa::core::CellCheck{true, text.trimmed(), QString()};
  return check_(row, column, text);
}

void SheetGrid::setColumnLength(int column, int length) { lengths_.insert(column, length); }

void SheetGrid::setCell(int row, int column, const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  // A read-only cell is only enabled: it can be neither selected nor edited.
  item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
  setItem(row, column, item);
}

QString SheetGrid::cell(int row, int column) const {
  const QTableWidgetItem* i = item(row, column);
  return i ? i->text() : QString();
}

void SheetGrid::goTo(int row, int column) {
  setFocus();
  setCurrentCell(row, column);
}

void SheetGrid::commitEditing() {
  // Only an open editor has text to commit; closing it with NoHint moves to no other cell.
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void SheetGrid::markLoaded() {
  // Rebuilt from scratch each time, so rows added afterwards have no snapshot.
  loaded_.clear();
  for (int r = 0; r < rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < columnCount(); ++c) row << cell(r, c);
    loaded_ << row;
  }
}

QString SheetGrid::normal(int row, int column, const QString& text) const {
  const uxa::core::CellCheck c = check(row, column, text);
  return c.ok ? c.text : text.trimmed();
}

bool SheetGrid::hasChanges() const {
  // An open editor counts as a change before any cell is compared.
  if (typingInCell(this)) return true;
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) {
      const QTableWidgetItem* i = item(r, c);
      if (!i || !(i->flags() & Qt::ItemIsEditable)) continue;
      // Rows or columns past the snapshot read as empty. Texts are compared as they stand first,
      // and only differing ones as the check reads them, so a retyped value the check reads the
      // same way is no change.
      const QString was = loaded_.value(r).value(c);
      if (i->text() != was && normal(r, c, i->text()) != normal(r, c, was)) return true;
    }
  return false;
}

}  // namespace uxa::academic
