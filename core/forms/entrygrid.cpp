#include "core/forms/entrygrid.h"

#include <QHeaderView>
#include <QLineEdit>

#include "core/forms/formlook.h"
#include "core/numbers.h"
#include "platform/messages/messages.h"

namespace uxa::core {

EntryGridDelegate::EntryGridDelegate(EntryGrid* grid) : TypingDelegate(grid), grid_(grid) {}

void EntryGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (grid_->declaredColumn(index.column()) < 0) return;
  const CellCheck check = checkTyped(index, static_cast<QLineEdit*>(editor)->text());
  if (check.ok) model->setData(index, check.text, Qt::EditRole);
}

CellCheck EntryGridDelegate::checkTyped(const QModelIndex& index, const QString& text) const {
  const int column = grid_->declaredColumn(index.column());
  if (column < 0) return CellCheck{true, text, QString()};
  return checkCell(grid_->columns().at(column), grid_->item(index.row(), 0)->text(), text);
}

bool EntryGridDelegate::editorLeft(QLineEdit* editor) {
  if (accept(editor, openIndex_)) return false;
  // Leaving a refused value drops it: the cell keeps its value.
  emit closeEditor(editor, RevertModelCache);
  return true;
}

bool EntryGridDelegate::commitOpenEditor() {
  if (!open_ || !openIndex_.isValid()) return true;
  QLineEdit* editor = open_;
  if (!accept(editor, openIndex_)) {
    editor->setFocus();
    return false;
  }
  emit commitData(editor);
  emit closeEditor(editor, NoHint);
  return true;
}

EntryGrid::EntryGrid(const QList<GridColumn>& columns, QWidget* parent)
    : TypingGrid(parent), columns_(columns), delegate_(new EntryGridDelegate(this)) {
  setItemDelegate(delegate_);
  setColumnCount(kFixedColumns + int(columns_.size()));
  QStringList titles = {QStringLiteral("Nº"), QStringLiteral("Nome")};
  for (const GridColumn& c : columns_) titles << c.title;
  setHorizontalHeaderLabels(titles);
  verticalHeader()->setVisible(false);
  setColumnWidth(0, 34);
  setColumnWidth(1, 260);
  for (int i = 0; i < columns_.size(); ++i) setColumnWidth(tableColumn(i), columns_[i].width);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
  fitColumnsToContents(this);
}

void EntryGrid::setRows(const QList<GridRow>& rows) {
  loaded_.clear();
  for (const GridRow& r : rows) {
    if (loaded_.size() >= kMaxRows) break;
    GridRow row = r;
    row.chamada = Seat::normalRoll(r.chamada);
    while (row.values.size() < columns_.size()) row.values << QString();
    // Values are kept in the cells' normal form, so that only a real change counts.
    for (int c = 0; c < columns_.size(); ++c) {
      const CellCheck check = checkCell(columns_[c], row.chamada, row.values[c]);
      if (check.ok) row.values[c] = check.text;
    }
    loaded_ << row;
  }
  clearContents();
  setRowCount(int(loaded_.size()));
  for (int r = 0; r < loaded_.size(); ++r) {
    const GridRow& row = loaded_[r];
    const Qt::ItemFlags base = row.enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    auto* roll = new QTableWidgetItem(row.chamada);
    roll->setFlags(base);
    setItem(r, 0, roll);
    auto* name = new QTableWidgetItem(row.nome);
    name->setFlags(base);
    setItem(r, 1, name);
    for (int c = 0; c < columns_.size(); ++c) {
      auto* cell = new QTableWidgetItem(row.values[c]);
      cell->setFlags(columns_[c].kind == CellKind::ReadOnly || !row.enabled ? base : base | Qt::ItemIsEditable);
      if (columns_[c].kind == CellKind::Grade || columns_[c].kind == CellKind::Integer)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(r, tableColumn(c), cell);
    }
  }
  fitColumnsNow(this);
  const QModelIndex first = nextEditable(0, -1, true);
  if (first.isValid()) setCurrentIndex(first);
}

GridRow EntryGrid::row(int r) const {
  GridRow out = loaded_.value(r);
  for (int c = 0; c < columns_.size(); ++c) out.values[c] = value(r, c);
  return out;
}

QString EntryGrid::value(int r, int column) const {
  const QTableWidgetItem* cell = item(r, tableColumn(column));
  return cell ? cell->text() : QString();
}

void EntryGrid::setValue(int r, int column, const QString& text) {
  if (QTableWidgetItem* cell = item(r, tableColumn(column))) cell->setText(text);
}

GradeValue EntryGrid::grade(int r, int column) const { return tenthsValue(value(r, column)); }

int EntryGrid::integer(int r, int column) const { return int(parseInteger(value(r, column), 0)); }

bool EntryGrid::isRowEnabled(int r) const { return r >= 0 && r < loaded_.size() && loaded_[r].enabled; }

bool EntryGrid::validate() {
  if (!delegate_->commitOpenEditor()) return false;
  for (int r = 0; r < loaded_.size(); ++r) {
    if (!loaded_[r].enabled) continue;
    for (int c = 0; c < columns_.size(); ++c) {
      if (columns_[c].kind == CellKind::ReadOnly) continue;
      const CellCheck check = checkCell(columns_[c], loaded_[r].chamada, value(r, c));
      if (!check.ok) {
        setCurrentCell(r, tableColumn(c));
        showError(check.message);
        return false;
      }
    }
  }
  return true;
}

QList<int> EntryGrid::changedRows() const {
  QList<int> out;
  for (int r = 0; r < loaded_.size(); ++r)
    if (loaded_[r].enabled && row(r).values != loaded_[r].values) out << r;
  return out;
}

}  // namespace uxa::core
