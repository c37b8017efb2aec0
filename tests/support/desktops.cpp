/*
 * Runs connections of their own on threads of their own against one database and measures what
 * they do. runDesktops starts its threads together behind a shared counter; HeldRows keeps a
 * transaction's rows locked on a worker thread whose state it shares through one mutex and
 * condition variable. answerWhileResaved times a save against a HeldRows that keeps re-saving, and
 * SaveAnswer judges that time against the holder's commits. pageWrites and settledPageWrites read
 * the engine's own count of written pages, outside the client-call watch. A HeldRows must report
 * held() before its counts mean anything, and commits() is complete only after release().
 */
#include "tests/support/desktops.h"

#include "tests/support/clientcalls.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <ibase.h>

#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"

namespace uxa::test {

QStringList runDesktops(const uxa::db::ConnectionSettings& settings, int count,
                        const std::function<QString(QSqlDatabase, int)>& work) {
  QStringList errors;
  // Each thread writes only its own slot, so the list is sized before any thread starts and needs
  // no lock.
  for (int i = 0; i < count; ++i) errors << QString();
  std::atomic<int> ready{0};
  std::atomic<int> failed{0};
  auto desk = [&](int who) {
    const QString name = QStringLiteral("desk-%1-%2").arg(who).arg(QUuid::createUuid().toString());
    {
      QString msg;
      QSqlDatabase db = uxa::db::openDatabase(settings, name, &msg);
      if (!db.isOpen()) {
        errors[who] = msg;
        ++failed;
      }
      // A desktop whose open failed still counts itself as ready; otherwise the others would spin
      // forever waiting for it.
      ++ready;
      while (ready < count) QThread::yieldCurrentThread();
      if (db.isOpen()) errors[who] = work(db, who);
    }
    // The inner block has already destroyed `db`, so no copy of the connection is left in use when
    // it is removed.
    uxa::db::closeDatabase(name);
  };
  std::vector<std::unique_ptr<QThread>> threads;
  for (int who = 0; who < count; ++who) threads.emplace_back(QThread::create(desk, who));
  for (auto& t : threads) t->start();
  for (auto& t : threads) t->wait();
  return errors;
}

// Owned jointly by the HeldRows and its thread's lambda, so the state outlives whichever of the
// two ends first.
struct HeldRows::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;  // the rows are held, or could not be
  bool released = false;
  QString error;
  int resaves = 0;
  std::vector<std::chrono::steady_clock::time_point> commits;
  std::unique_ptr<QThread> thread;
};

HeldRows::HeldRows(const uxa::db::ConnectionSettings& settings, const QString& sql, const QVariantList& values,
                   double holdSeconds, bool commit, double resaveSeconds)
    : shared_(std::make_shared<Shared>()) {
  std::shared_ptr<Shared> s = shared_;
  s->thread.reset(QThread::create([s, settings, sql, values, holdSeconds, commit, resaveSeconds] {
    const QString name = QStringLiteral("holder-%1").arg(QUuid::createUuid().toString());
    {
      QString error;
      QSqlDatabase db = uxa::db::openDatabase(settings, name, &error);
      std::unique_ptr<uxa::db::Transaction> tx;
      // Leaves `tx` non-null only when the transaction began and `sql` ran, so `tx` tells whether
      // the rows are held.
      const auto take = [&] {
        tx = std::make_unique<uxa::db::Transaction>(db);
        if (!tx->ok() || !uxa::db::execute(db, sql, values, &error)) tx.reset();
        if (!tx && error.isEmpty()) error = QStringLiteral("the transaction did not begin");
      };
      if (db.isOpen()) take();
      // The lock is held from publishing `started` until the waits begin, so a release() cannot
      // slip in between unseen.
      std::unique_lock<std::mutex> lock(s->mutex);
      s->started = true;
      s->error = error;
      s->changed.notify_all();
      // For example, holdSeconds 2.5 gives a deadline 2500 ms from now.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(holdSeconds * 1000));
      const auto released = [&] { return s->released; };
      // Each round waits until the next re-save or the deadline, whichever is first. With every 1
      // s for 2.5 s, it commits and retakes at about 1 s and 2 s, then waits out the last 0.5 s.
      while (tx && resaveSeconds > 0 && std::chrono::steady_clock::now() < until) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(resaveSeconds * 1000));
        if (s->changed.wait_until(lock, std::min(next, until), released) || std::chrono::steady_clock::now() >= until)
          break;
        // The commit and the retake are server round trips, so the lock is dropped meanwhile and
        // resaves() and release() are not held up by them.
        lock.unlock();
        tx->commit();
        const auto committed = std::chrono::steady_clock::now();
        take();
        lock.lock();
        s->commits.push_back(committed);
        ++s->resaves;
      }
      // Returns at the deadline, or earlier when release() sets `released`.
      s->changed.wait_until(lock, until, released);
      // A commit release() asks for comes after what the test measured.
      const bool heldItsTime = !s->released;
      lock.unlock();
      if (tx && commit && tx->commit() && heldItsTime) {
        lock.lock();
        s->commits.push_back(std::chrono::steady_clock::now());
        lock.unlock();
      }
      tx.reset();
    }
    uxa::db::closeDatabase(name);
  }));
  s->thread->start();
}

