#include "academic/sheetgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/messages/messages.h"

namespace uxa::academic {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The cell editor: a point typed is the decimal comma.
class CommaEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->text() != QLatin1String(".")) return QLineEdit::keyPressEvent(event);
    QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
    QLineEdit::keyPressEvent(&comma);
  }
};

}  // namespace

SheetGridDelegate::SheetGridDelegate(SheetGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* SheetGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* editor = new CommaEdit(parent);
  editor->setFrame(false);
  editor->setObjectName(QStringLiteral("celula"));
  if (const int length = grid_->columnLength(index.column())) editor->setMaxLength(length);
  return editor;
}

void SheetGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void SheetGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString typed = static_cast<QLineEdit*>(editor)->text();
  const uxa::core::CellCheck check = grid_->check(index.row(), index.column(), typed);
  model->setData(index, check.ok ? check.text : typed.trimmed(), Qt::EditRole);
}

bool SheetGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (!editor) return QStyledItemDelegate::eventFilter(object, event);
  if (event->type() == QEvent::FocusOut && showingMessage_) return true;
  if (event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
  const int k = static_cast<QKeyEvent*>(event)->key();
  if (!isEnter(k) && k != Qt::Key_Tab && k != Qt::Key_Backtab) return QStyledItemDelegate::eventFilter(object, event);
  const QModelIndex index = grid_->currentIndex();
  const uxa::core::CellCheck check = grid_->check(index.row(), index.column(), editor->text());
  if (!check.ok) {
    // The cell keeps the focus and what was typed.
    showingMessage_ = true;
    showError(check.message);
    showingMessage_ = false;
    editor->setFocus();
    return true;
  }
  emit commitData(editor);
  emit closeEditor(editor, k == Qt::Key_Backtab ? EditPreviousItem : EditNextItem);
  return true;
}

SheetGrid::SheetGrid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new SheetGridDelegate(this));
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
}

uxa::core::CellCheck SheetGrid::check(int row, int column, const QString& text) const {
  if (!check_) return uxa::core::CellCheck{true, text.trimmed(), QString()};
  return check_(row, column, text);
}

void SheetGrid::setColumnLength(int column, int length) { lengths_.insert(column, length); }

void SheetGrid::setCell(int row, int column, const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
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
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool SheetGrid::editable(int row, int column) const {
  const QTableWidgetItem* i = item(row, column);
  return i && (i->flags() & Qt::ItemIsEditable);
}

QModelIndex SheetGrid::nextEditable(int row, int column, bool forward) const {
  const int columns = columnCount();
  for (int guard = 0; guard <= rowCount() * columns; ++guard) {
    column += forward ? 1 : -1;
    if (column >= columns) {
      column = 0;
      ++row;
    } else if (column < 0) {
      column = columns - 1;
      --row;
    }
    if (row < 0 || row >= rowCount()) return QModelIndex();
    if (editable(row, column)) return model()->index(row, column);
  }
  return QModelIndex();
}

QModelIndex SheetGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) return QTableWidget::moveCursor(action, modifiers);
  const QModelIndex current = currentIndex();
  const QModelIndex next = nextEditable(current.isValid() ? current.row() : 0,
                                        current.isValid() ? current.column() : -1, action == MoveNext);
  return next.isValid() ? next : current;
}

void SheetGrid::keyPressEvent(QKeyEvent* event) {
  if (isEnter(event->key()) && state() != EditingState) {
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace uxa::academic
