#pragma once
// Direct statements with bound values.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QHash>
#include <any>
#include <memory>
#include <QSet>
#include <QStringList>
#include <functional>
#include <utility>

namespace uxa::db {

// Prepares `sql` (values only as '?' markers) and binds `values` in order.
// Returns false with the driver's error text. A statement that only reads
// (onlyReads) is prepared under ReadOnlyStarts (transactionstart.h): the
// transaction the driver begins for it outside a Transaction only reads,
// so a read writes no database page.
bool prepare(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

// Prepares, binds and runs `sql` on `query` (set it forward-only first for a
// plain read). Returns false with the driver's error text.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

// True for a statement that only reads (a SELECT without WITH LOCK).
bool onlyReads(const QString& sql);

// Fetches the next row of `query` (a round trip: serverwait.h), marked as
// a statement running.
bool nextMarked(QSqlQuery& query);

// Drops the statement of `query` (it may be prepared again): outside a
// Transaction the driver then ends the transaction it began for the
// statement, a round trip like the others. False with the driver's error
// when that end failed (a server gone silent, its connection cut), so that
// a read does not pass for done when its connection went under it.
bool endStatement(QSqlQuery& query, QString* error);

// Ends the statement of `query` (endStatement, its error left aside) when
// it leaves its scope: a query that dies holding its statement drops it on
// the server, a round trip made where it dies.
class StatementDrop {
 public:
  explicit StatementDrop(QSqlQuery& query) : query_(query) {}
  ~StatementDrop();
  StatementDrop(const StatementDrop&) = delete;
  StatementDrop& operator=(const StatementDrop&) = delete;

 private:
  QSqlQuery& query_;
};

// Runs an INSERT, UPDATE or DELETE; `rowsAffected` receives the count,
// asked of the server in the statement's own round trip.
bool execute(QSqlDatabase db, const QString& sql, const QVariantList& values = {},
             QString* error = nullptr, int* rowsAffected = nullptr);

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantList& values = {},
                QString* error = nullptr);

// A stored text without the padding on the right (Firebird pads CHAR columns
// and Qt's driver returns them so); empty for NULL.
QString trimmedText(const QVariant& value);

// One row of a result, read by column name or position. Texts come back with
// the padding on the right removed (Firebird pads CHAR columns and Qt's driver
// returns them so); a NULL text is empty.
class RowReader {
 public:
  explicit RowReader(const QSqlQuery& query) : query_(query) {}
  QVariant value(int column) const;
  QVariant value(const QString& column) const;
  bool isNull(const QString& column) const;
  QString text(int column) const;
  QString text(const QString& column) const;
  // A whole number; `fallback` for NULL or a value that is not one.
  qint64 integer(const QString& column, qint64 fallback = 0) const;

 private:
  const QSqlQuery& query_;
};

// Runs a SELECT with bound values and calls `row` for each row, in order.
// Returns false with the driver's error text (no message is shown).
bool forEachRow(QSqlDatabase db, const QString& sql, const QVariantList& values,
                const std::function<void(const RowReader& row)>& row, QString* error = nullptr);

// Runs a SELECT with bound values and calls `row` for its first row only.
// Returns false when there is no row, or on an error (with the driver's text).
bool firstRow(QSqlDatabase db, const QString& sql, const QVariantList& values,
              const std::function<void(const RowReader& row)>& row, QString* error = nullptr);

// Column values of an upsert, in the order given.
using ColumnValues = QList<std::pair<QString, QVariant>>;

// Writes one row: updates the row whose `keyColumns` match (each of them must
// be among `columns`), or inserts it when there is none (Firebird's UPDATE OR
// INSERT ... MATCHING). Column and table names are the program's own and must
// be plain identifiers; values are bound.
bool upsert(QSqlDatabase db, const QString& table, const ColumnValues& columns,
            const QStringList& keyColumns, QString* error = nullptr);

// Many rows of one table written by one statement prepared once and run
// with each row's values, inside the caller's transaction: the rows are
// committed or undone with it. The first row that fails stops the batch:
// the rows after it are skipped, and its error is what the batch reports,
// so the caller rolls back with the reason of that row.
class Batch {
 public:
  // Any INSERT, UPDATE or DELETE with values only as '?' markers.
  Batch(QSqlDatabase db, const QString& sql);
  // An INSERT of `columns` into `table` (the program's own plain names);
  // each row gives one value per column, in order, and the error names the
  // table.
  Batch(QSqlDatabase db, const QString& table, const QStringList& columns);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Runs the statement with `values` bound in order. False with the error of
  // this row, or of the row that failed before it.
  bool add(const QVariantList& values, QString* error = nullptr);
  // Releases the statement. False with the error of the row that failed.
  bool done(QString* error = nullptr);

