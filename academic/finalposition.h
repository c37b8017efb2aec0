#pragma once
// The year's final position: a série's bimester grades turned into the rows
// the transcripts read. For every pupil enrolled in the série in the school
// year (of one turma, or one pupil, when given) and every subject of the
// grid of the pupil's turma whose bimesters are typed (complete: a grade or
// an exemption in each of the four), the final mean (stage 5: the four
// bimesters, each after its recovery exam when that is higher, then the
// recovery exams "05" and "06") is written
//   - as the transcript grade (UXADNOT: the mean, workload 0, "*" for a
//     subject that never retains),
//   - as the yearly final result of the class position (UXADATA period "00":
//     the mean and "A", or "R" below 5,0 in a subject that retains),
// and every pupil gets the transcript-year row naming this school (UXADOUT).
// The situation on it is the one the year's rule gives now (yearConclusion,
// asked with nothing stored): "A" concluded, "R" retained, "T" left, none for
// a year it leaves undecided - grades still to come, a mean below 7,0 in a
// subject that may retain that nobody decided, a série without grades before
// the school's year has ended. The run's message counts the pupils it leaves
// decided and undecided and names each undecided one with his reason
// (undecidedReason). The run replaces only a situation it wrote itself (its
// record on the enrolment, yearRunRecord) or an empty one, so a run again
// re-decides what changed since (a council approval, a transfer recorded or
// undone, corrected grades); a letter typed on the transcript screen stands
// (it is the school's decision), and the pupils whose typed letter the
// grades contradict ("A" where they retain, "R" where they approve) are
// named in the message. The run writes over only the subject rows it wrote
// itself, told from typed ones by the values only the run writes: a
// transcript grade with workload 0 and its concept ("*" or an empty text; the
// transcript screens store a grade typed without a workload with none, NULL),
// a final result with an empty letter-grade text ("05" leaves it NULL). A
// result or transcript grade the school typed stays as typed, and the message
// names those whose value the grades would now change (subject and pupil).
// A final result typed on "05" is the subject's final, its bimesters complete
// or not: the year is decided on it (withTypedResult) and the transcript
// grade the run writes carries it. A subject found incomplete, without such a
// result, loses the transcript grade and final result an earlier run wrote
// for it; what the school typed stays.
//
// A pupil whose class position has no grade row is left out. A run edits the
// rows a previous run wrote and adds none (a row that already holds the run's
// values is not written again); it writes every row or none, in
// one transaction, committed before it reports success. A year whose
// parameter row says the final position is done (PARSITRES "S") is refused.
// Every query is bound to the scope's unit and year.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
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
  // The bimesters (1 to 4) with neither a grade (or a recovery grade) nor an
  // exemption: the grades still to come.
  QList<int> missingBimesters() const;

 private:
  uxa::core::Bimestres bimestres_;
  uxa::core::GradeValue r1_, r2_;
  std::array<bool, 4> rows_{};
  std::array<bool, 4> graded_{};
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
  bool typed = false;    // the mean and letter are a result the school typed (withTypedResult)
  // A judged subject's bimesters (1 to 4) without a grade or an exemption.
  QList<int> missingBimesters;
  // Only a judged subject that may retain retains, whatever letter it holds.
  bool retained() const { return judged && mayRetain && letter == QLatin1String("R"); }
  // Every bimester of a judged subject holds a grade or an exemption, or the
  // school typed its result: it has its final result.
  bool complete() const { return missingBimesters.isEmpty(); }
  // Withholds the year's "A": a judged subject that may retain, whose mean
  // is below 7,0.
  bool keepsYearOpen() const;
  // A judged subject that may retain and holds no grade row of the pupil
  // nor a result the school typed: his grades in it are missing.
  bool gradesMissing() const { return judged && mayRetain && !hasRows && !typed; }
};
FinalSubjectResult finalSubjectResult(const FinalSubjectGrades& grades, const SubjectFlags& flags);
// The subject's result once the school typed one on the final results
// screen ("05", academic/finalresults.h): the typed grade (a grade of no
// value is no mean) and letter are its final mean and letter, its bimesters
// complete or not, for the year's rule and every paper alike. `byGrades`
// keeps what the register says of the subject and whether it holds rows.
FinalSubjectResult withTypedResult(FinalSubjectResult byGrades, const uxa::core::GradeValue& grade,
                                   const QString& letter);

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
// `left`: he left during the year (leftInYear); `council`: HISCONSELHO "S".
YearOutcome yearOutcome(const QList<FinalSubjectResult>& subjects, bool left, bool council);

