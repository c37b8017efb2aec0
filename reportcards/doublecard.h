#pragma once
// The double report card: for every pupil one card with the grades,
// recovery grades and absences of the four bimesters, the recovery exam,
// the annual and final means, the total absences and the result code of
// each subject of his class's grid, then the observation and a tear-off
// strip for the guardian's signature. Two cards share one Legal sheet:
// cards 1 and 2 on the first sheet, 3 and 4 on the second, and so on.
//
// read:  doubleCardsOf() reads each pupil's own class (grid, grades,
//        exemptions) and his register particulars into typed cards;
// build: doubleCardDocument() lays them out; the texts of a subject row
//        come from doubleCardLine(), a plain function of the class's rows.
// A subject prints its annual mean only with its four bimesters typed, and
// its final mean as the rule has it (subjectFinal, academic/carddata.h): a
// result the school typed stands for it at either box, else the year with
// its recovery exams prints the rule's final mean; without one "-", and no
// result code beside a "-" (a subject exempt in the four bimesters included).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "academic/carddata.h"
#include "core/print/builders.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::reportcards {

// The texts of one subject row of the card. Every cell starts as "-".
struct DoubleCardLine {
  QString subject;  // "-" when the pupil has no grade row in bimesters 1 to 4
  QString grade[4];
  QString recovery[4];
  QString absences[4];
  QString annual;         // qrma
  QString totalAbsences;  // qrptf
  QString examGrade;      // QRrec
  QString examAbsences;   // QRrf
  QString finalAverage;   // QRmf
  QString result;         // qrfim: "AP", "RE", "RT", "AC" or "-"
};

// The row of `subject` for the pupil at `seat` of `cls`.
// `bimestre` is the bimester box's text: "4" and "5" also give the means,
// the total absences and the result; any other text (one that is not a
// number too) gives only the grades found.
DoubleCardLine doubleCardLine(const uxa::academic::CardSubject& subject, const uxa::academic::CardClass& cls, const uxa::academic::PupilSeat& seat,
                              const QString& bimestre);

// How many subject rows fit one card: two cards to a Legal sheet.
constexpr int kDoubleCardSlots = 13;

// One pupil's card.
struct DoubleCard {
  uxa::roster::RosterPupil student;
  QString ra;            // ALUNUMRA
  QString serieCaption;  // CLADESSER, or CLADESSER2 for a pupil of the nine-year course
  QString course;        // nomeCurso of the série
  QList<DoubleCardLine> lines;
};

struct DoubleCardRun {
  QList<DoubleCard> cards;
  // Subjects of some pupil's grid that did not fit his card (names).
  QStringList leftOut;
};

// The cards of `students` (each with his own class), bimester box `bimestre`.
// False with the database's text.
bool doubleCardsOf(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& students,
                   const QString& bimestre, DoubleCardRun* run, QString* error = nullptr);

// What the cards print besides the pupils.
struct DoubleCardHeading {
  uxa::core::print::SchoolHeading school;
  QString year;
  QString bimestre;  // the bimester box's text as chosen
  QString observation;
};

uxa::core::print::Printable doubleCardDocument(const DoubleCardRun& run, const DoubleCardHeading& heading,
                                               const QDate& printDate);

}  // namespace uxa::reportcards
