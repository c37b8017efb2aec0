#pragma once
// The horizontal report card, "BOLETIM ESCOLAR -  ENSINO MÉDIO": one A4
// landscape page per pupil with, for up to 14 subjects of the pupil's class
// grid and each of the four bimesters, the grade, the recovery grade, the
// grade after recovery and the absences. It prints no averages and no
// result: those columns and the absence totals print "-".
//
// read gives one typed card per pupil (every text already computed from the
// pupil's own class, grades and grid); build lays the cards out; the form
// shows the result.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "academic/carddata.h"
#include "academic/classgrades.h"
#include "core/print/builders.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::reportcards {

// What one bimester of one subject prints on the horizontal card.
struct HorizontalCells {
  QString grade = QStringLiteral("-");     // "M": the grade as formataNota prints it
  QString recovery = QStringLiteral("-");  // "REC.": the recovery grade
  QString after = QStringLiteral("-");     // "MFB": the better of grade and recovery
  QString absences = QStringLiteral("-");  // absences of the bimester
};

// The cells of a grade row; every cell "-" when no row is stored. A value
// that is no grade (0, -1, empty) prints "-"; the real zero (0.1) "0,0".
// Exemptions are not looked up on this card.
HorizontalCells horizontalCells(const uxa::academic::GradeEntry& entry);

constexpr int kHorizontalSlots = 14;

struct HorizontalCard {
  QString rgm;        // HISNUMMAT
  QString nome;       // ALUNOMALU
  QString chamada;    // HISNUMCHA
  QString serie;      // HISNUMSER
  QString turma;      // HISTIPTUR
  QString serieName;  // CLADESSER; empty when the série is not registered
  QString year;       // HISANOLET
  QStringList subjects;  // at most kHorizontalSlots names
  std::array<std::array<HorizontalCells, 4>, kHorizontalSlots> cells{};  // [row][bimester]
};

// The card of one pupil from his own class (grid in the class's order,
// grades of his roll number).
HorizontalCard horizontalCard(const uxa::roster::RosterPupil& student, const QString& serieName,
                              const QString& year, const uxa::academic::CardClass& cls);

// The cards of a search: every selected pupil but the transferred ones of a
// whole-série or class run (one pupil searched by number prints whatever his
// enrolment). `leftOut` receives the subjects that found no slot. False with
// the database's text.
struct HorizontalRun {
  QList<HorizontalCard> cards;
  QStringList leftOut;
};
bool readHorizontalCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                         const QList<uxa::roster::RosterPupil>& students, HorizontalRun* run,
                         QString* error = nullptr);

// The document of the cards: the school's name and logo on each card,
// "BIMESTRE: " + the chosen bimester + "º".
uxa::core::print::Printable horizontalCardDocument(const QList<HorizontalCard>& cards,
                                                   const uxa::core::print::SchoolHeading& school,
                                                   const QString& bimestre, const QDate& printDate);

}  // namespace uxa::reportcards
