#pragma once
// The grade sheets the class council reads ("lençol"): one row per pupil of
// one turma, one column per subject of the turma's grid (in subject-code
// order), for one bimester.
//
//   Grades      "MAPA PARA O CONSELHO": columns 1..N the grades as stored
//               (0,1 prints "0,1"; none "-"), bold below 6,0; columns
//               N+1..2N the recovery grades, always bold. "Recuperação
//               Final" reads period "05" whatever the bimester.
//   Recoveries  only grades below 6,0 and the recovery grades of those
//               subjects, bold below 6,0; an exempt subject and a grade of
//               6,0 or more print empty cells.
//   Absences    "MAPA PARA O CONSELHO - FALTAS": the absences as counted,
//               "0" where the pupil has no grade row, nothing where the row's
//               absences were never typed; the title on the first
//               page only; no forced page break.
//
// The headings are doubled: the abbreviations over columns 1..N in regular
// type and again over N+1..2N in bold. The grades and recoveries sheets put
// 18 pupils on the first page and 19 on every later one.
//
// Model 6 (the schools of model 6 open these in place of the others): Legal
// landscape, 27 columns (13 subjects), the bold rule of the school year's
// pass mark (5,0 before 2005, 6,0 from 2005), "Usar Traço" ("-" in empty
// cells, else a blank), and a column listing per pupil the subjects that go
// to the council, each abbreviation followed by "," in dark red when its
// recovery grade is still below the pass mark and in black otherwise. The
// recoveries sheet of model 6 shows only grades of the council band (4,5 to
// below 5,0 before 2005; 5,5 to below 6,0 from 2005) and prints the council
// paragraph (textoConselho) under its title.
//
// A grid with more subjects than the sheet has columns fills the columns and
// names the subjects left out (leftOut), never writing past the last column.
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "academic/classgrades.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::documents {

enum class SheetKind { Grades, Recoveries, Absences };

struct SheetOptions {
  SheetKind kind = SheetKind::Grades;
  bool model6 = false;
  bool finalRecovery = false;  // "Recuperação Final": period "05" (grades sheet)
  bool usarTraco = false;      // model 6: "-" in empty cells
  // The footer's date line as typed (grades and recoveries sheets); nothing:
  // the print date in words.
  std::optional<QString> dateLine;
};

// Columns of a layout: 30, or 27 in model 6.
int sheetColumns(bool model6);

struct SheetCell {
  QString text;
  bool bold = false;
};

// A subject in the observation column of model 6.
struct ListedSubject {
  QString shortName;  // MATREDMAT
  bool maroon = false;
};

// What one subject gives a pupil's row: its cell (grade or absences), the
// recovery cell, and whether model 6 lists it.
struct SubjectCells {
  SheetCell first;
  SheetCell second;
  bool listed = false;
  bool maroon = false;
};
SubjectCells subjectCells(const SheetOptions& options, const QString& year, const uxa::academic::GradeEntry& e);

struct SheetPupil {
  QString chamada;
  QString nome;
  QString periodo;                   // HISTIPPER
  QList<SheetCell> cells;            // one per column
  QList<ListedSubject> observation;  // model 6
};

struct GradeSheetRows {
  SheetOptions options;
  QString school;
  QString city;  // the place of the date line
  QImage logo;
  QString year;
  QString serie;
  QString serieName;  // CLADESSER
  QString turma;
  QString bimestre;      // "1" to "5" as chosen
  QStringList subjects;  // abbreviations of the printed subjects
  QStringList leftOut;   // subjects without a column
  QList<SheetPupil> pupils;
};

// The bimester line of the header: "RESULTADOS FINAIS" (grades sheet) or
// "CONSELHO DE CLASSE" (the others) for bimester "5"; "Nota da recuperação e
// Conselho" for "5" with "Recuperação Final"; otherwise bimester + "º
// BIMESTRE DE " + year + two blanks.
QString sheetBimesterLine(const SheetOptions& options, const QString& bimestre, const QString& year);

// The period a sheet reads: "0" + the bimester, or "05" for "Recuperação Final".
QString sheetPeriod(const SheetOptions& options, const QString& bimestre);

// Reads the turma of `selection` (série, turma, bimester) in the scope's unit
// and year. False with the database's text.
bool readGradeSheet(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                    const SheetOptions& options, GradeSheetRows* rows, QString* error = nullptr);

uxa::core::print::Printable gradeSheetDocument(const GradeSheetRows& rows, const QDate& printDate);

}  // namespace uxa::documents
