/*
 * Turns field values into printed text and keeps rows in memory as lists of QVariant. Field lookup
 * goes through an index keyed by upper-cased names, so it ignores case. Rows are padded to the
 * field count, and the cursor current_ picks the row that value() and setValue() read and write.
 */
#include "platform/report/rowsource.h"

#include <QDateTime>

namespace uxa::report {

// Invalid or null values print empty; dates print as dd/MM/yyyy, and date-times drop their time.
QString fieldText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
      return value.toString();
  }
}

QString RowSource::text(const QString& field) const { return fieldText(value(field)); }

VectorRowSource::VectorRowSource(const QStringList& fields) { setFields(fields); }

// Rebuilds the index and pads existing rows with invalid values for fields added since they were
// stored.
void VectorRowSource::setFields(const QStringList& fields) {
  fields_ = fields;
  index_.clear();
  for (int i = 0; i < fields_.size(); ++i) index_.insert(fields_.at(i).toUpper(), i);
  for (QVariantList& row : rows_) {
    while (row.size() < fields_.size()) row.append(QVariant());
  }
}

int VectorRowSource::fieldIndex(const QString& field) const {
  return index_.value(field.toUpper(), -1);
}

// A short row is padded with invalid values; the first row added puts the cursor on row 0.
void VectorRowSource::addRow(const QVariantList& values) {
  QVariantList row = values;
  while (row.size() < fields_.size()) row.append(QVariant());
  rows_.push_back(row);
  if (current_ < 0) current_ = 0;
}

// Keys not yet known become new fields at the end, padding the earlier rows; each value then goes
// into its field's column.
void VectorRowSource::addRow(const QVariantMap& values) {
  QStringList fields = fields_;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (fieldIndex(it.key()) < 0) fields << it.key();
  }
  if (fields.size() != fields_.size()) setFields(fields);
  QVariantList row;
  row.reserve(fields_.size());
  for (int i = 0; i < fields_.size(); ++i) row.append(QVariant());
  for (auto it = values.cbegin(); it != values.cend(); ++it) row[fieldIndex(it.key())] = it.value();
  addRow(row);
}

void VectorRowSource::clear() {
  rows_.clear();
  current_ = -1;
}

// Out of range leaves the cursor where it was and returns false.
bool VectorRowSource::moveTo(int row) {
  if (row < 0 || row >= rowCount()) return false;
  current_ = row;
  return true;
}

// With no current row or an unknown field the result is an invalid QVariant.
QVariant VectorRowSource::value(const QString& field) const {
  if (current_ < 0 || current_ >= rowCount()) return QVariant();
  const int column = fieldIndex(field);
  if (column < 0) return QVariant();
  return rows_[current_].value(column);
}

// Returns false without changing anything when there is no current row or the field is unknown.
bool VectorRowSource::setValue(const QString& field, const QVariant& value) {
  const int column = fieldIndex(field);
  if (current_ < 0 || current_ >= rowCount() || column < 0) return false;
  rows_[current_][column] = value;
  return true;
}

}  // namespace uxa::report
