#pragma once
// The minutes of final results ("ATA DE RESULTADOS FINAIS", menu entry "76 -
// Ata de Resultados Finais"): for one turma at the end of the year, every
// pupil's final average in every subject of the turma's grid (in the order
// the grid was typed) and his result, "A" (approved) or "R" (retained), in
// the column after the last subject, headed "Obs".
//
// The result is the year's as the one rule of the year decides it
// (yearConclusion, academic/finalposition.h), so that the minutes never
// contradict the certificate, the declarations or the transcript: "A" for a
// year concluded (the council's approval included), "R" for one retained
// (by the grades of a year that is over, or by an "R" typed on the
// transcript), "T" for a transfer typed there, and no letter for a year not
// decided (grades still to come, a mean from 5,0 to 6,5 the school has not
// decided, a "C" typed). A pupil who left the school during the year (the
// rule's leftInYear: a transfer dated before 20 December of the school
// year, or not dated) carries only the mark "T" in column 16, and his
// subject cells print "-"; one who left after it keeps the year he
// concluded, his means and his "A". The cut-off year typed on the form is
// checked as a year and decides nothing: a cut-off before or after the
// school year never makes a pupil who concluded "T", nor prints the means
// of one who left beside his "T".
//
// The average printed is the final position's mean (subjectFinal,
// academic/carddata.h): a bimester's grade counts as its recovery grade when
// that is higher, a bimester the pupil is exempt from does not count, and
// the mean is mediaFinal at stage 5 with the extra assessments "05" and
// "06". A subject whose bimesters are not all typed has no mean ("-", as on
// the transcript) unless the school typed its result on the final results
// screen.
//
// The sheet has two sides: "Frente" with the page header, roll numbers,
// names, averages and results; "Verso" with the column headings, the empty
// boxes, the "T" marks and the closing statement for the signatures.
// Both carry the legend of the subject abbreviations.
//
// A grid with more than 15 subjects fills the columns and names the
// subjects left out.
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "academic/carddata.h"
#include "core/grades.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::documents {

constexpr int kFinalSubjects = 15;
constexpr int kFinalColumns = 16;

// The minutes' letter for a pupil's year (see the top of this file): "A",
// "R", "T" or empty.
QString finalMinutesResult(const uxa::academic::YearConclusion& year);

// The averages of a pupil's row, one for each of `subjects`: the final mean
// (subjectFinal), none for a subject without one.
QList<uxa::core::Media> finalAverages(const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat,
                                      const QList<uxa::academic::CardSubject>& subjects);

// The 16 cells of a pupil's row on the chosen side, `n` subjects printed;
// `result` is finalMinutesResult, printed after the last subject; a pupil
// who left during the year has only the mark "T" in column 16.
QStringList finalCells(const QList<uxa::core::Media>& averages, bool leftBefore, bool verso, const QString& result);

// The opening paragraph of the minutes, in three lines, for the form's memo.
QStringList openingLines(const QString& year, const QString& serieName, const QString& turma, const QString& periodo,
                         const QString& course);

// A legend line: abbreviation + "= " + name, cut to 30 characters.
QString legendLine(const QString& shortName, const QString& name);

struct FinalMinutesPupil {
  QString chamada;
  QString nome;
  QString serieLine;  // "1ª SÉRIE EM A", the nine-year name without a blank
  QStringList cells;  // kFinalColumns
};

struct FinalMinutesRows {
  bool verso = false;
  QString school;
  QImage logo;
  QString year;
  QString serie;
  QString turma;
  QStringList subjects;  // abbreviations
  QStringList legend;
  QStringList leftOut;
  QStringList opening;
  QList<FinalMinutesPupil> pupils;
};

// "O ano "x" não é válido para a data de transferência."
QString invalidCutYearMessage(const QString& text);

// Reads the turma of `selection` in the scope's unit and year; `cutYear` is
// the year of the transfer cut-off as typed: refused when it is not a year,
// otherwise it decides nothing (see the top of this file).
bool readFinalMinutes(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      const QString& cutYear, bool verso, FinalMinutesRows* rows, QString* error = nullptr);

uxa::core::print::Printable finalMinutesDocument(const FinalMinutesRows& rows, const QDate& printDate);

}  // namespace uxa::documents
