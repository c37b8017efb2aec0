#pragma once
// What the grids typed cell by cell share (the entry grid of the class
// screens, the sheets of the pupil and dependency screens):
//
// TypingGrid: Tab, Shift+Tab and Enter walk the cells that can be typed into
// (editable and enabled) in reading order, row after row; Enter on a cell not
// being edited moves on as Tab does. Past the last cell the current one stays.
//
// TypingDelegate: the cell editor takes a typed "." as the decimal comma.
// Enter, Tab or Shift+Tab in the editor checks its text first: a refused text
// shows its message (through platform/messages) and keeps the cell in edit
// with what was typed; an accepted one is written and the walk moves on. What
// happens to a refused text when the cell is left otherwise is the grid's own
// rule (editorLeft()).
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "core/cellchecks.h"

class QLineEdit;

namespace uxa::core {

class TypingGrid : public QTableWidget {
  Q_OBJECT
 public:
  using QTableWidget::QTableWidget;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

  // Whether a cell can be typed into: it exists, is editable and enabled.
  bool editable(int row, int column) const;
  // The first cell that can be typed into after (row, column), or before it
  // when not `forward`; invalid past either end.
  QModelIndex nextEditable(int row, int column, bool forward) const;
};

class TypingDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

  // The check of the text typed into the cell at `index`.
  virtual CellCheck checkTyped(const QModelIndex& index, const QString& text) const = 0;
  // The editor loses the focus (not to a message of ours): true when the
  // grid has dealt with it, false to let the editor commit as usual.
  virtual bool editorLeft(QLineEdit* editor);

  // Checks the editor's text; a refused one shows its message, and false.
  bool accept(QLineEdit* editor, const QModelIndex& index);

  // The editor open now, and its cell.
  mutable QPointer<QLineEdit> open_;
  mutable QPersistentModelIndex openIndex_;

 private:
  bool showingMessage_ = false;
};

}  // namespace uxa::core
