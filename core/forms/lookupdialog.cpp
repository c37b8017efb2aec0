/*
 * Builds a search dialog: a search line (caption, box, any added controls, the search button)
 * above a read-only grid fed by a row set through its model. A search, run by Enter in the box or
 * the button, calls fill, which runs the declared query by default or a subclass's own filling.
 * The grid's current row drives the row set's cursor, so code reading the rows sees the row the
 * user selected.
 */
#include "core/forms/lookupdialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/forms/formlook.h"
#include "platform/db/rowset.h"
#include "platform/db/rowsetmodel.h"

namespace uxa::core {

LookupDialog::LookupDialog(const Scope& scope, QWidget* owner, const QString& caption, const QString& boxName,
                           const QList<LookupColumn>& columns)
    : ProgramForm(scope, owner), rows_(new db::RowSet(this)), model_(new db::RowSetModel(rows_, this)) {
  QStringList fields, titles;
  for (const LookupColumn& c : columns) {
    fields << c.field;
    titles << c.title;
  }
  // The model's columns come in the order declared, so column 0 is the first declared field.
  model_->setColumns(fields, titles);
  model_->setReadOnly(true);

  layout_ = new QVBoxLayout(this);
  line_ = new QHBoxLayout;
  line_->addWidget(new QLabel(caption, this));
  box_ = new QLineEdit(this);
  box_->setObjectName(boxName);
  box_->setMaxLength(50);
  line_->addWidget(box_, 1);
  button_ = new QPushButton(QStringLiteral("Localizar"), this);
  button_->setObjectName(QStringLiteral("BtnLocalizar"));
  // The button never becomes the dialog's default, so Enter in the box is not also taken as a
  // press of it.
  button_->setAutoDefault(false);
  line_->addWidget(button_);
  layout_->addLayout(line_);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 60);
  fitColumnsToContents(grid_);
  layout_->addWidget(grid_, 1);
  // The row set's cursor follows the grid.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    // An invalid index, as after the model resets, leaves the cursor where it was.
    if (current.isValid()) rows_->moveTo(current.row());
  });
  connect(button_, &QPushButton::clicked, this, [this] { search(); });
  connect(box_, &QLineEdit::returnPressed, this, [this] { search(); });
  box_->installEventFilter(this);
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
  // The Down arrow leaves the box only when the grid has rows; otherwise the key reaches the box
  // and the base filter as usual.
  if (watched == box_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && grid_->model()->rowCount() > 0) {
    grid_->setFocus(Qt::TabFocusReason);
    return true;
  }
  return ProgramForm::eventFilter(watched, event);
}

// Inserting at the button's own index places the control just before it, so several added controls
// keep the order they were added in.
void LookupDialog::addToSearchLine(QWidget* w) { line_->insertWidget(line_->indexOf(button_), w); }

// Only stores the query; nothing runs until a search.
void LookupDialog::setQuery(QSqlDatabase db, const QString& sql, std::function<QVariantList(const QString&)> bind) {
  db_ = db;
  sql_ = sql;
  bind_ = std::move(bind);
}

void LookupDialog::fill(const QString& text) {
  // Without a declared query nothing is filled; without `bind` the query runs with no bound
  // values.
  if (sql_.isEmpty()) return;
  rows_->open(db_, sql_, bind_ ? bind_(text) : QVariantList{});
}

void LookupDialog::search() {
  if (box_->text().isEmpty()) return;
  // The button stays disabled while the rows are filled, and is enabled again afterwards.
  button_->setEnabled(false);
  fill(box_->text());
  if (!rows_->isEmpty()) showRow(0);
  button_->setEnabled(true);
  box_->setFocus();
}

void LookupDialog::showRow(int row) {
  if (row < 0) return;
  const QModelIndex idx = grid_->model()->index(row, 0);
  // Setting the current index fires currentRowChanged, which moves the row set's cursor to the
  // same row.
  grid_->setCurrentIndex(idx);
  grid_->scrollTo(idx);
}

}  // namespace uxa::core
