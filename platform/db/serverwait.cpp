#include "platform/db/serverwait.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "platform/db/transactionstart.h"

namespace uxa::db {

namespace {

// How long the window's thread waits for an answer before it draws: nearly
// every round trip has ended by then.
constexpr int kQuickAnswerMs = 50;
// How long it waits for the answer between two draws of the window.
constexpr int kDrawEveryMs = 100;

struct Watched {
  QString server;
  isc_db_handle handle = 0;
  bool cut = false;
};

std::mutex& stateMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: the database's thread outlives main()
  return *m;
}
QHash<const QSqlDriver*, Watched>& watched() {
  static auto* w = new QHash<const QSqlDriver*, Watched>;
  return *w;
}
SilentServer& lastCut() {
  static auto* s = new SilentServer;
  return *s;
}
ServerWaitNotice& notice() {
  static ServerWaitNotice n;
  return n;
}

thread_local bool t_databaseThread = false;
// Round trips the window's thread runs itself (a connection not watched, or
// cut) under way: its client calls then are the watch's to take.
thread_local int t_ownRoundTrips = 0;

// Saves under way in this thread, and whether its last round trip was one's.
thread_local int t_saves = 0;
thread_local bool t_lastSaved = false;

// Runs `work` where it is asked for, as a round trip of this thread.
bool runHere(const std::function<bool()>& work) {
  ++t_ownRoundTrips;
  struct Leave {
    ~Leave() { --t_ownRoundTrips; }
  } leave;
  return work();
}

// Commits of writing transactions on their way to a server (CommitInFlight):
// one round trip at a time crosses to the database's thread, so a cut meets
// at most the one in flight.
std::atomic<int> commitsInFlight{0};

// One round trip handed to the database's thread.
struct Call {
  const std::function<bool()>* work = nullptr;  // the caller waits until it has run
  StartSettings settings;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;      // under mutex
  bool result = false;    // under mutex
};

// The database's thread: runs the calls handed to it, one at a time, in order.
class DatabaseThread {
 public:
  static DatabaseThread& instance() {
    static auto* t = new DatabaseThread;  // never destroyed: a call may outlive main()
    return *t;
  }
  void hand(std::shared_ptr<Call> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    waiting_.notify_one();
  }

 private:
  DatabaseThread() {
    // The termination signals go to the program's threads, never into the
    // client's wait here.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    std::thread([this] { run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  void run() {
    t_databaseThread = true;
    for (;;) {
      std::shared_ptr<Call> call;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.wait(lock, [this] { return !calls_.empty(); });
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      bool result = false;
      {
        const AdoptedStarts starts(call->settings);
        result = (*call->work)();
      }
      std::lock_guard<std::mutex> lock(call->mutex);
      call->result = result;
      call->done = true;
      call->ended.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<std::shared_ptr<Call>> calls_;
};

bool onWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

// Cuts the connection of `driver` (its server silent for `seconds`).
void cut(const QSqlDriver* driver, int seconds) {
  isc_db_handle handle = 0;
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    auto it = watched().find(driver);
    if (it == watched().end() || it->cut) return;
    it->cut = true;
    handle = it->handle;
    lastCut() = {it->server, seconds, commitsInFlight.load() > 0};
  }
  // The client closes the connection's socket: the round trip waiting on it
  // ends with the client's "connection lost".
  ISC_STATUS_ARRAY status = {};
  fb_cancel_operation(status, &handle, fb_cancel_abort);
}

}  // namespace

int silentServerSeconds() { return lockTimeoutSeconds() + 5; }

void watchServer(const QSqlDatabase& db, const QString& server) {
  const QSqlDriver* driver = db.driver();
  if (!driver) return;
  const QVariant handle = driver->handle();
  Watched w;
  w.server = server;
  // Qt's Firebird driver hands its attachment's handle (an unsigned integer).
  if (handle.isValid() && handle.metaType().sizeOf() == int(sizeof(isc_db_handle)))
    w.handle = *static_cast<const isc_db_handle*>(handle.constData());
  std::lock_guard<std::mutex> lock(stateMutex());
  watched().insert(driver, w);
}

void forgetServer(const QSqlDatabase& db) {
  std::lock_guard<std::mutex> lock(stateMutex());
  watched().remove(db.driver());
}

QString watchedServer(const QSqlDatabase& db) {
  std::lock_guard<std::mutex> lock(stateMutex());
  const auto it = watched().constFind(db.driver());
  return it != watched().constEnd() ? it->server : QString();
}

CommitInFlight::CommitInFlight(bool writes) : writes_(writes) {
  if (writes_) ++commitsInFlight;
}

CommitInFlight::~CommitInFlight() {
  if (writes_) --commitsInFlight;
}

SilentServer silentServerCut() {
  std::lock_guard<std::mutex> lock(stateMutex());
  return lastCut();
}

void setServerWaitNotice(ServerWaitNotice n) { notice() = std::move(n); }

namespace {

// Draws what the windows asked to draw: their layouts and their paints, and
// nothing else. Every other event (a queued call, a timer, a key, the change
// of the active window) waits for the round trip's end, so no handler of a
// form runs inside the handler that asked for the round trip.
void drawWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Runs `work` for the watched connection of `driver`, its server `server`.
bool watchedRoundTrip(const QSqlDriver* driver, const QString& server, const std::function<bool()>& work) {
  auto call = std::make_shared<Call>();
  call->work = &work;
  call->settings = startSettings();
  QElapsedTimer clock;
  clock.start();
  DatabaseThread::instance().hand(call);
  const auto answered = [&](int ms) {
    std::unique_lock<std::mutex> lock(call->mutex);
    return call->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return call->done; });
  };
  if (answered(kQuickAnswerMs)) return call->result;

