#pragma once
// The grades of one pupil: every subject of the pupil's class grid with the
// grade and the absences of the four bimesters and of the extra assessments
// P1 and P2 (periods "01" to "06").
//
// The pupil is found by seat (série, turma and roll number of the year); the
// grade rows written carry the seat as their key and the pupil's RGM beside
// it. On this screen a grade cell reads "-" for no grade, stored as -1, and a
// number is stored as typed (a typed 0 is stored as 0). A period whose two
// cells read "-" is never written: no row is created for it, and over a
// stored row (whose cells never read so) the save is refused, naming the
// cell, rather than answer for a change it did not make. Only the periods whose cells changed since the load are
// written, all of them in one transaction, with one audit line each once it
// has committed. Every cell to be written is checked first: a grade is "-"
// or 0 to 10 with one decimal at most, absences "-", empty or 0 to 99; the
// first refused cell stops the save with a message naming it.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "academic/classgrades.h"
#include "academic/classlists.h"
#include "core/numbers.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::Decimal;

// "Não há alunos nesta turma."
QString classWithoutPupilsMessage();

// A stored grade or absence count as the sheets show it: "7,5", "10", "0".
QString plainNumber(Decimal value);

// The periods of the sheet, "01" to "06", and their column titles.
constexpr int kSheetPeriods = 6;
QString sheetPeriod(int index);       // 0 -> "01"
QString sheetGradeTitle(int index);   // "Bim1" .. "Bim4", "P1  ", "P2  "
QString sheetAbsenceTitle(int index); // "Fal1" .. "Fal4", "Fal ", "Fal "

// A grade cell of the pupil and dependency sheets. Besides a grade (shown as
// stored: "7,5", "10", "0,1" for the real zero) the sheets keep apart three
// ways of holding none, as they show and write them: "-" (stored -1; any
// negative value reads so), "0" (a typed zero, stored 0, which the documents
// read as no grade) and an empty cell (a NULL column, never written).
class SheetGrade {
 public:
  enum class Kind { Dash, Zero, Empty, Grade };

  SheetGrade() = default;  // "-"
  static SheetGrade zero();
  static SheetGrade empty();
  // A grade; no grade is "0", as the sheets write it.
  static SheetGrade of(const uxa::core::GradeValue& grade);
  static SheetGrade fromColumn(const QVariant& column);

  Kind kind() const { return kind_; }
  // The grade; no grade for "-", "0" and an empty cell.
  const uxa::core::GradeValue& grade() const { return grade_; }
  // What MEDVALNOT receives: -1, 0 or the stored grade (NULL when empty).
  QVariant columnValue() const;
  QString text() const;

  friend bool operator==(const SheetGrade& a, const SheetGrade& b) {
    return a.kind_ == b.kind_ && a.grade_ == b.grade_;
  }
  friend bool operator!=(const SheetGrade& a, const SheetGrade& b) { return !(a == b); }

 private:
  Kind kind_ = Kind::Dash;
  uxa::core::GradeValue grade_;
};

// An absence cell: "-" (no grade row, or typed so), empty (a NULL column) or
// a count of 0 to 99. "-" and empty are written as 0.
struct SheetAbsences {
  enum class Kind { Dash, Empty, Count };
  Kind kind = Kind::Dash;
  int count = 0;

  static SheetAbsences of(int count) { return {Kind::Count, count}; }
  static SheetAbsences fromColumn(const QVariant& column);
  int stored() const { return kind == Kind::Count ? count : 0; }
  QString text() const;
  friend bool operator==(const SheetAbsences& a, const SheetAbsences& b) {
    return a.kind == b.kind && a.stored() == b.stored();
  }
  friend bool operator!=(const SheetAbsences& a, const SheetAbsences& b) { return !(a == b); }
};

struct PeriodCells {
  SheetGrade grade;
  SheetAbsences absences;
  bool stored = false;  // a grade row exists for the period
};

struct SubjectLine {
  SubjectItem subject;  // of the class grid
  std::array<PeriodCells, kSheetPeriods> periods;
  QString label() const { return subject.code + QStringLiteral("-") + subject.name; }
};

