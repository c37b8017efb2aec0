#pragma once
// Wrong passwords of a unit already on record, as a day of guessing from
// thousands of addresses leaves them, written in one statement on the
// server's side (a loop of single inserts would take longer than the test).
// At most a million.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/accesstrace.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::test {

// `count` rows of unit `unit`, one a `stepMs` back from `newest` (the office
// clock), each from an address of its own in 10.0.0.0/8; with `knownDesktops`,
// each from a known desktop of its own instead (a tag under LOGQUEM).
inline bool addFailureRows(QSqlDatabase db, const QString& unit, int count, const QDateTime& newest, int stepMs,
                           QString* error, bool knownDesktops = false) {
  return uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        return uxa::db::execute(
            db,
            QStringLiteral(
                "INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM) "
                "WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999), "
                "R (K, QUEM) AS (SELECT A.I * 1000 + B.I, '10.' || ((A.I * 1000 + B.I) / 62500) || '.' || "
                "MOD((A.I * 1000 + B.I) / 250, 250) || '.' || (MOD(A.I * 1000 + B.I, 250) + 1) "
                "FROM N A JOIN N B ON A.I <= CAST(? AS INTEGER) / 1000 WHERE A.I * 1000 + B.I < CAST(? AS INTEGER)) "
                "SELECT CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(40)), "
                "DATEADD(MILLISECOND, -K * CAST(? AS INTEGER), CAST(? AS TIMESTAMP)), "
                "'Senha incorreta Estação:' || QUEM, COALESCE(CAST(? AS VARCHAR(1)), '') || QUEM FROM R"),
            {count, count, unit, uxa::core::wrongPasswordName(), stepMs, newest,
             knownDesktops ? QStringLiteral("#") : QString()},
            err);
      },
      error);
}

}  // namespace uxa::test
