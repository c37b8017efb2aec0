#pragma once
// The pupil look-ups of every screen and document, and the family read: one
// search of the unit's register by name or number, and the guardians' rows
// of the pupils a document prints.
//
// The rules it keeps:
// - Names are found ignoring letter case and accents ("conceicao" finds
//   "CONCEIÇÃO", by the database's Portuguese collation); "%" and "_" typed
//   by the user are plain characters, never wildcards.
// - Only the scope's unit is searched: another unit's pupil never shows.
// - Pupils of every year are found (the register, not the year's roll).
// - The typed text is always a bound value.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/scope.h"

namespace uxa::db {
class RowSet;
}

namespace uxa::roster {

// A typed student number read as a number: 0 for an empty text or one that
// is not a whole number; a number longer than five digits keeps its first
// five. studentNumber gives its five-digit form ("7" gives "00007").
int studentNumberValue(const QString& typed);
QString studentNumber(const QString& typed);

// The condition on a name column (one "?" marker) and the value bound to it:
// the names that begin with `typed`, or hold it anywhere with `anywhere`.
QString nameCondition(const QString& column);
QString namePattern(const QString& typed, bool anywhere = false);

struct PupilSearch {
  QString text;           // as typed
  bool anywhere = false;  // the name holds the text anywhere (the "Sobrenome" option)
  bool byNumber = false;  // a whole number finds that student number instead
};

// The pupils the search finds, in name order: ALUNUMMAT, ALUNOMALU,
// ALUTIPMAT into `rows` (what the look-up dialogs show).
bool searchPupils(db::RowSet& rows, QSqlDatabase db, const QString& unit, const PupilSearch& search,
                  QString* error = nullptr);

struct PupilName {
  QString rgm;
  QString name;
};
// The same search, as typed rows.
bool searchPupilNames(const core::Scope& scope, const PupilSearch& search, QList<PupilName>* out,
                      QString* error = nullptr);

// The family row (UXADRES) of a guardian code in the unit: every column by
// name; empty when none, and when the read failed (`error` then holds the
// database's reason).
QVariantMap loadFamily(QSqlDatabase db, const QString& unit, const QString& codResp, QString* error = nullptr);
// The family rows of many guardian codes in the scope's unit, keyed by the
// code as given (trimmed); a code without a row is left out. A few bound
// statements for the whole list, not one a family.
bool readFamilies(const core::Scope& scope, const QStringList& codes, QHash<QString, QVariantMap>* families,
                  QString* error = nullptr);

}  // namespace uxa::roster