// The day the school year ends, as the declaration of conclusion prints it
// (20/12 of the year).
QDate yearEnd(const QString& year);
// Whether a pupil left the school during the school year: his enrolment is
// "T" and the transfer is dated before the year's end, or not dated. A
// pupil who left after the year's end keeps the year he concluded.
bool leftInYear(const QString& enrolmentType, const QDate& transferDate, const QString& year);

// Whether a pupil's year counts as concluded, for every paper that
// certifies the year, grants the next série or prints its result (the
// certificate and the declaration of conclusion, the transfer's right to the
// next série, the transcripts' conclusion and year, the minutes' last
// column), so that none contradicts another. A year is over by its grades
// or by the school's own decision, never by a run of the final position. In
// this order:
//   1. Left during the year (leftInYear): left, whatever letter is stored.
//   2. A situation stored on his transcript year (OUTSITALU) decides: "A"
//      concluded; "R", "T", "C" (and any other letter) not. A situation the
//      final position wrote (storedByRun) counts only while the year as it
//      is now gives the same letter; otherwise the year is decided as the
//      rest of this rule says now, and runSituation names the letter that
//      no longer holds. A letter typed on "07" stands.
//   3. The class council's approval concludes it.
//   4. A série that takes no grades (its grid holds subjects and none takes
//      grades): concluded once the school's year has ended (schoolYearOver)
//      or is closed, whatever absences are typed; undecided before.
//   5. A year that is not over is not decided (Undecided): the year is over
//      when its grades are complete - every judged subject has a grade in
//      each of the four bimesters, or an exemption from it - or when the
//      year is closed (PARSITRES "S").
//   6. The year's outcome by his grades (yearOutcome): retained does not
//      conclude it; approved does, unless the grades it needs are missing
//      (no grade row at his class position, or a judged subject that may
//      retain him without rows: gradesMissing); a subject below 7,0 keeps it
//      open (Open) until the school decides it: the recovery grades and a
//      run again, a situation typed on the transcript, or the council.
enum class Conclusion {
  Concluded,
  Retained,       // retained by his grades
  Left,           // left the school during the year
  GradesMissing,  // the year is over and the grades it needs are missing
  Stored,         // the stored situation is not "A"
  Undecided,      // the year is not over for him: bimester grades are still to come
  Open,           // his grades neither approve nor retain him, and the school has not decided
};
// A judged subject whose bimester grades are still to come.
struct SubjectGap {
  QString subject;     // the subject's name (its code when it has none)
  QList<int> bimesters;  // 1 to 4
};
// "do 3º e 4º bimestres de Português e Matemática; do 4º bimestre de Inglês":
// the gaps, the subjects that lack the same bimesters together.
QString gapsText(const QList<SubjectGap>& gaps);
// "Matemática (5,5) e Inglês (6,0)".
QString namesText(const QStringList& names);
// What the rule reads of a pupil's year.
struct YearFacts {
  QString stored;                      // OUTSITALU, as stored
  YearOutcome outcome = YearOutcome::Open;  // yearOutcome, with `left` = leftInYear
  bool takesGrades = true;             // false: the grid's subjects all take no grades
  bool gradesMissing = false;          // no grade row, or a subject's gradesMissing()
  QList<SubjectGap> gaps;              // the judged subjects whose bimester grades are to come
  bool noGrid = false;                 // his class's grid holds no subject: nothing to judge
  QStringList belowSeven;              // judged subjects whose mean is below 7,0 ("Matemática (5,5)")
  bool storedByRun = false;            // the stored situation is the one the run wrote (yearRunRecord)
  bool closed = false;                 // the year's final position is closed (PARSITRES "S")
  // The school has reached its year's end: every série of the unit with
  // bimester grades that year has grades of the 4th bimester (schoolYearOver).
  // A série that takes no grades is over only then, or once the year is closed.
  bool schoolYearOver = false;
};
// Where a stored situation that a later decision contradicts (the council's
// approval, corrected grades, a transfer undone) is mended.
enum class Mend {
  None,
  Run,         // the final position wrote it and the year is open: run it again
  Transcript,  // typed, or the year is closed: the transcript screen
};
struct YearConclusion {
  Conclusion kind = Conclusion::Concluded;
  QString situation;         // the stored situation, trimmed; empty when none
  QList<SubjectGap> gaps;    // for Undecided and GradesMissing: the grades missing
  bool noGrid = false;       // for Undecided: no grid to judge the year by
  QStringList belowSeven;    // for Open: the subjects that keep it open
  bool closed = false;       // for Open: the year is closed, so no run of the final position decides it
  Mend mend = Mend::None;    // for Stored: the decision since approves him
  // For Undecided: his série takes no grades and the school's year has not
  // ended (schoolYearOver), nor is it closed.
  bool schoolYearPending = false;
  // The situation the final position wrote ("A", "R", "T") that the year as
  // it is now no longer gives (its grades, grid or council changed since, or
  // the year is no longer over): the conclusion is what the year says now.
  QString runSituation;
  bool concluded() const { return kind == Conclusion::Concluded; }
  // Retained by the stored "R" or, with none stored, by his grades.
  bool retained() const {
    return kind == Conclusion::Retained || (kind == Conclusion::Stored && situation == QLatin1String("R"));
  }
};
YearConclusion yearConclusion(const YearFacts& facts);
// The situation a run of the final position writes for a conclusion: "A"
// concluded, "R" retained, "T" left; empty for a year it leaves undecided.
QString runSituationOf(const YearConclusion& conclusion);
// Why a year is not decided, as a refusal and the run's message name it:
// "faltam as notas do 4º bimestre de HISTÓRIA", "média abaixo de 7,0 em
// MATEMÁTICA (5,5)", "o ano letivo da escola ainda não terminou ...".
// Empty for a decided year.
QString undecidedReason(const YearConclusion& conclusion);
// " A situação \"A\" gravada pela posição final não vale mais: ... gere a
// posição final de novo": what a refusal adds when the run's letter no
// longer holds (runSituation); empty otherwise.
QString runChangedText(const YearConclusion& conclusion);

