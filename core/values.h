#pragma once
// The values that cross every interface of the academic screens and the
// documents: a grade as a grade table stores it, a class, a seat in a class.
//
// A grade is read once, where it leaves the database (GradeValue::fromColumn),
// and turned into text only where it is shown or printed. Stored grade values:
// NULL, 0 and negative numbers (the -1 of two entry screens) are no grade;
// 0.1 marks a real zero; other values are grades of 0.2 to 10 with one decimal.
// An exemption ("D") is not stored in the grade tables but looked up in the
// exemption table; a document that looks it up makes the value exempt.
// No double ever holds a grade: the value is an exact Decimal.
#include <QString>
#include <QVariant>
#include <optional>

#include "core/numbers.h"

namespace uxa::core {

class GradeValue {
 public:
  enum class Kind { None, Grade, Exempt };

  // No grade.
  GradeValue() = default;
  // A stored grade value (0.1 for a real zero). Zero or a negative value is no grade.
  static GradeValue stored(Decimal value);
  static GradeValue exempt();
  // The value of a grade column (double precision): NULL, 0 and negative
  // values are no grade; anything else a grade of the nearest billionth.
  static GradeValue fromColumn(const QVariant& column);
  // A grade text of the documents ("7,5", "0,0", "-", "D", ""): "D" is exempt,
  // "0,0" is the real zero (stored 0.1), a positive number a grade, anything
  // else no grade.
  static GradeValue fromText(const QString& text);

  Kind kind() const { return kind_; }
  bool isGrade() const { return kind_ == Kind::Grade; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isExempt() const { return kind_ == Kind::Exempt; }
  // A grade that is the real zero (stored 0.1).
  bool isRealZero() const;

  // The value as stored (0.1 for a real zero); nothing when no grade or exempt.
  std::optional<Decimal> storedValue() const;
  // The value the grade is worth in a mean (the real zero is worth 0).
  std::optional<Decimal> worth() const;
  // What a grade column receives: the stored value, or 0 for no grade and
  // exempt (the grade tables' "no grade").
  QVariant columnValue() const;

  // As the report cards print it (formataNota): "-" for no grade, "0,0" for a
  // real zero, "#0.0" otherwise, "D" when exempt.
  QString printed() const;
  // As the grade sheets print it: the stored value "#0.0" (0.1 prints "0,1"),
  // "-" for no grade, "D" when exempt.
  QString storedText() const;

  friend bool operator==(const GradeValue& a, const GradeValue& b) {
    return a.kind_ == b.kind_ && a.value_ == b.value_;
  }
  friend bool operator!=(const GradeValue& a, const GradeValue& b) { return !(a == b); }

 private:
  Kind kind_ = Kind::None;
  Decimal value_;  // the stored value of a grade
};

// A class of a school year: unit, year, série and class letter, each in the
// normal form the tables hold ("01", "2026", "5S", "A"): blanks around them
// removed, letters in capitals.
struct ClassKey {
  QString unit;
  QString year;
  QString serie;
  QString turma;

  static ClassKey of(const QString& unit, const QString& year, const QString& serie, const QString& turma);
  bool isComplete() const;
  // "SERIE:5S TURMA:A", the key as the audit lines write it.
  QString auditText() const;
  friend bool operator==(const ClassKey& a, const ClassKey& b) {
    return a.unit == b.unit && a.year == b.year && a.serie == b.serie && a.turma == b.turma;
  }
  friend bool operator!=(const ClassKey& a, const ClassKey& b) { return !(a == b); }
};

// A seat: a roll number ("01".."60") in a class. Bimester grades, results,
// exemptions and occurrences are keyed by the seat, not by the student.
struct Seat {
  ClassKey classKey;
  QString chamada;

  // The roll number written with two digits ("7" gives "07"); a text that is
  // not a whole number from 1 to 99 stays as typed, trimmed.
  static QString normalRoll(const QString& chamada);
  static Seat of(const ClassKey& classKey, const QString& chamada);
  friend bool operator==(const Seat& a, const Seat& b) {
    return a.classKey == b.classKey && a.chamada == b.chamada;
  }
  friend bool operator!=(const Seat& a, const Seat& b) { return !(a == b); }
};

// The condition that keeps, of the grade rows (UXADMED, under `alias`) of a
// position, those of one pupil: the rows that name him, and the rows that
// name nobody while no other enrolment of the year holds the position. A
// position two enrolments share mixes nobody's rows into neither. Two
// markers, both bound with the pupil's student number.
QString pupilGradeRowsCondition(const QString& alias);

// The better of a grade and its recovery grade as the report cards print it.
// Each is taken to one decimal first, as the grade sheets print it (the
// stored 0,1 of a real zero is 0,1), and the recovery grade counts only when
// it is above the grade. "-" when neither is a grade (no grade, exempt);
// "0,0" for 0,0 and 0,1 (the real zero); "#0.0" otherwise.
QString notaOuRecuperacao(const GradeValue& nota, const GradeValue& recuperacao);

}  // namespace uxa::core
