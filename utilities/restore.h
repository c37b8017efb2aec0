#pragma once
// Reading a backup back: the ten text files of the backup (backup.h) put
// into the tables of a database, as a school does when it moves to a new
// machine. Each value is read by its column's type: nothing is null, a date
// "dd/mm/yyyy" with an optional " hh:mm:ss", a real number with the decimal
// comma. A text column cannot tell an empty text from null in the file: it
// comes back null. The columns a backup does not carry stay null.
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace uxa::utilities {

struct RestoreResult {
  bool ok = false;
  QString error;            // the file, line or row that could not be read or written
  QMap<QString, int> rows;  // rows written, by table
};

// Reads the ten files of `dir` into `db`, all tables in one transaction:
// every row or none. A backup that a killed run left half replaced is first
// put back as it was (recoverBackup).
RestoreResult readBackupFiles(QSqlDatabase db, const QString& dir);

}  // namespace uxa::utilities
