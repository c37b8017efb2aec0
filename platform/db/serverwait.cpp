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

#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"

#include <QMetaObject>
#include <QSqlError>
#include <QUuid>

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
  // The window's thread has been back in its loop since the cut: the next
  // action may open the connection again.
  bool settled = false;
};

std::mutex& stateMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: the database's thread outlives main()
  return *m;
}
QHash<const QSqlDriver*, Watched>& watched() {
  static auto* w = new QHash<const QSqlDriver*, Watched>;
  return *w;
}
// How often each connection was opened again (reopenings).
QHash<const QSqlDriver*, int>& reopeningsOf() {
  static auto* r = new QHash<const QSqlDriver*, int>;
  return *r;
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
// Writes under way in this thread (MayWaitForRow), and the lock wait the
// notice may name now (heldRowWaitSeconds).
thread_local int t_writes = 0;
thread_local int t_rowWaitShown = 0;

std::atomic<bool> g_endAsked{false};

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
  const std::function<bool()>* work = nullptr;  // the caller waits until it has run, unless it owns it
  std::function<bool()> owned;                  // the work of a call its caller may stop waiting for
  StartSettings settings;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;      // under mutex
  bool result = false;    // under mutex
};

// Starts a thread of the database's: the termination signals go to the
// program's threads, never into the client's wait there.
void startWithoutSignals(std::function<void()> body) {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  std::thread(std::move(body)).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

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
  DatabaseThread() { startWithoutSignals([this] { run(); }); }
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

// Once the window's thread is back in its loop (the handler that met the
// cut or the silence has returned), the next action may open the connection
// of `driver` again.
void settleAfterThisHandler(const QSqlDriver* driver) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [driver] {
        std::lock_guard<std::mutex> lock(stateMutex());
        auto it = watched().find(driver);
        if (it != watched().end()) it->settled = true;
      },
      Qt::QueuedConnection);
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
  settleAfterThisHandler(driver);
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

// Waits, drawing the windows, until `answered` says the call ended: the
// notice counts the seconds from the first on, and past silentServerSeconds()
// (or at once once the end was asked) `giveUp` is told; it returns whether
// the call will still end (a cut ends it), or the wait stops there.
// `rowWait`: the seconds the call may wait for a row another desktop holds.
void waitForAnswer(const QString& server, int rowWait, const QElapsedTimer& clock,
                   const std::function<bool(int ms)>& answered, const std::function<bool(int limit)>& giveUp) {
  const int limit = silentServerSeconds();
  int shown = 0;
  bool givenUp = false;
  for (;;) {
    drawWindows();
    if (answered(kDrawEveryMs)) break;
    const qint64 elapsed = clock.elapsed();
    const int seconds = int(elapsed / 1000);
    t_rowWaitShown = seconds <= rowWait ? rowWait : 0;
    if (seconds > shown && notice()) notice()(server, seconds);
    shown = qMax(shown, seconds);
    if (!givenUp && (elapsed >= qint64(limit) * 1000 || endAsked())) {
      givenUp = true;
      if (!giveUp(limit)) break;
    }
  }
  t_rowWaitShown = 0;
  if (shown > 0 && notice()) notice()(server, -1);
}

// Hands `call` to the database's thread and waits for it as above.
bool handAndWait(const std::shared_ptr<Call>& call, const QString& server, int rowWait,
                 const std::function<bool(int limit)>& giveUp) {
  call->settings = startSettings();
  QElapsedTimer clock;
  clock.start();
  DatabaseThread::instance().hand(call);
  const auto answered = [&](int ms) {
    std::unique_lock<std::mutex> lock(call->mutex);
    return call->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return call->done; });
  };
  // Nearly every round trip has ended before the window needs drawing.
  if (!answered(kQuickAnswerMs)) waitForAnswer(server, rowWait, clock, answered, giveUp);
  std::lock_guard<std::mutex> lock(call->mutex);
  return call->done && call->result;
}

// Runs `work` for the watched connection of `driver`, its server `server`:
// past the limit the connection is cut, which ends the round trip.
bool watchedRoundTrip(const QSqlDriver* driver, const QString& server, const std::function<bool()>& work) {
  auto call = std::make_shared<Call>();
  call->work = &work;
  // A write may wait for a held row as long as its transaction's lock wait.
  const StartSettings settings = startSettings();
  const int rowWait = t_writes > 0 ? (settings.lockWaitLimit > 0 ? settings.lockWaitLimit : lockTimeoutSeconds()) : 0;
  return handAndWait(call, server, rowWait, [&](int limit) {
    cut(driver, limit);
    return true;
  });
}

