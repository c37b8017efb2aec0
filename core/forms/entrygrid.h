#pragma once
// The entry grid of the class screens (grades, lessons, results, occurrences):
// one row per key (a roll number, a pupil's RGM, a subject code, a date; up to
// kMaxRows), read-only header columns that name the row (by default "Nº" and
// "Nome"), then the value columns a screen declares, each with its edit kind
// (core/cellchecks.h). Header and value columns are declared alike.
//
// Every cell is named by its column's objectName and the row's key ("E" and
// "07" name "E07"), so a form or a test reaches a cell by name; the editor of
// a named cell takes the cell's name.
//
// Screens whose every row had boxes of their own keep them (setCellBoxes):
// each value cell of a named column is then a line edit named as the cell,
// typed as any box of a form (a Code column takes only its digits and
// length; Enter, Tab and the Down arrow go to the next enabled box, Shift+Tab
// and the Up arrow to the previous one); the store checks what is typed, and the values, the changes and
// the names are the grid's as for any other cell.
//
// Typing: a key starts editing the cell; "." becomes ","; Enter moves to the
// next cell as Tab does, skipping read-only columns and disabled rows (pupils
// who may not be edited, such as the transferred). A value the cell refuses
// is reported with a message naming the row and the value: with Enter or Tab
// the cell keeps the focus and its text; leaving it otherwise drops what was
// typed, so the cell's value stays as it was.
//
// A screen whose rows are not a class's roll may hold more (setMaxRows).
//
// Rows go in as texts (setRows) or typed values (cellText); values come out
// typed: a GradeCell of a grade column, an int of an integer column, the text
// of a code or mark column. A value counts as changed only when its normal
// form differs from the one loaded ("10" and "10,0" are the same grade), so
// hasChanges() answers ProgramForm::hasUnsavedChanges() and changedRows() /
// changedColumns() give the only values to write.
//
// A screen whose cells follow rules of its own (the pupil sheets, the final
// results) gives a column a ColumnRule: its check replaces the kind's (the
// screen's own scale, its own way of naming a cell in a message, its own
// empty state: an empty text it accepts stays an empty cell), its display
// turns an accepted normal text into what the cell shows, and its length
// bounds what the editor takes. With keepRefused (setKeepRefused) a refused
// text left without Enter or Tab stays in the cell as typed, for the screen's
// save to refuse again, rather than being dropped.
//
// The columns can be declared again (setColumns) when what they are depends on
// what is shown, such as the subjects of a class; the header columns that
// name the rows are declared with them, and the table's own row header
// (hidden when the grid is made) stays as the screen set it.
//
// Before a save the form calls validate(), which checks every value of every
// enabled row and reports the first refused one. Messages go through
// platform/messages.
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/cellchecks.h"
#include "core/forms/typinggrid.h"

class QLineEdit;

