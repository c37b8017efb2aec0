#pragma once
// The class-council sheets: one block per pupil with his bimester grades in
// every subject of his class's grid, one column per subject (18 columns),
// a new page for every class. Two layouts:
//
//   Sheet   rows "1ª Bim" to "4ª Bim" (the better of the grade and the
//           bimester's recovery grade), "Total" and "Média" (the mean with
//           the 23.0 rule and the year-end recovery grades, mediaConselho);
//           transferred pupils are left out by the selection.
//   Record  rows "1º Bim" to "4º Bim" (the grades as stored), "M.Anual",
//           "Recup" (the year-end recovery grade) and "M.Final"
//           (mediasFichaConselho); transferred pupils print too.
//
// A stored 0 or -1 is no grade in either layout: it prints "-" and is neither
// summed nor counted. A subject without a bimester row prints "-" in its
// whole column. Every pupil prints his own class's grid and grades; a grid
// with more subjects than columns fills the columns and names the subjects
// left out (leftOutMessage), never writing past the last column.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "academic/classgrades.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "core/scope.h"

namespace uxa::reportcards {

enum class CouncilLayout { Sheet, Record };

// Subject columns of both layouts.
constexpr int kCouncilColumns = 18;

// A pupil's grade rows in one subject, periods "01" to "06".
using CouncilPeriods = std::array<uxa::academic::GradeEntry, 6>;

// The cells of a subject's column, top to bottom: the four bimesters, "Total"
// and "Média" (Sheet); the four bimesters, "M.Anual", "Recup" and "M.Final"
// (Record).
QStringList councilCells(CouncilLayout layout, const CouncilPeriods& periods);

// The row captions of a layout, top to bottom.
QStringList councilRowCaptions(CouncilLayout layout);

// One pupil's block: the pupil of the roster and what the block adds.
struct CouncilPupil : uxa::roster::RosterPupil {
  QString ra;         // ALUNUMRA, empty when none
  QString serieName;  // CLADESSER of the unit, empty when the série is not registered
  QString periodo;    // HISTIPPER
  QStringList subjects;        // the abbreviations heading the columns, grid order (at most 18)
  QList<QStringList> columns;  // one per subject: its cells (councilCells)
};

struct CouncilRows {
  CouncilLayout layout = CouncilLayout::Sheet;
  QString school;  // the unit's name
  QString unit;    // the unit's code
  QString year;
  QList<CouncilPupil> pupils;
  QStringList leftOut;  // subjects of the pupils' grids that found no column, each once
};

// The students a search selects for a layout: the Sheet leaves out
// transferred pupils (enrolment type "T"), the Record lists everybody.
uxa::core::print::StudentFilter councilStudentFilter(CouncilLayout layout);

// The blocks of `students` (a search's result, in its order) in the
// scope's unit and year. False with the database's text on failure.
bool readCouncilRows(const uxa::core::Scope& scope, CouncilLayout layout,
                     const QList<uxa::roster::RosterPupil>& students, CouncilRows* rows,
                     QString* error = nullptr);

// The course line of the page header: Sheet "Ensino Fundamental (1º Grau
// Regular)", "Ensino Médio (2º Grau Regular)", "Normal"; Record "Curso: ...
// - Série: " + the série's name. Empty for a série outside the layout's
// groups (never the previous page's text).
QString councilCourse(CouncilLayout layout, const QString& serie, const QString& serieName);

// The Record's period line: "Periodo: Matutino" ("M"), "Periodo: Vespertino"
// ("V"), "Periodo: Noturno" for any other code.
QString councilPeriod(const QString& periodo);

// The document of `rows`, printed on `printDate`: nothing prints when there
// are no pupils.
uxa::core::print::Printable councilDocument(const CouncilRows& rows, const QDate& printDate);

}  // namespace uxa::reportcards
