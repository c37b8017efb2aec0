#pragma once
// The code panel of the curriculum screens: twenty rows (1 to 10 on the left,
// 11 to 20 on the right), each with an optional tick box and the cells a
// screen declares: code cells with the label of their description (a subject
// and its name, a teacher and the short name) and number cells (an order).
//
// Enter in a code cell: an empty cell or "0" opens the column's search panel;
// a code is put in its three-digit form and looked up in the unit's register:
// an unknown one gets "Não existe esse código!" and keeps the focus, a known
// one shows its description and the focus moves on. Enter in the last cell of
// the last row shown shows the next row while fewer than twenty are shown.
// validate() checks every code of the rows shown before a save.
//
// A search panel lists the unit's rows whose name begins with what is typed
// (case and accents ignored); Enter puts the first (or the chosen) row's code
// and description into the cell that opened it, the close button changes
// nothing. The rows are disabled while a search panel is open.
#include <QList>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "core/forms/codelookup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace uxa::core {

struct PanelColumn {
  QString title;
  QString cellName;   // the cells are named cellName + row number ("E1" .. "E20")
  QString labelName;  // code columns: the labels ("lma1" .. "lma20")
  std::optional<CodeSource> source;  // a code column; none: a number cell
  int digits = 3;     // the most characters of a cell
  int width = 40;
  bool readOnly = false;  // the cells are shown disabled (codes that come from elsewhere)
  bool decimals = false;  // number cells: a comma and up to two decimals allowed
};

struct PanelRow {
  QStringList values;  // one text per column
  QStringList labels;  // one per column (empty for number columns)
  bool ticked = false;
};

class SearchPanel : public QFrame {
  Q_OBJECT
 public:
  SearchPanel(const QString& connectionName, const QString& unit, const CodeSource& source, QWidget* parent);

  // Shows the panel for a cell and its label.
  void open(QLineEdit* cell, QLabel* label);
  QLineEdit* searchBox() const { return box_; }
  QTableWidget* list() const { return list_; }
  // Enter: the current row into the cell; hides the panel.
  void pick();
  // The close button: hides the panel, changes nothing.
  void dismiss();

 signals:
  void finished();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void search(const QString& text);

  QString connectionName_;
  QString unit_;
  CodeSource source_;
  QLineEdit* box_;
  QTableWidget* list_;
  QToolButton* close_;
  QList<CodeRow> rows_;
  QPointer<QLineEdit> cell_;
  QPointer<QLabel> label_;
};

class CodePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRows = 20;

  CodePanel(const QString& connectionName, const QString& unit, const QList<PanelColumn>& columns,
            bool tickBoxes, QWidget* parent = nullptr);

  // Shows `rows` (at most twenty) and, when fewer, one empty row after them
  // (none with fixed rows).
  void setRows(const QList<PanelRow>& rows);
  // Fixed rows: only the rows given are shown, and no row is added.
  void setFixedRows(bool fixed) { fixedRows_ = fixed; }
  // Enter in the last cell of row 20 goes back to the first cell of row 1
  // (instead of on to the next control).
  void setWrapsAtEnd(bool wraps) { wrapsAtEnd_ = wraps; }
  PanelRow row(int r) const;
  int shownRows() const;
  bool isRowShown(int r) const;

  QLineEdit* cell(int r, int column) const;
  QLabel* label(int r, int column) const;
  QCheckBox* tick(int r) const;
  SearchPanel* searchPanel(int column) const;

  // Every code of the rows shown is known; otherwise the message, the focus
  // on the cell, and false.
  bool validate();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  struct Cells {
    QCheckBox* tick = nullptr;
    QList<QLineEdit*> cells;
    QList<QLabel*> labels;
  };
  void build(bool tickBoxes);
  void showRow(int r, bool shown);
  // Enter in a cell; true when the key is taken.
  bool enterIn(int r, int column);
  void moveOn(int r, int column);

  QString connectionName_;
  QString unit_;
  QList<PanelColumn> columns_;
  QList<Cells> rows_;
  QList<SearchPanel*> panels_;  // per column; null for number columns
  QWidget* rowsArea_ = nullptr;
  bool fixedRows_ = false;
  bool wrapsAtEnd_ = false;
};

}  // namespace uxa::core
