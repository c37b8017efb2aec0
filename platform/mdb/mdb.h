#pragma once
// Tables of Microsoft Access files (.mdb), read with mdbtools. Nothing on
// this platform writes such a file; the program only reads them.
//
// A table is found by its name whatever the letter case, as the Access
// engine finds it. Every value comes as the text mdbtools gives it (numbers
// with "." or "," as their decimal mark, dates "yyyy-mm-dd hh:mm:ss"); an
// empty or null value comes as a null QVariant. The reader of the values
// gives them their types.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace uxa::mdb {

struct Table {
  QStringList columns;       // as named in the file
  QList<QVariantList> rows;  // one text (or null) per column
  // The position of a column, its name compared without regard to case; -1
  // when the table has none.
  int columnIndex(const QString& name) const;
};

// Reads the whole table `name` of the Access file `path`. Nothing, with the
// reason, when the file cannot be opened or has no such table.
std::optional<Table> readTable(const QString& path, const QString& name, QString* error = nullptr);

}  // namespace uxa::mdb
