/*
 * Builds the curriculum screens' grid of twenty code rows and the search panels that fill its code
 * cells. CodePanel creates every row once, at construction, and afterwards only hides or shows
 * rows. It catches Enter in each cell and checks code cells through checkCodeCell. Depending on
 * the outcome it fills the label and moves on, shows an error, or disables its rows and opens the
 * column's SearchPanel. A SearchPanel searches again on each edit, writes the chosen row into the
 * cell and label it was opened for, and emits finished, on which CodePanel enables its rows again.
 */
#include "core/forms/codepanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int k = static_cast<const QKeyEvent*>(event)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Cells and search boxes handle Enter themselves; the forms' Enter-as-Tab
// leaves them alone.
void ownEnter(QWidget* w) { w->setProperty("uxaOwnEnter", true); }

}  // namespace

SearchPanel::SearchPanel(const QString& connectionName, const QString& unit, const CodeSource& source,
                         QWidget* parent)
    : QFrame(parent), connectionName_(connectionName), unit_(unit), source_(source) {
  setObjectName(source.panelName);
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(source.prompt, this), 1);
  close_ = new QToolButton(this);
  close_->setObjectName(source.closeButtonName);
  close_->setText(QStringLiteral("X"));
  top->addWidget(close_);
  layout->addLayout(top);
  box_ = new QLineEdit(this);
  box_->setObjectName(source.searchBoxName);
  ownEnter(box_);
  box_->installEventFilter(this);
  layout->addWidget(box_);
  list_ = new QTableWidget(this);
  list_->setObjectName(QStringLiteral("lista"));
  list_->setColumnCount(int(source.fields.size()));
  QStringList titles;
  for (const auto& f : source.fields) titles << f.first;
  list_->setHorizontalHeaderLabels(titles);
  list_->verticalHeader()->setVisible(false);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(list_, 1);
  // setText does not emit textEdited, so the upper-casing cannot loop; the cursor is put back
  // because setText moves it to the end.
  connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The box writes in capitals.
    const int cursor = box_->cursorPosition();
    box_->setText(text.toUpper());
    box_->setCursorPosition(cursor);
    search(box_->text());
  });
  connect(close_, &QToolButton::clicked, this, &SearchPanel::dismiss);
  hide();
}

void SearchPanel::open(QLineEdit* cell, QLabel* label) {
  cell_ = cell;
  label_ = label;
  box_->clear();
  search(QString());
  setGeometry(cell->mapTo(parentWidget(), QPoint(0, 0)).x() + 60, 72, 321, 361);
  show();
  raise();
  box_->setFocus();
}