// One subject of a pupil's grid as the rule reads it.
struct JudgedSubject {
  QString name;              // its name (its code when it has none)
  bool takesGrades = true;   // SubjectFlags::takesGrades
  FinalSubjectResult result;
};
// What a pupil's subjects say of his year (YearFacts without what is stored
// nor the school's state): `anyRow` he holds a grade row of a subject of his
// grid; `left` he left during the year (leftInYear); `council` the class
// council approved him. The run and the papers build the rule's facts here.
YearFacts subjectFacts(const QList<JudgedSubject>& subjects, bool anyRow, bool left, bool council);

// Whether the scope's school has reached its year's end: some pupil of the
// unit holds bimester grades in subjects that take grades that year, and
// every such pupil has, in each subject of his turma's grid that takes
// grades, a grade of the 4th bimester or an exemption from it. A pupil here
// is a class position with grades that an enrolment of the year holds, its
// pupil not gone during the year (leftInYear): a pupil who left takes no 4th
// bimester, and a grade typed at an empty number names nobody. One query of
// two existence tests that stop at their first row (a school midway through
// its year answers at its first pupil lacking the 4th bimester), run once
// within a reading run (uxa::db::ReadingRun). False with the database's text.
bool schoolYearOver(const uxa::core::Scope& scope, bool* over, QString* error = nullptr);

// What keeps the school's year open, read only when a refusal tells it
// (schoolYearOver answers the yes or no alone): the pupils it waits for, in
// the unit's order of séries (CLANUMSEQ), then turma and number, each with
// the subjects of his grid that take grades and still have neither a grade
// of the 4th bimester nor an exemption from it; the first
// kOpenYearPupilsNamed of them, and how many more.
struct OpenYearPupil {
  QString serie;
  QString turma;
  QString chamada;
  QString rgm;
  QString name;
  QStringList subjects;  // their names (the code of one without), by code
};
struct SchoolYearOpening {
  bool anyGraded = false;  // a pupil has bimester grades this year
  QList<OpenYearPupil> pupils;
  int more = 0;  // the pupils past those named
};
constexpr int kOpenYearPupilsNamed = 10;
bool readSchoolYearOpening(const uxa::core::Scope& scope, SchoolYearOpening* out, QString* error = nullptr);
// The lines that tell the secretary what keeps the school's year open: how
// many pupils lack the 4th bimester and that closing the year ends it too,
// then the pupils named, one a line with their subjects ("1M A nº 08 - NOME
// (RGM 00123): Português"); or that no pupil has grades yet.
QString schoolYearOpeningText(const SchoolYearOpening& opening);

