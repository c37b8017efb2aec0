#include "core/forms/entrygrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/numbers.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The cell editor: a point typed is the decimal comma.
class CellEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->text() == QLatin1String(".")) {
      QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
      QLineEdit::keyPressEvent(&comma);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

EntryGridDelegate::EntryGridDelegate(EntryGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* EntryGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
  auto* editor = new CellEdit(parent);
  editor->setFrame(false);
  editor->setObjectName(QStringLiteral("celula"));
  open_ = editor;
  openIndex_ = index;
  return editor;
}

void EntryGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void EntryGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const int column = grid_->declaredColumn(index.column());
  if (column < 0) return;
  const CellCheck check = checkCell(grid_->columns().at(column), grid_->item(index.row(), 0)->text(),
                                    static_cast<QLineEdit*>(editor)->text());
  if (check.ok) model->setData(index, check.text, Qt::EditRole);
}

void EntryGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (editor == open_) open_ = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

bool EntryGridDelegate::accept(QLineEdit* editor, const QModelIndex& index) {
  const int column = grid_->declaredColumn(index.column());
  if (column < 0) return true;
  const CellCheck check =
      checkCell(grid_->columns().at(column), grid_->item(index.row(), 0)->text(), editor->text());
  if (check.ok) return true;
  showingMessage_ = true;
  showError(check.message);
  showingMessage_ = false;
  return false;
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

bool EntryGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (!editor || editor != open_) return QStyledItemDelegate::eventFilter(object, event);
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (isEnter(k) || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
      // A refused value keeps the cell and its text.
      if (!accept(editor, openIndex_)) return true;
      emit commitData(editor);
      emit closeEditor(editor, k == Qt::Key_Backtab ? EditPreviousItem : EditNextItem);
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // The message box of a refused value takes the focus for a moment: the
    // editor stays open, with what was typed, until it comes back.
    if (showingMessage_) return true;
    if (!accept(editor, openIndex_)) {
      // Leaving a refused value drops it: the cell keeps its value.
      emit closeEditor(editor, RevertModelCache);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

EntryGrid::EntryGrid(const QList<GridColumn>& columns, QWidget* parent)
    : QTableWidget(parent), columns_(columns), delegate_(new EntryGridDelegate(this)) {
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

bool EntryGrid::editable(int r, int tableColumn) const {
  const QTableWidgetItem* cell = item(r, tableColumn);
  return cell && (cell->flags() & Qt::ItemIsEditable) && (cell->flags() & Qt::ItemIsEnabled);
}

QModelIndex EntryGrid::nextEditable(int r, int c, bool forward) const {
  const int columns = columnCount();
  for (int guard = 0; guard < rowCount() * columns + 1; ++guard) {
    c += forward ? 1 : -1;
    if (c >= columns) {
      c = 0;
      ++r;
    } else if (c < 0) {
      c = columns - 1;
      --r;
    }
    if (r < 0 || r >= rowCount()) return QModelIndex();
    if (editable(r, c)) return model()->index(r, c);
  }
  return QModelIndex();
}

QModelIndex EntryGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveNext || action == MovePrevious) {
    const QModelIndex current = currentIndex();
    const QModelIndex next = nextEditable(current.isValid() ? current.row() : 0,
                                          current.isValid() ? current.column() : -1, action == MoveNext);
    return next.isValid() ? next : current;
  }
  return QTableWidget::moveCursor(action, modifiers);
}

void EntryGrid::keyPressEvent(QKeyEvent* event) {
  if (isEnter(event->key()) && state() != EditingState) {
    // Enter on a cell moves on as Tab does.
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace uxa::core
