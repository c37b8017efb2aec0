#pragma once
// A table model over a RowSet, for grids. Editing a cell edits and posts the
// row; applying to the database stays with the form.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/db/rowset.h"

namespace uxa::db {

class RowSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RowSetModel(RowSet* rows, QObject* parent = nullptr);

  // Shows only these fields, in this order, with these titles (all fields when empty).
  void setColumns(const QStringList& fields, const QStringList& titles = {});
  // Formats a value for display (default: texts as they are, numbers with a decimal comma).
  void setFormatter(std::function<QString(const QString& field, const QVariant& value)> formatter);
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  int fieldAt(int column) const;
  RowSet* rowSet() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  QString display(int field, const QVariant& v) const;

  QPointer<RowSet> rows_;
  QStringList columns_;
  QStringList titles_;
  std::function<QString(const QString&, const QVariant&)> formatter_;
  bool readOnly_ = false;
};

}  // namespace uxa::db
