#include "platform/db/sql.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include "platform/db/errors.h"
#include "platform/db/serverwait.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"

namespace uxa::db {

namespace {
// A statement's round trips to the database, marked for the end's last line
// (the rows' callbacks between them are not the database's). The count of
// the rows a write changed is one more question to the server: it is asked
// in the same round trip.
bool execMarked(QSqlQuery& query, int* rowsAffected = nullptr) {
  const StatementRunning running;
  const MayWaitForRow writing(!onlyReads(query.lastQuery()));
  return roundTrip(query.driver(), [&] {
    if (!query.exec()) return false;
    if (!rowsAffected) return true;
    // A count the server did not give (its connection cut meanwhile) fails
    // the write: the rows it changed are unknown, and its transaction is gone.
    // The driver records that failure; a statement of a kind it does not
    // count gives -1 with no error and ran as asked.
    *rowsAffected = query.numRowsAffected();
    return *rowsAffected >= 0 || !query.lastError().isValid();
  });
}
// `db`, opened again first when its server's silence cut it
// (serverwait.h): a statement is made on the connection as it is then.
QSqlDatabase reopened(const QSqlDatabase& db) {
  reopenIfCut(db);
  return db;
}
}  // namespace

StatementDrop::~StatementDrop() { endStatement(query_, nullptr); }

bool nextMarked(QSqlQuery& query) {
  const StatementRunning running;
  return roundTrip(query.driver(), [&] { return query.next(); });
}

bool prepare(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error) {
  const StatementRunning running;  // a prepare asks the server too
  // Outside a transaction the driver begins one for the statement here.
  const ReadOnlyStarts reading(onlyReads(sql));
  if (!roundTrip(query.driver(), [&] { return query.prepare(sql); })) {
    if (error) *error = engineText(query.lastError(), query.driver());
    return false;
  }
  for (const QVariant& v : values) query.addBindValue(v);
  return true;
}

bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error) {
  if (!prepare(query, sql, values, error)) return false;
  if (execMarked(query)) return true;
  if (error) *error = engineText(query.lastError(), query.driver());
  return false;
}

bool onlyReads(const QString& sql) {
  const QString t = sql.trimmed();
  return (t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
          t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)) &&
         !t.contains(QLatin1String("WITH LOCK"), Qt::CaseInsensitive);
}

bool execute(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error,
             int* rowsAffected) {
  ReadingRun::beforeWrite(db);
  const SaveUnderWay saving;
  QSqlQuery q(reopened(db));
  const StatementDrop drop(q);
  if (!prepare(q, sql, values, error)) return false;
  if (execMarked(q, rowsAffected)) return true;
  if (error) *error = engineText(q.lastError(), q.driver());
  return false;
}

QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error) {
  QVariant v;
  firstRow(db, sql, values, [&](const RowReader& row) { v = row.value(0); }, error);
  return v;
}

QString trimmedText(const QVariant& value) {
  if (value.isNull()) return QString();
  QString s = value.toString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

namespace {

bool isIdentifier(const QString& name) {
  if (name.isEmpty() || name.size() > 63) return false;
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('$'))
      return false;
  return !name.at(0).isDigit();
}

}  // namespace

namespace {

// The position of a column of the query's result, -1 for none. Qt's driver
// builds a result's columns afresh for every lookup by name, which a read of
// thousands of rows repeated for every column of every row; the columns of
// the statement last looked into are kept instead. They belong to its text
// on its connection, so a statement run again, or another at the same
// address, can only find them when they are the same columns.
int columnIndex(const QSqlQuery& query, const QString& column) {
  struct Columns {
    const QSqlDriver* driver = nullptr;
    const QSqlResult* result = nullptr;
    QString sql;
    QSqlRecord record;
  };
  thread_local Columns last;
  if (last.result != query.result() || last.driver != query.driver() || last.sql != query.lastQuery()) {
    last.driver = query.driver();
    last.result = query.result();
    last.sql = query.lastQuery();
    last.record = query.record();
  }
  return last.record.indexOf(column);
}

}  // namespace

