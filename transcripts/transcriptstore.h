#pragma once
// A pupil's transcript as typed rows, read once per pupil, and the saves of
// the entry by school year. Two entry screens (by school year and the
// whole-course matrix, transcripts/transcriptmatrix.h) and the printed
// transcripts read and write the transcript tables only through here.
//
// What a transcript holds, all of one unit (the scope's): the year rows
// (UXADOUT: where and how the pupil spent each school year and série), the
// grades of each year and série (UXADNOT), the remarks by level (UXADOBH2),
// the pupil's name from the unit's register (UXADALU), his enrolments in
// this school (UXADHIS) and the unit's annual workloads (UXADCHO) of his years,
// which the printed transcripts take where no workload was typed. Every
// statement binds the unit, so another unit's rows never mix in.
//
// A year spent in this school carries the own-school mark "KOVELA" as its
// school name; the screens show the unit's name, city and state in its place
// and the saves write the mark back.
//
// A grade is read once into a GradeValue. A workload (NOTCARHOR) of 9999 means
// "no workload" and never counts in a total; 0 or NULL means none was typed.
//
// Saves: each user action is one transaction, committed before the result
// says so; a refused or failed save writes nothing. Refusals name the box or
// the row; a database failure gives "Erro ao tentar gravar registro, tente
// mais tarde." with the database's reason kept for the log. Audit lines are
// written only after the commit. Typed values are checked before anything is
// written: the RGM must be a pupil of the unit's register, the série a known
// série, the year a whole number (the entry by school year takes 1901 to
// 2100), a grade from 0 to 10 with one decimal, a workload a whole number of
// hours up to 9999 (a text of neither kind is refused), a concept up to four
// characters, the situation "A", "R", "T", "C" or none.
//
// The entry by school year keeps a year row, its grades and the remark of the
// série's level:
//   - confirmYear writes the year row as the year panel confirms it: a new
//     row with every box, an existing one only its school name ("KOVELA" for
//     this school); the rest waits for the grades' save. The situation "*"
//     asks to delete the row: it is deleted when the pupil has no grade of
//     that year and série, else refused ("Aluno possue nota nesse ano" CR
//     "e a escola não pode ser apagado") and nothing is written. "*" is never
//     stored.
//   - saveYearGrades writes the typed boxes of the year row and the typed
//     grade rows together. A situation typed (its box typed since it was
//     read, the letter shown included, or saved other than the stored one)
//     is the school's decision: the final position's record of the letter it
//     wrote is withdrawn (typedSituation), so the letter stands even when it
//     is the run's; a new year row confirmed with a situation likewise. The year row must exist (a deleted year takes no
//     grades, so no grade is ever left without its year). A concept "-1"
//     deletes the grade of its row. One audit line when anything was written.
//   - saveRemark writes the remark of a level (remarkLevel of the série).
//
// Both entry screens write only what was typed since they read it (a box
// by typedSince, a cell by the flags its grid hands over): a box or cell
// that still shows what the screen read is left
// as stored, so a value another desktop saved in the meantime stands, a
// stored value the screen shows rounded (7,25 as "7,3") is never written back
// rounded, and a save with nothing typed changes nothing. A grade row is
// written only where what it would store differs from what is stored when the
// save runs; the values of a row that were not typed are the stored ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/numbers.h"
#include "core/school/unit.h"
#include "core/scope.h"
#include "core/values.h"
#include "platform/db/sql.h"

namespace uxa::transcripts {

using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::Scope;

// The school name of a year spent in this school.
using uxa::core::ownSchoolMark;  // "KOVELA"
// Whether a stored school name is the own-school mark.
bool isOwnSchoolMark(const QString& school);

// The pass mark of a school year: 5,0 before 2005, 6,0 from 2005 on.
Decimal passMark(const QString& year);

// The level of a série's remark (OBH2CODGRA): "1" for the primary séries 1S to
// 9S, "2" for the secondary séries 1C to 3C, "3" for the teacher-training
// séries (1M-4M, 1N-4N, 1E-4E); empty for any other code.
QString remarkLevel(const QString& serie);

// A workload of the transcript grades (NOTCARHOR).
class Workload {
 public:
  enum class Kind { NoneTyped, NoWorkload, Hours };
  static constexpr int kNoWorkload = 9999;

  Workload() = default;
  static Workload hours(int hours);  // 0 is none typed, 9999 no workload
  // NULL and 0: none typed; 9999: no workload; any other value, hours.
  static Workload fromColumn(const QVariant& column);

  Kind kind() const { return kind_; }
  // The hours that count in a total: 0 for none typed and for no workload.
  int countedHours() const { return kind_ == Kind::Hours ? hours_ : 0; }
  // The value as stored (0 for none typed, 9999 for no workload).
  int storedValue() const;
  friend bool operator==(const Workload& a, const Workload& b) {
    return a.kind_ == b.kind_ && a.hours_ == b.hours_;
  }

