#pragma once
// The report card for the dot-matrix printer: one 80 x 66 text page per
// pupil with the grades and absences of the four bimesters of each graded
// subject of his class's grid, and from the fourth bimester on the recovery
// grade, the year's mean (the final position's), the total absences and the
// result line; then up to twelve lines of observations.
//
// The result line at bimester box "5", the year's end, is the year's one
// rule (yearConclusion, academic/finalposition.h), as the certificate, the
// transcript and the minutes state it: "RESULTADO: APROVADO" for a year
// concluded ("RESULTADO: APROVADO PELO CONSELHO" when the council approved
// him), "RESULTADO: REPROVADO" for one retained, and no result line for a
// year nobody has decided (grades still to come, a mean below 7,0 the school
// has not decided). At box "4" the recovery exams are still to come: a pupil
// a subject retains so far (finalResult: a subject that may retain him,
// with grade rows, below 5,0) prints "RESULTADO: RECUPERAÇÃO", every other
// "RESULTADO: APROVADO". At boxes "4" and "5" the form's box that approves
// the whole run, or a council approval recorded on the enrolment
// (HISCONSELHO "S", reportcards/resultline.h), prints "RESULTADO: APROVADO
// PELO CONSELHO" only for a pupil whose year the rule concludes
// (councilConcludes): one it retains, who left during the year or whose
// year is open keeps the line above.
//
// read:  matrixCardsOf() reads each pupil's own class into typed cards;
// build: matrixCardPages() writes the pages; the texts of a subject line
//        come from matrixCardLine(), a plain function of the class's rows.
#include <QList>
#include <QString>
#include <QStringList>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "platform/textprint/textdocument.h"

namespace uxa::reportcards {

// The texts of one subject line.
struct MatrixCardLine {
  QString subject;      // MATDESMAT
  QString grade[4];     // " " without a grade row; "-" for a row without a grade; the
                        // attendance percentage for a subject that never fails
  QString absences[4];  // "0" when none (the page leaves it out)
  QString recovery;     // " " without a recovery row
  QString average;      // the final position's mean (subjectFinal), "#0.0"; "-" without one (bimesters not all typed)
  QString totalAbsences;
};

// The line of `subject` for the pupil at `seat` of `cls`.
MatrixCardLine matrixCardLine(const uxa::academic::CardSubject& subject, const uxa::academic::CardClass& cls,
                              const uxa::academic::PupilSeat& seat);

// Whether the result rule retains the pupil at `seat` of
// `cls` with the grades stored so far: a subject of the class's grid, printed
// or not, that the final position retains (see the top of this file).
bool matrixCardRetained(const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat);

// Subject lines that fit a page above the result line and observations.
constexpr int kMatrixCardSlots = 33;

struct MatrixCard {
  uxa::roster::RosterPupil student;
  QString serieCode;  // the unit's série row of the pupil's série; empty when the unit has none
  QList<MatrixCardLine> lines;
  bool retained = false;  // matrixCardRetained
  bool council = false;   // his enrolment records the council's approval
  uxa::academic::YearConclusion year;  // the year's one rule, for the result line at the year's end
};

struct MatrixCardRun {
  QList<MatrixCard> cards;
  QStringList leftOut;  // subjects that did not fit a page (names)
};

// The cards of `students` in the scope's year, each with his own class's
// grid (the subjects graded with a grade, MATAVANOT "S", in code order).
// Pupils registered as transferred (ALUTIPMAT "T") are left out.
bool matrixCardsOf(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& students,
                   MatrixCardRun* run, QString* error = nullptr);

struct MatrixCardHeading {
  QString schoolName;
  QString year;
  QString bimestre;  // "4" and "5" print the recovery, mean, total and result columns
  bool council = false;  // "Aprovado pelo conselho"
  QString observation;   // only its first twelve lines print
};

// The result line of a card under `heading` (see the top of this file);
// empty for bimester boxes "1" to "3".
QString matrixCardResult(const MatrixCard& card, const MatrixCardHeading& heading);

// The pages, one per card (no blank page after the last).
uxa::textprint::TextDocument matrixCardPages(const MatrixCardRun& run, const MatrixCardHeading& heading);

// "Observação não pode ter mais de doze linhas"
QString tooManyObservationLinesMessage();
// True when the observation has more lines than the card prints.
bool observationTooLong(const QString& observation);

}  // namespace uxa::reportcards
