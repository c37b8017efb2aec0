#pragma once
// The working context of a run: what the main window holds and the opener
// hands, as a scope, to every program form it creates (unit, school year,
// logo, letterhead, run log, the logged-in user and the program being opened).
#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/scope.h"

namespace uxa::core {

struct WorkingContext {
  // The unit label: unit code, " - ", unit name ("01 - ESCOLA ..."); a single
  // blank before the login.
  QString unitLabel = QStringLiteral(" ");
  QString year;              // the school year chosen in the year box
  QImage logo;               // the unit's logo
  QByteArray timbre;         // the letterhead (rich text)
  QStringList memolog;       // the run log: every audit line of the run
  QString connectionName;    // the shared database connection
  QString workDir;           // the working directory (caminho.txt, ano.txt ...)
  QString usuarioLogado;     // user name, empty until login
  QString direitosUsuario;   // rights string
  int modeloEscola = 0;      // the unit's report-model number
  int numeroPrograma = 0;    // the program being opened
  // The day the run's scopes carry as today; invalid: the clock's day at
  // the moment a scope is built (a run left open overnight moves on with it).
  QDate today;
  bool loginExibido = false;

  // Characters 1 and 2 of the unit label.
  QString unitCode() const { return unitLabel.left(2); }
  // The school name printed in headings: the unit label from its fifth
  // character on (the blank before the name included), at most `width` characters.
  QString schoolName(int width = 99) const { return unitLabel.mid(4, width); }
  QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }
  // A path in the working directory.
  QString filePath(const QString& name) const;
};

// The context of this run. Only the shell reads it; forms take a Scope.
WorkingContext& context();

// The scope of the run as it stands: the logged-in user's unit and the year
// chosen in the main window, for a form that opens now; its today is the
// context's day, or the clock's.
Scope currentScope();

}  // namespace uxa::core
