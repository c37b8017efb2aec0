#pragma once
// The vertical report card: one A4 page per pupil under the unit's
// letterhead, with up to 15 subjects of the pupil's class grid in the grid's
// display order, the grade and the absences of each bimester, the box for
// the guardian's signatures and a second table with the grades after the
// recovery exams. It prints no average and no result: the five final
// columns print "-".
#include <QDate>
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

// What one bimester of one subject prints on the vertical card.
struct VerticalCells {
  QString grade = QStringLiteral("-");     // "N": the stored value "#0.0" (0.1 prints "0,1")
  QString absences = QStringLiteral("-");  // "F": the stored count, "0" included
  QString after = QStringLiteral("-");     // second table: better of grade and recovery
};

// The cells of a grade row: a bimester without a grade (no row, 0, -1)
// prints "-" in its grade and absence cells whatever absences are stored;
// the second table prints only where a recovery grade was given.
VerticalCells verticalCells(const uxa::academic::GradeEntry& entry);

// The card's title by série: "1S".."4S", "5S".."8S" and "1C".."3C"; empty
// for any other série.
QString verticalCardTitle(const QString& serie);

constexpr int kVerticalSlots = 15;

struct VerticalCard {
  QString nome;       // ALUNOMALU
  QString chamada;    // HISNUMCHA
  QString serie;      // HISNUMSER
  QString turma;      // HISTIPTUR
  QString serieName;  // CLADESSER; empty when the série is not registered
  QString title;      // qrlcur
  QStringList subjects;  // at most kVerticalSlots names
  std::array<std::array<VerticalCells, 4>, kVerticalSlots> cells{};  // [row][bimester]
};

VerticalCard verticalCard(const uxa::roster::RosterPupil& student, const QString& serieName,
                          const uxa::academic::CardClass& cls);

// The cards of every selected pupil (transferred ones included), each from
// his own class; `leftOut` receives the subjects that found no slot.
struct VerticalRun {
  QList<VerticalCard> cards;
  QStringList leftOut;
  QStringList letterhead;  // verticalLetterhead() of the run's unit
};
bool readVerticalCards(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& students,
                       VerticalRun* run, QString* error = nullptr);

// The card's letterhead, three centred lines: the unit's name (the scope's,
// as every other document prints it), then the street and district and the
// city, state and telephone of the unit's register (an empty part is left
// out). Empty with the database's text on failure.
QStringList verticalLetterhead(const uxa::core::Scope& scope, QString* error = nullptr);

// The document: with no cards, the page header alone. An empty letterhead
// prints the school's name alone.
uxa::core::print::Printable verticalCardDocument(const QList<VerticalCard>& cards,
                                                 const uxa::core::print::SchoolHeading& school,
                                                 const QDate& printDate, const QStringList& letterhead = {});

}  // namespace uxa::reportcards
