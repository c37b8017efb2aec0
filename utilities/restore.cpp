/*
 * Reads a backup's text files back into the database. readBackupFiles first lets recoverBackup
 * restore a half-replaced set. Then, inside one transaction, it runs readTable for each entry of
 * backupTables(). readTable checks the file's first line against the expected header, maps the
 * file's fields to distinct columns, and converts each field with readValue according to the
 * column's type in the table record. It adds the rows through a Batch. The first failure returns a
 * message naming the file and line, and the transaction keeps none of the rows.
 */
#include "utilities/restore.h"

#include <QDateTime>
#include <QDir>
#include <QSqlField>
#include <QSqlRecord>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "utilities/backup.h"

namespace uxa::utilities {

namespace {

// The value of one field of the file for a column of type `type`; false
// when the text is not one.
bool readValue(const QString& text, QMetaType type, QVariant* value) {
  // An empty field becomes a null of the column's type, so an empty text comes back null.
  if (text.isEmpty()) {
    *value = QVariant(type);
    return true;
  }
  switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      bool ok = false;
      // The decimal comma is accepted: "3,5" gives 3.5. An unparsable number makes the field
      // invalid.
      const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      *value = v;
      return ok;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
      const auto v = uxa::core::parseInteger(text);
      *value = v ? QVariant(*v) : QVariant();
      return bool(v);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      // The first ten characters are the date. A time, when present, starts after one separator
      // character at index 11. A date alone gets midnight.
      const QDate date = uxa::core::parseDate(text.left(10));
      QTime time(0, 0);
      if (text.size() > 10) time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
      *value = QDateTime(date, time);
      return date.isValid() && time.isValid();
    }
    default:
      *value = text;
      return true;
  }
}

bool readTable(QSqlDatabase db, const QString& dir, const BackupTable& t, int* rows, QString* error) {
  const QString path = QDir(dir).filePath(t.fileName());
  const auto lines = uxa::core::readTextFile(path);
  if (!lines || lines->isEmpty()) {
    *error = path + QStringLiteral(": arquivo ilegível");
    return false;
  }
  if (lines->first() != t.header) {
    *error = path + QStringLiteral(": cabeçalho diferente do esperado");
    return false;
  }
  const QStringList header = t.columns();
  QStringList columns;
  QList<int> positions;
  for (int i = 0; i < header.size(); ++i) {
    // A column named twice in the header is loaded from its first position only. For a header
    // "A;B;a" the columns are A and B, read at positions 0 and 1.
    if (columns.contains(header[i].toUpper())) continue;
    columns << header[i].toUpper();
    positions << i;
  }
  const QSqlRecord record = uxa::db::tableRecord(db, t.table);
  uxa::db::Batch batch(db, t.table, columns);
  for (int n = 1; n < lines->size(); ++n) {
    const QStringList fields = lines->at(n).split(QLatin1Char(';'));
    // A trailing separator adds one empty field: a three-column header then expects four fields on
    // each line.
    const int expected = header.size() + (t.trailingSeparator ? 1 : 0);
    if (fields.size() != expected) {
      *error = QStringLiteral("%1, linha %2: %3 campos em vez de %4").arg(path).arg(n + 1).arg(fields.size()).arg(expected);
      return false;
    }
    QVariantList values;
    for (int c = 0; c < columns.size(); ++c) {
      QVariant v;
      if (!readValue(fields[positions[c]], record.field(columns[c]).metaType(), &v)) {
        *error = QStringLiteral("%1, linha %2: valor inválido em %3").arg(path).arg(n + 1).arg(columns[c]);
        return false;
      }
      values << v;
    }
    if (!batch.add(values, error)) return false;
    // A row is counted once the Batch has accepted it. done() may still fail for rows held back in
    // the batch.
    ++*rows;
  }
  return batch.done(error);
}

}  // namespace

RestoreResult readBackupFiles(QSqlDatabase db, const QString& dir) {
  RestoreResult result;
  // Never a set that a killed backup left half replaced.
  if (!recoverBackup(dir, &result.error)) return result;
  result.ok = uxa::db::runInTransaction(
      db,
      [&](QString* error) {
        // The counts are cleared at the start of the body, so the map only holds tables read in
        // this run.
        result.rows.clear();
        for (const BackupTable& t : backupTables()) {
          int rows = 0;
          if (!readTable(db, dir, t, &rows, error)) return false;
          result.rows.insert(t.table, rows);
        }
        return true;
      },
      &result.error);
  return result;
}

}  // namespace uxa::utilities
