#pragma once
// What the cells of an entry grid accept: a rule of the school's typing,
// without any widget, so that stores check the values they are handed too.
//
// Each column of a grid has an edit kind. checkCell() reads what the user
// typed into a cell of that kind and returns its normal text or the message
// that refuses it, naming the roll number and the value:
//   Grade    a grade in tenths with the decimal comma ("." is read as ","):
//            one to three digits are whole points ("7" is 7,0, "10" is 10,0),
//            digits, a comma and one more digit are points and tenths ("9,5",
//            ",5", "0,1"); the normal text is "#0.0". Above the column's
//            maximum (in tenths, 100 = 10,0) it is refused.
//   Integer  a whole number from 0 to the column's maximum ("03" is 3).
//   Code     digits only, at most the column's maximum of characters; may be empty.
//   Mark     empty or one of the column's mark letters ("X", "E"), in capitals.
//   ReadOnly never typed into.
// A Grade or Integer cell without a single digit is refused: the value it
// held stays (unless it is empty or the column's blank mark, where it has one).
//
// A grade cell's value as stored is the typed value itself: 0 (typed "0" or
// "0,0") is no grade, 0,1 the real zero (see GradeValue). A grade column with
// a blank mark holds a third state, the typed "-" (GradeCell): no grade to
// every rule, but written as -1 so the screens that type it tell it apart
// from 0 when they read the row again.
#include <QList>
#include <QString>
#include <QVariant>

#include "core/values.h"

namespace uxa::core {

enum class CellKind { Grade, Integer, Code, Mark, ReadOnly };

// One declared column of an entry grid.
struct GridColumn {
  QString title;
  CellKind kind = CellKind::ReadOnly;
  int width = 60;
  // Grade: the largest value in tenths (100 is 10,0); Integer: the largest
  // number; Code: the most characters.
  int max = 0;
  QString marks = QStringLiteral("X");  // Mark: the letters accepted
  // Grade and Integer: a text that stands for "nothing" ("-") and is accepted
  // as it is; where one is set, an empty cell is accepted too.
  QString blankMark;
  // The column's name; an entry grid names each of its cells by it and the
  // row's key ("E" and "07" name the cell "E07").
  QString objectName;
};

struct CellCheck {
  bool ok = false;
  QString text;     // the normal text of an accepted value
  QString message;  // why it was refused
};

// Reads `typed` as a cell of `column` in the row of roll number `chamada`.
CellCheck checkCell(const GridColumn& column, const QString& chamada, const QString& typed);
// The same for a row that messages name as `rowLabel` ("Nº 07", "RGM 1234").
CellCheck checkLabelledCell(const GridColumn& column, const QString& rowLabel, const QString& typed);
// How messages name the row of roll number `chamada`: "Nº 07".
QString rollLabel(const QString& chamada);

// What a grade cell holds: a grade (or no grade), or the typed "-".
class GradeCell {
 public:
  GradeCell() = default;
  GradeCell(const GradeValue& grade) : grade_(grade) {}  // NOLINT: a grade is a cell's value
  static GradeCell dash();

  bool isDash() const { return dash_; }
  // The dash is no grade.
  GradeValue grade() const { return dash_ ? GradeValue() : grade_; }
  // What the grade column receives: -1 for the dash, else the grade's value
  // (0 for no grade).
  QVariant columnValue() const;

  friend bool operator==(const GradeCell& a, const GradeCell& b) {
    return a.dash_ == b.dash_ && a.grade() == b.grade();
  }
  friend bool operator!=(const GradeCell& a, const GradeCell& b) { return !(a == b); }

 private:
  GradeValue grade_;
  bool dash_ = false;
};

// The grade cell of a text of `column`: its blank mark is the dash, an empty
// text no grade, anything else read as tenthsValue() reads it.
GradeCell gradeCell(const GridColumn& column, const QString& text);

// The text a grade cell shows for a stored grade: "#0.0" of the stored value,
// "0,0" for no grade (the stored 0).
QString tenthsText(const GradeValue& grade);
// The grade of a grade cell's text (0 is no grade); no grade for a text that
// is not one.
GradeValue tenthsValue(const QString& text);

}  // namespace uxa::core
