/*
 * Implements a table whose leading read-only header columns name each row and whose declared value
 * columns take typed values, plus the delegate that edits those cells. setRows fills the table and
 * keeps a copy of every row in loaded_, with values in normal form; value(), changedColumns() and
 * validate() read the live cells (or their boxes) and compare or check them against loaded_
 * through check(), which uses a column's ColumnRule when it has a check and otherwise
 * checkLabelledCell. The delegate asks the grid for cell names, lengths, checks and shown text.
 * setColumns clears the rules, and loaded values are normalised with the rules in force when
 * setRows runs, so the order is columns, rules, then rows.
 */
#include "core/forms/entrygrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/forms/formlook.h"
#include "core/numbers.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

// Marks a cell's own box, apart from the editor the grid opens over a cell.
constexpr const char* kBoxProperty = "uxaCellBox";
// Where a box stands, for the walk from box to box.
constexpr const char* kBoxRow = "uxaCellRow";
constexpr const char* kBoxColumn = "uxaCellColumn";

// Builds a header column; its kind is ReadOnly here, and setColumns forces ReadOnly again on every
// head it is given.
GridColumn head(const QString& title, int width) {
  GridColumn c;
  c.title = title;
  c.kind = CellKind::ReadOnly;
  c.width = width;
  return c;
}

}  // namespace

// Keeps the grid so each editing step can ask it for names, rules and checks.
EntryGridDelegate::EntryGridDelegate(EntryGrid* grid) : TypingDelegate(grid), grid_(grid) {}

QWidget* EntryGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  // The cast below assumes the base delegate's editor is a QLineEdit; the grid's cell name becomes
  // the editor's object name, so a named cell can be reached by name while it is open.
  QWidget* editor = TypingDelegate::createEditor(parent, option, index);
  const QString name = grid_->cellName(index.row(), index.column());
  if (!name.isEmpty()) editor->setObjectName(name);
  // A header column maps to a negative declared column and gets no length limit; a rule length of
  // 0 also leaves the editor unbounded.
  const int column = grid_->declaredColumn(index.column());
  if (column >= 0)
    if (const int length = grid_->columnRule(column).length) static_cast<QLineEdit*>(editor)->setMaxLength(length);
  return editor;
}

// Header columns never take typed text; a refused text is written only when the grid keeps refused
// texts, and what is written is shownText, so an accepted value goes in through the rule's display
// and a refused one goes in trimmed.
void EntryGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const int column = grid_->declaredColumn(index.column());
  if (column < 0) return;
  const QString typed = static_cast<QLineEdit*>(editor)->text();
  const CellCheck check = checkTyped(index, typed);
  if (check.ok || grid_->keepsRefused()) model->setData(index, grid_->shownText(index.row(), column, typed), Qt::EditRole);
}

CellCheck EntryGridDelegate::checkTyped(const QModelIndex& index, const QString& text) const {
  const int column = grid_->declaredColumn(index.column());
  // Header cells accept any text unchanged.
  if (column < 0) return CellCheck{true, text, QString()};
  return grid_->check(index.row(), column, text);
}

bool EntryGridDelegate::editorLeft(QLineEdit* editor) {
  // A refused text the screen keeps is committed as typed, as any other.
  if (grid_->keepsRefused()) return false;
  if (accept(editor, openIndex_)) return false;
  // Leaving a refused value drops it: the cell keeps its value.
  emit closeEditor(editor, RevertModelCache);
  // Returns true only after the editor has been closed here with its typed text thrown away.
  return true;
}

bool EntryGridDelegate::commitOpenEditor() {
  // With no editor open there is nothing to refuse, so this counts as success.
  if (!open_ || !openIndex_.isValid()) return true;
  QLineEdit* editor = open_;
  // A refused text leaves the editor open with the focus back in it, so the user can correct it.
  if (!accept(editor, openIndex_)) {
    editor->setFocus();
    return false;
  }
  // commitData goes through setModelData, which checks the text again before writing it.
  emit commitData(editor);
  emit closeEditor(editor, NoHint);
  return true;
}

bool EntryGridDelegate::typing() const {
  // This is a plain text comparison with the cell's edit text: a cell holding "10,0" with "10"
  // typed counts as typing even if both are the same grade.
  return open_ && openIndex_.isValid() && open_->text() != openIndex_.data(Qt::EditRole).toString();
}

QList<GridColumn> EntryGrid::rollHeads() {
  // The two columns are 34 and 260 pixels wide.
  return {head(QStringLiteral("Nº"), 34), head(QStringLiteral("Nome"), 260)};
}

EntryGrid::EntryGrid(const QList<GridColumn>& columns, QWidget* parent) : EntryGrid(rollHeads(), columns, parent) {}

