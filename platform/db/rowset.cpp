/*
 * Loads a query's rows into memory, keeps them in an order given by a named index, and writes
 * their pending changes back to one table. open fills rows_ (storage, in load order) and order_
 * (cursor positions mapped to storage rows); every reordering, insert and removal rebuilds order_
 * and then puts pos_ back on the right row. Edits and inserts go into buffer_, which current()
 * returns while editing, and reach rows_ only through post; every move posts a pending edit first.
 * applyUpdates turns the Inserted, Modified and deleted rows into SQL keyed by their original
 * values, and compareValues is the single comparison used for sorting, searching and change
 * detection.
 */
#include "platform/db/rowset.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::db {

namespace {

bool isNumber(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isDate(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

QDateTime toDateTime(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
  return v.toDateTime();
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString normalized(const QString& s, bool caseInsensitive) {
  const QString t = trimmedText(s);
  return caseInsensitive ? t.toUpper() : t;
}

}  // namespace

// Orders nulls first, then numbers as doubles, dates and date-times as instants, a number against
// numeric text by parsing, and anything else as trimmed, case-sensitive text. Examples: (null, 5)
// gives -1; ("5", 10) parses "5" and gives -1; ("abc", 5) fails to parse and falls back to text,
// "abc" against "5".
int compareValues(const QVariant& a, const QVariant& b) {
  const bool an = isNull(a), bn = isNull(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isNumber(a) && isNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isDate(a) && isDate(b)) {
    const QDateTime x = toDateTime(a), y = toDateTime(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isNumber(a) || isNumber(b)) {
    // A number held as text ("5") against a number.
    bool okA = false, okB = false;
    const double x = a.toString().trimmed().toDouble(&okA), y = b.toString().trimmed().toDouble(&okB);
    if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int c = QString::compare(normalized(a.toString(), false), normalized(b.toString(), false));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

RowSet::RowSet(QObject* parent) : QObject(parent) {}
RowSet::~RowSet() = default;

// Any earlier load is dropped first, so pending changes are lost. The SQL and binds are kept for
// refresh, while indexes, the current index name and the update table survive because close does
// not clear them.
bool RowSet::open(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error) {
  close();
  db_ = db;
  sql_ = sql;
  binds_ = values;
  // A connection cut for its server's silence opens again first (serverwait.h).
  reopenIfCut(db);
  QSqlQuery q(db);
  const StatementDrop drop(q);
  q.setForwardOnly(true);
  if (!run(q, sql, values, error)) return false;
  const QSqlRecord rec = q.record();
  const QSet<QString> memos = memoColumns(db);
  QVector<bool> memo;
  for (int i = 0; i < rec.count(); ++i) {
    // Field names are upper-cased so they match the upper-cased update table and key fields in
    // applyRow.
    fields_ << rec.fieldName(i).toUpper();
    memo << memos.contains(fields_.last());
  }
  const int n = fields_.size();
  while (nextMarked(q)) {
    Row r;
    r.values.resize(n);
    for (int i = 0; i < n; ++i) {
      QVariant v = q.value(i);
      // Memo columns arrive as bytes and are decoded as UTF-8 text, except nulls.
      if (memo[i] && !v.isNull()) v = QString::fromUtf8(v.toByteArray());
      r.values[i] = v;
    }
    // original starts equal to values; applyRow finds the database row by it and writes only the
    // fields that differ from it.
    r.original = r.values;
    rows_.append(std::move(r));
  }
  q.finish();
  // A failure at the end of the statement drops the rows already read, so the set is either fully
  // loaded or closed.
  if (!endStatement(q, error)) {
    close();
    return false;
  }
  state_ = State::Browse;
  // The index kept from before the reload re-sorts the fresh rows; the cursor then starts on the
  // first position with bof set.
  rebuildOrder();
  setPos(order_.isEmpty() ? -1 : 0);
  eof_ = order_.isEmpty();
  bof_ = true;
  emit reset();
  return true;
}

// Reloads the same query and then selects the previous index again, which re-sorts the rows and
// emits reset and currentChanged. The cursor goes to the first row, not back to the row it was on.
bool RowSet::refresh(QString* error) {
  const QString idx = index_;
  const QList<Index> indexes = indexes_;
  const QString table = table_;
  const QStringList keys = keyFields_;
  const bool ok = open(db_, sql_, binds_, error);
  indexes_ = indexes;
  table_ = table;
  keyFields_ = keys;
  if (ok && !idx.isEmpty()) setIndex(idx);
  return ok;
}

void RowSet::close() {
  const bool wasOpen = state_ != State::Inactive;
  fields_.clear();
  rows_.clear();
  deleted_.clear();
  order_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
  editRow_ = -1;
  state_ = State::Inactive;
  if (wasOpen) emit reset();
}

int RowSet::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int RowSet::resolve(const QString& field) const { return fieldIndex(field); }

// Every cursor change goes through here so views get currentChanged, even when p equals the old
// position.
void RowSet::setPos(int p) {
  pos_ = p;
  emit currentChanged(p);
}

void RowSet::first() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  bof_ = true;
  eof_ = order_.isEmpty();
  setPos(order_.isEmpty() ? -1 : 0);
}

void RowSet::last() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  eof_ = order_.isEmpty();
  bof_ = order_.isEmpty();
  setPos(order_.size() - 1);
}

void RowSet::next() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  bof_ = false;
  // At the last row the cursor stays put and only eof is set; a loop on !eof() ends after visiting
  // every row.
  if (pos_ + 1 >= order_.size()) {
    eof_ = true;
    return;
  }
  setPos(pos_ + 1);
  eof_ = false;
}

void RowSet::prior() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  eof_ = false;
  if (pos_ <= 0) {
    bof_ = true;
    return;
  }
  setPos(pos_ - 1);
  bof_ = false;
}

bool RowSet::moveTo(int position) {
  if (position < 0 || position >= order_.size()) return false;
  if (state_ == State::Edit || state_ == State::Insert) post();
  eof_ = bof_ = false;
  setPos(position);
  return true;
}

// While editing or inserting, the current row is the buffer, so value() and setValue() work on
// uncommitted values and the stored row stays untouched until post.
RowSet::Row* RowSet::current() {
  if (state_ == State::Edit || state_ == State::Insert) return &buffer_;
  if (pos_ < 0 || pos_ >= order_.size()) return nullptr;
  return &rows_[order_[pos_]];
}

const RowSet::Row* RowSet::current() const { return const_cast<RowSet*>(this)->current(); }

QVariant RowSet::value(const QString& field) const { return value(resolve(field)); }

QVariant RowSet::value(int field) const {
  const Row* r = current();
  if (!r || field < 0 || field >= r->values.size()) return {};
  return r->values[field];
}

QString RowSet::text(const QString& field) const { return trimmedText(value(field)); }

QVariant RowSet::valueAt(int position, const QString& field) const {
  return valueAt(position, resolve(field));
}

QVariant RowSet::valueAt(int position, int field) const {
  if (position < 0 || position >= order_.size() || field < 0 || field >= fields_.size()) return {};
  // While editing, the row under the cursor is read from the buffer, so views show the values
  // being typed.
  if (position == pos_ && (state_ == State::Edit)) return buffer_.values[field];
  return rows_[order_[position]].values[field];
}

bool RowSet::setValue(const QString& field, const QVariant& v) { return setValue(resolve(field), v); }

bool RowSet::setValue(int field, const QVariant& v) {
  if (state_ != State::Edit && state_ != State::Insert) return false;
  if (field < 0 || field >= buffer_.values.size()) return false;
  buffer_.values[field] = v;
  return true;
}

const RowSet::Index* RowSet::findIndex(const QString& name) const {
  for (const auto& idx : indexes_)
    if (idx.name.compare(name, Qt::CaseInsensitive) == 0) return &idx;
  return nullptr;
}

QVector<int> RowSet::indexFields(const QString& name) const {
  const Index* idx = findIndex(name);
  return idx ? idx->fields : QVector<int>();
}

// Field names are resolved to field numbers now, so indexes must be added after open; an unknown
// name becomes -1 and compareRows skips it. Adding an index under an existing name replaces it,
// and re-sorts at once when that index is the current one.
void RowSet::addIndex(const QString& name, const QStringList& fields) {
  Index idx;
  idx.name = name;
  for (const QString& f : fields) idx.fields << resolve(f);
  for (auto& existing : indexes_) {
    if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
      existing = idx;
      if (index_.compare(name, Qt::CaseInsensitive) == 0) rebuildOrder();
      return;
    }
  }
  indexes_ << idx;
}

bool RowSet::setIndex(const QString& name) {
  if (!name.isEmpty() && !findIndex(name)) return false;
  if (state_ == State::Edit || state_ == State::Insert) post();
  // The storage row under the cursor is remembered so the cursor stays on the same row after
  // re-sorting. Example: the row at position 0 in load order that sorts third ends up at position
  // 2.
  const int storage = (pos_ >= 0 && pos_ < order_.size()) ? order_[pos_] : -1;
  index_ = name;
  rebuildOrder();
  pos_ = storage < 0 ? (order_.isEmpty() ? -1 : 0) : int(order_.indexOf(storage));
  emit reset();
  emit currentChanged(pos_);
  return true;
}

int RowSet::compareRows(int a, int b, const QVector<int>& fields) const {
  for (int f : fields) {
    if (f < 0) continue;
    const int c = compareValues(rows_[a].values[f], rows_[b].values[f]);
    if (c) return c;
  }
  return 0;
}

// Starts from load order; the stable sort keeps load order among rows with equal keys, and an
// empty index name leaves load order as it is.
void RowSet::rebuildOrder() {
  order_.resize(rows_.size());
  for (int i = 0; i < rows_.size(); ++i) order_[i] = i;
  if (index_.isEmpty()) return;
  const QVector<int> fields = indexFields(index_);
  std::stable_sort(order_.begin(), order_.end(),
                   [&](int a, int b) { return compareRows(a, b, fields) < 0; });
}

bool RowSet::findKey(const QVariantList& values) {
  const QVector<int> fields = indexFields(index_);
  // Extra values beyond the index's fields are ignored; fewer values than fields never match.
  if (fields.isEmpty() || values.size() < fields.size()) return false;
  if (state_ == State::Edit || state_ == State::Insert) post();
  // Binary search on the ordered rows: the first row whose key equals the values.
  auto keyCompare = [&](int storage) {
    for (int i = 0; i < fields.size(); ++i) {
      if (fields[i] < 0) return 1;
      const int c = compareValues(rows_[storage].values[fields[i]], values[i]);
      if (c) return c;
    }
    return 0;
  };
  // order_ is sorted by these same fields and compareValues, so the rows that compare lower form a
  // prefix. The first row past that prefix is the first candidate with an equal key. Example: with
  // an index on NAME, values {"ANA"} lands on the first ANA in index order.
  auto it = std::partition_point(order_.begin(), order_.end(),
                                 [&](int storage) { return keyCompare(storage) < 0; });
  if (it == order_.end() || keyCompare(*it) != 0) return false;
  eof_ = bof_ = false;
  setPos(int(it - order_.begin()));
  return true;
}

bool RowSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
  if (fields.size() != values.size() || fields.isEmpty()) return false;
  QVector<int> idx;
  for (const QString& f : fields) {
    const int i = resolve(f);
    if (i < 0) return false;
    idx << i;
  }
  if (state_ == State::Edit || state_ == State::Insert) post();
  for (int p = 0; p < order_.size(); ++p) {
    const Row& r = rows_[order_[p]];
    bool match = true;
    for (int k = 0; k < idx.size() && match; ++k) {
      const QVariant& have = r.values[idx[k]];
      const QVariant& want = values[k];
      // The partial and case-blind options apply only when the sought value is text; numbers,
      // dates and null are always matched exactly with compareValues.
      const bool textual = !isNumber(want) && !isDate(want) && !isNull(want);
      if (textual && (options.partial || options.caseInsensitive)) {
        if (isNull(have)) {
          match = false;
          continue;
        }
        const QString h = normalized(have.toString(), options.caseInsensitive);
        const QString w = normalized(want.toString(), options.caseInsensitive);
        // Both sides are trimmed first, so with partial and caseInsensitive set "jo" matches a
        // stored "Joana ". A null stored value never matches a text search.
        match = options.partial ? h.startsWith(w) : h == w;
      } else {
        match = compareValues(have, want) == 0;
      }
    }
    if (match) {
      eof_ = bof_ = false;
      setPos(p);
      return true;
    }
  }
  return false;
}