namespace uxa::core {

// One row of the grid.
struct GridRow {
  QString key;          // names the row's cells; "01" for a roll number
  QStringList heads;    // a text per header column (roll and name by default)
  bool enabled = true;  // false: shown, never typed into nor written
  QStringList values;   // a text per declared value column
  // How messages name the row; empty: "Nº" and the key as a roll number.
  QString label;
  // Value columns this row shows but never takes typing into (a title row,
  // a subject code already stored); neither checked nor counted as changed.
  QList<int> locked = {};
};

// A value column's own rule, in place of its kind's.
struct ColumnRule {
  // Reads the text typed into row `row` (a row of the grid): ok with its
  // normal text, or the message that refuses it. Unset: the kind's check.
  std::function<CellCheck(int row, const QString& text)> check;
  // What a cell shows for an accepted normal text. Unset: the normal text.
  std::function<QString(const QString& normal)> display;
  // The most characters the cell's editor (or box) takes (0: no limit).
  int length = 0;
};

class EntryGrid;

// The editor of the grid's cells.
class EntryGridDelegate : public TypingDelegate {
  Q_OBJECT
 public:
  explicit EntryGridDelegate(EntryGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // Checks the cell being edited, if any: false (after its message) when its
  // text is refused.
  bool commitOpenEditor();
  // A cell is open with a text that differs from the cell's.
  bool typing() const;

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

  // The "Nº" and "Nome" header columns of a class's roll.
  static QList<GridColumn> rollHeads();

  explicit EntryGrid(const QList<GridColumn>& columns, QWidget* parent = nullptr);
  EntryGrid(const QList<GridColumn>& heads, const QList<GridColumn>& columns, QWidget* parent);

  // Declares the columns afresh (the rows and the column rules go with the old ones).
  void setColumns(const QList<GridColumn>& heads, const QList<GridColumn>& columns);

  const QList<GridColumn>& heads() const { return heads_; }
  const QList<GridColumn>& columns() const { return columns_; }
  // The declared value column of a table column, or -1 for a header column.
  int declaredColumn(int tableColumn) const { return tableColumn - int(heads_.size()); }
  int tableColumn(int declaredColumn) const { return declaredColumn + int(heads_.size()); }

  // The rule of value column `column`, in place of its kind's.
  void setColumnRule(int column, const ColumnRule& rule) { rules_.insert(column, rule); }
  ColumnRule columnRule(int column) const { return rules_.value(column); }
  // A refused text left without Enter or Tab stays in the cell as typed.
  void setKeepRefused(bool keep) { keepRefused_ = keep; }
  bool keepsRefused() const { return keepRefused_; }
  // Reads `text` as a value of cell (r, column): the column's rule, else its kind.
  CellCheck check(int r, int column, const QString& text) const;
  // What cell (r, column) shows for an accepted text: the rule's display of
  // its normal text; a refused text as it is, trimmed.
  QString shownText(int r, int column, const QString& text) const;

  // Each value cell of a named column a box of its own, from the next setRows.
  void setCellBoxes(bool boxes) { boxes_ = boxes; }
  // The box of a cell, or null.
  QLineEdit* box(int r, int column) const;

  // The most rows setRows shows (kMaxRows unless set).
  void setMaxRows(int rows) { maxRows_ = rows; }
  // Shows `rows` (at most the most rows) as loaded: none changed.
  void setRows(const QList<GridRow>& rows);
  int rowCountLoaded() const { return int(loaded_.size()); }
  // The row as it stands now.
  GridRow row(int r) const;
  QString key(int r) const { return loaded_.value(r).key; }
  // The row of a key, or -1.
  int rowOf(const QString& key) const;
  QString value(int r, int column) const;
  // The value in its normal form ("10" of a grade column is "10,0"); a value
  // the column refuses, trimmed.
  QString normalValue(int r, int column) const { return normal(r, column, value(r, column)); }
  void setValue(int r, int column, const QString& text);
  bool isRowEnabled(int r) const;

  // Typed values out.
  GradeCell gradeCell(int r, int column) const;
  // A grade cell's grade (0 and the dash are no grade).
  GradeValue grade(int r, int column) const;
  // An integer cell's number (0 when not one).
  int integer(int r, int column) const;
  // Typed values in: the text a value column shows for a grade cell (the
  // dash as the column's blank mark, a grade in tenths) or a number.
  static QString cellText(const GridColumn& column, const GradeCell& grade);
  static QString cellText(int number) { return QString::number(number); }
  // The same for a grade that may be empty: no value at all is an empty cell.
  static QString optionalCellText(const GridColumn& column, const std::optional<GradeCell>& grade) {
    return grade ? cellText(column, *grade) : QString();
  }

  // The name of a cell (empty when its column has none), and the cell of a
  // name (invalid when none): header columns are table columns 0 on.
  QString cellName(int r, int tableColumn) const;
  QModelIndex cellNamed(const QString& name) const;
  // Makes the named cell current; false when there is none.
  bool goToCell(const QString& name);
  // Makes cell (r, tableColumn) current and gives the grid the focus.
  void goTo(int r, int tableColumn);
  // The text of a cell open goes into the cell, as when it is left: checked
  // first (a refused one stays open after its message: false), or, with
  // keepRefused, as typed, for the screen's save to read.
  bool commitEditing();
  // The text of a cell open goes into the cell only when the cell accepts it,
  // whatever keepRefused says: false after the message of a refused one,
  // which stays open.
  bool acceptEditing() { return delegate_->commitOpenEditor(); }

  // Checks every value of the enabled rows; shows the message of the first
  // refused one, makes it the current cell and returns false.
  bool validate();
  // Enabled rows whose values differ from those loaded, in row order.
  QList<int> changedRows() const;
  // The value columns of row `r` that differ from those loaded.
  QList<int> changedColumns(int r) const;
  // A value changed, or a cell open with a text typed.
  bool hasChanges() const;
  // The values as they stand are the loaded ones (after a save): none changed.
  void markLoaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives the focus to the next (or previous) enabled box after `from`.
  void focusBox(QLineEdit* from, bool forward);
  // A value in its normal form, so that only a real change counts.
  QString normal(int r, int column, const QString& text) const;
  QString label(int r) const;
  QLineEdit* newBox(int r, int column);

  QList<GridColumn> heads_;
  QList<GridColumn> columns_;
  QList<GridRow> loaded_;
  EntryGridDelegate* delegate_;
  bool boxes_ = false;
  QHash<int, ColumnRule> rules_;
  bool keepRefused_ = false;
  int maxRows_ = kMaxRows;
};

}  // namespace uxa::core