QVariant RowReader::value(int column) const { return query_.value(column); }
QVariant RowReader::value(const QString& column) const { return query_.value(columnIndex(query_, column)); }
bool RowReader::isNull(const QString& column) const {
  const int i = columnIndex(query_, column);
  return i < 0 || query_.isNull(i);  // an unknown column reads as NULL, as Qt's lookup by name has it
}
QString RowReader::text(int column) const { return trimmedText(query_.value(column)); }
QString RowReader::text(const QString& column) const { return trimmedText(value(column)); }
qint64 RowReader::integer(const QString& column, qint64 fallback) const {
  const QVariant v = value(column);
  bool ok = false;
  const qint64 n = v.isNull() ? 0 : v.toLongLong(&ok);
  return ok ? n : fallback;
}

bool endStatement(QSqlQuery& query, QString* error) {
  // A query on no connection (one that never opened), or one that never
  // held a statement or was ended, has nothing to end.
  if (!query.driver() || query.lastQuery().isEmpty()) return true;
  // The drop of the statement asks the server too: the whole of it is one
  // round trip, and the end of the transaction is kept where it runs.
  QString failure;
  roundTrip(query.driver(), [&] {
    const TransactionEnds ends;
    query.clear();
    failure = ends.failure();
    return failure.isEmpty();
  });
  if (failure.isEmpty()) return true;
  if (error) *error = failure;
  return false;
}

bool forEachRow(QSqlDatabase db, const QString& sql, const QVariantList& values,
                const std::function<void(const RowReader& row)>& row, QString* error) {
  if (ReadingRun* run = ReadingRun::of(db)) return run->read(sql, values, row, false, error);
  PreparedSelect select(db, sql);
  const bool ok = select.forEachRow(values, row, error);
  return select.end(ok ? error : nullptr) && ok;
}

bool firstRow(QSqlDatabase db, const QString& sql, const QVariantList& values,
              const std::function<void(const RowReader& row)>& row, QString* error) {
  if (ReadingRun* run = ReadingRun::of(db)) return run->read(sql, values, row, true, error);
  QSqlQuery q(reopened(db));
  const StatementDrop drop(q);
  q.setForwardOnly(true);
  if (!run(q, sql, values, error)) return false;
  const bool found = nextMarked(q);
  if (found)
    row(RowReader(q));
  else if (q.lastError().isValid() && error)
    *error = engineText(q.lastError(), q.driver());
  q.finish();
  QString endError;
  const bool ended = endStatement(q, &endError);
  if (!ended && error && (found || error->isEmpty())) *error = endError;
  return ended && found;
}

bool upsert(QSqlDatabase db, const QString& table, const ColumnValues& columns, const QStringList& keyColumns,
            QString* error) {
  ReadingRun::beforeWrite(db);
  QStringList names;
  QStringList marks;
  QVariantList values;
  bool ok = isIdentifier(table) && !keyColumns.isEmpty();
  for (const auto& [name, value] : columns) {
    ok = ok && isIdentifier(name);
    names << name;
    marks << QStringLiteral("?");
    values << value;
  }
  for (const QString& key : keyColumns) ok = ok && names.contains(key, Qt::CaseInsensitive);
  if (!ok) {
    if (error) *error = QStringLiteral("gravação inválida em %1").arg(table);
    return false;
  }
  const QString sql = QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                          .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")),
                               keyColumns.join(QLatin1String(", ")));
  return execute(db, sql, values, error);
}

Batch::~Batch() { endStatement(query_, nullptr); }

Batch::Batch(QSqlDatabase db, const QString& sql) : query_(reopened(db)) {
  ReadingRun::beforeWrite(db);
  prepare(query_, sql, {}, &error_);
}

Batch::Batch(QSqlDatabase db, const QString& table, const QStringList& columns)
    : query_(reopened(db)), table_(table), columns_(int(columns.size())) {
  ReadingRun::beforeWrite(db);
  // The names go into the SQL text: only plain identifiers, as upsert takes them.
  bool named = isIdentifier(table) && !columns.isEmpty();
  for (const QString& c : columns) named = named && isIdentifier(c);
  if (!named) {
    error_ = QStringLiteral("gravação inválida em %1").arg(table);
    return;
  }
  QStringList markers;
  for (int i = 0; i < columns_; ++i) markers << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
  prepare(query_, sql, {}, &error_);
}

