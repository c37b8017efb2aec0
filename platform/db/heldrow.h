#pragma once
// What holds a row a wait was for, carried with the error of the wait.
//
// A writer that waits for a row something named holds (a série another
// desktop is placing pupils in) puts the words that say what holds it at
// the head of the error (heldBy: "gravando na série 2M (...)", the words
// after "Outro computador está "). errorMessage() (errors.h) then names it in
// the message's first line, whichever caller shows the error, without the
// engine's words for the clash; heldRowError (transaction.h) keeps the
// words, and the error is still a conflict to retry.
#include <QString>

namespace uxa::db {

QString heldBy(const QString& holder, const QString& error);
// The words heldBy put at the head of `error`; empty when none.
QString rowHolder(const QString& error);
// `error` without the words heldBy put at its head.
QString withoutHolder(const QString& error);

}  // namespace uxa::db