 private:
  Kind kind_ = Kind::NoneTyped;
  int hours_ = 0;
};

// A year row of the transcript (UXADOUT).
struct TranscriptYear {
  QString year;       // "2010"
  QString serie;      // "5S"
  QString school;     // OUTNOMESC: "KOVELA" for this school
  QString city;
  QString state;
  QString remark;     // OUTOBSESC, the remark of the year
  QString situation;  // "A", "R", "T", "C" or empty
  std::optional<int> totalWorkload;  // OUTTOTCHO, nothing when NULL

  bool ownSchool() const { return isOwnSchoolMark(school); }
};

// A grade of the transcript (UXADNOT).
struct TranscriptGrade {
  QString year;
  QString serie;
  QString subject;          // "012"
  GradeValue grade;         // NOTAVANOT (NULL, 0 and negatives are no grade)
  // NOTAVANOT as stored, nothing when NULL (the entry shows an empty cell).
  std::optional<Decimal> storedGrade;
  QString concept;          // NOTLETNOT
  Workload workload;        // NOTCARHOR
  std::optional<int> storedWorkload;   // NOTCARHOR as stored, nothing when NULL
};

// The grade text of a transcript grade, as the entry screens and the printed
// transcripts show it: its concept for an empty, zero or negative value, else
// "#0.0".
QString transcriptGradeText(const TranscriptGrade& grade);

// An enrolment of the pupil in this school (UXADHIS).
struct Enrolment {
  QString year;
  QString serie;
};

// The unit's annual workload of a subject in a year and série (UXADCHO),
// which a printed transcript takes where a grade has no workload typed.
struct AnnualWorkload {
  QString year;
  QString serie;
  QString subject;
  std::optional<int> hours;  // CHOCARHOR, nothing when NULL
};

// A remark of a level (UXADOBH2).
struct Remark {
  QString level;
  QString text;
};

// One pupil's transcript, as read by readTranscript.
struct Transcript {
  QString rgm;              // the five-digit number
  bool registered = false;  // the pupil is in the unit's register
  QString name;             // ALUNOMALU
  QList<Enrolment> enrolments;  // year order
  QList<TranscriptYear> years;  // year, then série order
  QList<TranscriptGrade> grades;  // subject, year, then série order
  QList<Remark> remarks;        // level order
  // The unit's annual workloads of the years and séries of the pupil's year
  // rows, in year, série and subject order.
  QList<AnnualWorkload> annualWorkloads;

  // The year row of a year and série, or null.
  const TranscriptYear* yearRow(const QString& year, const QString& serie) const;
  // The first year row of a year (in série order), or null.
  const TranscriptYear* firstYearRow(const QString& year) const;
  // The série of the pupil's enrolment in a year here; empty when none.
  QString enrolledSerie(const QString& year) const;
  // Whether the year was spent in this school: an enrolment of that year, or a
  // year row of it with the own-school mark.
  bool spentHere(const QString& year) const;
  // The grades of a year and série, in subject order.
  QList<TranscriptGrade> gradesOf(const QString& year, const QString& serie) const;
  // The grade of a subject in a year and série, or null.
  const TranscriptGrade* grade(const QString& year, const QString& serie, const QString& subject) const;
  // The remark of a level; empty when none.
  QString remark(const QString& level) const;
  // The annual workload of a subject in a year and série; nothing when the
  // unit has none recorded.
  std::optional<int> annualWorkload(const QString& year, const QString& serie, const QString& subject) const;
};

// Reads the pupil's transcript in the scope's unit; `rgm` is brought to its
// five-digit form (formataRgm). A pupil who is not in the register is read
// too, with registered = false. False with the database's reason.
bool readTranscript(const Scope& scope, const QString& rgm, Transcript* out, QString* error = nullptr);

// Reads the transcripts of many pupils of the scope's unit as readTranscript
// reads one, its statements prepared once (a run over a série or the whole
// school binds each pupil's number to them). One reader serves one run: it
// reads the database as it stood at its first pupil (uxa::db::PreparedSelect).
class TranscriptReader {
 public:
  explicit TranscriptReader(const Scope& scope);
  bool read(const QString& rgm, Transcript* out, QString* error = nullptr);

 private:
  QString unit_;
  uxa::db::PreparedSelect pupil_;
  uxa::db::PreparedSelect enrolments_;
  uxa::db::PreparedSelect years_;
  uxa::db::PreparedSelect grades_;
  uxa::db::PreparedSelect remarks_;
  uxa::db::PreparedSelect workloads_;
};

// A subject of the unit (UXADMAT).
struct Subject {
  QString code;  // "012"
  QString name;  // MATDESMAT
  QString type;  // MATTIPMAT: "C" common, "D" diversified
  int level = 0; // MATGRAMAT: 1 primary, 2 secondary, 3 both; 0 when empty
  // As the entry grid shows it: name + " - " + type.
  QString label() const;
};

// The unit's subjects, in code order (byType: common before diversified,
// each group by code, as the matrix lists them).
bool readSubjects(const Scope& scope, QList<Subject>* out, bool byType = false, QString* error = nullptr);

// Name, city and state of the scope's unit, shown for the own-school mark.
struct SchoolPlace {
  QString name;
  QString city;
  QString state;
};
bool readSchoolPlace(const Scope& scope, SchoolPlace* out, QString* error = nullptr);

// The result of a save.
struct TranscriptSaveResult {
  enum class Outcome { Saved, Deleted, Refused, Failed };
  Outcome outcome = Outcome::Failed;
  QString message;  // what to show; empty when saved
  QString error;    // the database's reason of a failure, for the log

