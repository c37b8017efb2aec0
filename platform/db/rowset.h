#pragma once
// An in-memory, editable set of rows loaded from one query.
//
// Forms load the rows they show (a unit's students, a class's grades) into a
// RowSet, move its cursor, find rows by named indexes or by field values,
// append, edit, post and delete rows, and apply the pending changes to one
// table by the rows' original key values. Applying runs in one transaction and
// commits it (unless an outer Transaction is open): all pending rows or none.
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace uxa::db {

struct LocateOptions {
  bool partial = false;          // text fields: the row's value begins with the value sought
  bool caseInsensitive = false;  // text fields: letter case ignored
};

class RowSet : public QObject {
  Q_OBJECT

 public:
  enum class State { Inactive, Browse, Edit, Insert };
  enum class RowStatus { Unmodified, Inserted, Modified };
  using LocateOptions = uxa::db::LocateOptions;

  explicit RowSet(QObject* parent = nullptr);
  ~RowSet() override;

  // --- loading -------------------------------------------------------------
  // Runs `sql` with `values` bound to its '?' markers and loads every row.
  // Pending changes are discarded. Returns false with the driver's text.
  bool open(QSqlDatabase db, const QString& sql, const QVariantList& values = {},
            QString* error = nullptr);
  // Reloads with the last SQL and values.
  bool refresh(QString* error = nullptr);
  void close();
  bool isOpen() const { return state_ != State::Inactive; }
  QSqlDatabase database() const { return db_; }

  // --- fields --------------------------------------------------------------
  int fieldCount() const { return fields_.size(); }
  QString fieldName(int i) const { return fields_.value(i); }
  QStringList fieldNames() const { return fields_; }
  int fieldIndex(const QString& name) const;  // -1 when missing; case-blind
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

  // --- cursor (positions in the order of the current index) ---------------
  int rowCount() const { return order_.size(); }
  bool isEmpty() const { return order_.isEmpty(); }
  int recNo() const { return pos_; }  // -1 when empty
  bool eof() const { return eof_; }   // after next() past the last row, or empty
  bool bof() const { return bof_; }
  void first();
  void last();
  void next();
  void prior();
  bool moveTo(int position);

  // Field of the current row (the edit buffer while editing).
  QVariant value(const QString& field) const;
  QVariant value(int field) const;
  // Text of a field: empty for null, trimmed on the right.
  QString text(const QString& field) const;
  // Field of the row at a position, without moving the cursor.
  QVariant valueAt(int position, const QString& field) const;
  QVariant valueAt(int position, int field) const;
  // Sets a field of the current row; needs Edit or Insert.
  bool setValue(const QString& field, const QVariant& v);
  bool setValue(int field, const QVariant& v);

  // --- indexes -------------------------------------------------------------
  void addIndex(const QString& name, const QStringList& fields);
  // Orders the rows by the named index ("" for load order). False when unknown.
  bool setIndex(const QString& name);
  QString indexName() const { return index_; }
  // Exact match on all fields of the current index; moves the cursor there.
  bool findKey(const QVariantList& values);
  // First row (in the current order) whose fields equal the values.
  bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
  bool locate(const QString& field, const QVariant& value, LocateOptions options = {}) {
    return locate(QStringList{field}, QVariantList{value}, options);
  }

  // --- editing -------------------------------------------------------------
  State state() const { return state_; }
  // New empty row at the end; Insert state.
  bool append();
  // Current row into Edit state.
  bool edit();
  // Ends Edit/Insert keeping the values. Returns false when not editing.
  bool post();
  // Ends Edit/Insert dropping the values.
  void cancel();
  // Deletes the current row (cancels an edit first).
  bool remove();

  // --- applying to the database -------------------------------------------
  // The table and key fields that applyUpdates writes. Without a key every
  // field of the original row identifies it.
  void setUpdateTable(const QString& table, const QStringList& keyFields);
  QString updateTable() const { return table_; }
  QStringList keyFields() const { return keyFields_; }
  bool hasPendingUpdates() const;
  // Posts a pending edit, then writes every inserted, changed and deleted row
  // in one transaction; a changed or deleted row is found by its original key
  // values, and one that is gone or changed elsewhere fails the whole apply.
  // On success the changes become the new original values; on failure nothing
  // is written and the changes stay pending (cancelUpdates drops them).
  bool applyUpdates(QString* error = nullptr);
  // Drops every pending change: inserted rows vanish, changed rows get their
  // original values back, deleted rows return.
  void cancelUpdates();
  RowStatus rowStatus(int position) const;

 signals:
  void reset();                   // rows loaded, reordered or restored
  void rowChanged(int position);  // values of a row changed
  void rowInserted(int position);
  void rowRemoved(int position);
  void currentChanged(int position);

 private:
  struct Row {
    QVector<QVariant> values;
    QVector<QVariant> original;
    RowStatus status = RowStatus::Unmodified;
  };
  struct Index {
    QString name;
    QVector<int> fields;
  };

  int resolve(const QString& field) const;
  const Index* findIndex(const QString& name) const;
  QVector<int> indexFields(const QString& name) const;
  void rebuildOrder();
  int compareRows(int a, int b, const QVector<int>& fields) const;
  bool lessByIndex(int a, int b) const;
  void setPos(int p);
  Row* current();
  const Row* current() const;
  bool applyRow(const Row& row, bool isDelete, const QSet<QString>& tableColumns, QString* error);

  QSqlDatabase db_;
  QString sql_;
  QVariantList binds_;
  QStringList fields_;
  QVector<Row> rows_;      // storage
  QVector<Row> deleted_;   // deleted rows that existed in the database
  QVector<int> order_;     // positions -> storage
  QList<Index> indexes_;
  QString index_;
  int pos_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  State state_ = State::Inactive;
  Row buffer_;             // edit buffer
  int editRow_ = -1;       // storage row being edited (-1: inserting)
  QString table_;
  QStringList keyFields_;
};

// Compares two field values as the row set does (numbers as numbers, dates as
// dates, texts as texts); null sorts first.
int compareValues(const QVariant& a, const QVariant& b);

}  // namespace uxa::db
