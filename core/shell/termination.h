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

// Installs the handlers of the termination signals, for main() at its first
// instant: a signal that comes before the window can take it waits for
// TerminationSignals (below), and the program ends through its end like at
// any other moment. False when one could not be installed.
bool installTerminationHandlers();

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers of the termination signals (unless in place) and
  // takes the signals that come; the previous handlers come back when this
  // object is destroyed. One instance at a time.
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
// the process ends whatever holds its window's thread (a statement waiting
// for a server that does not answer holds it inside the database client for
// good, and the shutdown never comes to run), but not before the work that
// was running has had its time: the lock time-out to reach its next step or
// its answer (a save waiting for a row another desktop holds answers within
// it, and a document being written stops at its next page), and the end's
// steps their deadline (db::endDeadlineSeconds) from the moment they began.
// When the end never begins, the process ends the lock time-out and the
// deadline after the signal. A thread of its own takes the signal beside the
// window (also one that comes while the start's open holds the signals), and
// past that time ends the process with kEndCutStatus (endCutByGuard,
// core/shell/ending.h), its last line naming what was still running: what was
// not committed is left to the engine (the server drops it with the
// connection), and the files the program writes are put in place whole or not
// at all (platform/files/files.h). Not for a process that goes on after a
// signal (a test).
void guardEndDeadline();

// Ends the run of `window` when a termination signal arrives: running work is
// asked to stop, and once it has unwound the shutdown steps run
// (TMENU_REL::endRun) and every event loop running or started afterwards
// ends, so the login returns and main() returns.
void endOnTerminationSignals(TMENU_REL* window);

}  // namespace uxa::core
