#pragma once
// The "Aguarde" of a round trip waiting on a database server that does not
// answer (platform/db/serverwait.h): from its first second on, a window over
// the program's windows says which server is silent, for how long, and when
// the program gives it up; it goes once the round trip has ended. A write
// may be waiting for a row another desktop holds, the server answering: for
// as long as its transaction's lock wait it is told as that wait, and only
// past it as a silent server. It takes
// no input and activates nothing: the window under it waits for the answer,
// its focus where it was. Its sentence wraps within the screen, whole.
#include <QString>

namespace uxa::core {

// What the round trip waited for belongs to.
enum class ServerWaitKind {
  Read,        // a read (a search, the login): nothing is changed when it is given up
  Save,        // a save that keeps nothing typed (a run over a class, an export)
  TypedSave,   // a save whose typing stays on its screen when it is given up
};

// Its text after `seconds` of silence.
QString serverWaitText(const QString& server, int seconds, ServerWaitKind kind = ServerWaitKind::TypedSave);
// Its text after `seconds` of a save's write whose row another desktop may
// hold, given up after `lockWait` seconds.
QString heldRowWaitText(int seconds, int lockWait, ServerWaitKind kind = ServerWaitKind::TypedSave);

// The kind of the round trip this thread waits for now (at the login a
// read's, whatever the login waits for).
ServerWaitKind currentServerWaitKind();

// Shows it after `seconds` of silence, or removes it for -1.
void showServerWait(const QString& server, int seconds, ServerWaitKind kind);

// Has the program show it (db::setServerWaitNotice).
void showServerWaits();

}  // namespace uxa::core