  bool ok() const { return outcome == Outcome::Saved || outcome == Outcome::Deleted; }
};

// Messages.
QString saveFailedMessage();        // "Erro ao tentar gravar registro, tente mais tarde."
QString savedMessage();             // "DADOS GRAVADOS!", what a screen says after its save
QString yearHasGradesMessage();     // "Aluno possue nota nesse ano" CR "e a escola não pode ser apagado"
QString unknownStudentMessage();    // "CODIGO NÃO EXISTE"
QString yearRowMissingMessage(const QString& year, const QString& serie);

// What a box or cell of an entry screen showed when the screen read the
// stored value behind it; nothing when it read none (a new row, a new year).
using ReadText = std::optional<QString>;

// Whether `text` was typed since the screen read `read`: always for nothing
// read, else when the two differ (blanks around them aside).
bool typedSince(const QString& text, const ReadText& read);

// The year panel of the entry by school year, as typed.
struct YearEntry {
  QString rgm;
  QString year;
  QString serie;
  // The year was spent in this school (an enrolment of that year, or a stored
  // own-school mark): the school name stored is "KOVELA", whatever the box says.
  bool ownSchool = false;
  QString school;
  QString city;
  QString state;
  QString remark;
  QString situation;  // "A", "R", "T", "C", empty, or "*" to delete the year
  // The boxes as the panel showed them when it read the year row; nothing
  // read: the box counts as typed.
  ReadText readSchool = std::nullopt;
  ReadText readCity = std::nullopt;
  ReadText readState = std::nullopt;
  ReadText readRemark = std::nullopt;
  ReadText readSituation = std::nullopt;
};

// One row of the grade grid, its cells read where they leave the grid
// (readGradeEntry).
struct GradeEntry {
  int row = 0;      // the grid row (1 up), named in messages
  QString code;     // subject code; a row whose code is not a number above 0 is skipped
  GradeValue grade;  // the number typed, stored as it is (a blank cell and 0: no grade, stored 0)
  QString concept;   // stored as typed; "-1" deletes the row's grade
  // Whole hours (9999: no workload); nothing for a blank cell. A grade row
  // written without a workload (none, or 0) stores none, NULL: the mark of a
  // grade the school typed, which a run of the final position keeps.
  std::optional<int> workload;
  // The cells typed since the grid read the row's stored grade: only they are
  // written over it. A row the grid read no grade into is typed throughout.
  bool gradeTyped = true;
  bool conceptTyped = true;
  bool workloadTyped = true;
};

// Reads the texts of a grid row's grade, concept and workload cells into
// `out` (its row, code and typed flags are the caller's): false with the
// message refusing the first bad one (grade, workload, concept), the
// grid's rules of transcriptrules.h. A concept "-1" reads nothing else.
bool readGradeEntry(const QString& grade, const QString& concept, const QString& workload, GradeEntry* out,
                    QString* message);

// Why the header of the entry refuses a student number, year and série, or
// an empty text: the number is empty or "00000" or not a pupil of the unit,
// the year is not a whole number from 1901 to 2100, the série is empty or not
// a known série.
QString checkYearHeader(const Scope& scope, const QString& rgm, const QString& year, const QString& serie);

// Confirms the year row (see the top of this file; an existing row takes its
// school name only when it was typed). Saved, Deleted (the
// situation "*" removed the row), Refused or Failed.
TranscriptSaveResult confirmYear(const Scope& scope, const YearEntry& entry);

// Writes the typed boxes of the year row and the typed grade rows in one
// transaction (see the top of this file); when anything was written, the
// audit line
// "<user> AL <date time> outas escolas rgm:<rgm> SERIE:<série> ano:<year>".
TranscriptSaveResult saveYearGrades(const Scope& scope, const YearEntry& entry, const QList<GradeEntry>& rows);

// Writes the remark of a level (empty level included, for a série without
// one). With `auditLine`, the whole-course matrix's line after the commit:
// "<user> IN <date time> OBS his. rgm:<rgm>" for a new remark, " AL " for a
// changed one.
TranscriptSaveResult saveRemark(const Scope& scope, const QString& rgm, const QString& level,
                                const QString& text, bool auditLine = false);

}  // namespace uxa::transcripts
