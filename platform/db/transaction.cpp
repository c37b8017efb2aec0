#include "platform/db/transaction.h"

#include "platform/db/errors.h"
#include "platform/db/heldrow.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transactionstart.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace uxa::db {

namespace {
struct State {
  int depth = 0;
  bool failed = false;
};
// Per connection name. All database work runs on the GUI thread, but tests
// drive connections from several threads: guard the map.
QHash<QString, State>& states() {
  static QHash<QString, State> s;
  return s;
}
QMutex& statesMutex() {
  static QMutex m;
  return m;
}
}  // namespace

// The map is never locked across a round trip to the database: the window's
// thread runs its loop meanwhile (serverwait.h), and what it runs may ask.
Transaction::Transaction(QSqlDatabase db) : db_(db) {
  // Until it ends, what reaches the database is a save's (serverwait.h).
  saveBegins();
  bool begin = false;
  {
    QMutexLocker lock(&statesMutex());
    begin = states()[db_.connectionName()].depth == 0;
  }
  if (begin) {
    ReadingRun::beforeWrite(db_);
    // A connection cut for its server's silence opens again first.
    reopenIfCut(db_);
    if (!roundTrip(db_.driver(), [this] { return db_.transaction(); })) return;
  }
  QMutexLocker lock(&statesMutex());
  State& st = states()[db_.connectionName()];
  if (begin) st.failed = false;
  ++st.depth;
  started_ = true;
}

Transaction::~Transaction() {
  if (started_ && !finished_) rollback();
  if (!started_) saveEnds();
}

bool Transaction::active(const QSqlDatabase& db) {
  QMutexLocker lock(&statesMutex());
  return states().value(db.connectionName()).depth > 0;
}

void Transaction::fail() {
  QMutexLocker lock(&statesMutex());
  states()[db_.connectionName()].failed = true;
}

bool Transaction::commit(QString* error) {
  if (!started_ || finished_) {
    if (error) *error = QStringLiteral("transação não iniciada");
    return false;
  }
  finished_ = true;
  struct Ended {
    ~Ended() { saveEnds(); }
  } ended;
  bool failed = false;
  {
    QMutexLocker lock(&statesMutex());
    State& st = states()[db_.connectionName()];
    if (--st.depth > 0) return !st.failed;
    failed = st.failed;
  }
  if (failed) {
    roundTrip(db_.driver(), [this] { return db_.rollback(); });
    if (error) *error = QStringLiteral("transação desfeita");
    return false;
  }
  if (!roundTrip(db_.driver(), [this] { return db_.commit(); })) {
    if (error) *error = engineText(db_.lastError(), db_.driver());
    roundTrip(db_.driver(), [this] { return db_.rollback(); });
    return false;
  }
  return true;
}

void Transaction::rollback() {
  if (!started_ || finished_) return;
  finished_ = true;
  struct Ended {
    ~Ended() { saveEnds(); }
  } ended;
  bool last = false;
  {
    QMutexLocker lock(&statesMutex());
    State& st = states()[db_.connectionName()];
    st.failed = true;
    last = --st.depth == 0;
  }
  if (last) roundTrip(db_.driver(), [this] { return db_.rollback(); });
}

bool isConflict(const QString& errorText) {
  const QString t = errorText.toLower();
  return t.contains(QLatin1String("update conflicts")) || t.contains(QLatin1String("deadlock")) ||
         t.contains(QLatin1String("lock conflict"));
}

RetryWindow::RetryWindow() { clock_.start(); }

LockWaitLimit RetryWindow::attempt() {
  const int timeoutSeconds = lockTimeoutSeconds();
  attemptBegan_ = clock_.elapsed();
  const qint64 left = qint64(timeoutSeconds) * 1000 - attemptBegan_;
  attemptSeconds_ = int(qBound(qint64(1), (left + 999) / 1000, qint64(timeoutSeconds)));
  return LockWaitLimit(attemptSeconds_);
}

bool RetryWindow::heldRow(const QString& error) const {
  if (errorCause(error) == ErrorCause::ConnectionLost) return false;
  return waited_ || (expired_ && isConflict(error));
}

bool RetryWindow::again() {
  const qint64 now = clock_.elapsed();
  const int timeoutSeconds = lockTimeoutSeconds();
  const qint64 timeout = qint64(timeoutSeconds) * 1000;
  // The engine counts a lock's wait in whole seconds of the clock: a
  // time-out ends it between one second short of the time-out and the time-out.
  waited_ = attemptSeconds_ >= timeoutSeconds && now - attemptBegan_ >= qMax(timeout - 1000, timeout / 2);
  expired_ = now >= timeout;
  return !waited_ && !expired_;
}

QString heldRowError(const QString& error) {
  if (isLockTimeout(error)) return error;
  // Only what the attempts saw, in Portuguese (it is the message's second
  // line): each one met the row taken by another connection, until the
  // time-out had passed since the first. How long the other desktop held it
  // each time is not known here; the engine's text of the last clash says
  // no more than that.
  return heldBy(rowHolder(error),
                QLatin1String(kHeldRowMark) +
                    QStringLiteral(" o registro estava em uso por outra conexão a cada tentativa durante %1 s.")
                        .arg(lockTimeoutSeconds()));
}

bool isLockTimeout(const QString& error) {
  return error.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive) ||
         error.contains(QLatin1String(kHeldRowMark));
}

void waitBeforeRetry(int attempt) {
  QThread::msleep(2 + QRandomGenerator::global()->bounded(5 + 5 * qMin(attempt, 20)));
}

namespace {
std::atomic<int> g_saves{0};
std::atomic<int> g_statements{0};

struct SaveRunning {
  SaveRunning() { ++g_saves; }
  ~SaveRunning() { --g_saves; }
};
}  // namespace

bool saveRunning() { return g_saves.load() > 0; }
bool statementRunning() { return g_statements.load() > 0; }
StatementRunning::StatementRunning() { ++g_statements; }
StatementRunning::~StatementRunning() { --g_statements; }

bool runInTransaction(QSqlDatabase db, const std::function<bool(QString* error)>& action,
                      QString* error, int attempts) {
  const SaveRunning saving;
  QString err;
  RetryWindow window;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    err.clear();
    // Inside an outer transaction a retry here cannot help: let the outer one decide.
    const bool nested = Transaction::active(db);
    const LockWaitLimit limit = window.attempt();
    Transaction tx(db);
    if (!tx.ok()) {
      err = engineText(db.lastError(), db.driver());
      break;
    }
    if (action(&err)) {
      if (tx.commit(&err)) {
        if (error) error->clear();
        return true;
      }
    } else {
      tx.rollback();
    }
    const bool again = window.again();
    if (!nested && window.heldRow(err)) err = heldRowError(err);
    if (nested || !isConflict(err) || !again) break;
    waitBeforeRetry(attempt + 1);
  }
  if (error) *error = err;
  return false;
}

}  // namespace uxa::db