// The new row lives only in the buffer; pos_ keeps pointing at the old row until post adds it to
// storage.
bool RowSet::append() {
  if (state_ == State::Inactive) return false;
  if (state_ == State::Edit || state_ == State::Insert) post();
  buffer_ = Row();
  buffer_.values.resize(fields_.size());
  buffer_.original.resize(fields_.size());
  buffer_.status = RowStatus::Inserted;
  editRow_ = -1;
  state_ = State::Insert;
  return true;
}

bool RowSet::edit() {
  if (state_ == State::Edit) return true;
  if (state_ != State::Browse || pos_ < 0 || pos_ >= order_.size()) return false;
  editRow_ = order_[pos_];
  buffer_ = rows_[editRow_];
  state_ = State::Edit;
  return true;
}

bool RowSet::post() {
  if (state_ == State::Insert) {
    state_ = State::Browse;
    // Posting an insert adds the row at the end of storage and then re-sorts, so the cursor moves
    // to wherever the index places it.
    buffer_.status = RowStatus::Inserted;
    rows_.append(buffer_);
    const int storage = rows_.size() - 1;
    rebuildOrder();
    const int p = int(order_.indexOf(storage));
    emit rowInserted(p);
    eof_ = bof_ = false;
    setPos(p);
    return true;
  }
  if (state_ == State::Edit) {
    state_ = State::Browse;
    Row& r = rows_[editRow_];
    bool changed = false;
    for (int i = 0; i < r.values.size(); ++i) {
      if (compareValues(r.values[i], buffer_.values[i]) != 0 ||
          isNull(r.values[i]) != isNull(buffer_.values[i])) {
        changed = true;
        break;
      }
    }
    // An edit that changed nothing leaves the row Unmodified and emits nothing. An Inserted row
    // stays Inserted after later edits, so applyUpdates still inserts it.
    if (changed) {
      r.values = buffer_.values;
      if (r.status == RowStatus::Unmodified) r.status = RowStatus::Modified;
      rebuildOrder();
      const int p = int(order_.indexOf(editRow_));
      setPos(p);
      emit rowChanged(p);
    }
    editRow_ = -1;
    return true;
  }
  return false;
}

