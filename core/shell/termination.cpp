#include "core/shell/termination.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "core/shell/context.h"
#include "core/shell/ending.h"
#include "core/shell/mainwindow.h"
#include "platform/db/detach.h"
#include "platform/db/serverwait.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "platform/messages/runningwork.h"

namespace uxa::core {

namespace {

int g_pipe[2] = {-1, -1};
// The end's guard (guardEndDeadline): the handler writes here too.
int g_guard[2] = {-1, -1};
std::array<struct sigaction, kTerminationSignals.size()> g_previous;
// SIGHUP was ignored when the program started (nohup): it stays ignored.
bool g_hangUpIgnored = false;

void onSignal(int signal) {
  // At once, not when the window's thread next reads the pipe: a round trip
  // it waits for is cut now (serverwait.h), and the failure that follows
  // shows no box that nobody will answer.
  uxa::db::askEnd();
  uxa::markStopRequested();
  const unsigned char byte = static_cast<unsigned char>(signal);
  // Nothing to do when the pipe is full: a termination is already pending.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  if (g_guard[1] >= 0) {
    [[maybe_unused]] const ssize_t m = ::write(g_guard[1], &byte, 1);
  }
}

struct sigaction ourAction() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

bool keptIgnored(int signal) { return signal == SIGHUP && g_hangUpIgnored; }

// A TerminationSignals takes the signals (one at a time).
bool g_notifierTaken = false;

// Whether the handlers are in place (installTerminationHandlers), and
// whether every one of them went in.
bool g_handlersIn = false;
bool g_handlersWhole = false;

}  // namespace

bool installTerminationHandlers() {
  if (g_handlersIn) return g_handlersWhole;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return false;
  ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
  const struct sigaction action = ourAction();
  g_handlersIn = true;
  g_handlersWhole = true;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    const int signal = kTerminationSignals[i];
    if (::sigaction(signal, nullptr, &g_previous[i]) != 0) {
      g_handlersWhole = false;
      continue;
    }
    // A program started with nohup keeps running when its terminal closes.
    if (signal == SIGHUP) g_hangUpIgnored = g_previous[i].sa_handler == SIG_IGN;
    if (keptIgnored(signal)) continue;
    g_handlersWhole = ::sigaction(signal, &action, nullptr) == 0 && g_handlersWhole;
  }
  return g_handlersWhole;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_notifierTaken) return;  // one instance at a time
  installed_ = installTerminationHandlers();
  if (g_pipe[0] < 0) return;
  g_notifierTaken = true;
  // A signal that came before (the handlers went in at the program's first
  // instant) waits in the pipe: the notifier reads it at the first loop.
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
}

