#pragma once
// The year's final position: a série's bimester grades turned into the rows
// the transcripts read. For every pupil enrolled in the série in the school
// year (of one turma, or one pupil, when given) and every subject of the
// grid of the pupil's turma, the final mean (stage 5: the four bimesters,
// each after its recovery exam when that is higher, then the recovery exams
// "05" and "06") is written
//   - as the transcript grade (UXADNOT: the mean, workload 0, "*" for a
//     subject that never retains),
//   - as the yearly final result of the class position (UXADATA period "00":
//     the mean and "A", or "R" below 5,0 in a subject that retains),
// and every pupil gets the transcript-year row naming this school (UXADOUT),
// approved ("A") when no subject's mean is below 7,0; otherwise the situation
// it had is kept.
//
// A pupil whose class position has no grade row is left out. A run edits the
// rows a previous run wrote and adds none (a row that already holds the run's
// values is not written again); it writes every row or none, in
// one transaction, committed before it reports success. A year whose
// parameter row says the final position is done (PARSITRES "S") is refused.
// Every query is bound to the scope's unit and year.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/grades.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

// The grades of one subject at a class position as the final position
// judges them: each bimester's grade after its own recovery exam when that
// is higher, and the recovery exams "05" and "06".
struct FinalSubjectGrades {
  uxa::core::Bimestres bimestres;
  uxa::core::GradeValue r1;  // "05"
  uxa::core::GradeValue r2;  // "06"
  bool hasRows = false;      // a grade row of the subject was taken

  // Takes a grade row of its period (MEDVALNOT, and MEDNOTREC for a bimester
  // "01" to "04"); a row of a period other than "01" to "06" gives no grade
  // but is a row.
  void take(const QString& period, const uxa::core::GradeValue& grade, const uxa::core::GradeValue& bimesterRecovery);
};

// The final position's decision in one subject: the final mean (mediaFinal
// at stage 5, with the recovery exams) and the yearly result, "R" (retained)
// in a subject that may retain (`mayRetain`: MATREPROV "S") and holds grade
// rows when the mean is below 5,0, "A" otherwise. A document that prints a
// pupil's result takes it from here (finalResult, academic/carddata.h), so it
// never fails a pupil the final position passes.
struct FinalSubjectResult {
  uxa::core::Media mean;
  QString letter;  // ATATIPRES
  bool hasRows = false;  // the subject holds a grade row of the pupil: there was something to judge
  bool retained() const { return letter == QLatin1String("R"); }
};
FinalSubjectResult finalSubjectResult(const FinalSubjectGrades& grades, bool mayRetain);

// "POSIÇÃO FINAL JA FOI REALIZADA PARA ESTE ANO LETIVO"
QString finalPositionDoneMessage();
// "Geração da posição final concluída com sucesso."
QString finalPositionSuccessMessage();
// A run without a série.
QString finalPositionNoSerieMessage();
// A run whose grid holds no subject for the série (and turma).
QString finalPositionNoGridMessage();
// A run that found no pupil with grades.
QString finalPositionNoPupilMessage();

// Whether the final position of the scope's year is done (PARSITRES "S").
bool finalPositionDone(const uxa::core::Scope& scope, bool* done, QString* error = nullptr);

struct FinalPositionRequest {
  QString serie;  // required
  QString turma;  // empty: every turma of the série
  QString rgm;    // empty: every pupil
};

struct FinalPositionResult {
  bool ok = false;
  QString message;   // the success message, or why nothing was written
  QString error;     // the database's reason of a failure
  int pupils = 0;    // pupils written
  int skipped = 0;   // pupils left out: no grade row at their class position
  int subjects = 0;  // subject rows written (each to UXADNOT and UXADATA)
};

// Runs the final position of the scope's year. `progress`, when given, is
// called before each pupil with the progress text.
FinalPositionResult runFinalPosition(const uxa::core::Scope& scope, const FinalPositionRequest& request,
                                     const std::function<void(const QString&)>& progress = {});

}  // namespace uxa::academic
