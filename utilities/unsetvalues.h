#pragma once
// Values an import read but could not store: a text longer than its column
// or with a character the database cannot hold, a number or a date that is
// not one. The import writes the row without them; these name them, so that
// none is lost in silence.
#include <QList>
#include <QString>
#include <QStringList>

namespace uxa::utilities {

// A row written without some of its values.
struct UnsetValues {
  QString table;        // the source table ("cadfam", "parcel", "uxadmed")
  int record = 0;       // the row's number in that table, from 1
  QString key;          // what names the row there (a family's code ...)
  QStringList columns;  // the columns left unset
  QStringList values;   // the value read for each, as text
};

// The values an import left unset: every one counted, the first rows named.
struct UnsetReport {
  static constexpr int kListedRows = 1000;
  int count = 0;            // values
  QList<UnsetValues> rows;  // the first kListedRows rows

  // Counts the row's values and keeps the row while the list has room.
  void add(const UnsetValues& row);
  // The lines of a closing message: the count, then the first rows by name;
  // none when nothing was left unset.
  QStringList lines() const;
};

}  // namespace uxa::utilities