int HeldRows::resaves() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->resaves;
}

std::vector<std::chrono::steady_clock::time_point> HeldRows::commits() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->commits;
}

HeldRows::~HeldRows() { release(); }

bool HeldRows::held(QString* error) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->changed.wait(lock, [&] { return shared_->started; });
  if (error) *error = shared_->error;
  return shared_->error.isEmpty();
}

void HeldRows::release() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->released = true;
    shared_->changed.notify_all();
  }
  shared_->thread->wait();
}

SaveAnswer answerWhileResaved(const uxa::db::ConnectionSettings& settings, const QString& sql,
                              const QVariantList& values, const Resaving& how, const char* what,
                              const std::function<QString()>& save) {
  SaveAnswer answer;
  HeldRows other(settings, sql, values, how.forSeconds, true, how.everySeconds);
  // `failure` is set and `ms` stays 0, so the save is never run.
  if (!other.held(&answer.failure)) return answer;
  const auto began = std::chrono::steady_clock::now();
  answer.message = save();
  answer.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  answer.resaves = other.resaves();
  // The other desktop's commit that ends the last wait may come a moment
  // after the answer: it is counted once the other is done.
  other.release();
  for (const auto& at : other.commits())
    answer.otherCommitsMs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(at - began).count());
  std::printf("%s, %s: answered in %lld ms (%s) after %d saves of the other desktop, due by %lld ms\n", what,
              how.name, static_cast<long long>(answer.ms), answer.message.isEmpty() ? "saved" : "refused",
              answer.resaves, static_cast<long long>(answer.dueMs(uxa::db::lockTimeoutSeconds())));
  std::fflush(stdout);
  return answer;
}

// Example with a 5 s time-out: waitEnds starts at 6000. With commits at 4000, 5500 and 7000 ms,
// the first at or past 5000 is 5500, which stays below 6000, giving 10000. A lone commit at 6500
// gives 10500.
qint64 SaveAnswer::dueMs(int timeoutSeconds) const {
  constexpr qint64 kOwnStatementsMs = 4000;
  const qint64 timeout = qint64(timeoutSeconds) * 1000;
  qint64 waitEnds = timeout + 1000;
  for (const qint64 at : otherCommitsMs) {
    if (at >= timeout) {
      waitEnds = std::max(waitEnds, at);
      break;
    }
  }
  return waitEnds + kOwnStatementsMs;
}

bool SaveAnswer::freedInTime(const Resaving& how, int timeoutSeconds) const {
  // With a 5 s time-out, the last commit must come by 4000 ms; the 2.5 s free case, last
  // committing near 2500, qualifies.
  return how.freeInTime && !otherCommitsMs.empty() && otherCommitsMs.back() <= (timeoutSeconds - 1) * 1000;
}

qint64 settledPageWrites(QSqlDatabase db, const QStringList& tables) {
  const UncheckedClientCalls counting;  // the test's own count of the writes
  // Reading every row meets the old versions and wakes the garbage collector, whose writes the
  // loop below then waits out.
  for (const QString& table : tables) {
    QSqlQuery all(db);
    if (all.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table)) all.next();
  }
  QElapsedTimer clock;
  clock.start();
  qint64 count = pageWrites(db);
  QElapsedTimer still;
  still.start();
  // Ends once the count has not changed for 300 ms, or after 10 s in all, whichever comes first.
  while (still.elapsed() < 300 && clock.elapsed() < 10000) {
    QThread::msleep(50);
    const qint64 now = pageWrites(db);
    if (now != count) {
      count = now;
      still.restart();
    }
  }
  return count;
}

qint64 pageWrites(QSqlDatabase db) {
  const UncheckedClientCalls counting;
  if (!db.isOpen() || !db.driver()) return -1;
  // The database handle of the client library, as Qt's Firebird driver exposes it.
  isc_db_handle handle = db.driver()->handle().value<isc_db_handle>();
  if (!handle) return -1;
  ISC_STATUS status[20];
  const char items[] = {isc_info_writes, isc_info_end};
  char buffer[64];
  if (isc_database_info(status, &handle, short(sizeof items), items, short(sizeof buffer), buffer)) return -1;
  // The answer is the item's code, a two-byte little-endian length, then the value of that many
  // bytes.
  if (buffer[0] != isc_info_writes) return -1;
  const short length = short(isc_vax_integer(buffer + 1, 2));
  return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), length);
}

}  // namespace uxa::test
