#pragma once
// The scope of a program form or a document: which database, unit, school
// year and user it works for, and which day is "today" for it. A form takes
// its scope when it opens and hands it to the stores and documents it calls;
// nothing below the shell reads the run's global context, so a document can
// be run for any unit and year.
//
// `today` is the date a form or a document prints or stores as the day's
// (a date line, a default enrolment date): the shell fills it from the clock
// when it builds the run's scope, and nothing below reads the clock for it,
// so a test fixes the day by setting it. A scope built by hand has none
// until it is set. Audit lines carry the moment they are written, not this.
#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/values.h"

namespace uxa::core {

struct Scope {
  QString connectionName;  // the database connection
  QString unit;            // "01"
  QString unitName;        // the school name printed in headings (the unit label from its fifth character)
  QString year;            // "2026"
  QString user;            // the logged-in user
  QString rights;          // the user's rights string
  int model = 0;           // the unit's school model
  QString workDir;         // the working directory (audit files, observation texts)
  QImage logo;             // the unit's logo
  QByteArray timbre;       // the letterhead (rich text)
  QDate today;             // the day of the run (see above)
  // Where the audit lines of the run are kept (the run log); may be null.
  QStringList* runLog = nullptr;

  QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }
  // A path in the working directory.
  QString filePath(const QString& name) const;
  // A class of this unit and year.
  ClassKey classKey(const QString& serie, const QString& turma) const {
    return ClassKey::of(unit, year, serie, turma);
  }
  // The same scope for another school year.
  Scope withYear(const QString& otherYear) const;
  // Writes one audit line ("<user> <date time><text>") to the user's audit
  // file and the run log.
  void audit(const QString& text) const;
  // Writes a whole audit line, as given, to the same places.
  void auditLine(const QString& line) const;
  // The audit line's beginning: the user name, a blank, the date and time.
  QString auditPrefix() const;
};

}  // namespace uxa::core