EntryGrid::EntryGrid(const QList<GridColumn>& heads, const QList<GridColumn>& columns, QWidget* parent)
    : TypingGrid(parent), delegate_(new EntryGridDelegate(this)) {
  setItemDelegate(delegate_);
  verticalHeader()->setVisible(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Any key press starts editing, so the first character typed replaces the cell's text.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
  // The columns are set after the view is configured, then their widths are fitted to their
  // contents.
  setColumns(heads, columns);
  fitColumnsToContents(this);
}

void EntryGrid::setColumns(const QList<GridColumn>& heads, const QList<GridColumn>& columns) {
  // The old rows and their boxes are dropped while heads_ and columns_ still describe them.
  setRows({});
  heads_ = heads;
  columns_ = columns;
  rules_.clear();
  for (GridColumn& h : heads_) h.kind = CellKind::ReadOnly;
  // Dropping to zero columns first discards the old header items before the new count is set.
  setColumnCount(0);
  setColumnCount(int(heads_.size() + columns_.size()));
  QStringList titles;
  for (const GridColumn& c : heads_) titles << c.title;
  for (const GridColumn& c : columns_) titles << c.title;
  setHorizontalHeaderLabels(titles);
  for (int i = 0; i < heads_.size(); ++i) setColumnWidth(i, heads_[i].width);
  // Value columns are offset by the number of heads: with two heads, value column 0 is table
  // column 2.
  for (int i = 0; i < columns_.size(); ++i) setColumnWidth(tableColumn(i), columns_[i].width);
}

QString EntryGrid::label(int r) const {
  // r must be a loaded row; an empty label falls back to rollLabel of the key.
  const GridRow& row = loaded_[r];
  return row.label.isEmpty() ? rollLabel(row.key) : row.label;
}

CellCheck EntryGrid::check(int r, int column, const QString& text) const {
  // A column with no rule gets a default ColumnRule, whose empty check falls through to the
  // column's kind.
  const ColumnRule rule = rules_.value(column);
  if (rule.check) return rule.check(r, text);
  return checkLabelledCell(columns_.value(column), label(r), text);
}

QString EntryGrid::shownText(int r, int column, const QString& text) const {
  const CellCheck c = check(r, column, text);
  // A refused text is shown as typed, only trimmed, and the display function is never applied to
  // it.
  if (!c.ok) return text.trimmed();
  const ColumnRule rule = rules_.value(column);
  return rule.display ? rule.display(c.text) : c.text;
}

QString EntryGrid::normal(int r, int column, const QString& text) const {
  const CellCheck c = check(r, column, text);
  // For example "10" in a grade column becomes "10,0"; refused texts are trimmed, so " x" and "x"
  // compare equal.
  return c.ok ? c.text : text.trimmed();
}

void EntryGrid::setRows(const QList<GridRow>& rows) {
  loaded_.clear();
  for (const GridRow& r : rows) {
    // Rows past maxRows_ are dropped without notice.
    if (loaded_.size() >= maxRows_) break;
    GridRow row = r;
    while (row.heads.size() < heads_.size()) row.heads << QString();
    while (row.values.size() < columns_.size()) row.values << QString();
    // The row joins loaded_ before its values are normalised, because check() reads the row's
    // label from loaded_.
    loaded_ << row;
    // Values are kept in the cells' normal form, so that only a real change counts.
    for (int c = 0; c < columns_.size(); ++c) loaded_.last().values[c] = normal(int(loaded_.size()) - 1, c, row.values[c]);
  }
  // The boxes of the rows shown before go now, so their names are free.
  for (QLineEdit* old : findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    if (old->property(kBoxProperty).toBool()) delete old;
  // A box placed with setCellWidget may sit under the viewport rather than the grid, so both
  // places are searched.
  for (QLineEdit* old : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    if (old->property(kBoxProperty).toBool()) delete old;
  clearContents();
  setRowCount(int(loaded_.size()));
  for (int r = 0; r < loaded_.size(); ++r) {
    const GridRow& row = loaded_[r];
    // A disabled row gets no flags at all, so its cells can be neither selected nor edited.
    const Qt::ItemFlags base = row.enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    for (int h = 0; h < heads_.size(); ++h) {
      auto* cell = new QTableWidgetItem(row.heads[h]);
      cell->setFlags(base);
      setItem(r, h, cell);
    }
    for (int c = 0; c < columns_.size(); ++c) {
      const ColumnRule rule = rules_.value(c);
      auto* cell = new QTableWidgetItem(rule.display ? rule.display(row.values[c]) : row.values[c]);
      // A value cell is editable only when its column is not read-only, its row is enabled and the
      // row does not lock that column.
      cell->setFlags(columns_[c].kind == CellKind::ReadOnly || !row.enabled || row.locked.contains(c)
                         ? base
                         : base | Qt::ItemIsEditable);
      if (columns_[c].kind == CellKind::Grade || columns_[c].kind == CellKind::Integer)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(r, tableColumn(c), cell);
      // Boxes are made only when boxes_ was set before this call, and only for named columns that
      // are not read-only.
      if (boxes_ && !columns_[c].objectName.isEmpty() && columns_[c].kind != CellKind::ReadOnly)
        setCellWidget(r, tableColumn(c), newBox(r, c));
    }
  }
  fitColumnsNow(this);
  // The current cell moves to the first cell nextEditable finds from the start; if none is found,
  // the current cell stays as it was.
  const QModelIndex first = nextEditable(0, -1, true);
  if (first.isValid()) setCurrentIndex(first);
}

GridRow EntryGrid::row(int r) const {
  GridRow out = loaded_.value(r);
  // A row number out of range returns a default GridRow with no values filled in; otherwise the
  // values are read live, boxes included.
  for (int c = 0; c < columns_.size() && r >= 0 && r < loaded_.size(); ++c) out.values[c] = value(r, c);
  return out;
}

int EntryGrid::rowOf(const QString& key) const {
  for (int r = 0; r < loaded_.size(); ++r)
    if (loaded_[r].key == key) return r;
  return -1;
}

QLineEdit* EntryGrid::newBox(int r, int column) {
  const GridColumn& c = columns_[column];
  // The box starts with the cell item's text, which is already in display form.
  auto* box = new QLineEdit(item(r, tableColumn(column)) ? item(r, tableColumn(column))->text() : QString());
  box->setProperty(kBoxProperty, true);
  // The row and table column are stored on the box so focusBox can walk from it without searching
  // the table.
  box->setProperty(kBoxRow, r);
  box->setProperty(kBoxColumn, tableColumn(column));
  // The grid filters the box's keys, to move between boxes on Enter, Tab and the arrows.
  box->installEventFilter(this);
  box->setObjectName(cellName(r, tableColumn(column)));
  box->setEnabled(loaded_[r].enabled);
  box->setFrame(false);
  // A Code column with max 4 accepts up to four digits or spaces, such as "12 3".
  if (c.kind == CellKind::Code && c.max > 0) {
    box->setMaxLength(c.max);
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(c.max)), box));
  }
  // A rule length, set after the Code limit, replaces that limit.
  if (const int length = rules_.value(column).length) box->setMaxLength(length);
  return box;
}