void TerminationSignals::reclaim() {
  if (g_pipe[0] < 0) return;
  const struct sigaction action = ourAction();
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : kTerminationSignals) {
    const struct sigaction& wanted = keptIgnored(signal) ? ignore : action;
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != wanted.sa_handler)
      ::sigaction(signal, &wanted, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
    ::sigaction(kTerminationSignals[i], &g_previous[i], nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_handlersIn = false;
  g_notifierTaken = false;
}

void TerminationSignals::readSignal() {
  unsigned char byte = 0;
  if (::read(g_pipe[0], &byte, 1) == 1) emit requested(byte);
}

namespace {

QString signalName(int signal) {
  switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("sinal %1").arg(signal);
  }
}

// How often a pending end looks again whether the work has unwound.
constexpr int kUnwindCheckMs = 20;

// Ends the run once nothing uses the connection: no work running, no
// transaction open. Until then the work, asked to stop, reaches its next step,
// rolls back and returns; closing the connection under it would make its
// statements fail with the driver's text and could crash the engine.
void endWhenUnwound(QPointer<TMENU_REL> window) {
  if (!window) return;
  // A round trip to a server runs in the database's thread while the
  // window's thread waits for it (platform/db/serverwait.h): it too is
  // waited for.
  if (uxa::workRunning() || uxa::db::Transaction::active(context().db()) || uxa::db::statementRunning() ||
      uxa::db::saveRunning()) {
    QTimer::singleShot(kUnwindCheckMs, window, [window] { endWhenUnwound(window); });
    return;
  }
  window->endRun();
  // Not quit(): before the application's loop runs (the login) it does
  // nothing. exit() ends every loop running, the login's and its message
  // boxes' too, and any started later returns at once.
  QCoreApplication::exit(0);
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// What the guard gives the window once a signal has come, before it ends the
// process: running work (asked to stop) the lock time-out to reach its next
// step or its answer (a save waiting for a held row answers within it), and
// the end's steps their deadline from the moment they began. When the end
// never begins (the window's thread held by a server that does not answer),
// the lock time-out and the deadline from the signal.
Clock::time_point guardLimit(Clock::time_point signalled, std::optional<Clock::time_point> endBegan) {
  const auto deadline = std::chrono::milliseconds(qint64(uxa::db::endDeadlineSeconds() * 1000));
  // The window's own end says why it ended past its deadline: the guard
  // comes a moment later, only when the window's thread cannot.
  const auto afterWindow = std::chrono::milliseconds(250);
  if (endBegan) return *endBegan + deadline + afterWindow;
  return signalled + std::chrono::seconds(uxa::db::lockTimeoutSeconds()) + deadline;
}

// The guard's thread: waits for the first termination signal, the handler's
// byte or one held by every thread (the start's open holds them, and the
// window takes nothing until it has ended), hands a held one to the window
// as the handler would, and ends the process once the window has had the
// time guardLimit gives it.
void guardEnd(sigset_t ending) {
  // Not blocking: a signal seen held may still go to the window's thread
  // (its handler then writes the byte) before it is read here.
  const int held = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
  pollfd fds[2] = {{g_guard[0], POLLIN, 0}, {held, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, held >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    unsigned char byte = 0;
    if (fds[0].revents & POLLIN) {
      if (::read(g_guard[0], &byte, 1) == 1) break;
      return;
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) return;
    signalfd_siginfo info = {};
    if (held >= 0 && (fds[1].revents & POLLIN) && ::read(held, &info, sizeof info) == sizeof info) {
      byte = static_cast<unsigned char>(info.ssi_signo);
      [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
      break;
    }
  }
  const Clock::time_point signalled = Clock::now();
  for (;;) {
    const Clock::time_point limit = guardLimit(signalled, uxa::db::endBeganAt());
    const Clock::time_point now = Clock::now();
    if (now >= limit) break;
    // The end may begin meanwhile, which moves the limit.
    std::this_thread::sleep_for(std::min<Clock::duration>(limit - now, std::chrono::milliseconds(50)));
  }
  endCutByGuard(int(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - signalled).count()));
}

}  // namespace

void guardEndDeadline() {
  if (g_guard[0] >= 0 || ::pipe2(g_guard, O_CLOEXEC) != 0) return;
  ::fcntl(g_guard[1], F_SETFL, O_NONBLOCK);
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kTerminationSignals)
    if (!keptIgnored(signal)) sigaddset(&ending, signal);
  // The guard's thread takes no signal itself: they stay for the window's
  // thread, and for the guard's signalfd only while every thread holds them.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  std::thread(guardEnd, ending).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void endOnTerminationSignals(TMENU_REL* window) {
  auto* signals_ = new TerminationSignals(window);
  auto pending = std::make_shared<bool>(false);
  QObject::connect(signals_, &TerminationSignals::requested, window, [window, pending](int signal) {
    // Running work stops at its next step, as if "Cancelar" were pressed, and
    // the message boxes close: nobody is there to answer them.
    uxa::requestStop();
    if (*pending) return;  // a second signal: the first one's end is under way
    *pending = true;
    // Whoever sent it reads on the terminal that the program ends, and why.
    const QByteArray line = QStringLiteral("uxa: %1 recebido: o UXA termina.\n").arg(signalName(signal)).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // From the event loop, never from inside the statement that was running
    // when the signal came (a progress callback lets the window answer).
    QTimer::singleShot(0, window, [window] { endWhenUnwound(window); });
  });
  // The request belongs to this run only.
  QObject::connect(signals_, &QObject::destroyed, [] {
    uxa::clearStopRequest();
    uxa::db::withdrawEnd();
  });
}

}  // namespace uxa::core
