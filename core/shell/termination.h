#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown of the desktop session, kill, Ctrl+C
// in a terminal, the terminal or the remote session it ran from closed) end
// the program through its normal shutdown, at any moment: the
// main window closes without asking (the school year is kept in ano.txt, the
// run log stored when a user had logged in, the connection closed) and every event loop ends, those of
// the login, of open modal forms and of their message boxes too (what they
// had not saved is not saved). main() installs them before the login, which
// runs before the application's own loop.
//
// Work running at that moment (a yearly run, an import, a backup, a document:
// platform/messages/runningwork.h) is asked to stop at its next step and undo
// its transaction; the shutdown runs once it has returned, so the connection
// is never closed under a running statement.
//
// The signal handler only writes one byte into a pipe; the main thread reads
// it through a socket notifier, so nothing unsafe runs inside the handler.
//
// A SIGHUP that the program's starter ignored (nohup) stays ignored: the
// program outlives the terminal it was started from.
#include <QObject>
#include <QPointer>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace uxa::core {

// The signals that end the program through its normal shutdown.
inline constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP};

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers of the termination signals; the previous ones come back
  // when this object is destroyed. One instance at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  bool installed() const { return installed_; }

  // Takes the signals back from a library that set its own handlers after
  // this object did. The Firebird client does so at its first connection:
  // its handler shuts every connection down at once ("connection shutdown"
  // under the running statement) before the window could end its run.
  static void reclaim();

 signals:
  void requested(int signal);

 private:
  void readSignal();
  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

class TMENU_REL;

// For the program's process (main()): once a termination signal has come,
// the process ends within the end's deadline (db::endDeadlineSeconds)
// whatever holds its window's thread: a statement waiting for a server that
// does not answer holds it inside the database client for good, and the
// shutdown never comes to run. A thread of its own takes the signal beside
// the window (also one that comes while the start's open holds the
// signals), and past the deadline ends the process (endPastDeadline,
// core/shell/ending.h): what was not committed is left to the engine (the
// server drops it with the connection), and the files the program rewrites
// are replaced whole (QSaveFile) or not at all. Not for a process that goes
// on after a signal (a test).
void guardEndDeadline();

// Ends the run of `window` when a termination signal arrives: running work is
// asked to stop, and once it has unwound the shutdown steps run
// (TMENU_REL::endRun) and every event loop running or started afterwards
// ends, so the login returns and main() returns.
void endOnTerminationSignals(TMENU_REL* window);

}  // namespace uxa::core
