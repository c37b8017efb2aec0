#pragma once
// The minutes of grades ("ATA DE RESULTADOS", menu entry "75 -  Ata de
// notas"): one row per pupil of one turma and one column per subject of
// its grid in the order the grid was typed (15 columns), each cell holding what the chosen mode asks for
// the chosen period ("0" + the bimester; "5" reads "05"):
//
//   Média                  the better of grade and recovery grade; empty
//                          without a grade; every pupil.
//   ALUNOS EM RECUPERAÇÃO  the recovery grade; only the pupils with a
//                          recovery grade in the period.
//   Sem Nota               the grade as stored; only the pupils lacking a
//                          grade in a subject (a subject without a grade
//                          row lacks one too).
//   Nota para Aprovação    the period's grade where one is recorded, else
//                          the grade still needed: 24,0 minus the better
//                          grades of bimesters 1 to 3 (0,0 and negative
//                          needs print as they are).
//
// A stored 0.1 prints "0,0"; an empty cell of the last three modes "-".
// Pupils whose register marks them transferred (ALUTIPMAT "T") never print.
// A grid with more than 15 subjects fills the columns and names the
// subjects left out.
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::documents {

enum class MinutesMode { None, Media, Recuperacao, SemNota, NotaAprovacao };

// The mode's name as the title prints it ("Média", "ALUNOS EM
// RECUPERAÇÃO", "Sem Nota", "Nota para Aprovação"; empty for none).
QString minutesModeName(MinutesMode mode);

constexpr int kMinutesColumns = 15;

// The grade a pupil still needs in a subject: 24,0 minus the better of
// grade and recovery grade of bimesters "01" to "03" (no grade counts 0).
QString gradeNeeded(const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat, const QString& subject);

// A pupil's cells in one mode, and whether the mode prints the pupil.
struct MinutesLine {
  QStringList cells;
  bool printed = true;
};
MinutesLine minutesLine(const uxa::academic::CardClass& cls, const QList<uxa::academic::CardSubject>& subjects,
                        const uxa::academic::PupilSeat& seat, const QString& period, MinutesMode mode);

struct MinutesPupil {
  QString chamada;
  QString nome;
  QString periodo;  // HISTIPPER
  QStringList cells;
};

struct GradeMinutesRows {
  QString school;
  QString city;  // the place of the date line
  QImage logo;
  QString year;
  QString serie;
  QString serieName;
  QString turma;
  QString bimestre;
  MinutesMode mode = MinutesMode::None;
  QStringList subjects;  // abbreviations
  QStringList leftOut;
  QList<MinutesPupil> pupils;
};

// The title line: "RESULTADOS FINAIS" for bimester "5" ("CONSELHO DE
// CLASSE" in mode "Média"), else bimester + "º BIMESTRE DE " + year + two
// blanks + the mode's name.
QString minutesTitle(const QString& bimestre, const QString& year, MinutesMode mode);

bool readGradeMinutes(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, MinutesMode mode,
                      GradeMinutesRows* rows, QString* error = nullptr);

uxa::core::print::Printable gradeMinutesDocument(const GradeMinutesRows& rows, const QDate& printDate);

}  // namespace uxa::documents
