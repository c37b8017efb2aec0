/*
 * Implements the cell walk of the typed grids and their checking cell editor. TypingGrid overrides
 * cursor movement so next and previous skip cells that cannot be typed into, and turns Enter
 * outside an edit into a next move. TypingDelegate creates a line editor that takes a point as a
 * comma, records it as the open editor and filters that editor's events. Enter, Tab and Shift+Tab
 * commit only after checkTyped accepts the text, and the focus loss caused by its own error
 * message is swallowed so the editor stays open.
 */
#include "core/forms/typinggrid.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The cell editor: a point typed is the decimal comma.
class CommaEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // A key whose text is not a point passes through unchanged; a point is replaced by a comma
    // event with the same modifiers, so the editor never receives the point itself.
    if (event->text() != QLatin1String(".")) return QLineEdit::keyPressEvent(event);
    QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
    QLineEdit::keyPressEvent(&comma);
  }
};

}  // namespace

bool TypingGrid::editable(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell && (cell->flags() & Qt::ItemIsEditable) && (cell->flags() & Qt::ItemIsEnabled);
}

QModelIndex TypingGrid::nextEditable(int row, int column, bool forward) const {
  const int columns = columnCount();
  // The scan is bounded to rowCount() × columnCount() + 1 steps; for example, 3 rows of 4 columns
  // allow 13.
  for (int guard = 0; guard <= rowCount() * columns; ++guard) {
    column += forward ? 1 : -1;
    // Stepping past a row's end wraps to column 0 of the next row, and stepping before its start
    // wraps to the last column of the previous row; leaving the grid yields an invalid index.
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

QModelIndex TypingGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) return QTableWidget::moveCursor(action, modifiers);
  const QModelIndex current = currentIndex();
  // With no current cell the walk starts at row 0, column -1, so a forward step checks cell (0, 0)
  // first.
  const QModelIndex next = nextEditable(current.isValid() ? current.row() : 0,
                                        current.isValid() ? current.column() : -1, action == MoveNext);
  // Past either end the current index is returned, so the cursor stays where it is.
  return next.isValid() ? next : current;
}

void TypingGrid::keyPressEvent(QKeyEvent* event) {
  // This applies only outside an edit; while a cell is being edited, Enter goes through the
  // delegate's event filter instead.
  if (isEnter(event->key()) && state() != EditingState) {
    // Enter on a cell moves on as Tab does.
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

QWidget* TypingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* editor = new CommaEdit(parent);
  editor->setFrame(false);
  editor->setObjectName(QStringLiteral("celula"));
  // The editor is recorded so eventFilter acts on this editor alone; the members are mutable
  // because createEditor is const.
  open_ = editor;
  openIndex_ = index;
  return editor;
}

void TypingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void TypingDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // open_ is cleared only when the destroyed editor is the recorded one, so destroying an older
  // editor leaves the current one tracked.
  if (editor == open_) open_ = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

bool TypingDelegate::editorLeft(QLineEdit*) { return false; }

bool TypingDelegate::accept(QLineEdit* editor, const QModelIndex& index) {
  const CellCheck check = checkTyped(index, editor->text());
  if (check.ok) return true;
  // The flag stays set while the error box is up, so eventFilter ignores the FocusOut that the box
  // causes.
  showingMessage_ = true;
  showError(check.message);
  showingMessage_ = false;
  return false;
}

bool TypingDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  // Events of other objects, or of an editor that is no longer the open one, get the default
  // filtering.
  if (!editor || editor != open_) return QStyledItemDelegate::eventFilter(object, event);
  if (event->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (isEnter(k) || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
      if (!accept(editor, openIndex_)) {
        // The cell keeps the focus and what was typed.
        editor->setFocus();
        return true;
      }
      emit commitData(editor);
      // Shift+Tab closes toward the previous item and Enter or Tab toward the next, which makes
      // the view call moveCursor and land on the next typeable cell.
      emit closeEditor(editor, k == Qt::Key_Backtab ? EditPreviousItem : EditNextItem);
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // The message box of a refused value takes the focus for a moment: the
    // editor stays open, with what was typed, until it comes back.
    if (showingMessage_ || editorLeft(editor)) return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace uxa::core