// Whether the server answers a connection of its own: one under way per
// server, in a thread of its own, which the window's thread may stop waiting
// for (a silent server keeps it until it answers).
struct Probe {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;  // under mutex
  bool opened = false;
  QString error;
};
QHash<QString, std::shared_ptr<Probe>>& probes() {
  static auto* p = new QHash<QString, std::shared_ptr<Probe>>;
  return *p;
}

std::shared_ptr<Probe> probeServer(const QSqlDatabase& db, const QString& server) {
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    if (const auto it = probes().constFind(server); it != probes().constEnd()) {
      // One still under way, or one that found the server answering, is
      // taken as it is; an old refusal is asked again.
      std::lock_guard<std::mutex> probing((*it)->mutex);
      if (!(*it)->done || (*it)->opened) return *it;
    }
  }
  auto probe = std::make_shared<Probe>();
  const QString name = QStringLiteral("uxa-sonda-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  startWithoutSignals([probe, name, database = db.databaseName(), user = db.userName(), password = db.password(),
                       options = db.connectOptions()] {
    bool opened = false;
    QString error;
    {
      QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
      own.setDatabaseName(database);
      own.setUserName(user);
      own.setPassword(password);
      own.setConnectOptions(options);
      opened = own.open();
      if (!opened) error = own.lastError().text();
      own.close();
    }
    QSqlDatabase::removeDatabase(name);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->opened = opened;
    probe->error = error;
    probe->done = true;
    probe->ended.notify_all();
  });
  std::lock_guard<std::mutex> lock(stateMutex());
  probes().insert(server, probe);
  return probe;
}

}  // namespace

void reopenIfCut(const QSqlDatabase& db) {
  const QSqlDriver* driver = db.driver();
  if (!driver || t_databaseThread || !onWindowThread() || endAsked()) return;
  QString server;
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    const auto it = watched().constFind(driver);
    if (it == watched().constEnd() || !it->cut || !it->settled) return;
    server = it->server;
  }
  if (Transaction::active(db)) return;
  t_lastSaved = t_saves > 0;
  const auto stillSilent = [&](int limit) {
    {
      std::lock_guard<std::mutex> lock(stateMutex());
      lastCut() = {server, limit, false};
      if (auto it = watched().find(driver); it != watched().end()) it->settled = false;
    }
    settleAfterThisHandler(driver);
    return false;
  };

  // Does the server answer?
  const std::shared_ptr<Probe> probe = probeServer(db, server);
  QElapsedTimer clock;
  clock.start();
  const auto probed = [&](int ms) {
    std::unique_lock<std::mutex> lock(probe->mutex);
    return probe->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return probe->done; });
  };
  if (!probed(kQuickAnswerMs)) waitForAnswer(server, 0, clock, probed, stillSilent);
  {
    std::lock_guard<std::mutex> lock(probe->mutex);
    if (!probe->done) return;
  }
  {
    std::lock_guard<std::mutex> lock(stateMutex());
    probes().remove(server);
    // It answers, or refuses: no silence explains what follows.
    lastCut() = {};
    if (!probe->opened) {
      lastCut() = {server, 0, false, true};
      return;
    }
  }

  // It answers: the connection attaches again, in the database's thread like
  // every round trip of it. Should the server fall silent in between, the
  // attach cannot be cut: the wait for it is given up instead.
  auto call = std::make_shared<Call>();
  call->owned = [target = db]() mutable {
    target.close();
    return target.open();
  };
  call->work = &call->owned;
  if (!handAndWait(call, server, 0, stillSilent)) {
    std::lock_guard<std::mutex> lock(stateMutex());
    if (lastCut().server.isEmpty()) lastCut() = {server, 0, false, true};
    return;
  }
  watchServer(db, server);
  std::lock_guard<std::mutex> lock(stateMutex());
  ++reopeningsOf()[driver];
}

int reopenings(const QSqlDriver* driver) {
  std::lock_guard<std::mutex> lock(stateMutex());
  return reopeningsOf().value(driver);
}

void askEnd() { g_endAsked.store(true); }
bool endAsked() { return g_endAsked.load(); }
void withdrawEnd() { g_endAsked.store(false); }

MayWaitForRow::MayWaitForRow(bool writes) : writes_(writes) {
  if (writes_) ++t_writes;
}
MayWaitForRow::~MayWaitForRow() {
  if (writes_) --t_writes;
}
int heldRowWaitSeconds() { return t_rowWaitShown; }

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