bool Batch::add(const QVariantList& values, QString* error) {
  if (error_.isEmpty()) {
    if (columns_ >= 0 && values.size() != columns_) {
      error_ = QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns_);
    } else {
      for (int i = 0; i < values.size(); ++i) query_.bindValue(i, values.at(i));
      if (execMarked(query_)) return true;
      error_ = engineText(query_.lastError(), query_.driver());
    }
  }
  if (error) *error = reason();
  return false;
}

bool Batch::done(QString* error) {
  query_.finish();
  if (error_.isEmpty()) return true;
  if (error) *error = reason();
  return false;
}

QString Batch::reason() const { return table_.isEmpty() ? error_ : table_ + QStringLiteral(": ") + error_; }

PreparedSelect::~PreparedSelect() { endStatement(query_, nullptr); }

PreparedSelect::PreparedSelect(QSqlDatabase db, const QString& sql) : query_(reopened(db)) {
  query_.setForwardOnly(true);
  prepare(query_, sql, {}, &error_);
}

bool PreparedSelect::forEachRow(const QVariantList& values, const std::function<void(const RowReader& row)>& row,
                                QString* error) {
  if (!error_.isEmpty()) {
    if (error) *error = error_;
    return false;
  }
  for (int i = 0; i < values.size(); ++i) query_.bindValue(i, values.at(i));
  if (!execMarked(query_)) {
    if (error) *error = engineText(query_.lastError(), query_.driver());
    return false;
  }
  const RowReader reader(query_);
  while (nextMarked(query_)) row(reader);
  const bool ok = !query_.lastError().isValid();
  if (!ok && error) *error = engineText(query_.lastError(), query_.driver());
  query_.finish();
  return ok;
}

bool PreparedSelect::end(QString* error) { return endStatement(query_, error); }

namespace {

// The reading runs open in this thread, by connection name.
QHash<QString, ReadingRun*>& openRuns() {
  thread_local QHash<QString, ReadingRun*> runs;
  return runs;
}

}  // namespace

struct ReadingRun::Statement {
  ~Statement() { endStatement(query, nullptr); }
  QSqlQuery query;
  QString error;  // why it could not be prepared
  bool walking = false;
  int reopenings = 0;  // of the connection when it was prepared
};

ReadingRun::ReadingRun(QSqlDatabase db) : connectionName_(db.connectionName()) {
  // A run inside another on the same connection joins it: the statements
  // stay prepared for the whole of the outer run.
  outer_ = openRuns().value(connectionName_);
  if (!outer_) openRuns().insert(connectionName_, this);
}

ReadingRun::~ReadingRun() {
  if (!outer_) openRuns().remove(connectionName_);
}

void ReadingRun::beforeWrite(const QSqlDatabase& db) {
  if (openRuns().isEmpty()) return;
  ReadingRun* run = openRuns().value(db.connectionName());
  if (!run) return;
  for (auto it = run->statements_.begin(); it != run->statements_.end();)
    it = it.value()->walking ? std::next(it) : run->statements_.erase(it);
  run->kept_.clear();
}

ReadingRun* ReadingRun::of(const QSqlDatabase& db) {
  if (openRuns().isEmpty()) return nullptr;
  ReadingRun* run = openRuns().value(db.connectionName());
  return run && !Transaction::active(db) ? run : nullptr;
}

