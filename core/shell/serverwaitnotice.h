#pragma once
// The "Aguarde" of a round trip waiting on a database server that does not
// answer (platform/db/serverwait.h): from its first second on, a window over
// the program's windows says which server is silent, for how long, and when
// the program gives it up; it goes once the round trip has ended. It takes
// no input and activates nothing: the window under it waits for the answer,
// its focus where it was.
#include <QString>

namespace uxa::core {

// Its text after `seconds` of silence.
QString serverWaitText(const QString& server, int seconds);

// Has the program show it (db::setServerWaitNotice).
void showServerWaits();

}  // namespace uxa::core
