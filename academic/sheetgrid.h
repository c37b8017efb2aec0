#pragma once
// The string grid of the pupil and dependency grade screens: cells that read
// "-" for no grade beside numbers, each editable cell checked by the screen.
//
// Typing: a key starts editing the cell (at most the column's width in
// characters); "." becomes ","; Enter moves to the next editable cell as Tab
// does. Enter or Tab on a value the screen's check refuses shows the message
// and keeps the cell in edit with its text; leaving the cell otherwise keeps
// the text as typed, and the screen's save checks it again before writing.
// Read-only cells are skipped.
//
// The grid remembers the texts it was loaded with (markLoaded), so that the
// screen knows whether anything typed would be lost (hasChanges).
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "core/cellchecks.h"
#include "core/forms/typinggrid.h"

class QLineEdit;

namespace uxa::academic {

class SheetGrid;

class SheetGridDelegate : public uxa::core::TypingDelegate {
  Q_OBJECT
 public:
  explicit SheetGridDelegate(SheetGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 protected:
  uxa::core::CellCheck checkTyped(const QModelIndex& index, const QString& text) const override;

 private:
  SheetGrid* grid_;
};

class SheetGrid : public uxa::core::TypingGrid {
  Q_OBJECT
 public:
  // Checks the text of cell (row, column): the normal text, or the message.
  using Check = std::function<uxa::core::CellCheck(int row, int column, const QString& text)>;

  explicit SheetGrid(QWidget* parent = nullptr);
  void setCheck(Check check) { check_ = std::move(check); }
  uxa::core::CellCheck check(int row, int column, const QString& text) const;
  // The most characters a cell of `column` takes (0: no limit).
  void setColumnLength(int column, int length);
  int columnLength(int column) const { return lengths_.value(column, 0); }

  // Puts `text` into a cell; read-only cells cannot be edited.
  void setCell(int row, int column, const QString& text, bool editable);
  QString cell(int row, int column) const;
  // Makes (row, column) the current cell and gives the grid the focus.
  void goTo(int row, int column);
  // The text of a cell being typed goes into the cell, as when it is left.
  void commitEditing();

  // The cells as they stand are the loaded ones: nothing typed since.
  void markLoaded();
  // True when a cell differs from its loaded text (both read as the
  // screen's check reads them: "10,0" is the loaded "10"), or a cell is
  // being typed over.
  bool hasChanges() const;

 private:
  QString normal(int row, int column, const QString& text) const;

  Check check_;
  QHash<int, int> lengths_;
  QList<QStringList> loaded_;
};

}  // namespace uxa::academic
