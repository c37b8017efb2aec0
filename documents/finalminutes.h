#pragma once
// The minutes of final results ("ATA DE RESULTADOS FINAIS", menu entry "76 -
// Ata de Resultados Finais"): for one turma at the end of the year, every
// pupil's final average in every subject of the turma's grid (in the order
// the grid was typed) and his result, "A" (approved) or "R" (retained), in
// the column after the last subject, headed "Obs".
//
// The result is the year's as the final position decides it (finalResult,
// academic/carddata.h): "R" where a subject that may retain the pupil leaves
// him below 5,0. A subject that takes no grades (MATAVANOT "N"), one that
// never retains (MATREPROV "N") and one the pupil is exempt from in the four
// bimesters never make him "R"; a bimester he is exempt from does not count.
// A subject that takes grades and may retain him but holds no counted grade
// row of his does: the minutes have no average to record for it, and the
// "R" shows the secretary the grades still missing. A pupil the class
// council approved (HISCONSELHO "S") is "A", as the final position records
// him.
//
// The average printed is the final position's mean (finalResult): a
// bimester's grade counts as its recovery grade when that is higher, a
// bimester the pupil is exempt from does not count, and the mean is
// mediaFinal at stage 5 with the extra assessments "05" and "06". A transferred pupil (enrolment type "T") carries the mark "T" in
// column 16, which nothing overwrites; when he left before 30 November of
// the cut-off year (or without a transfer date) his subject cells print "-".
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

// Whether a transferred pupil left before 30 November of `cutYear`: a pupil
// of enrolment type "T" without a transfer date did.
bool leftBeforeCutoff(const QString& tipo, const QDate& transfer, int cutYear);

// Whether the minutes record the pupil at `seat` as
// retained (see the top of this file).
bool finalMinutesRetained(const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat);

// The 16 cells of a pupil's row on the chosen side, `n` subjects printed;
// `retained` is finalMinutesRetained.
QStringList finalCells(const QList<uxa::core::Media>& averages, const QString& tipo, bool leftBefore, bool verso,
                       bool retained);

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
// the year of the transfer cut-off as typed (refused when it is not a year).
bool readFinalMinutes(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      const QString& cutYear, bool verso, FinalMinutesRows* rows, QString* error = nullptr);

uxa::core::print::Printable finalMinutesDocument(const FinalMinutesRows& rows, const QDate& printDate);

}  // namespace uxa::documents
