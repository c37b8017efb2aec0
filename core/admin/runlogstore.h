#pragma once
// The run logs (UXADLOG) of one user of a unit over a range of days: read
// and printed without a window, for the run-log screen and the document
// table alike.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/scope.h"
#include "platform/textprint/textdocument.h"

namespace uxa::core {

// The names of the unit's users other than the supervisors, in the order the
// database returns them, then the names under which the run log keeps failed
// log-ins and the passwords the password screens checked.
QStringList runLogUsers(QSqlDatabase db, const QString& unit, QString* error = nullptr);

// The memo lines of the runs of `user` (trimmed) in the unit whose moment lies
// on a day from `from` to `to` (the whole final day; for the rows of guesses,
// dated by a clock of their own, the office's days on that clock): each run's
// log text, line by line, then a line of 55 "-". Runs in order of user and moment.
bool runLogLines(QSqlDatabase db, const QString& unit, const QString& user, const QDate& from,
                 const QDate& to, QStringList* lines, QString* error = nullptr);

// The same for the scope's unit.
bool runLogLines(const Scope& scope, const QString& user, const QDate& from, const QDate& to, QStringList* lines,
                 QString* error = nullptr);

// The printed run log: each line cut to 78 characters at column 1, from line
// 1 of the first page; after line 60 a new page, continued from its line 2.
textprint::TextDocument runLogDocument(const QStringList& lines);

}  // namespace uxa::core
