#pragma once
// Direct statements with bound values.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QSet>

namespace uxa::db {

// Prepares `sql` (values only as '?' markers) and binds `values` in order.
// Returns false with the driver's error text.
bool prepare(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

// Runs an INSERT, UPDATE or DELETE; `rowsAffected` receives the count.
bool execute(QSqlDatabase db, const QString& sql, const QVariantList& values = {},
             QString* error = nullptr, int* rowsAffected = nullptr);

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantList& values = {},
                QString* error = nullptr);

// Draws the next number of a counter column of UXADGER (GERULTMAT for student
// numbers, GERULTCOD for guardian codes): one atomic increment of the single
// counter row, created when missing. Inside a Transaction the draw is undone
// with it. Two desktops never draw the same number.
bool drawCounter(QSqlDatabase db, const QString& column, int* value, QString* error = nullptr);

// Names of the text-blob (memo) columns of the database, upper case; read
// once per connection from the system tables. Those columns are returned as
// QString by RowSet.
QSet<QString> memoColumns(QSqlDatabase db);

}  // namespace uxa::db
