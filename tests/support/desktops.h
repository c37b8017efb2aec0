#pragma once
// Several desktops at work at the same moment: one thread and one connection
// each, all starting together.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/connection.h"

namespace uxa::test {

// Runs `work(db, who)` for who = 0 .. count-1, each on its own thread with
// its own connection, once every connection is open. Returns each desktop's
// error (empty when its work succeeded); `work` returns its error text.
QStringList runDesktops(const uxa::db::ConnectionSettings& settings, int count,
                        const std::function<QString(QSqlDatabase db, int who)>& work);

}  // namespace uxa::test
