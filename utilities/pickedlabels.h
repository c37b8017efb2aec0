#pragma once
// The picked labels: labels for a hand-picked set of pupils, or of their
// guardians, where the list window prints whole classes.
//
// The secretary gathers pick lines (a class at a time, or one student number
// at a time, and may edit or delete lines by hand); only a line's first five
// characters count, the student number, the rest is for her eyes:
//   pupil line     RGM;name;série;turma;roll number
//   guardian line  RGM;guardian name
// Printing stores the lines for the user in the work table ETIQ (her earlier
// rows replaced, other users' rows untouched, in one transaction), joins them
// with the registers of the scope's unit and year, and prints them through
// the list window's label layouts (lists/labels.h): pupil labels under the
// school's name, or guardian address labels, in class and roll order. A line
// picked twice prints twice; a number of no pupil enrolled in the year
// prints nothing; a transferred pupil gets no pupil label.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/print/printable.h"
#include "core/scope.h"
#include "lists/listqueries.h"

namespace uxa::utilities {

// What the picks take: a série and turma (either may be empty) or a student
// number as typed (not empty: that pupil alone).
struct LabelPick {
  QString serie;
  QString turma;
  QString rgm;
};

// The pupil lines of a pick: pupils enrolled in the year, not transferred,
// with a série, by série, turma and roll number. A student number that finds
// nobody gives one line of four separators.
bool pickPupilLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines, QString* error = nullptr);
// The guardian lines of a pick: the pedagogical guardian's name (ALURESPEDA
// "P" or "A" the father, "M" the mother, any other an empty line), by
// guardian code. A student number that finds nobody gives an empty line.
bool pickGuardianLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines,
                       QString* error = nullptr);

// "Tente de novo"
QString storePicksFailedMessage();

// Replaces the user's rows of ETIQ by the non-empty lines of `memo`.
bool storePicks(const uxa::core::Scope& scope, const QString& memo, QString* error = nullptr);

// The user's picks joined with the registers, by série, turma and roll number.
bool readPickedPupils(const uxa::core::Scope& scope, QList<uxa::lists::ListPupil>* pupils, QString* error = nullptr);
bool readPickedGuardians(const uxa::core::Scope& scope, QList<uxa::lists::ListPupil>* pupils,
                         QString* error = nullptr);

struct PickedLabels {
  QString school;  // the pupil labels' title line
  QList<uxa::lists::ListPupil> pupils;
};

uxa::core::print::Printable buildPupilLabels(const PickedLabels& rows, const QDate& printDate);
uxa::core::print::Printable buildGuardianLabels(const PickedLabels& rows, const QDate& printDate);

}  // namespace uxa::utilities
