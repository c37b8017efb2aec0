#pragma once
// Transactions on a connection.
//
// Outside a Transaction every statement commits on its own. A Transaction
// groups the statements of one user action: all rows or none. Transactions
// nest: an inner one joins the outer, and only the outermost commits; a
// failure anywhere makes the whole group roll back.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "platform/db/transactionstart.h"

namespace uxa::db {

class Transaction {
 public:
  explicit Transaction(QSqlDatabase db);
  ~Transaction();  // rolls back unless committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool ok() const { return started_; }
  bool commit(QString* error = nullptr);
  void rollback();
  // Marks the whole group as failed (the outermost commit then rolls back).
  void fail();

  // True when `db` is inside a Transaction.
  static bool active(const QSqlDatabase& db);

 private:
  QSqlDatabase db_;
  bool started_ = false;
  bool finished_ = false;
};

// True for the errors after which repeating the whole action may succeed:
// another desktop changed the same row at the same time.
bool isConflict(const QString& errorText);

// Whether an action that clashed with another desktop runs again, and how
// long each attempt waits for a row another desktop holds. The action has
// its answer within the lock time-out (lockTimeoutSeconds(),
// transactionstart.h) counted from its first attempt, however often the other
// desktop takes the row again: an attempt waits for a held row at most what
// is left of the time-out (a second at least), and none begins once it has
// passed. A write that waited for a held row until its limit fails as a
// clash too (the engine says "update conflicts" either way): an attempt
// given the whole time-out that took about it is not repeated either (the
// other desktop most likely holds the row still).
class RetryWindow {
 public:
  RetryWindow();  // the time-out counts from now
  // Begins an attempt: while the returned limit lives, the transactions this
  // thread begins wait for a held row at most what is left of the time-out.
  LockWaitLimit attempt();
  // Called when an attempt failed: true when the next may begin.
  bool again();
  // Whether the attempt again() was last called for gave up on a row another
  // desktop held: it waited until its whole time-out, or it clashed once the
  // time-out had passed. `error` is the attempt's.
  // An attempt whose connection was cut for a silent server (serverwait.h)
  // took as long without any row held: it is no clash.
  bool heldRow(const QString& error) const;

 private:
  QElapsedTimer clock_;
  qint64 attemptBegan_ = 0;
  int attemptSeconds_ = 0;  // the wait the last attempt was given
  bool waited_ = false;
  bool expired_ = false;
};

// The error of an attempt that waited for a row another desktop held until
// the time-out, said in Portuguese: the engine then tells a key another
// desktop is still inserting as a key that exists, and a changed row as a
// clash, neither of which the secretary should read. The text (kHeldRowMark,
// errors.h) makes errorCause() say RowInUse and isLockTimeout() true, so
// that no caller repeats the action.
QString heldRowError(const QString& error);
bool isLockTimeout(const QString& error);

// Waits a short random while before attempt number `attempt` (from 1) of an
// action that clashed with another desktop, longer as the attempts grow, so
// that desktops which met once do not meet again at the same moment.
void waitBeforeRetry(int attempt);

// Runs `action` inside one transaction and commits it. When the action fails
// with a conflict (see isConflict) the transaction is rolled back and the
// action runs again, up to `attempts` times while its RetryWindow allows; an
// action that gave up on a held row (RetryWindow::heldRow) fails with
// heldRowError.
// `action` returns false with its error text to roll back.
bool runInTransaction(QSqlDatabase db, const std::function<bool(QString* error)>& action,
                      QString* error, int attempts = 60);

// What the program's threads are doing with the database at this moment, for
// the last line of an end that could not wait (core/shell/ending.h): a save
// (runInTransaction, which may be waiting for a row another desktop holds)
// or a statement (sql.h's prepare and run, the reads of its row readers) or
// the open. Safe from any thread.
bool saveRunning();
bool statementRunning();

// Marks a statement running for its lifetime (sql.h's run()).
class StatementRunning {
 public:
  StatementRunning();
  ~StatementRunning();
  StatementRunning(const StatementRunning&) = delete;
  StatementRunning& operator=(const StatementRunning&) = delete;
};

}  // namespace uxa::db