void SearchPanel::search(const QString& text) {
  QString error;
  const QList<CodeRow> found = searchCodes(QSqlDatabase::database(connectionName_, false), source_, unit_, text, &error);
  // Nothing found: the list stays on what it showed.
  if (found.isEmpty() && !rows_.isEmpty()) return;
  rows_ = found;
  list_->setRowCount(int(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r)
    for (int c = 0; c < rows_[r].fields.size(); ++c) list_->setItem(r, c, new QTableWidgetItem(rows_[r].fields[c]));
  // The first row is made current so that Enter picks it without an arrow key.
  if (!rows_.isEmpty()) list_->setCurrentCell(0, 0);
}

void SearchPanel::pick() {
  const int r = list_->currentRow();
  // The cell is held by a QPointer, so a cell deleted while the panel was open is left alone; an
  // empty list (current row -1) writes nothing.
  if (cell_ && r >= 0 && r < rows_.size()) {
    cell_->setText(rows_[r].code);
    if (label_) label_->setText(rows_[r].label);
  }
  dismiss();
}

void SearchPanel::dismiss() {
  hide();
  // finished is emitted before the focus goes back because CodePanel re-enables the rows on it,
  // and a cell in a disabled area cannot take the focus.
  emit finished();
  if (cell_) cell_->setFocus();
}

bool SearchPanel::eventFilter(QObject* object, QEvent* event) {
  if (object == box_ && isEnter(event)) {
    pick();
    return true;
  }
  if (object == box_ && event->type() == QEvent::KeyPress) {
    // The arrows choose among the rows found.
    const int k = static_cast<QKeyEvent*>(event)->key();
    // The list takes no focus, so the arrows typed in the search box move its current row; qBound
    // stops them at the first and last rows.
    if ((k == Qt::Key_Down || k == Qt::Key_Up) && list_->rowCount() > 0) {
      const int r = qBound(0, list_->currentRow() + (k == Qt::Key_Down ? 1 : -1), list_->rowCount() - 1);
      list_->setCurrentCell(r, 0);
      return true;
    }
  }
  return QFrame::eventFilter(object, event);
}

CodePanel::CodePanel(const QString& connectionName, const QString& unit, const QList<PanelColumn>& columns,
                     bool tickBoxes, QWidget* parent)
    : QWidget(parent), connectionName_(connectionName), unit_(unit), columns_(columns) {
  // The search panels are children of CodePanel, not of rowsArea_, so disabling the rows leaves
  // them usable; panels_ holds a null for each number column, so it stays indexed like columns_.
  build(tickBoxes);
  for (const PanelColumn& c : columns_) {
    SearchPanel* panel = c.source ? new SearchPanel(connectionName_, unit_, *c.source, this) : nullptr;
    if (panel) connect(panel, &SearchPanel::finished, this, [this] { rowsArea_->setEnabled(true); });
    panels_ << panel;
  }
}

void CodePanel::build(bool tickBoxes) {
  auto* outer = new QVBoxLayout(this);
  rowsArea_ = new QWidget(this);
  outer->addWidget(rowsArea_);
  auto* grid = new QGridLayout(rowsArea_);
  // Example: tick boxes and two columns give 5 grid columns per half; the left half uses 0 to 4,
  // column 5 stays empty as a gap, and the right half uses 6 to 10.
  const int perRow = (tickBoxes ? 1 : 0) + int(columns_.size()) * 2;
  // The headings of both halves.
  for (int half = 0; half < 2; ++half) {
    int col = half * (perRow + 1) + (tickBoxes ? 1 : 0);
    for (const PanelColumn& c : columns_) {
      grid->addWidget(new QLabel(c.title, rowsArea_), 0, col, 1, c.source ? 2 : 1);
      col += 2;
    }
  }
  const auto digits = [](const PanelColumn& c, QObject* owner) {
    // A count kept with decimals (a quarter of a workload) may hold a comma and two decimals.
    const QString pattern = c.decimals ? QStringLiteral("\\d{0,%1}(,\\d{0,2})?") : QStringLiteral("\\d{0,%1}");
    return new QRegularExpressionValidator(QRegularExpression(pattern.arg(c.digits)), owner);
  };
  for (int r = 0; r < kRows; ++r) {
    const int line = 1 + r % 10;
    int col = (r / 10) * (perRow + 1);
    Cells cells;
    const QString n = QString::number(r + 1);
    if (tickBoxes) {
      cells.tick = new QCheckBox(rowsArea_);
      cells.tick->setObjectName(QStringLiteral("cb") + n);
      grid->addWidget(cells.tick, line, col++);
    }
    for (const PanelColumn& c : columns_) {
      auto* cell = new QLineEdit(rowsArea_);
      cell->setObjectName(c.cellName + n);
      // The extra 3 leave room for a comma and two decimals: with 3 digits, "123,45" is the
      // longest text.
      cell->setMaxLength(c.digits + (c.decimals ? 3 : 0));
      cell->setValidator(digits(c, cell));
      cell->setFixedWidth(c.width);
      cell->setEnabled(!c.readOnly);
      ownEnter(cell);
      cell->installEventFilter(this);
      grid->addWidget(cell, line, col++);
      QLabel* label = nullptr;
      if (c.source) {
        label = new QLabel(rowsArea_);
        label->setObjectName(c.labelName + n);
        label->setMinimumWidth(120);
      }
      if (label) grid->addWidget(label, line, col);
      // col moves past the label slot even for a number column, keeping each column two grid cells
      // wide as perRow counts it.
      ++col;
      cells.cells << cell;
      cells.labels << label;
    }
    rows_ << cells;
  }
  // The rows keep to the top left; the space left over goes below and to the right.
  grid->setRowStretch(11, 1);
  grid->setColumnStretch(2 * (perRow + 1), 1);
  // fixedRows_ is still false here, so a new panel shows row 1 empty and hides the other nineteen.
  setRows({});
}

void CodePanel::showRow(int r, bool shown) {
  Cells& cells = rows_[r];
  if (cells.tick) cells.tick->setVisible(shown);
  for (QLineEdit* c : cells.cells) c->setVisible(shown);
  for (QLabel* l : cells.labels)
    if (l) l->setVisible(shown);
}

void CodePanel::setRows(const QList<PanelRow>& rows) {
  for (int r = 0; r < kRows; ++r) {
    // value() gives a default PanelRow past the end of rows, so rows that are not given are
    // cleared and unticked, and keep no old text.
    const PanelRow row = rows.value(r);
    Cells& cells = rows_[r];
    if (cells.tick) cells.tick->setChecked(row.ticked);
    for (int c = 0; c < columns_.size(); ++c) {
      cells.cells[c]->setText(row.values.value(c));
      if (cells.labels[c]) cells.labels[c]->setText(row.labels.value(c));
    }
    // The rows given, and one empty row after them.
    showRow(r, r < rows.size() || (r == rows.size() && !fixedRows_));
  }
}

PanelRow CodePanel::row(int r) const {
  PanelRow out;
  const Cells& cells = rows_.at(r);
  out.ticked = cells.tick && cells.tick->isChecked();
  for (int c = 0; c < columns_.size(); ++c) {
    out.values << cells.cells[c]->text();
    out.labels << (cells.labels[c] ? cells.labels[c]->text() : QString());
  }
  return out;
}

// isHidden reads the row's own hidden flag, so the answer holds before the panel is ever on
// screen; a panel needs at least one column for first().
bool CodePanel::isRowShown(int r) const { return !rows_.at(r).cells.first()->isHidden(); }

int CodePanel::shownRows() const {
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    if (isRowShown(r)) ++n;
  return n;
}

QLineEdit* CodePanel::cell(int r, int column) const { return rows_.at(r).cells.at(column); }
QLabel* CodePanel::label(int r, int column) const { return rows_.at(r).labels.at(column); }
QCheckBox* CodePanel::tick(int r) const { return rows_.at(r).tick; }
SearchPanel* CodePanel::searchPanel(int column) const { return panels_.at(column); }

bool CodePanel::validate() {
  const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  for (int r = 0; r < kRows; ++r) {
    if (!isRowShown(r)) continue;
    for (int c = 0; c < columns_.size(); ++c) {
      if (!columns_[c].source) continue;
      const CodeCheck check = checkCodeCell(db, *columns_[c].source, unit_, cell(r, c)->text());
      // Only Unknown and ReadFailed stop the save, so an empty code cell passes; the first failing
      // cell, in row then column order, gets the message and the focus.
      if (check.outcome == CodeCheck::Outcome::Unknown || check.outcome == CodeCheck::Outcome::ReadFailed) {
        showError(check.message);
        cell(r, c)->setFocus();
        return false;
      }
    }
  }
  return true;
}

bool CodePanel::enterIn(int r, int column) {
  QLineEdit* c = cell(r, column);
  if (columns_[column].source) {
    const CodeCheck check = checkCodeCell(QSqlDatabase::database(connectionName_, false),
                                          *columns_[column].source, unit_, c->text());
    switch (check.outcome) {
      case CodeCheck::Outcome::Empty:
      case CodeCheck::Outcome::Search:
        // While the panel is open no other cell can be edited; the panel's finished signal enables
        // the rows again.
        rowsArea_->setEnabled(false);
        panels_[column]->open(c, label(r, column));
        return true;
      case CodeCheck::Outcome::Unknown:
      case CodeCheck::Outcome::ReadFailed:
        showError(check.message);
        c->setFocus();
        return true;
      case CodeCheck::Outcome::Accepted:
        // The cell takes the code in the form the register stores, replacing what was typed.
        c->setText(check.row.code);
        label(r, column)->setText(check.row.label);
        break;
    }
  }
  moveOn(r, column);
  return true;
}

void CodePanel::moveOn(int r, int column) {
  const auto focusFrom = [this](int row, int first) {
    for (int c = first; c < columns_.size(); ++c)
      if (cell(row, c)->isEnabled()) {
        cell(row, c)->setFocus();
        return true;
      }
    return false;
  };
  if (focusFrom(r, column + 1)) return;
  // The last cell of a row: the next row, shown when it was hidden and this
  // row holds a code.
  if (r + 1 < kRows && !isRowShown(r + 1) && !fixedRows_ && !cell(r, 0)->text().trimmed().isEmpty())
    showRow(r + 1, true);
  // Example: Enter in the last cell of row 3 shows and focuses a hidden row 4 when row 3's first
  // cell holds a code; when that cell is empty, the focus stays where it is.
  if (r + 1 < kRows && isRowShown(r + 1)) {
    focusFrom(r + 1, 0);
    return;
  }
  if (wrapsAtEnd_ && r + 1 == kRows && focusFrom(0, 0)) return;
  // With fixed rows, Enter in the last cell of the last row shown hands the focus to the form's
  // next control.
  if (fixedRows_) moveFocus(formOf(this), true);
}

bool CodePanel::eventFilter(QObject* object, QEvent* event) {
  // The cell is found by searching every row and column; Enter in any other watched object falls
  // through to QWidget.
  if (isEnter(event)) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < columns_.size(); ++c)
        if (object == rows_[r].cells[c]) return enterIn(r, c);
  }
  return QWidget::eventFilter(object, event);
}

}  // namespace uxa::core