struct StudentSheet {
  ClassKey classKey;
  QString chamada;  // the roll number as the enrolment stores it
  QString rgm;
  QString nome;
  QList<SubjectLine> subjects;  // the class grid in code order
};

// "Grade ou Aluno não Cadastrada(o)"
QString sheetNotFoundMessage();

// How a refusal names a cell of the pupil's sheet: "Disciplina 001, Bim1".
QString sheetCellName(const QString& subject, int period, bool absences);
// The refusal of "-" in both cells of a period that has a stored row, which
// the save leaves as it is: "<where>: "-" na nota e nas faltas não apaga o
// que está gravado ...".
QString storedPeriodKeptMessage(const QString& where, const PeriodCells& stored);

struct SheetLoad {
  bool ok = false;
  QString message;  // the message to show when not ok
  QString error;    // the database's reason, when that was the cause
};

// The roll number as the screen looks it up: two digits, "00" for a text
// that is not a whole number.
QString sheetRoll(const QString& typed);

// Loads the sheet of the pupil at `chamada` (two digits) of the class. Not
// found (no grid subject, or no pupil other than an "A" enrolment at that
// roll number) gives sheetNotFoundMessage().
SheetLoad loadStudentSheet(const uxa::core::Scope& scope, const ClassKey& classKey, const QString& chamada,
                           StudentSheet* out);

// A cell read as the user typed it: its value when the text reads as one,
// and the message (naming the cell by `where`, "Disciplina 001, Bim1") when
// it may not be written. A grade is "-", 0 or up to 10 with one decimal at
// most ("." reads as ","); an empty grade cell reads as empty but may not be
// written. Absences are "-", empty or 0 to 99.
template <typename Value>
struct SheetRead {
  std::optional<Value> value;
  QString message;
  bool ok() const { return value && message.isEmpty(); }
};
SheetRead<SheetGrade> readSheetGrade(const QString& text, const QString& where);
SheetRead<SheetAbsences> readSheetAbsences(const QString& text, const QString& where);

// The cells now, as the form read them, in the sheet's subject order.
struct TypedPeriod {
  SheetRead<SheetGrade> grade;
  SheetRead<SheetAbsences> absences;
};
using TypedSheet = QList<std::array<TypedPeriod, kSheetPeriods>>;

struct SheetSave {
  bool ok = false;
  int written = 0;
  QString message;  // the message to show when not ok
  QString error;
  int subject = -1;  // the refused cell, when a check refused one
  int period = -1;
  bool absences = false;
  bool seatsChanged = false;  // the pupil left his number meanwhile: read it again
};

// Checks and writes the changed periods (a period whose cells read as
// loaded is unchanged). `rollText` is the roll number as the screen shows
// it, for the audit lines. A sheet that shows no pupil (its load found
// nobody at the number: he may have just been moved) saves nothing and says
// so (sheetNotFoundMessage), as do typed lines the sheet has no subject for:
// nothing typed is answered as saved unless it was written.
SheetSave saveStudentSheet(const uxa::core::Scope& scope, const StudentSheet& sheet, const TypedSheet& typed,
                           const QString& rollText);

// One grade row of UXADMED to write or remove, by seat, subject and period.
// Only the grade, the absences and the RGM are written: the recovery grade
// of a stored row stays as it is.
struct GradeRowWrite {
  QString chamada;
  QString subject;
  QString period;
  SheetGrade grade;
  int absences = 0;
  QString rgm;
  bool remove = false;  // delete the row instead
  QString auditText;    // empty: no audit line
};
// Writes `rows` in one transaction (all or none); once committed, the audit
// line of each row that has one. False with the database's reason. The
// rows are written inside the série's lock and only while each number still
// holds the pupil the row names alone, and never over a row of another
// pupil: otherwise nothing is written and `refused` says why (without it,
// `error` does).
bool writeGradeRows(const uxa::core::Scope& scope, const ClassKey& classKey, const QList<GradeRowWrite>& rows,
                    QString* error, SaveRefusal* refused = nullptr);

}  // namespace uxa::academic
