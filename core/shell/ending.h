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
#include "platform/db/connection.h"

namespace uxa::core {

// The database of this run, for the message of an end past its deadline.
void rememberEndingDatabase(const db::ConnectionSettings& settings);

// Says on standard error that the end went past its deadline (the server did
// not answer, or another program is stuck in the engine: see
// db::endPastDeadlineMessage), flushes the standard streams and ends the
// process with `exitCode` at once. Safe from any thread; the first caller
// ends the process, a second one waits for it.
[[noreturn]] void endPastDeadline(int exitCode);

// Detaches and shuts the engine down within the deadline and returns
// `exitCode`, for main() to return (at once when the run never came to open
// its database). Past the deadline it says so on standard
// error, flushes the standard streams and ends the process with `exitCode`.
int endProgram(int exitCode);

}  // namespace uxa::core
