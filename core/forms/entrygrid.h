#pragma once
// The entry grid of the grade, lesson, result and occurrence screens: one row
// per roll number of a class (up to 60) with the pupil's name, then the
// columns a screen declares, each with its edit kind (see entryvalues.h).
//
// Typing: a key starts editing the cell; "." becomes ","; Enter moves to the
// next cell as Tab does, skipping read-only columns and disabled rows (pupils
// who may not be edited, such as the transferred). A value the cell refuses
// is reported with a message naming the roll and the value: with Enter or Tab
// the cell keeps the focus and its text; leaving it otherwise drops what was
// typed, so the cell's value stays as it was.
//
// Before a save the form calls validate(), which checks every value of every
// enabled row and reports the first refused one; changedRows() then gives the
// rows whose values differ from those loaded, the only ones to write.
// Messages go through platform/messages.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/forms/entryvalues.h"
#include "core/forms/typinggrid.h"

class QLineEdit;

namespace uxa::core {

// One row of the grid: a roll number, the pupil, and a text per declared column.
struct GridRow {
  QString chamada;
  QString nome;
  bool enabled = true;
  QStringList values;
};

class EntryGrid;

// The editor of the grid's cells.
class EntryGridDelegate : public TypingDelegate {
  Q_OBJECT
 public:
  explicit EntryGridDelegate(EntryGrid* grid);
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // Checks the cell being edited, if any: false (after its message) when its
  // text is refused.
  bool commitOpenEditor();

 protected:
  CellCheck checkTyped(const QModelIndex& index, const QString& text) const override;
  // Leaving a refused value drops it.
  bool editorLeft(QLineEdit* editor) override;

 private:
  EntryGrid* grid_;
};

class EntryGrid : public TypingGrid {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 60;

  explicit EntryGrid(const QList<GridColumn>& columns, QWidget* parent = nullptr);

  const QList<GridColumn>& columns() const { return columns_; }
  // The declared column of a table column, or -1 for the roll and name columns.
  int declaredColumn(int tableColumn) const { return tableColumn - kFixedColumns; }
  int tableColumn(int declaredColumn) const { return declaredColumn + kFixedColumns; }

  // Shows `rows` (at most kMaxRows) as loaded: none changed.
  void setRows(const QList<GridRow>& rows);
  int rowCountLoaded() const { return int(loaded_.size()); }
  // The row as it stands now.
  GridRow row(int r) const;
  QString value(int r, int column) const;
  void setValue(int r, int column, const QString& text);
  // A grade cell's grade (0 is no grade); an integer cell's number (0 when not one).
  GradeValue grade(int r, int column) const;
  int integer(int r, int column) const;
  bool isRowEnabled(int r) const;

  // Checks every value of the enabled rows; shows the message of the first
  // refused one, makes it the current cell and returns false.
  bool validate();
  // Enabled rows whose values differ from those loaded, in row order.
  QList<int> changedRows() const;

 private:
  static constexpr int kFixedColumns = 2;  // "Nº" and "Nome"

  QList<GridColumn> columns_;
  QList<GridRow> loaded_;
  EntryGridDelegate* delegate_;
};

}  // namespace uxa::core
