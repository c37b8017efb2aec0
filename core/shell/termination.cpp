#include "core/shell/termination.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "core/shell/context.h"
#include "core/shell/mainwindow.h"
#include "platform/db/transaction.h"
#include "platform/messages/runningwork.h"

namespace uxa::core {

namespace {

int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kTerminationSignals.size()> g_previous;

void onSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // Nothing to do when the pipe is full: a termination is already pending.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

struct sigaction ourAction() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
  const struct sigaction action = ourAction();
  installed_ = true;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
    installed_ = ::sigaction(kTerminationSignals[i], &action, &g_previous[i]) == 0 && installed_;
}

void TerminationSignals::reclaim() {
  if (g_pipe[0] < 0) return;
  const struct sigaction action = ourAction();
  for (int signal : kTerminationSignals) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != onSignal)
      ::sigaction(signal, &action, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  if (g_pipe[0] < 0) return;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
    ::sigaction(kTerminationSignals[i], &g_previous[i], nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readSignal() {
  unsigned char byte = 0;
  if (::read(g_pipe[0], &byte, 1) == 1) emit requested(byte);
}

namespace {

// How often a pending end looks again whether the work has unwound.
constexpr int kUnwindCheckMs = 20;

// Ends the run once nothing uses the connection: no work running, no
// transaction open. Until then the work, asked to stop, reaches its next step,
// rolls back and returns; closing the connection under it would make its
// statements fail with the driver's text and could crash the engine.
void endWhenUnwound(QPointer<TMENU_REL> window) {
  if (!window) return;
  if (uxa::workRunning() || uxa::db::Transaction::active(context().db())) {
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

void endOnTerminationSignals(TMENU_REL* window) {
  auto* signals_ = new TerminationSignals(window);
  auto pending = std::make_shared<bool>(false);
  QObject::connect(signals_, &TerminationSignals::requested, window, [window, pending] {
    // Running work stops at its next step, as if "Cancelar" were pressed, and
    // the message boxes close: nobody is there to answer them.
    uxa::requestStop();
    if (*pending) return;  // a second signal: the first one's end is under way
    *pending = true;
    // From the event loop, never from inside the statement that was running
    // when the signal came (a progress callback lets the window answer).
    QTimer::singleShot(0, window, [window] { endWhenUnwound(window); });
  });
  // The request belongs to this run only.
  QObject::connect(signals_, &QObject::destroyed, [] { uxa::clearStopRequest(); });
}

}  // namespace uxa::core
