#pragma once
// The rows a report walks: the master rows (one per student, per label...) and
// the rows of a sub-detail band (the subjects of a class's grid).
//
// A report only needs a row count, a cursor it can move and the current row's
// fields by name. VectorRowSource holds rows in memory; RowSourceOf adapts any
// row container with the same four calls (a database row set, for instance).
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace uxa::report {

class RowSource {
 public:
  virtual ~RowSource() = default;

  virtual int rowCount() const = 0;
  // The current row, -1 when there is none.
  virtual int currentRow() const = 0;
  // Moves the cursor; false (cursor unchanged) when `row` is out of range.
  virtual bool moveTo(int row) = 0;
  // A field of the current row by name (letter case ignored); an invalid
  // QVariant for an unknown field or when there is no current row.
  virtual QVariant value(const QString& field) const = 0;

  bool isEmpty() const { return rowCount() == 0; }
  // The value as printed: dates "dd/MM/yyyy", null and unknown fields empty.
  QString text(const QString& field) const;
};

// A field value as a report prints it (see RowSource::text).
QString fieldText(const QVariant& value);

class VectorRowSource : public RowSource {
 public:
  VectorRowSource() = default;
  explicit VectorRowSource(const QStringList& fields);

  void setFields(const QStringList& fields);
  QStringList fields() const { return fields_; }
  int fieldIndex(const QString& field) const;  // -1 when unknown

  // Values in the order of fields(); missing values are null.
  void addRow(const QVariantList& values);
  // Values by field name; names not yet known become new fields.
  void addRow(const QVariantMap& values);
  void clear();  // removes the rows, keeps the fields

  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int currentRow() const override { return current_; }
  bool moveTo(int row) override;
  QVariant value(const QString& field) const override;

  // Sets a field of the current row (band events may keep running values).
  bool setValue(const QString& field, const QVariant& value);

 private:
  QStringList fields_;
  QHash<QString, int> index_;  // upper-case name -> column
  std::vector<QVariantList> rows_;
  int current_ = -1;
};

// Adapts a row container that offers rowCount(), recNo(), moveTo(int) and
// value(const QString&) (such as the database row set) without copying rows.
template <class Rows>
class RowSourceOf : public RowSource {
 public:
  explicit RowSourceOf(Rows* rows) : rows_(rows) {}
  int rowCount() const override { return rows_->rowCount(); }
  int currentRow() const override { return rows_->recNo(); }
  bool moveTo(int row) override { return rows_->moveTo(row); }
  QVariant value(const QString& field) const override { return rows_->value(field); }

 private:
  Rows* rows_;
};

}  // namespace uxa::report