QLineEdit* EntryGrid::box(int r, int column) const {
  // The cell editor open over a cell is an index widget too, and no box.
  auto* box = qobject_cast<QLineEdit*>(cellWidget(r, tableColumn(column)));
  // Only widgets marked as boxes count, so an open cell editor is never taken for a box.
  return box && box->property(kBoxProperty).toBool() ? box : nullptr;
}

QString EntryGrid::value(int r, int column) const {
  // Typing goes into the box, not the item under it, so a box's text wins.
  if (const QLineEdit* b = box(r, column)) return b->text();
  const QTableWidgetItem* cell = item(r, tableColumn(column));
  return cell ? cell->text() : QString();
}

void EntryGrid::setValue(int r, int column, const QString& text) {
  if (QLineEdit* b = box(r, column)) b->setText(text);
  // Both the box and the item are set, so either one reads the same afterwards.
  if (QTableWidgetItem* cell = item(r, tableColumn(column))) cell->setText(text);
}

GradeCell EntryGrid::gradeCell(int r, int column) const { return uxa::core::gradeCell(columns_.value(column), value(r, column)); }

GradeValue EntryGrid::grade(int r, int column) const { return gradeCell(r, column).grade(); }

// A text that is not an integer reads as 0.
int EntryGrid::integer(int r, int column) const { return int(parseInteger(value(r, column), 0)); }

QString EntryGrid::cellText(const GridColumn& column, const GradeCell& grade) {
  // A dash grade shows as the column's blank mark; any other grade shows in tenths.
  return grade.isDash() ? column.blankMark : tenthsText(grade.grade());
}

bool EntryGrid::isRowEnabled(int r) const { return r >= 0 && r < loaded_.size() && loaded_[r].enabled; }

QString EntryGrid::cellName(int r, int tableColumn) const {
  if (r < 0 || r >= loaded_.size() || tableColumn < 0) return QString();
  const int c = declaredColumn(tableColumn);
  if (c >= columns_.size()) return QString();
  // A negative declared column is a header column, whose prefix comes from heads_; for example,
  // prefix "N" with key "12" names "N12".
  const QString& prefix = c < 0 ? heads_.value(tableColumn).objectName : columns_.value(c).objectName;
  return prefix.isEmpty() ? QString() : prefix + loaded_[r].key;
}

