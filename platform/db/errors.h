#pragma once
// Database errors in words a secretary understands.
//
// The database layer hands errors on as text (QString* error), so the
// engine's code travels inside it: engineText() writes the driver's error as
// "Firebird <code>: <engine's text> (<driver's text>)". The code is what
// Qt's Firebird driver gives as QSqlError::nativeErrorCode(): the SQLCODE of
// the error (-913 a deadlock, -803 a duplicate key...), not the ISC code, so
// a code shared by several errors (-901, -902, -904) is told apart by the
// engine's text.
//
// errorMessage() makes the message shown: its first line says what was not
// done (the caller's own fixed sentence, kept as it is) and why, in
// Portuguese; the engine's text follows only as a second line, for the
// technician. A text that is no engine error (a message of our own) is never
// reworded.
#include <QSqlDriver>
#include <QSqlError>
#include <QString>

namespace uxa::db {

// Why the engine refused, as far as the secretary needs to know.
enum class ErrorCause {
  None,              // not an engine error (a message of our own, or no error)
  RowInUse,          // another desktop holds or changed the row (lock conflict, deadlock)
  ConnectionLost,    // the server or the connection went away
  DiskFull,          // no space left for the database file
  DiskError,         // the database file could not be read or written
  NoRights,          // the database user may not do this
  ReadOnly,          // the database or the transaction is read-only
  DatabaseInUse,     // another program holds the database file
  TooLong,           // a text longer than its column
  OutOfRange,        // a number beyond what its column holds
  AlreadyExists,     // a primary or unique key already taken
  StillReferenced,   // other rows depend on the row being deleted
  MissingReference,  // the row it refers to does not exist
  RequiredEmpty,     // a column that takes no empty value was left empty
  Other,             // an engine error of another kind
};

// The driver's error as the database layer passes it on, on one line:
// "Firebird -913: deadlock - update conflicts ... (Unable to execute query)".
// The engine is named after `driver` (the site export's file is SQLite's);
// without one it is Firebird.
QString engineText(const QSqlError& error, const QSqlDriver* driver = nullptr);

// The cause of an error from its native code (SQLCODE, may be empty) and its
// text; the code decides where it is specific, the text otherwise.
ErrorCause errorCause(const QString& nativeCode, const QString& text);

// How the error of an attempt that gave up on a row another desktop kept
// taking begins (heldRowError, transaction.h).
inline constexpr char kHeldRowMark[] = "Espera esgotada:";
// How engineText() begins an error of a connection the program cut for its
// server's silence (serverwait.h): whatever the client then said (a lost
// connection, a handle no longer valid, an operation cancelled), the cut is
// the cause.
inline constexpr char kCutConnectionMark[] = "Conexão cortada:";
// The cause of an error text: an engineText() (its code read back), or a
// driver's text as it came.
ErrorCause errorCause(const QString& error);
ErrorCause errorCause(const QSqlError& error);

// Whether an engine's or the system's text says the database file may be
// read but not written (read-only, immutable, another user's file): such a
// file is told apart from one in use.
bool cannotBeWritten(const QString& text);

// Whether trying again later can mend an error of this cause: a row another
// desktop holds, a lost connection. Only these keep a caller's "tente mais
// tarde" in errorMessage(); for the others the clause is dropped
// ("Erro ao tentar gravar registro, tente mais tarde." becomes
// "Erro ao tentar gravar registro." before the reason).
bool curedByWaiting(ErrorCause cause);

// The reason in one Portuguese sentence ("Outro computador está alterando
// este registro. Tente novamente em instantes."); empty for None.
// A server cut for its silence is told by what was under way when it went
// silent: a read changed nothing; a save wrote nothing, and what was typed
// stays on its screen unless a NothingTypedKept lives.
QString causeSentence(ErrorCause cause);

// While one lives, the user action under way in this thread has nothing
// typed that its failure keeps on a screen (a run over a class, an export):
// a silent server's message then says that nothing was saved, and no more.
class NothingTypedKept {
 public:
  NothingTypedKept();
  ~NothingTypedKept();
  NothingTypedKept(const NothingTypedKept&) = delete;
  NothingTypedKept& operator=(const NothingTypedKept&) = delete;
};
// Whether the action under way keeps what was typed when its save fails.
bool typingKept();

// "Não foi possível concluir a operação."
QString operationFailedMessage();

// The message of a failed action. For an engine error:
//   "<whatFailed> <reason>\n<engine's text>"
// (whatFailed defaults to operationFailedMessage(); its "tente mais tarde"
// only when curedByWaiting). A row or série another desktop holds is told as
// the wait it is, in Portuguese alone: the engine's words for it (a deadlock,
// an update conflict) are left out, a Portuguese line of the wait
// (heldRowError) is kept. A connection cut for its server's silence is told
// by the sentence alone. For any other text (a
// message of ours, or one made here already): `error` itself when whatFailed
// is empty, otherwise whatFailed with `error` on the lines below. An empty
// error gives whatFailed.
QString errorMessage(const QString& whatFailed, const QString& error);
QString errorMessage(const QString& whatFailed, const QSqlError& error);

}  // namespace uxa::db
