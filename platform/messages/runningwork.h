#pragma once
// Work that runs inside the window's event loop (a yearly run, an import, a
// backup, a document being rendered or printed) and a request to stop it
// that does not come from its own "Cancelar" button: the end of the program
// (a termination signal).
//
// Such work keeps the window answering while it goes on (its progress
// callback processes events), so the request may arrive in the middle of a
// statement or a transaction. The rules:
//   - the work is marked running (RunningWork) from the moment its progress
//     shows until it has returned; the program does not close its connection
//     while any is running;
//   - a requested stop counts in every progress callback as the user's
//     "Cancelar": the work stops at its next step and undoes its transaction;
//   - from the request on no message box shows (nobody is there to read it,
//     and the work unwinding may report what it did not finish), and the
//     boxes already open close with the answer that changes nothing: "Não" to
//     a question, "Cancelar" where offered.
#include <QString>
#include <QStringList>
#include <functional>

namespace uxa {

// Marks work running for its lifetime. Nests: the work runs while any runs.
// `what` names it as the program's last line would ("a gravação do PDF
// \"x.pdf\""), for an end that could not wait for it.
class RunningWork {
 public:
  explicit RunningWork(const QString& what = QString());
  ~RunningWork();
  RunningWork(const RunningWork&) = delete;
  RunningWork& operator=(const RunningWork&) = delete;

 private:
  QString what_;
};
bool workRunning();
// The names of the work running now, the first begun first; safe from any
// thread (the end's guard reads them).
QStringList runningWorkNames();

// What long work needs before it begins, checked by the program (room on the
// disk of the database engine's shared files, platform/db/lockfolder.h): the
// check returns the refusal to show, empty when the work may begin.
void setWorkCheck(std::function<QString()> check);
// Runs the check: false, its refusal shown (showError), when the work may not
// begin. True when no check is set.
bool workMayBegin();

// Asks running work to stop and closes the message boxes open (see above).
void requestStop();
// The same without closing what is open, safe from a signal handler: from
// then on running work stops at its next step and no message box opens.
void markStopRequested();
bool stopRequested();
// Withdraws the request (the run that asked for it has ended).
void clearStopRequest();

}  // namespace uxa