  // The window's thread waits in slices and, between them, only draws: the
  // window keeps its face, the notice counts the seconds, and past the limit
  // the connection is cut, which ends the round trip.
  const int limit = silentServerSeconds();
  int shown = 0;
  for (;;) {
    drawWindows();
    if (answered(kDrawEveryMs)) break;
    const qint64 elapsed = clock.elapsed();
    const int seconds = int(elapsed / 1000);
    if (seconds > shown && notice()) notice()(server, seconds);
    shown = qMax(shown, seconds);
    if (elapsed >= qint64(limit) * 1000) cut(driver, limit);
  }
  bool result = false;
  {
    std::lock_guard<std::mutex> lock(call->mutex);
    result = call->result;
  }
  if (shown > 0 && notice()) notice()(server, -1);
  return result;
}

}  // namespace

void saveBegins() { ++t_saves; }
void saveEnds() { t_saves = qMax(0, t_saves - 1); }
bool lastRoundTripSaved() { return t_lastSaved; }

bool roundTrip(const QSqlDriver* driver, const std::function<bool()>& work) {
  t_lastSaved = t_saves > 0;
  if (!driver || t_databaseThread || !onWindowThread()) return runHere(work);
  QString server;
  bool watching = false;
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    const auto it = watched().constFind(driver);
    // A cut connection fails at once, where it is.
    watching = it != watched().constEnd() && !it->cut;
    if (watching) server = it->server;
  }
  // Not under the lock: the driver's end of a transaction asks again.
  if (!watching) return runHere(work);
  return watchedRoundTrip(driver, server, work);
}

bool attachmentRoundTrip(unsigned attachment, const std::function<bool()>& work) {
  t_lastSaved = t_saves > 0;
  if (!attachment || t_databaseThread || !onWindowThread()) return runHere(work);
  const QSqlDriver* driver = nullptr;
  QString server;
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    for (auto it = watched().constBegin(); it != watched().constEnd(); ++it) {
      if (it->handle != attachment || it->cut) continue;
      driver = it.key();
      server = it->server;
      break;
    }
  }
  if (!driver) return runHere(work);
  return watchedRoundTrip(driver, server, work);
}

bool clientCallWatched() { return t_ownRoundTrips > 0 || t_databaseThread || !onWindowThread(); }

bool connectionCut(const QSqlDriver* driver) {
  std::lock_guard<std::mutex> lock(stateMutex());
  const auto it = watched().constFind(driver);
  return it != watched().constEnd() && it->cut;
}

}  // namespace uxa::db