// The final position's own record of what it wrote on a pupil's transcript
// year, on the enrolment's result column (HISTIPRES): the letter it wrote in
// lower case ("a", "r", "t"), a mark no earlier program wrote there (older
// versions and the new-year enrolment of other programs left "A", "R" and
// the like in that column, which never count as the run's). Empty when the
// run wrote no situation (the year not over, or a letter typed on the
// transcript stood). The run replaces only a situation that is empty or the
// one its record names, so a letter typed on the transcript screen stands.
QString yearRunRecordColumn();  // "H.HISTIPRES"
// The record of a situation the run writes ("A" -> "a"); empty for none.
QString yearRunRecord(const QString& situation);
// The situation a record says the run wrote ("a" -> "A"); empty when the
// record is not the run's.
QString yearRunSituation(const QString& record);
// Makes the situation of a pupil's transcript year (unit, student number,
// year, série) the school's: withdraws the run's record from his enrolment of
// that year and série, so that a letter typed on a transcript screen, even
// the one the run wrote before, stands as typed. A value another program left
// in the column stays. Inside the caller's transaction; false with the
// database's text.
bool dropYearRunRecord(QSqlDatabase db, const QString& unit, const QString& rgm, const QString& year,
                       const QString& serie, QString* error);

// "POSIÇÃO FINAL JA FOI REALIZADA PARA ESTE ANO LETIVO"
QString finalPositionDoneMessage();
// "Geração da posição final concluída com sucesso."
QString finalPositionSuccessMessage();
// The first line of a run's message: the pupils whose year it leaves
// decided (a situation written or typed) and those it leaves undecided;
// the success message only when it leaves none undecided. `skipped`: the
// pupils left out, without a grade row.
QString finalPositionEndMessage(int decided, int undecided, int skipped);
// A run without a série.
QString finalPositionNoSerieMessage();
// A run whose grid holds no subject for the série (and turma).
QString finalPositionNoGridMessage();
// The pupils whose situation typed on the transcript stood against their
// grades ("00012 (5S)"), named after the success message.
QString typedSituationsStoodMessage(const QStringList& pupils);
// The subject rows the school typed that the run kept though the grades now
// give another value ("00258 (3C A nº 05): HISTÓRIA 9,0 em \"05\" (pela
// posição final, 7,5)"), named after the typed situations.
QString typedResultsKeptMessage(const QStringList& rows);
// The run's note of the pupils whose final results per subject it did not
// write: another enrolment holds their class position too.
QString sharedPositionsResultsMessage(const QStringList& pupils);
// A run that found no pupil with grades.
QString finalPositionNoPupilMessage();
// The pupils whose year the run left undecided, each with his reason
// ("00012 (5S A nº 03): faltam as notas do 3º e 4º bimestres de Português";
// "...: média abaixo de 7,0 em Matemática (5,5) ..."): the run wrote no
// situation for them.
QString yearsNotOverMessage(const QStringList& pupils);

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
  // Of those, the pupils whose transcript year holds a situation after the
  // run (written by it, or typed and standing); the others are in notOver.
  int decided = 0;
  int skipped = 0;   // pupils left out: no grade row at their class position
  // The subjects judged for the pupils written, one row each.
  int subjects = 0;
  // Of those, the rows written, each to UXADNOT and, unless another enrolment
  // holds the pupil's position too, to UXADATA: a subject whose bimesters are
  // still to come has none, unless the school typed its result on "05".
  int subjectRowsWritten = 0;
  // The pupils whose situation typed on the transcript stood against what
  // the grades decide ("00012 (5S)"); the message names them.
  QStringList typedAgainstGrades;
  // The results typed on "05" and the transcript grades typed on the
  // transcript screens that the run kept, though the grades now give another
  // value, each with its subject and pupil; the message names them.
  QStringList typedRowsKept;
  // The pupils whose class position another enrolment of the year holds too
  // ("00012 (5S A nº 03)"): their final results per subject, which name no
  // pupil, were not written; the message names them.
  QStringList sharedPositions;
  // The pupils whose year the run left undecided (undecidedReason: grades
  // still to come, a mean below 7,0 nobody decided, the school's year not
  // ended for a série without grades), each with his reason: no situation
  // was written for them, nor a final result of a subject whose bimesters
  // are incomplete.
  QStringList notOver;
};

// Runs the final position of the scope's year. `progress`, when given, is
// called before each pupil with the progress text.
FinalPositionResult runFinalPosition(const uxa::core::Scope& scope, const FinalPositionRequest& request,
                                     const std::function<void(const QString&)>& progress = {});

}  // namespace uxa::academic