void RowSet::cancel() {
  if (state_ == State::Edit || state_ == State::Insert) {
    state_ = State::Browse;
    editRow_ = -1;
    buffer_ = Row();
    emit currentChanged(pos_);
  }
}

bool RowSet::remove() {
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  if (state_ != State::Browse || pos_ < 0 || pos_ >= order_.size()) return false;
  const int storage = order_[pos_];
  const int removedAt = pos_;
  // Only rows the database already has are kept for a DELETE; an inserted row that was never
  // applied just vanishes.
  if (rows_[storage].status != RowStatus::Inserted) deleted_.append(rows_[storage]);
  rows_.removeAt(storage);
  rebuildOrder();
  emit rowRemoved(removedAt);
  if (order_.isEmpty()) {
    eof_ = bof_ = true;
    setPos(-1);
  } else {
    // The cursor moves to the row that took the removed one's place, or to the new last row.
    // Example: with 3 rows, removing position 2 leaves the cursor at 1.
    setPos(qMin(removedAt, int(order_.size()) - 1));
  }
  return true;
}

void RowSet::setUpdateTable(const QString& table, const QStringList& keyFields) {
  table_ = table.toUpper();
  keyFields_.clear();
  for (const QString& k : keyFields) keyFields_ << k.toUpper();
}

