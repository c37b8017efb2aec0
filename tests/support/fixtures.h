#pragma once
// Pieces the database tests share: one statement of a content function, and
// the scope a test works in.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include "core/scope.h"
#include "platform/db/sql.h"
#include "tests/support/testdatabase.h"

namespace uxa::test {

// One statement with bound values; false, with the reason in `error`, when it fails.
inline bool exec(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error) {
  return uxa::db::execute(db, sql, values, error);
}

// User ANA working in `unit` and school year `year` of the test database, with
// the test's own working folder and, where given, a run log.
inline core::Scope workScope(const TestDatabase& tdb, const QString& unit, const QString& year,
                             QStringList* runLog = nullptr) {
  core::Scope scope;
  scope.connectionName = tdb.db().connectionName();
  scope.unit = unit;
  scope.year = year;
  scope.user = QStringLiteral("ANA");
  scope.workDir = tdb.dir();
  scope.runLog = runLog;
  return scope;
}

}  // namespace uxa::test
