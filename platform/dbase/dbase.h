#pragma once
// dBASE tables (.dbf), as the desktop database engines of old programs
// gave them:
//   - records marked deleted are not rows: a reader never sees them;
//   - a character field keeps its leading blanks and loses its trailing
//     ones (the padding), decoded from the table's code page;
//   - a numeric field (N, F) is a number (a whole number when it has no
//     decimals), a blank one null;
//   - a date field (D, "YYYYMMDD") is a date, a blank one null;
//   - a logical field (L) is true for "T", "t", "Y", "y", false for "F",
//     "f", "N", "n", null otherwise.
// The code page comes from the table's language driver byte (or its .cpg
// file): 437, 850, 852, 860, 865 and 1252 are known; any other table is
// read with the code page the caller gives.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace uxa::dbase {

enum class FieldType { Text, Number, Date, Logical, Other };

struct Field {
  QString name;  // as stored (dBASE names are upper case)
  FieldType type = FieldType::Text;
  int width = 0;
  int decimals = 0;
};

struct Table {
  QList<Field> fields;
  QList<QVariantList> rows;  // the records not deleted, in file order
  int deleted = 0;           // records skipped because they are deleted
  QString codePage;          // the code page the texts were decoded with
  // The position of a field, its name compared without regard to case; -1
  // when the table has none.
  int fieldIndex(const QString& name) const;
};

// The code page of a language driver byte or a .cpg text ("LDID/2",
// "1252", "CP850" ...); empty when it is not known.
QString codePageName(const QString& shapelibCodePage);

// Reads the whole table at `path`. `fallbackCodePage` decodes texts when the
// table names no known code page. Nothing, with the reason, when the file
// cannot be read as a dBASE table.
std::optional<Table> readTable(const QString& path, QString* error = nullptr,
                               const QString& fallbackCodePage = QStringLiteral("IBM850"));

// Writes a table (for the tables handed to other programs, and for tests):
// texts encoded in `codePage` (a language driver "LDID/n" or a name), each
// row one value per field (null for a blank field). `deletedRows` are
// written and then marked deleted.
bool writeTable(const QString& path, const QList<Field>& fields, const QList<QVariantList>& rows,
                const QString& codePage = QStringLiteral("LDID/87"), const QList<int>& deletedRows = {},
                QString* error = nullptr);

}  // namespace uxa::dbase