bool RowSet::hasPendingUpdates() const {
  if (state_ == State::Edit || state_ == State::Insert) return true;
  if (!deleted_.isEmpty()) return true;
  for (const Row& r : rows_)
    if (r.status != RowStatus::Unmodified) return true;
  return false;
}

RowSet::RowStatus RowSet::rowStatus(int position) const {
  if (position < 0 || position >= order_.size()) return RowStatus::Unmodified;
  return rows_[order_[position]].status;
}

bool RowSet::applyRow(const Row& row, bool isDelete, const QSet<QString>& tableColumns,
                      QString* error) {
  // Without key fields, every loaded field that is a column of the table identifies the row.
  QStringList keys = keyFields_;
  if (keys.isEmpty())
    for (const QString& f : fields_)
      if (tableColumns.contains(f)) keys << f;

  QStringList where;
  QVariantList whereValues;
  for (const QString& k : keys) {
    const int i = fieldIndex(k);
    if (i < 0) {
      if (error) *error = QStringLiteral("campo chave %1 ausente").arg(k);
      return false;
    }
    // A null original value is matched with IS NULL, since "= ?" bound to null matches no row in
    // SQL.
    if (isNull(row.original[i])) {
      where << k + QStringLiteral(" IS NULL");
    } else {
      where << k + QStringLiteral(" = ?");
      whereValues << row.original[i];
    }
  }

  QString sql;
  QVariantList values;
  if (isDelete) {
    sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where.join(QStringLiteral(" AND ")));
    values = whereValues;
  } else if (row.status == RowStatus::Inserted) {
    QStringList names, marks;
    for (int i = 0; i < fields_.size(); ++i) {
      // An insert names only table columns that have a value, so nulls are simply left out of the
      // column list; a row with none of them is skipped.
      if (!tableColumns.contains(fields_[i]) || isNull(row.values[i])) continue;
      names << fields_[i];
      marks << QStringLiteral("?");
      values << row.values[i];
    }
    if (names.isEmpty()) return true;
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  } else {
    QStringList sets;
    for (int i = 0; i < fields_.size(); ++i) {
      if (!tableColumns.contains(fields_[i])) continue;
      // An update sets only the table columns whose value differs from the original, and a row
      // with no such column is skipped.
      if (compareValues(row.values[i], row.original[i]) == 0 &&
          isNull(row.values[i]) == isNull(row.original[i]))
        continue;
      sets << fields_[i] + QStringLiteral(" = ?");
      values << row.values[i];
    }
    if (sets.isEmpty()) return true;
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(table_, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    // The WHERE values follow the SET values, the same order as the '?' markers in the statement.
    values += whereValues;
  }
  int affected = 0;
  if (!execute(db_, sql, values, error, &affected)) return false;
  if (!isDelete && row.status == RowStatus::Inserted) return true;
  // Deletes and updates must touch exactly one row. Zero means the original values no longer
  // match, because the row was removed or changed elsewhere; more than one means the key does not
  // single the row out.
  if (affected != 1) {
    if (error)
      *error = affected == 0
                   ? QStringLiteral("Registro não encontrado ou alterado por outro usuário.")
                   : QStringLiteral("A chave do registro não é única na tabela %1.").arg(table_);
    return false;
  }
  return true;
}

