#pragma once
// Creating a database: the program itself never creates tables, but new
// installations, the demo school and the tests need a database built from the
// schema script. This runs on the Firebird client library directly because the
// statements must run in SQL dialect 1.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace uxa::db {

// Splits an isql script into statements: comments removed, split on ';' outside
// quotes; isql commands (SET SQL DIALECT, SET NAMES, COMMIT, CREATE DATABASE) are dropped.
QStringList splitSqlScript(const QByteArray& script);

// Creates a dialect-1 database with the WIN1252 default character set at
// `connection` (a local path for the embedded engine, with the engine's lock
// files in the database's own folder as in lockfolder.h, or "host:path" /
// "host/port:path" for a server) and runs every statement of `script` on it.
// On failure returns false with the reason in `error` and removes nothing it did not create.
bool createDatabase(const QString& connection, const QString& user, const QString& password,
                    const QByteArray& script, QString* error);

// Runs the statements of `script` on an existing database (dialect 1).
bool runScript(const QString& connection, const QString& user, const QString& password,
               const QByteArray& script, QString* error);

}  // namespace uxa::db
