#include "platform/db/detach.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <ibase.h>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/db/serverwait.h"

namespace uxa::db {

namespace {

using Clock = std::chrono::steady_clock;

// Touched from the calling thread only: the steps of the end run one after another.
bool g_stuck = false;
bool g_endBegun = false;
Clock::time_point g_endDeadline;
// When the end began, for the end's guard in a thread of its own (0: not yet).
std::atomic<Clock::rep> g_endBeganAt{0};

struct Step {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

}  // namespace

double endDeadlineSeconds() {
  bool ok = false;
  const double seconds = qEnvironmentVariable("UXA_DB_END_DEADLINE").toDouble(&ok);
  return ok && seconds > 0 ? seconds : 5;
}

void beginEnd() {
  const Clock::time_point now = Clock::now();
  g_endBegun = true;
  g_endDeadline = now + std::chrono::milliseconds(qint64(endDeadlineSeconds() * 1000));
  g_endBeganAt = now.time_since_epoch().count();
}

std::optional<std::chrono::steady_clock::time_point> endBeganAt() {
  const Clock::rep at = g_endBeganAt.load();
  if (at == 0) return std::nullopt;
  return Clock::time_point(Clock::duration(at));
}

// A step that does not finish in time is left running: the thread is
// detached, and what it holds is never freed.
bool runWithinEndDeadline(std::function<void()> work) {
  if (g_stuck) return false;
  if (!g_endBegun) beginEnd();
  auto step = std::make_shared<Step>();
  std::thread([step, work = std::move(work)]() mutable {
    {
      // What the step holds (a copy of a connection) goes before the caller
      // hears that it has ended.
      const std::function<void()> run = std::move(work);
      run();
    }
    std::lock_guard<std::mutex> lock(step->mutex);
    step->done = true;
    step->finished.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(step->mutex);
  if (step->finished.wait_until(lock, g_endDeadline, [&] { return step->done; })) return true;
  g_stuck = true;
  return false;
}

bool closeDatabaseWithin(const QString& connectionName) {
  if (!QSqlDatabase::contains(connectionName)) return true;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    forgetServer(db);
    if (db.isOpen()) {
      // The driver's close is the engine's detach and nothing bound to a
      // thread, so the copy may close it from the step's thread; that copy is
      // dropped there before the connection is removed here.
      auto shared = std::make_shared<QSqlDatabase>(db);
      db = QSqlDatabase();
      if (!runWithinEndDeadline([shared] {
            shared->close();
            *shared = QSqlDatabase();
          }))
        return false;
    }
  }
  QSqlDatabase::removeDatabase(connectionName);
  return true;
}

bool shutDownEngineWithin() {
  // The engine's own timeout bounds only the wait for its attachments; a
  // dead mutex is waited on past it, hence the thread.
  if (!g_endBegun) beginEnd();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(g_endDeadline - Clock::now()).count();
  const int engineTimeoutMs = int(qMax<qint64>(left, 1));
  return runWithinEndDeadline([engineTimeoutMs] { fb_shutdown(unsigned(engineTimeoutMs), fb_shutrsn_app_stopped); });
}

bool engineStuck() { return g_stuck; }

namespace {
std::atomic<bool> g_leftBehind{false};
}  // namespace

void leaveTransactionBehind() { g_leftBehind = true; }
bool transactionLeftBehind() { return g_leftBehind || rollbackAsideRunning(); }

namespace {
struct Aside {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};
Aside& aside() {
  static Aside* a = new Aside;  // never destroyed: a rollback may outlive the statics at exit
  return *a;
}
}  // namespace

void rollBackAside(const QString& connectionName) {
  {
    std::lock_guard<std::mutex> lock(aside().mutex);
    ++aside().running;
  }
  QThread* const thread = QThread::create([connectionName] {
    {
      QSqlDatabase db = QSqlDatabase::database(connectionName, false);
      forgetServer(db);
      db.rollback();
      db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    std::lock_guard<std::mutex> lock(aside().mutex);
    --aside().running;
    aside().ended.notify_all();
  });
  QSqlDatabase::database(connectionName, false).driver()->moveToThread(thread);
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

bool rollbackAsideRunning() {
  std::lock_guard<std::mutex> lock(aside().mutex);
  return aside().running > 0;
}

bool waitForRollbacksAside(double seconds) {
  std::unique_lock<std::mutex> lock(aside().mutex);
  return aside().ended.wait_for(lock, std::chrono::duration<double>(seconds), [] { return aside().running == 0; });
}

}  // namespace uxa::db