bool RowSet::applyUpdates(QString* error) {
  if (state_ == State::Edit || state_ == State::Insert) post();
  if (!hasPendingUpdates()) return true;
  const SaveUnderWay saving;  // its read of the table's columns included
  if (table_.isEmpty()) {
    if (error) *error = QStringLiteral("tabela de gravação não definida");
    return false;
  }
  // Only the columns of the update table are written (a query may join others).
  QString err;
  QSet<QString> tableColumns;
  // A read that failed (a lost connection, a silent server) is told as it
  // failed: only a read that found no column means a table the database lacks.
  if (!forEachRow(db_, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"),
                  {table_}, [&](const RowReader& row) { tableColumns.insert(row.text(0).trimmed().toUpper()); }, &err)) {
    if (error) *error = err;
    return false;
  }
  if (tableColumns.isEmpty()) {
    if (error) *error = QStringLiteral("tabela %1 não encontrada").arg(table_);
    return false;
  }
  Transaction tx(db_);
  if (!tx.ok()) {
    if (error) *error = engineText(db_.lastError(), db_.driver());
    return false;
  }
  bool ok = true;
  // Deletes go first, then changes, then inserts; the first failure stops every later row.
  for (const Row& r : deleted_)
    if (ok) ok = applyRow(r, true, tableColumns, &err);
  for (const Row& r : rows_)
    if (ok && r.status == RowStatus::Modified) ok = applyRow(r, false, tableColumns, &err);
  for (const Row& r : rows_)
    if (ok && r.status == RowStatus::Inserted) ok = applyRow(r, false, tableColumns, &err);
  // On failure nothing is committed and every row keeps its status, so the same changes can be
  // applied again or dropped.
  if (!ok) {
    tx.rollback();
    if (error) *error = err;
    return false;
  }
  if (!tx.commit(&err)) {
    if (error) *error = err;
    return false;
  }
  // After the commit the written values become the new originals, so later applies find these rows
  // by what is now in the database.
  deleted_.clear();
  for (Row& r : rows_) {
    r.original = r.values;
    r.status = RowStatus::Unmodified;
  }
  return true;
}

void RowSet::cancelUpdates() {
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  const int storage = (pos_ >= 0 && pos_ < order_.size()) ? order_[pos_] : -1;
  // The cursor can stay on its row only when that row was loaded or changed; an inserted row is
  // dropped, and the cursor then goes to the first position.
  const bool currentSurvives = storage >= 0 && rows_[storage].status != RowStatus::Inserted;
  QVector<Row> kept;
  int newStorage = -1;
  for (int i = 0; i < rows_.size(); ++i) {
    Row r = rows_[i];
    if (r.status == RowStatus::Inserted) continue;
    if (i == storage) newStorage = kept.size();
    r.values = r.original;
    r.status = RowStatus::Unmodified;
    kept.append(r);
  }
  // Rows that were deleted come back at the end of storage, so with no index they follow the
  // loaded rows instead of returning to their old places.
  for (Row r : deleted_) {
    r.values = r.original;
    r.status = RowStatus::Unmodified;
    kept.append(r);
  }
  deleted_.clear();
  rows_ = kept;
  rebuildOrder();
  if (order_.isEmpty()) {
    pos_ = -1;
    eof_ = bof_ = true;
  } else {
    pos_ = currentSurvives ? int(order_.indexOf(newStorage)) : 0;
    eof_ = bof_ = false;
  }
  emit reset();
  emit currentChanged(pos_);
}

}  // namespace uxa::db