QModelIndex EntryGrid::cellNamed(const QString& name) const {
  for (int r = 0; r < loaded_.size(); ++r)
    for (int c = 0; c < columnCount(); ++c)
      if (!name.isEmpty() && cellName(r, c) == name) return model()->index(r, c);
  return QModelIndex();
}

bool EntryGrid::goToCell(const QString& name) {
  const QModelIndex at = cellNamed(name);
  if (at.isValid()) setCurrentIndex(at);
  return at.isValid();
}

void EntryGrid::goTo(int r, int tableColumn) {
  // The focus is set first so that the current cell is shown as active.
  setFocus();
  setCurrentCell(r, tableColumn);
}

bool EntryGrid::commitEditing() {
  // Without keepRefused, the open text must pass its check; with it, any text is committed.
  if (!keepRefused_) return delegate_->commitOpenEditor();
  if (state() != EditingState) return true;
  // The index widget of the current cell is the open editor; commitData writes even a refused
  // text, since keepsRefused is true here.
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  return true;
}

bool EntryGrid::validate() {
  // The open editor is committed first, so its text is checked as well; a refused open text stops
  // the check here.
  if (!commitEditing()) return false;
  for (int r = 0; r < loaded_.size(); ++r) {
    if (!loaded_[r].enabled) continue;
    for (int c = 0; c < columns_.size(); ++c) {
      if (columns_[c].kind == CellKind::ReadOnly || loaded_[r].locked.contains(c)) continue;
      // Checks run row by row and column by column, skipping disabled rows, read-only columns and
      // locked cells, so the first refused cell in reading order is reported.
      const CellCheck refused = check(r, c, value(r, c));
      if (!refused.ok) {
        setCurrentCell(r, tableColumn(c));
        showError(refused.message);
        return false;
      }
    }
  }
  return true;
}

QList<int> EntryGrid::changedColumns(int r) const {
  QList<int> out;
  if (!isRowEnabled(r)) return out;
  for (int c = 0; c < columns_.size(); ++c)
    if (!loaded_[r].locked.contains(c) && normal(r, c, value(r, c)) != loaded_[r].values[c]) out << c;
  return out;
}

QList<int> EntryGrid::changedRows() const {
  QList<int> out;
  for (int r = 0; r < loaded_.size(); ++r)
    if (!changedColumns(r).isEmpty()) out << r;
  return out;
}

void EntryGrid::markLoaded() {
  for (int r = 0; r < loaded_.size(); ++r)
    for (int c = 0; c < columns_.size(); ++c) loaded_[r].values[c] = normal(r, c, value(r, c));
}

// Text typed into an open editor that is not yet committed also counts as a change.
bool EntryGrid::hasChanges() const { return delegate_->typing() || !changedRows().isEmpty(); }

bool EntryGrid::eventFilter(QObject* watched, QEvent* event) {
  auto* from = qobject_cast<QLineEdit*>(watched);
  // Only key presses in the grid's own boxes are handled here; every other event goes to the base
  // class.
  if (event->type() == QEvent::KeyPress && from && from->property(kBoxProperty).toBool()) {
    const int k = static_cast<QKeyEvent*>(event)->key();
    const bool next = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Down;
    const bool previous = k == Qt::Key_Backtab || k == Qt::Key_Up;
    if (next || previous) {
      focusBox(from, next);
      // The key is consumed, so Enter, Tab or an arrow never reaches the box itself.
      return true;
    }
  }
  return TypingGrid::eventFilter(watched, event);
}

void EntryGrid::focusBox(QLineEdit* from, bool forward) {
  int row = from->property(kBoxRow).toInt();
  int column = from->property(kBoxColumn).toInt();
  // The walk goes cell by cell in reading order, wrapping at row ends; from the last column of row
  // 2, forward goes to column 0 of row 3. The guard caps the walk at one step per cell.
  for (int guard = 0; guard < rowCount() * columnCount(); ++guard) {
    column += forward ? 1 : -1;
    if (column >= columnCount()) {
      column = 0;
      ++row;
    } else if (column < 0) {
      column = columnCount() - 1;
      --row;
    }
    if (row < 0 || row >= rowCount()) return;  // past either end the box keeps the focus
    auto* box = qobject_cast<QLineEdit*>(cellWidget(row, column));
    // Disabled boxes, which are those of disabled rows, are passed over.
    if (box && box->property(kBoxProperty).toBool() && box->isEnabled()) {
      setCurrentCell(row, column);
      box->setFocus(Qt::TabFocusReason);
      box->selectAll();
      return;
    }
  }
}

}  // namespace uxa::core