bool ReadingRun::read(const QString& sql, const QVariantList& values,
                      const std::function<void(const RowReader& row)>& row, bool firstOnly, QString* error) {
  const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  reopenIfCut(db);
  std::shared_ptr<Statement>& held = statements_[sql];
  // A statement prepared before the connection opened again went with it.
  if (held && !held->walking && held->reopenings != reopenings(db.driver())) {
    held.reset();
  }
  if (held && held->walking) {
    // The statement is walking its rows for a caller further up: this read
    // gets one of its own.
    ReadingRun* self = this;
    openRuns().remove(connectionName_);
    const bool ok = firstOnly ? firstRow(db, sql, values, row, error) : forEachRow(db, sql, values, row, error);
    openRuns().insert(connectionName_, self);
    return ok;
  }
  if (!held) {
    held = std::make_shared<Statement>();
    held->query = QSqlQuery(db);
    held->reopenings = reopenings(db.driver());
    held->query.setForwardOnly(true);
    prepare(held->query, sql, {}, &held->error);
    ++prepared_;
  } else {
    ++reused_;
  }
  const std::shared_ptr<Statement> statement = held;
  if (!statement->error.isEmpty()) {
    if (error) *error = statement->error;
    return false;
  }
  QSqlQuery& q = statement->query;
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
  if (!execMarked(q)) {
    if (error) *error = engineText(q.lastError(), q.driver());
    return false;
  }
  statement->walking = true;
  const RowReader reader(q);
  bool any = false;
  while (nextMarked(q)) {
    any = true;
    row(reader);
    if (firstOnly) break;
  }
  statement->walking = false;
  const bool ok = !q.lastError().isValid();
  if (!ok && error) *error = engineText(q.lastError(), q.driver());
  q.finish();
  return firstOnly ? ok && any : ok;
}

bool drawCounter(QSqlDatabase db, const QString& column, int* value, QString* error) {
  // Only the counter columns may be named here; the name goes into the SQL text.
  if (column.compare(QLatin1String("GERULTMAT"), Qt::CaseInsensitive) != 0 &&
      column.compare(QLatin1String("GERULTCOD"), Qt::CaseInsensitive) != 0 &&
      column.compare(QLatin1String("GERTOTMAT"), Qt::CaseInsensitive) != 0) {
    if (error) *error = QStringLiteral("contador desconhecido: %1").arg(column);
    return false;
  }
  const QString col = column.toUpper();
  return runInTransaction(
      db,
      [&](QString* err) {
        QVariant rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADGER"), {}, err);
        if (!rows.isValid()) return false;
        if (rows.toInt() == 0 &&
            !execute(db,
                     QStringLiteral("INSERT INTO UXADGER (GERNUMUNI, GERTOTMAT, GERULTMAT, GERULTCOD) "
                                    "VALUES (?, 0, 0, 0)"),
                     {QStringLiteral("01")}, err)) {
          // Another desktop created the row at the same moment: draw again from it.
          if (err && err->contains(QLatin1String("PK_UXADGER"))) *err = QStringLiteral("update conflicts: ") + *err;
          return false;
        }
        // The update locks the row until the transaction ends: a second desktop
        // waits here and then retries on a fresh snapshot.
        const QVariant drawn = scalar(
            db,
            QStringLiteral("UPDATE UXADGER SET %1 = COALESCE(%1, 0) + 1 "
                           "WHERE RDB$DB_KEY = (SELECT FIRST 1 RDB$DB_KEY FROM UXADGER) RETURNING %1")
                .arg(col),
            {}, err);
        if (!drawn.isValid()) return false;
        *value = drawn.toInt();
        return true;
      },
      error);
}

QSqlRecord tableRecord(QSqlDatabase db, const QString& table) {
  QSqlRecord record;
  reopenIfCut(db);
  roundTrip(db.driver(), [&] {
    record = db.record(table);
    return true;
  });
  return record;
}

QSet<QString> memoColumns(QSqlDatabase db) {
  static QMutex mutex;
  static QHash<QString, QSet<QString>> cache;
  QMutexLocker lock(&mutex);
  const QString key = db.connectionName() + QLatin1Char('|') + db.databaseName();
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QSet<QString> names;
  forEachRow(db,
             QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "WHERE F.RDB$FIELD_TYPE = 261 AND F.RDB$FIELD_SUB_TYPE = 1 "
                            "AND COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"),
             {}, [&](const RowReader& row) { names.insert(row.text(0).trimmed().toUpper()); });
  return *cache.insert(key, names);
}

}  // namespace uxa::db
