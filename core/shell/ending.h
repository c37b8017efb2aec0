#pragma once
// The last step of the program's process, whichever way its run ended (the
// main window closed, a termination signal, the login left, a start refused).
//
// By then the program has written what it keeps (the year file, the run log:
// TMENU_REL's shutdown). What is left is the database engine's: the detach of
// the connection, if still open, and the engine's shutdown, within the end's
// deadline (platform/db/detach.h). When the engine is stuck (another process
// died holding its shared memory) the process ends at once with _exit, the
// way a stuck open ends it (core/shell/startup.h): a normal exit would run
// the engine's shutdown again and wait for ever, the window gone and the
// database still held, so that every later start would be refused. A server
// that stopped answering ends it the same way: the program's rows it had not
// written are left unwritten (the server drops the transaction with the
// connection), and the message names the server.
//
// The exit status tells a complete end from a cut one: 0 (or 1 for a start
// refused) when the program ended through its whole end, kRunRecordLostStatus
// when it did but the run log's row could not be written, kEndCutStatus when
// it ended past its deadline without waiting for what still ran, and
// db::kLockFolderFullStatus (4) when the disk under the engine's shared files
// filled beneath a page of them (platform/db/lockfolder.h: its own last line).
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace uxa::core {

inline constexpr int kEndCutStatus = 3;

// The database of this run, for the message of an end past its deadline
// and for the run log's new connection (writeRunRecord).
void rememberEndingDatabase(const db::ConnectionSettings& settings);

// The exit status of a run whose end could not write its row of the run
// log (UXADLOG): the end said so on standard error.
inline constexpr int kRunRecordLostStatus = 5;

// Writes the run's row of the run log (writeRunLog, startup.h) on `db`.
// When that connection was lost or cut (a server that went silent,
// serverwait.h), the row goes through a new connection to the same
// database, if its server answers now. When neither takes it, a line on
// standard error says so and endProgram returns kRunRecordLostStatus.
// Safe from the end's own thread (runWithinEndDeadline).
bool writeRunRecord(QSqlDatabase db, const QString& unitCode, const QString& user, const QStringList& memo,
                    const QDateTime& now);
// Whether writeRunRecord failed in this process.
bool runRecordLost();

// What was still running when the end's time ran out.
struct EndCut {
  bool remote = false;  // the database is reached through a server
  QString database;
  bool endBegun = false;  // the end's own steps ran (run log, detach, engine's shutdown)
  QStringList work;       // the work running (runningwork.h), by name
  bool saveRunning = false;
  bool statementRunning = false;
  bool runRecordPending = false;  // the run's row of the run log was still being written
  int seconds = 0;  // waited for it
};

// The program's last line for `cut`: what it saw still running, and never a
// cause it did not see.
QString endCutLine(const EndCut& cut);

// Says on standard error that a step of the end went past its deadline (the
// server did not answer, the database did not close: endCutLine), flushes the standard streams and ends the
// process with kEndCutStatus at once. Safe from any thread; the first caller
// ends the process, a second one waits for it.
[[noreturn]] void endPastDeadline();

// The same for the end's guard (termination.h): its line names what was
// still running after `seconds` (endCutLine).
[[noreturn]] void endCutByGuard(int seconds);

// Detaches and shuts the engine down within the deadline and returns
// `exitCode`, for main() to return (at once when the run never came to open
// its database). Past the deadline it says so on standard
// error, flushes the standard streams and ends the process with kEndCutStatus.
int endProgram(int exitCode);

}  // namespace uxa::core
