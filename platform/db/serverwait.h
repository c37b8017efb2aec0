#pragma once
// Round trips to a database server that may go silent.
//
// A server that stops answering (stopped, frozen, its network gone quiet)
// keeps a round trip to it (a prepare, an execute, a row fetched, the begin,
// commit or rollback of a transaction) waiting inside the database client for
// as long as it is silent: the client waits on the socket without a time-out,
// and a window's thread waiting there neither draws nor takes a key. So, on a
// connection to a server (watchServer), a round trip asked for by the
// window's thread runs in a thread of the database's own while the window's
// thread waits for it and only draws: the windows' layouts and paints go on,
// and after a moment a notice (setServerWaitNotice) says how long the server
// has been silent. Nothing else runs meanwhile: a call a form queued, its
// timers, a key or a click, the change of the active window all wait for the
// round trip's end, so no handler of a form runs inside the handler that
// asked for the round trip (a loop of events there would run them, in the
// middle of its work, whenever the server was slow). Past silentServerSeconds() the connection is cut (the
// client's fb_cancel_abort on the attachment): the round trip fails, the
// save it belonged to rolls back (the server drops a transaction whose
// connection went), and the message of the failure names the server and
// says that nothing was saved (causeSentence, errors.h), or, when the cut met
// the save's commit on its way, that it may have been made. The next action
// of the window's thread that reaches the database (reopenIfCut) opens the
// connection again once the server answers: "Gravar" again saves what the
// screen kept.
//
// The rules it keeps:
// - One round trip at a time crosses to the database's thread, and the
//   window's thread waits for its end however long it takes (the query it
//   runs on belongs to the caller); only the cut makes it end early.
// - The transaction settings of the caller's thread (a read-only begin, the
//   lock wait left to an attempt: transactionstart.h) go with it.
// - Local files, other threads and a process without an application object
//   run their round trips where they are asked for.
// - Nothing here shows a window: the notice is the program's.
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QSqlDriver;

namespace uxa::db {

// Seconds a server may keep one round trip waiting before the program gives
// it up: the lock time-out (a save waiting for a row another desktop holds
// answers within it) and 5 more.
int silentServerSeconds();

// Watches the round trips of `db` (open, on a server named `server` as the
// connection string names it) from now until forgetServer.
void watchServer(const QSqlDatabase& db, const QString& server);
void forgetServer(const QSqlDatabase& db);
// The server `db` is watched on (as watchServer was told it); empty when its
// connection is not watched.
QString watchedServer(const QSqlDatabase& db);

// Runs `call`, one round trip of a connection whose driver is `driver`, as
// said above, and returns what it returned (false once the server was cut).
bool roundTrip(const QSqlDriver* driver, const std::function<bool()>& call);

// The same for a round trip the database driver makes by itself, named by
// the client's handle of its attachment (the end of the transaction it began
// for a read, transactionstart.h); where the handle is no watched
// connection's, `call` runs where it is asked for.
bool attachmentRoundTrip(unsigned attachment, const std::function<bool()>& call);

// Whether a call of the database client that this thread makes now is one
// the watch takes: made by a thread other than the window's, by the
// database's own, or by the window's inside roundTrip or attachmentRoundTrip
// (on a connection watched or not: the way the call came is what counts, so
// a test on a local file finds a call a server's silence would freeze). The
// tests check it at every call of the client library that waits for an
// answer (tests/support/clientcalls.h).
bool clientCallWatched();

// Whether the connection of `driver` was cut for its server's silence.
bool connectionCut(const QSqlDriver* driver);

// Opens again the connection of `db` when it was cut, for the window's
// thread before it makes a statement there (sql.h, rowset.h, a
// Transaction's begin). Not while a transaction of it is under way (its rows
// went with the cut: the save fails whole), nor in the handler that met the
// cut (the window's thread returns to its loop first, so one action never
// waits twice for a silent server), nor once the program's end was asked.
// First a connection of its own to the same server, in a thread of its own,
// finds out whether the server answers: the window's thread waits for it as
// for a round trip, drawing and counting, and gives it up past
// silentServerSeconds() (it stays under way, and the next action waits for
// it again); then `db` attaches again (same connection string, user and
// options) as a round trip of the database's thread. When the server is
// still silent, or refused, the connection stays cut: the statement that
// follows fails at once as the cut's, and its message says why.
void reopenIfCut(const QSqlDatabase& db);
// How often the connection of `driver` was opened again (reopenIfCut): a
// statement prepared before on it is gone.
int reopenings(const QSqlDriver* driver);

// The program's end was asked (a termination signal): a round trip waiting
// for a server is cut at once and no connection opens again. askEnd() is
// safe from a signal handler; withdrawEnd() is for the tests' runs.
void askEnd();
bool endAsked();
void withdrawEnd();

// While one lives, the round trips this thread asks for may wait for a row
// another desktop holds (a write): the notice says so while the round trip
// has not outlasted the lock wait of its transaction.
class MayWaitForRow {
 public:
  explicit MayWaitForRow(bool writes);
  ~MayWaitForRow();
  MayWaitForRow(const MayWaitForRow&) = delete;
  MayWaitForRow& operator=(const MayWaitForRow&) = delete;

 private:
  bool writes_;
};
// For the notice: the lock wait in seconds when the round trip it counts may
// still be waiting for a row another desktop holds; 0 when only a silent
// server explains the wait.
int heldRowWaitSeconds();

// The server cut for its silence in this process and the seconds it was
// given; empty when none was.
struct SilentServer {
  QString server;
  int seconds = 0;
  // The cut came while the commit of a transaction that wrote was on its way:
  // the server may have committed it before it went silent, or do so when it
  // answers again, so nobody can say that nothing was saved.
  bool atCommit = false;
  // Opening the connection again, the server refused it (reopenIfCut).
  bool refused = false;
};
SilentServer silentServerCut();

// A save under way in this thread: from the begin of its transaction
// (transaction.h) to its commit or rollback. The round trips asked for
// meanwhile are a save's; a message of a silent server says that nothing
// was saved after a save's, and that nothing was changed after a read's.
void saveBegins();
void saveEnds();
// The same for a whole user action that saves, from its first read on.
class SaveUnderWay {
 public:
  SaveUnderWay() { saveBegins(); }
  ~SaveUnderWay() { saveEnds(); }
  SaveUnderWay(const SaveUnderWay&) = delete;
  SaveUnderWay& operator=(const SaveUnderWay&) = delete;
};
// Whether the last round trip this thread asked for was a save's.
bool lastRoundTripSaved();

// While one lives with `writes`, the commit of a transaction that wrote is on
// its way to the server (SilentServer::atCommit).
class CommitInFlight {
 public:
  explicit CommitInFlight(bool writes);
  ~CommitInFlight();
  CommitInFlight(const CommitInFlight&) = delete;
  CommitInFlight& operator=(const CommitInFlight&) = delete;

 private:
  bool writes_;
};

// The program's notice of a round trip waiting on a silent server: called
// with the server and the whole seconds waited so far, about once a second
// from the first second on, and with -1 once the round trip has ended. No
// event is delivered meanwhile but the windows' layouts and paints: the
// notice shows itself, activating nothing, and paints itself at once.
using ServerWaitNotice = std::function<void(const QString& server, int seconds)>;
void setServerWaitNotice(ServerWaitNotice notice);

}  // namespace uxa::db
