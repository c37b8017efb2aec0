#pragma once
// The report card with class averages: one page per selected pupil with
// the grades, recovery grades and absences of the bimesters up to the chosen
// one, the annual and final averages, the total absences and the result of
// each subject of the pupil's own class grid (subject-code order), the
// overall result line, and a bar chart that sets the pupil's grade in each
// subject beside the class average of that subject in the chosen bimester.
//
// What a card prints is computed from the class's typed grades by
// classAverageCardText(); the band events only place those texts.
//
//   - "-" is no value; "D" marks an exemption of the bimester (any
//     bimester, even after the chosen one) unless that bimester holds a
//     grade above 0, which prints instead. Grades print the stored value
//     "#0.0" (a stored 0.1 prints "0,1"), recovery grades as the report
//     cards print grades (0.1 prints "0,0"). A stored 0 or -1 prints "-" and
//     is not counted.
//   - The averages take each bimester's better value of grade and recovery
//     grade. Choice "4": annual average (mediaBimestres), total absences,
//     result resultadoFinalB, final average = annual average. Choice "5":
//     the recovery exam prints, the final average is the rule's
//     (subjectFinal, academic/carddata.h) and the result resultadoFinal of
//     it. Other choices print no average or result. With "4" and "5" a
//     result the school typed is the final average, and a subject without
//     its four bimesters typed prints "-" for its annual average (and for
//     its final one, unless its result was typed); no result beside a "-".
//   - A subject without a grade row in bimesters 1 to 4 prints its name and
//     dashes and takes no part in the result line.
//   - The chart has one pair of bars per subject of the grid, in grid order,
//     labelled MATREDMAT: the class average (each pupil's recovery grade in
//     place of his grade when he has one; no grade and exemptions neither
//     summed nor counted) and the pupil's grade (or recovery grade) of the
//     chosen bimester ("5": the recovery exam); 0 where there is none.
//   - A page holds 21 subject rows; the subjects beyond are left out and
//     named in `leftOut` (the form shows the message).
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "reportcards/chartcardparts.h"

namespace uxa::reportcards {

struct ClassAverageOptions {
  QString year;      // the school year (pass mark of the bold face)
  int bimester = 4;  // the BIMBOX choice, 1 to 5
};

// The subject rows a page holds.
constexpr int kClassAverageSlots = 21;

struct ClassAverageLine {
  QString name = QStringLiteral("-");
  std::array<QString, 4> grade{"-", "-", "-", "-"};
  std::array<bool, 4> gradeBold{};
  std::array<QString, 4> recovery{"-", "-", "-", "-"};
  std::array<QString, 4> absences{"-", "-", "-", "-"};
  QString annual = QStringLiteral("-");
  QString totalAbsences = QStringLiteral("-");
  QString recoveryExam = QStringLiteral("-");
  bool recoveryExamBold = false;
  QString final = QStringLiteral("-");
  QString result = QStringLiteral("-");
  bool graded = false;  // holds a grade row of bimesters 1 to 4
};

struct ClassAverageCardText {
  QList<ClassAverageLine> subjects;
  QString resultLine;
  QStringList chartLabels;     // one per subject
  QList<double> pupilChart;    // one per subject
  QList<double> classChart;    // one per subject
};

// The class average of each subject of `subjects` in the chosen bimester
// ("5": the recovery exam); 0 where no pupil has a grade.
QList<double> classAverageSeries(const uxa::academic::CardClass& cls, const QList<uxa::academic::CardSubject>& subjects, int bimester);

// The card of the pupil at `seat` of `cls` over `subjects` (the grid's
// subjects that fit the page); `classSeries` from classAverageSeries.
ClassAverageCardText classAverageCardText(const uxa::academic::CardClass& cls, const QList<uxa::academic::CardSubject>& subjects,
                                          const uxa::academic::PupilSeat& seat, const ClassAverageOptions& options,
                                          const QList<double>& classSeries);

struct ClassAverageCards {
  ClassAverageOptions options;
  QString unitName;
  QImage logo;
  QList<CardPupil> pupils;
  QList<ClassAverageCardText> cards;  // one per pupil
  QStringList leftOut;                // subjects that did not fit a page, once each
};

// The pupils of the selection and their cards, each from his own class.
// False with the database's text.
bool readClassAverageCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                           const ClassAverageOptions& options, ClassAverageCards* out, QString* error = nullptr);

// The cards as a banded report (A4, one page each), the
// observation on each.
uxa::core::print::Printable classAverageCardDocument(std::shared_ptr<const ClassAverageCards> cards,
                                                     const QString& observation, const QDate& printDate);

}  // namespace uxa::reportcards
