#pragma once
// The list of pupils in recovery: for one class (or every class of a série)
// of a school year and one bimester, the pupils whose bimester grade is below
// the pass mark, either in one subject or in any subject of their class's
// grid, printed with a blank signature column.
//
// Only an actual grade counts: a grade above 0 and below 6,0, compared on
// the exact decimal value (the real zero, stored 0.1, is listed; a seat
// without a grade row, or whose row holds no grade, is not). The recovery
// grade plays no part. Transferred pupils are never listed. Every query is
// bound to the scope's unit.
#include <QDate>
#include <QList>
#include <QString>

#include "core/print/printable.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

struct RecoverySelection {
  QString year;
  QString serie;
  QString turma;     // empty: every turma of the série
  QString bimester;  // "1" to "5" (period "01" to "05")
  bool general = false;  // "Geral": any subject of the grid; otherwise `subject`
  QString subject;       // "001 - PORTUGUES" or just "001"
};

struct RecoveryRow {
  QString rgm;
  QString chamada;
  QString nome;
  QString turma;
};

struct RecoveryList {
  RecoverySelection selection;
  QString period;      // "01" to "05"
  QString serieName;   // CLADESSER
  QString levelText;   // "ENSINO FUNDAMENTAL"...
  QString subjectText; // the subject box's text, or "-" for "Geral"
  int enrolments = 0;  // pupils of the class(es), before the selection
  QList<RecoveryRow> rows;  // turma and roll-number order
};

// Whether a bimester grade puts a pupil in recovery: a grade above 0 and
// below 6,0.
bool inRecovery(const uxa::core::GradeValue& grade);

// The level printed under the série: "EDUCAÇÃO INFANTIL" (N1..N5, M1),
// "ENSINO FUNDAMENTAL" (1S..8S), "ENSINO MÉDIO" (1C..3C), empty otherwise.
QString recoveryLevelText(const QString& serie);

// "Informe a série." (the série box is empty)
QString recoveryNoSerieMessage();
// "Bimestre inválido." (not "1" to "5")
QString recoveryBadBimesterMessage();
// "Informe a disciplina." (by subject with no subject chosen)
QString recoveryNoSubjectMessage();

// Reads the list. False with the message to show in `error` (a refused
// selection or the database's reason).
bool readRecoveryList(const uxa::core::Scope& scope, const RecoverySelection& selection, RecoveryList* out,
                      QString* error = nullptr);

// The A4 report of `list` with the scope's school heading. A list without
// enrolments gives no pages; enrolments none of which is listed give the
// page header alone.
uxa::core::print::Printable recoveryDocument(const uxa::core::Scope& scope, const RecoveryList& list,
                                             const QDate& printDate);

}  // namespace uxa::academic
