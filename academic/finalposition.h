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
// and every pupil gets the transcript-year row naming this school (UXADOUT)
// with the situation the year decided (yearOutcome): approved ("A") when no
// subject keeps his year open (a mean below 7,0, see FinalSubjectResult) or
// when the class council approved him on his enrolment (HISCONSELHO "S");
// retained ("R") when a subject retains him and the council did not approve
// him; otherwise the situation it had is kept. A stored "T" (a transfer
// the grades know nothing of) is never written over. A pupil who left the
// school in the year (enrolment type "T") is never approved nor retained: a
// year row he has keeps its situation, a new one is written "T".
//
// A pupil whose class position has no grade row is left out. A run edits the
// rows a previous run wrote and adds none (a row that already holds the run's
// values is not written again); it writes every row or none, in
// one transaction, committed before it reports success. A year whose
// parameter row says the final position is done (PARSITRES "S") is refused.
// Every query is bound to the scope's unit and year.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/grades.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

// The grades of one subject at a class position as the final position
// judges them: each bimester's grade after its own recovery exam when that
// is higher, and the recovery exams "05" and "06". A bimester the pupil is
// exempt from (UXADDSP) does not count: its row gives no grade and is no row.
class FinalSubjectGrades {
 public:
  // Takes a grade row of its period (MEDVALNOT, and MEDNOTREC for a bimester
  // "01" to "04"); a row of a period other than "01" to "06" gives no grade
  // but is a row.
  void take(const QString& period, const uxa::core::GradeValue& grade, const uxa::core::GradeValue& bimesterRecovery);
  // Marks a bimester ("01" to "04") the pupil is exempt from, before or after
  // its row was taken.
  void exempt(const QString& period);

  // The bimesters that count, an exempt one as no grade.
  uxa::core::Bimestres counted() const;
  const uxa::core::GradeValue& r1() const { return r1_; }  // "05"
  const uxa::core::GradeValue& r2() const { return r2_; }  // "06"
  // A grade row that counts was taken.
  bool hasRows() const;
  // Exempt in the four bimesters.
  bool exemptAll() const;

 private:
  uxa::core::Bimestres bimestres_;
  uxa::core::GradeValue r1_, r2_;
  std::array<bool, 4> rows_{};
  std::array<bool, 4> exempt_{};
  bool otherRows_ = false;  // a row of "05", "06" or another period
};

// What the subject register says of a subject for the year's decision.
struct SubjectFlags {
  bool takesGrades = true;  // MATAVANOT is not "N"
  bool mayRetain = false;   // MATREPROV "S"
  // From the register's columns; an unregistered subject (both empty) takes
  // grades and never retains.
  static SubjectFlags of(const QString& matavanot, const QString& matreprov);
};

// The final position's decision in one subject: the final mean (mediaFinal
// at stage 5, with the recovery exams) and the yearly result. This is the
// school's one rule; the run, the minutes of final results and every card
// that prints a year's result ask it (finalResult, academic/carddata.h), so
// no document fails a pupil the final position passes.
//   - A subject that takes no grades, and one the pupil is exempt from in
//     the four bimesters, decides nothing: "A", never retains him nor keeps
//     his year open, with or without rows.
//   - Otherwise "R" (retained) when the subject may retain, holds a grade row
//     of the pupil and the mean is below 5,0; "A" otherwise. The year stays
//     open (no "A" on the transcript) when the mean is below 7,0; no mean,
//     a subject without rows included, counts as 0.
struct FinalSubjectResult {
  uxa::core::Media mean;
  QString letter;        // ATATIPRES
  bool hasRows = false;  // the subject holds a counted grade row of the pupil
  bool judged = true;    // false: takes no grades, or exempt in the four bimesters
  bool mayRetain = false;
  bool retained() const { return letter == QLatin1String("R"); }
  // Withholds the year's "A": a judged subject whose mean is below 7,0.
  bool keepsYearOpen() const;
  // A judged subject that may retain and holds no grade row of the pupil:
  // his grades in it are missing (the minutes record him "R" for it).
  bool gradesMissing() const { return judged && mayRetain && !hasRows; }
};
FinalSubjectResult finalSubjectResult(const FinalSubjectGrades& grades, const SubjectFlags& flags);

// What the year decided for a pupil, from his subjects' results
// (finalSubjectResult), his enrolment type and the class council: the one
// rule behind the situation the final position writes and every paper that
// states the year (a certificate, a transcript's conclusion).
enum class YearOutcome {
  Approved,         // no judged subject keeps his year open: "A"
  Open,             // neither approved nor retained: the situation stays as stored
  Retained,         // a subject retains him: "R"
  CouncilApproved,  // approved by the class council, whatever his grades: "A"
  Left,             // left the school in the year (enrolment "T"): never approved
};
// `left`: enrolment type "T"; `council`: HISCONSELHO "S".
YearOutcome yearOutcome(const QList<FinalSubjectResult>& subjects, bool left, bool council);

// Whether a pupil's year counts as concluded, for every paper that
// certifies the year or grants the next série (the certificate and the
// declaration of conclusion, the transfer's right to the next série), so
// that none contradicts the transcript:
//   - a situation stored on his transcript year (OUTSITALU) decides: "A"
//     concluded; "R", "T", "C" (and any other letter) not;
//   - with none stored, the year's outcome by his grades (yearOutcome):
//     approved, approved by the council, or passed with his year open
//     concludes it; retained or left does not; and a year without the
//     grades it needs (no grade row at his class position, or a judged
//     subject that may retain him without rows: gradesMissing) does not.
enum class Conclusion {
  Concluded,
  Retained,       // retained by his grades
  Left,           // left the school in the year
  GradesMissing,  // the grades the year needs are missing
  Stored,         // the stored situation is not "A"
};
struct YearConclusion {
  Conclusion kind = Conclusion::Concluded;
  QString situation;  // the stored situation, trimmed; empty when none
  bool concluded() const { return kind == Conclusion::Concluded; }
  // Retained by the stored "R" or, with none stored, by his grades.
  bool retained() const {
    return kind == Conclusion::Retained || (kind == Conclusion::Stored && situation == QLatin1String("R"));
  }
};
// `gradesMissing`: no grade row at his class position, or a subject whose
// result says gradesMissing().
YearConclusion yearConclusion(const QString& storedSituation, YearOutcome outcome, bool gradesMissing);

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
