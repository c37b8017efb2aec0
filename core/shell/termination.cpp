#include "core/shell/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/shell/mainwindow.h"

namespace uxa::core {

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_previousTerm;
struct sigaction g_previousInt;

void onSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // Nothing to do when the pipe is full: a termination is already pending.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGTERM, &action, &g_previousTerm) == 0 &&
               ::sigaction(SIGINT, &action, &g_previousInt) == 0;
}

TerminationSignals::~TerminationSignals() {
  if (g_pipe[0] < 0) return;
  ::sigaction(SIGTERM, &g_previousTerm, nullptr);
  ::sigaction(SIGINT, &g_previousInt, nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readSignal() {
  unsigned char byte = 0;
  if (::read(g_pipe[0], &byte, 1) == 1) emit requested(byte);
}

void endOnTerminationSignals(TMENU_REL* window) {
  auto* signals_ = new TerminationSignals(window);
  QObject::connect(signals_, &TerminationSignals::requested, window, [window] {
    window->endRun();
    // Not quit(): before the application's loop runs (the login) it does
    // nothing. exit() ends every loop running, the login's and its message
    // boxes' too, and any started later returns at once.
    QCoreApplication::exit(0);
  });
}

}  // namespace uxa::core