 private:
  QString reason() const;

  QSqlQuery query_;
  QString table_;
  int columns_ = -1;  // values a row must give; -1: not checked
  QString error_;
};

// A SELECT prepared once and run again with each call's values: a run that
// reads the same rows for each of many pupils has the server parse its
// statement once. The rows are walked as forEachRow walks them. Its runs
// read through the transaction of the first one, kept until the statement
// is destroyed: they see the database as it stood then, one consistent read.
// Keep one for one reading (a document's run over many pupils), never across
// user actions; one made inside a transaction is used only inside it.
class PreparedSelect {
 public:
  // Any SELECT with values only as '?' markers.
  PreparedSelect(QSqlDatabase db, const QString& sql);
  ~PreparedSelect();
  PreparedSelect(const PreparedSelect&) = delete;
  PreparedSelect& operator=(const PreparedSelect&) = delete;

  // Runs the statement with `values` bound in order and calls `row` for each
  // row, in order. False with the driver's error text (the preparation's,
  // when it failed).
  bool forEachRow(const QVariantList& values, const std::function<void(const RowReader& row)>& row,
                  QString* error = nullptr);
  // Ends the reading (endStatement); the statement is no longer usable.
  bool end(QString* error = nullptr);

 private:
  QSqlQuery query_;
  QString error_;  // why the statement could not be prepared
};

// A run of reads that prepares each statement once: while one lives, every
// forEachRow and firstRow on its connection, in this thread, runs the
// statement prepared by the first call with the same text, as a
// PreparedSelect does (the runs of one statement read through the
// transaction of its first run). A whole-school print holds one over its
// classes, so a class's document does not have the server parse its
// statements again. It is meant for reads: inside a Transaction, and for a
// statement already walking its rows (a read nested in its own callback),
// the reads prepare their statement as usual; a write on the connection
// (execute, upsert, a Batch, a Transaction begun) drops what the run held,
// so the reads after it see it. A run begun inside another on the same
// connection joins the outer one.
class ReadingRun {
 public:
  explicit ReadingRun(QSqlDatabase db);
  ~ReadingRun();
  ReadingRun(const ReadingRun&) = delete;
  ReadingRun& operator=(const ReadingRun&) = delete;

  // The statements prepared, and the reads that ran one prepared before
  // (a run that joined another counts none).
  int prepared() const { return prepared_; }
  int reused() const { return reused_; }

  // What a kit keeps for the rest of the run under a key of its own (the
  // unit's register, its séries): read once, whatever the number of classes.
  std::any& kept(const QString& key) { return kept_[key]; }

  // Called before a write on `db`: its run, if any, forgets its statements
  // (those not walking their rows) and what the kits kept.
  static void beforeWrite(const QSqlDatabase& db);

  // The run of `db`'s connection in this thread, or nullptr.
  static ReadingRun* of(const QSqlDatabase& db);
  // Runs `sql` as forEachRow does, on the statement of the run; `firstOnly`
  // stops after the first row. False when no row was read and `firstOnly`.
  bool read(const QString& sql, const QVariantList& values, const std::function<void(const RowReader& row)>& row,
            bool firstOnly, QString* error);

 private:
  struct Statement;
  QString connectionName_;
  ReadingRun* outer_ = nullptr;  // the run this one joined
  QHash<QString, std::shared_ptr<Statement>> statements_;
  QHash<QString, std::any> kept_;
  int prepared_ = 0;
  int reused_ = 0;
};

// Draws the next number of a counter column of UXADGER (GERULTMAT for student
// numbers, GERULTCOD for guardian codes): one atomic increment of the single
// counter row, created when missing. Inside a Transaction the draw is undone
// with it. Two desktops never draw the same number.
bool drawCounter(QSqlDatabase db, const QString& column, int* value, QString* error = nullptr);

// The columns of `table` as the driver describes them (their types), read
// from the system tables in one round trip; empty when the read failed.
QSqlRecord tableRecord(QSqlDatabase db, const QString& table);

// Names of the text-blob (memo) columns of the database, upper case; read
// once per connection from the system tables. Those columns are returned as
// QString by RowSet.
QSet<QString> memoColumns(QSqlDatabase db);

}  // namespace uxa::db
