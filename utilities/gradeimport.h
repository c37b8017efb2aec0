#pragma once
// The one-off import of bimester grades from the Access file "alfa.mdb" of
// the working directory (its table "uxadmed") into the grades of unit "01"
// (the backup form's "importa", offered up to 09/07/2009).
//
// A source row is added only when unit 01 has no grade of the same year,
// student, subject and bimester (compared exactly); an existing grade is
// never changed. It goes to its class position only when the pupil it names
// is enrolled there that year (a row naming nobody: the one pupil enrolled
// there) and no row of the subject and bimester there names another pupil;
// other rows are not added, and the result counts and names them. The
// séries the rows go to are locked for the import's transaction, as for
// any save that places pupils; a row of a série the unit does not have is
// not added either, and is named so. An added row takes the source's student, série, turma, roll
// number, subject, year and bimester, its grade (0, no grade, when it has
// none), recovery grade 0 and its absences. A value a column cannot take
// leaves that column empty (a grade that is not a number: 0); the result
// counts those values and names their rows. The source must have the columns MEDNUMMAT,
// MEDCODMAT, MEDDATBIM and MEDVALNOT (names compared without regard to case).
//
// The import is one transaction: every row added, or, when a row cannot be
// written or the user cancels, none. One that clashed with another desktop
// (the séries taken, a pupil placed meanwhile) runs again from the start, as
// every save does, within the lock time-out. The result counts the rows
// added and those already there.
#include <QSqlDatabase>
#include <QString>

#include "platform/mdb/mdb.h"
#include "utilities/backup.h"
#include "utilities/unsetvalues.h"

namespace uxa::utilities {

struct GradeImportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  int read = 0;
  int added = 0;
  int existing = 0;
  UnsetReport unset;        // values the columns could not take
  // The rows not added because their class position of the year is not
  // their pupil's, or keeps the subject's bimester for another, each named.
  QStringList unplaced;
  // "Importação concluída: n notas incluídas, m já existentes.", then the
  // rows not placed (counted, the first named) and the values left unset.
  QString summary() const;
};

// The source file of the working directory: "alfa.mdb", found whatever the
// letter case of its name.
QString gradeSourcePath(const QString& workDir);

// Imports the rows of `source` (the table "uxadmed" as read) into `db`.
GradeImportResult importGrades(QSqlDatabase db, const uxa::mdb::Table& source, const TransferMonitor& monitor = {});

}  // namespace uxa::utilities
