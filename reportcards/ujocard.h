#pragma once
// The vertical report card in the Ujo layout: for every selected pupil a
// card that flows on from the previous one (no forced page): the grades and
// absences of the bimesters up to the chosen one, the annual average, the
// recovery exam, the final average and the result of each subject of the
// pupil's own class grid (subject-code order), the overall result line, a
// bar chart of the pupil's mean grade per bimester, the observation and a
// tear-off strip for the guardian's signature.
//
// What a card prints is computed from the class's typed grades by
// ujoCardText(); the band events only place those texts.
//
//   - "-" is no value. A grade cell prints the stored grade when above 0:
//     bimester 1 as the report cards print grades (a stored 0.1 prints
//     "0,0"), bimesters 2 to 4 "#0.0" (a stored 0.1 prints "0,1"). A stored
//     0 or -1 prints "-" and is not counted.
//   - A subject whose MATAVANOT is "N" has no numeric grades: its grade cells
//     print "100%" up to the chosen bimester (1 to 4); in school model 7 a
//     bimester with a grade row prints the attendance percentage instead.
//   - Bimester "4" prints averages and results: the annual average of
//     the printed captions (mediaBimestres), the final average
//     (notaComRecuperacao) and the result (resultadoFinal). Choice "5" also
//     prints the recovery exam, and the year's means as the rule gives them
//     (subjectFinal, academic/carddata.h: the annual mean and the final mean
//     with the recovery exams) with the result of that final mean. A result
//     the school typed is the final mean at either box; a subject without
//     its four bimesters typed prints "-" for its annual mean (and for its
//     final one, unless its result was typed); no result beside a "-".
//   - A subject without a grade row in bimesters 1 to 4 prints its name and
//     dashes and takes no part in the result line or the chart.
//   - The result line comes from the subjects' codes (resultline.h); with
//     the council's approval (the form's box or the pupil's HISCONSELHO) it
//     reads "APROVADO PELO CONSELHO" when one subject holds grades, and only
//     where the year's one rule concludes his year (councilConcludes): a
//     pupil the rule retains, who left during the year or whose year is
//     open keeps the line his subjects give.
//   - Choice "5", the whole year with its recovery exam, is the year's end:
//     the line states the year by its one rule (yearResultLine), as the
//     certificate, the transcript and the minutes do: "APROVADO" ("APROVADO
//     PELO CONSELHO" where the council concludes it), "RETIDO", or empty for
//     a year undecided or left.
//   - The chart's bar of a bimester is the mean of the grades of the
//     subjects with numeric grades that hold a grade there; 0 with none.
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "reportcards/chartcardparts.h"

namespace uxa::reportcards {

struct UjoCardOptions {
  QString year;       // the school year (pass mark of the bold face)
  int bimester = 4;   // the BIMBOX choice, 1 to 5
  bool model7 = false;  // school model 7: attendance for subjects without numeric grades
  bool council = false;  // "APROV. CONSELHO" ticked
};

struct UjoSubjectLine {
  QString name = QStringLiteral("-");
  std::array<QString, 4> grade{"-", "-", "-", "-"};
  // The cells print bold; a bimester with a grade row prints plain unless
  // its grade is below the year's pass mark.
  std::array<bool, 4> gradeBold{true, true, true, true};
  std::array<QString, 4> absences{"-", "-", "-", "-"};
  QString annual = QStringLiteral("-");
  QString totalAbsences = QStringLiteral("-");  // never filled
  QString recovery = QStringLiteral("-");
  bool recoveryBold = true;
  QString final = QStringLiteral("-");
  QString result = QStringLiteral("-");
  bool graded = false;  // holds a grade row of bimesters 1 to 4
};

struct UjoCardText {
  QList<UjoSubjectLine> subjects;
  QString resultLine;
  std::array<double, 4> chart{};  // mean grade of bimesters 1 to 4
};

// The card of the pupil at `seat` of `cls`; `pupilCouncil`: the council's
// approval prints for him (readUjoCards asks the year's rule first).
UjoCardText ujoCardText(const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat, const UjoCardOptions& options,
                        bool pupilCouncil);

struct UjoCards {
  UjoCardOptions options;
  QString school;  // the unit's name, at the top of every card
  QList<CardPupil> pupils;
  QList<UjoCardText> cards;  // one per pupil
};

// The pupils of the selection and their cards, each from his own class.
// False with the database's text.
bool readUjoCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                  const UjoCardOptions& options, UjoCards* out, QString* error = nullptr);

// The cards as a banded report (A4, zoom 90), the observation on each.
uxa::core::print::Printable ujoCardDocument(std::shared_ptr<const UjoCards> cards, const QString& observation,
                                            const QDate& printDate);

}  // namespace uxa::reportcards
