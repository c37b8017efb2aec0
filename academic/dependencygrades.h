#pragma once
// Grades of a dependency ("DP") subject, coded 100 to 199, for one class and
// bimester ("01" to "04"): a grade and the absences per roll number.
//
// The sheet lists roll numbers 1 up to the highest one held by a pupil (at
// most 60); pupils whose ALUTIPMAT is "T" are left out, and a roll number
// without a pupil is shown but cannot take a grade. The cells are those of
// the pupil's sheet (SheetGrade, SheetAbsences in studentgrades.h): "-" when
// no grade row exists.
//
// Save writes, in one transaction, the rows whose cells changed since the
// load and whose grade cell holds a number: the grade and the absences
// ("-" or empty absences are 0). A grade of 0,2 removes the row instead.
// Every changed cell is checked first (a grade "-", empty or 0 to 10 with
// one decimal at most; absences "-", empty or 0 to 99): the first refused
// one stops the save with a message naming the roll. No audit line is
// written.
#include <QList>
#include <QString>

#include "academic/studentgrades.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

using uxa::core::ClassKey;

struct DependencySubject {
  QString code;  // "101"
  QString name;
};
// The unit's subjects coded 100 to 199, in code order.
bool dependencySubjects(const uxa::core::Scope& scope, QList<DependencySubject>* out, QString* error = nullptr);

// "Não há disciplina de dependência (código 100 a 199) cadastrada."
QString noDependencySubjectMessage();

struct DependencyRow {
  QString chamada;  // "01"
  QString rgm;      // empty: no pupil holds the roll number
  QString nome;
  SheetGrade grade;  // as loaded
  SheetAbsences absences;
  bool stored = false;
  bool hasPupil() const { return !rgm.isEmpty(); }
};

struct DependencySheet {
  ClassKey classKey;
  QString subject;
  QString bimester;
  QList<DependencyRow> rows;  // roll numbers 1 to the last one held
};

bool loadDependencySheet(const uxa::core::Scope& scope, const ClassKey& classKey, const QString& subject,
                         const QString& bimester, DependencySheet* out, QString* error = nullptr);

// The cells of a row as the form read them (readSheetGrade,
// readSheetAbsences); an empty grade cell is no grade here, as "-" is.
struct DependencyTyped {
  SheetRead<SheetGrade> grade;
  SheetRead<SheetAbsences> absences;
};

struct DependencySave {
  bool ok = false;
  int written = 0;
  int removed = 0;
  QString message;
  QString error;
  int row = -1;  // the refused row, when a check refused one
  bool absences = false;
  bool seatsChanged = false;  // a pupil left his number meanwhile: read the class again
};

DependencySave saveDependencySheet(const uxa::core::Scope& scope, const DependencySheet& sheet,
                                   const QList<DependencyTyped>& typed);

}  // namespace uxa::academic
