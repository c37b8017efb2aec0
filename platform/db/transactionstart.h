#pragma once
// How the program's transactions begin.
//
// Qt's Firebird driver begins every transaction (QSqlDatabase::transaction,
// and the one it opens for each statement outside it) with the engine's
// default parameters and has no way to be given others: a writing snapshot
// that waits for a row another desktop holds for as long as the other holds
// it (a save froze the window for the whole time), and a writing
// transaction even for a plain read, whose end writes a database page (a
// synchronous write with forced writes: a list run wrote hundreds).
//
// The driver's plugin reaches the engine through isc_start_transaction.
// This library defines that function itself, and every executable that
// links the library exports it (CMake: --export-dynamic-symbol), so the
// plugin, loaded later, binds to this one before the client library's. It
// begins the transaction through isc_start_multiple with parameters of the
// program's own, the same for the embedded engine and for a server:
// - a snapshot that writes, as before, which waits for a row another
//   desktop holds at most lockTimeoutSeconds() and then fails with the
//   engine's "lock time-out" (told as "Outro computador está alterando este
//   registro..."; runInTransaction does not retry it);
// - while a ReadOnlyStarts lives in the calling thread, a read-only
//   snapshot: it never waits for a lock and writes no database page, not
//   even when it ends.
// A caller that gives parameters of its own keeps them.
//
// Its ends (isc_commit_transaction, isc_rollback_transaction) are the
// program's too, the same way: each crosses to the database's thread as a
// round trip of its connection (serverwait.h), so the end of a read that the
// driver makes when a statement is dropped is watched like any other.
#include <QString>

namespace uxa::db {

// Seconds a write waits for a row another desktop holds before it gives up:
// 5 unless set (uxa.ini [banco] espera, read at the open).
int lockTimeoutSeconds();
// Sets it (1 to 600 seconds); any other value restores the default.
void setLockTimeoutSeconds(int seconds);

// While one lives, the writing transactions this thread begins wait for a
// held row at most `seconds` (at least 1, never more than
// lockTimeoutSeconds()): a repeat of an action that clashed gets only what is
// left of the action's time-out (RetryWindow, transaction.h).
class LockWaitLimit {
 public:
  explicit LockWaitLimit(int seconds);
  ~LockWaitLimit();
  LockWaitLimit(const LockWaitLimit&) = delete;
  LockWaitLimit& operator=(const LockWaitLimit&) = delete;

 private:
  int previous_;
};

// While one lives, the transactions this thread begins (the driver's own for
// a statement prepared meanwhile, or QSqlDatabase::transaction) only read.
// Statements prepared inside a transaction already begun are not affected.
class ReadOnlyStarts {
 public:
  explicit ReadOnlyStarts(bool readOnly = true);
  ~ReadOnlyStarts();
  ReadOnlyStarts(const ReadOnlyStarts&) = delete;
  ReadOnlyStarts& operator=(const ReadOnlyStarts&) = delete;

 private:
  bool previous_;
};

// The settings above of the calling thread, for a thread that begins this
// thread's transactions on its behalf (serverwait.h), which adopts them while
// an AdoptedStarts lives.
struct StartSettings {
  bool readOnly = false;
  int lockWaitLimit = 0;  // 0: none
};
StartSettings startSettings();
class AdoptedStarts {
 public:
  explicit AdoptedStarts(const StartSettings& settings);
  ~AdoptedStarts();
  AdoptedStarts(const AdoptedStarts&) = delete;
  AdoptedStarts& operator=(const AdoptedStarts&) = delete;

 private:
  StartSettings previous_;
};

// The driver ends the transaction it began for a statement outside a
// Transaction (a read) when the statement is dropped, and tells no caller
// when that end failed: its server went silent and the connection was cut
// (serverwait.h; the end runs as a round trip of the connection like any
// other). While one lives, the first end of a transaction that failed in
// this thread is kept, in the driver's words (engineText, errors.h).
class TransactionEnds {
 public:
  TransactionEnds();
  ~TransactionEnds();
  TransactionEnds(const TransactionEnds&) = delete;
  TransactionEnds& operator=(const TransactionEnds&) = delete;

  QString failure() const { return failure_; }

 private:
  QString failure_;
  QString* previous_;
};

// How many transactions began with the program's parameters since the
// process started, read-only ones apart: a test sees that the driver
// reached this library's isc_start_transaction.
struct BegunTransactions {
  long long writing = 0;
  long long readOnly = 0;
};
BegunTransactions begunTransactions();

}  // namespace uxa::db
