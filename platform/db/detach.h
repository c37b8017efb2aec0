#pragma once
// The end of the program's work with the database engine, within a deadline.
//
// A process killed while it held a mutex of the embedded engine's shared
// memory (the trace list in the lock folder, platform/db/lockfolder.h) leaves
// that mutex taken for good. A program that had its database open keeps
// working, but its end waits on the mutex: the engine's shutdown (fb_shutdown,
// and the same shutdown run by exit()) never returns, and the window is gone
// while the process lives on holding the database. An engine call cannot be
// interrupted, so each step here runs in a thread of its own and the caller
// waits only until the end's deadline; a step past it stays behind, and the
// caller ends the process with _exit (core/shell/ending.h).
//
// The same holds for a server that stopped answering (frozen, or the network
// gone quiet): a statement or a detach waits for its answer inside the client
// library for as long as the connection lives.
//
// The end's deadline counts from beginEnd(): every step waits at most until
// it has passed, whatever the steps before took. Once a step has run past it
// the engine is taken for stuck, and later steps return false at once: a
// stuck end lasts one deadline.
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/db/connection.h"

namespace uxa::db {

// Seconds the end may take: 5, or the environment variable
// UXA_DB_END_DEADLINE (a positive number of seconds; tests shorten it).
double endDeadlineSeconds();

// Begins the end: its deadline counts from now (a step with no end begun
// begins one).
void beginEnd();
// When the end began; nothing before it. Safe from any thread.
std::optional<std::chrono::steady_clock::time_point> endBeganAt();

// Runs `work` (a step of the end that reaches the database, on a copy of a
// connection of this thread) in a thread of its own; false when it did not
// finish by the end's deadline, and `work` is then left running.
bool runWithinEndDeadline(std::function<void()> work);

// Closes and removes connection `connectionName` (opened by openDatabase, used
// from this thread) as closeDatabase does; the detach runs in a thread of its
// own. False when it did not finish by the end's deadline: the connection is
// then left to that thread and must not be used again.
bool closeDatabaseWithin(const QString& connectionName);

// Shuts the database client and the embedded engine of this process down
// (every connection still attached is detached). False when it did not finish
// by the end's deadline.
bool shutDownEngineWithin();

// True once a step of the end ran past the deadline.
bool engineStuck();

// Marks that a connection of this process was abandoned with its transaction
// open (an import stopped by the program's end, whose undo would outlast the
// end). The engine undoes such a transaction at the next open, and what was
// committed is already on disk (the database writes synchronously), so the
// end skips the engine's shutdown, which would first undo it.
void leaveTransactionBehind();
bool transactionLeftBehind();

// Rolls back and closes connection `connectionName` in a thread of its own
// (a cancelled import's undo of many rows, which would hold the window for
// seconds). Until it has ended, the program's end treats the transaction as
// left behind; waitForRollbacksAside() lets a process that must not end under
// it (a test) wait for it.
void rollBackAside(const QString& connectionName);
bool rollbackAsideRunning();
// False when one still ran after `seconds`.
bool waitForRollbacksAside(double seconds);

}  // namespace uxa::db
