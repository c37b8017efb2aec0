/*
 * Presents a RowSet as a flat Qt table for grids, optionally narrowed and reordered to named
 * fields with their own titles. Columns reach fields through fieldAt, cells are shown as text
 * through display() or handed raw for editing, and an edit moves the row set's current row, edits,
 * sets and posts it. Every change signal of the row set resets the whole model, so views never
 * hold stale indexes.
 */
#include "platform/db/rowsetmodel.h"

#include <QDateTime>

#include "platform/db/sql.h"

namespace uxa::db {

RowSetModel::RowSetModel(RowSet* rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {
  connect(rows, &RowSet::reset, this, [this] {
    beginResetModel();
    endResetModel();
  });
  // Posting can reorder rows under an index: a reset keeps the view right.
  connect(rows, &RowSet::rowInserted, this, [this] {
    beginResetModel();
    endResetModel();
  });
  connect(rows, &RowSet::rowRemoved, this, [this] {
    beginResetModel();
    endResetModel();
  });
  // The changed row's number is ignored: a whole reset is used here as for inserts and removals.
  connect(rows, &RowSet::rowChanged, this, [this](int) {
    beginResetModel();
    endResetModel();
  });
}

void RowSetModel::setColumns(const QStringList& fields, const QStringList& titles) {
  beginResetModel();
  columns_ = fields;
  titles_ = titles;
  endResetModel();
}

void RowSetModel::setFormatter(std::function<QString(const QString&, const QVariant&)> formatter) {
  beginResetModel();
  formatter_ = std::move(formatter);
  endResetModel();
}

// Without a column list a column is its field's own index when in range. With one, the field is
// looked up by name, so columns_ {"B","A"} sends column 0 to fieldIndex("B"). A column past either
// list gives -1.
int RowSetModel::fieldAt(int column) const {
  if (!rows_) return -1;
  if (columns_.isEmpty()) return column < rows_->fieldCount() ? column : -1;
  return column < columns_.size() ? rows_->fieldIndex(columns_[column]) : -1;
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !rows_ ? 0 : rows_->rowCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !rows_) return 0;
  return columns_.isEmpty() ? rows_->fieldCount() : columns_.size();
}

QString RowSetModel::display(int field, const QVariant& v) const {
  // A formatter replaces every default below, nulls included, and gets the field's name rather
  // than its column.
  if (formatter_) return formatter_(rows_->fieldName(field), v);
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.metaType().id()) {
    case QMetaType::Double:
      // Two decimals with a decimal comma: 1234.5 becomes "1234.50" and then "1234,50".
      return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDateTime:
      // A time of exactly midnight is taken as a plain date and shown without the time.
      return v.toDateTime().time() == QTime(0, 0)
                 ? v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                 : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QByteArray:
      return QString();
    default:
      return trimmedText(v);
  }
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
  if (!rows_ || !index.isValid()) return {};
  const int field = fieldAt(index.column());
  if (field < 0) return {};
  const QVariant v = rows_->valueAt(index.row(), field);
  // Display gets the formatted text, while edit gets the raw value so an editor starts from the
  // typed value.
  if (role == Qt::DisplayRole) return display(field, v);
  if (role == Qt::EditRole) return v;
  return {};
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !rows_) return {};
  // Rows are numbered from 1 in the vertical header.
  if (orientation == Qt::Vertical) return section + 1;
  // An empty or missing title falls back to the field's name.
  if (section < titles_.size() && !titles_[section].isEmpty()) return titles_[section];
  const int field = fieldAt(section);
  return field < 0 ? QVariant() : QVariant(rows_->fieldName(field));
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!readOnly_ && index.isValid()) f |= Qt::ItemIsEditable;
  return f;
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!rows_ || readOnly_ || role != Qt::EditRole || !index.isValid()) return false;
  const int field = fieldAt(index.column());
  // moveTo changes the current row of the shared row set. Any failed step returns false before a
  // value is set.
  if (field < 0 || !rows_->moveTo(index.row()) || !rows_->edit()) return false;
  rows_->setValue(field, value);
  // The post only keeps the change in the row set; writing it to the database is left to the form.
  rows_->post();
  return true;
}

}  // namespace uxa::db
