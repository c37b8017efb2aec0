#pragma once
// The scope of a program form or a document: which database, unit, school
// year and user it works for. A form takes its scope when it opens and hands
// it to the stores and documents it calls; nothing below the shell reads the
// run's global context, so a document can be run for any unit and year.
#include <QByteArray>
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
