// What each kind of entry cell accepts and the message that refuses it.
#include <gtest/gtest.h>

#include "core/cellchecks.h"
#include "tests/support/printers.h"

using namespace uxa::core;

namespace {

// Builds a GridColumn with only kind, max and marks set; blankMark keeps its default, which the
// dash tests change afterwards.
GridColumn column(CellKind kind, int max, const QString& marks = QStringLiteral("X")) {
  GridColumn c;
  c.title = QStringLiteral("c");
  c.kind = kind;
  c.max = max;
  c.marks = marks;
  return c;
}

}  // namespace

TEST(EntryCells, AcceptTheirKindAndNameTheRollWhenRefusing) {
  const GridColumn grade = column(CellKind::Grade, 100);
  const GridColumn absences = column(CellKind::Integer, 99);
  const GridColumn code = column(CellKind::Code, 3);
  const GridColumn mark = column(CellKind::Mark, 0, QStringLiteral("XE"));
  struct Case {
    const char* name;
    const GridColumn& column;
    const char* typed;
    bool ok;
    const char* result;  // the normal text, or the message
  };
  // The grade column has max 100, yet its messages say the maximum is 10,0. So "95" is read as 95
  // whole points (95,0) and refused, never as 9,5. Form errors (two decimals, a sign) give a
  // message without the maximum. A blank or digit-less entry is trimmed and quoted as typed. For a
  // Code column, max is a length in digits, and an empty code is accepted. A Mark column accepts
  // the letters of marks, upper-casing them.
  const Case cases[] = {
      {"one digit is whole points", grade, "7", true, "7,0"},
      {"a leading zero", grade, "07", true, "7,0"},
      {"ten", grade, "10", true, "10,0"},
      {"comma and tenths", grade, "9,5", true, "9,5"},
      {"a point is the comma", grade, "9.5", true, "9,5"},
      {"tenths only", grade, ",5", true, "0,5"},
      {"a comma without tenths", grade, "9,", true, "9,0"},
      {"zero is no grade", grade, "0", true, "0,0"},
      {"the real zero", grade, "0,1", true, "0,1"},
      {"blanks around", grade, " 8,5 ", true, "8,5"},
      {"above ten", grade, "10,1", false, "Nº 07: valor 10,1 inválido, o máximo é 10,0."},
      {"two digits are not tenths", grade, "95", false, "Nº 07: valor 95,0 inválido, o máximo é 10,0."},
      {"two decimals", grade, "7,55", false, "Nº 07: valor 7,55 inválido."},
      {"a negative grade", grade, "-1,0", false, "Nº 07: valor -1,0 inválido."},
      {"no digit", grade, ",", false, "Nº 07: valor \",\" inválido, digite um número."},
      {"empty", grade, "", false, "Nº 07: valor \"\" inválido, digite um número."},
      {"absences", absences, "03", true, "3"},
      {"absences at the maximum", absences, "99", true, "99"},
      {"absences above", absences, "100", false, "Nº 07: valor 100 inválido, o máximo é 99."},
      {"absences with a sign", absences, "-1", false, "Nº 07: valor -1 inválido."},
      {"absences empty", absences, " ", false, "Nº 07: valor \"\" inválido, digite um número."},
      {"a code", code, "012", true, "012"},
      {"an empty code", code, "", true, ""},
      {"a code too long", code, "1234", false, "Nº 07: código 1234 inválido."},
      {"a code with a letter", code, "1a", false, "Nº 07: código 1a inválido."},
      {"a mark in capitals", mark, "x", true, "X"},
      {"no mark", mark, "", true, ""},
      {"another letter", mark, "Y", false, "Nº 07: valor Y inválido, use X ou E."},
  };
  for (const Case& c : cases) {
    // The second argument is the roll number; "7" appears as "Nº 07", padded to two digits.
    const CellCheck check = checkCell(c.column, QStringLiteral("7"), QString::fromUtf8(c.typed));
    EXPECT_EQ(check.ok, c.ok) << c.name;
    // On success the normal text is compared, on refusal the message, so one result column serves
    // both outcomes.
    EXPECT_EQ(c.ok ? check.text : check.message, QString::fromUtf8(c.result)) << c.name;
  }
}

// A column with a blank mark takes it, and an empty cell, as "nothing typed".
TEST(EntryCells, ABlankMarkStandsForNothing) {
  GridColumn grade = column(CellKind::Grade, 100);
  GridColumn absences = column(CellKind::Integer, 99);
  // With blankMark "-", a trimmed " - " is kept as "-" and an empty cell is accepted, but "--" is
  // refused.
  grade.blankMark = absences.blankMark = QStringLiteral("-");
  for (const GridColumn& c : {grade, absences}) {
    EXPECT_EQ(checkCell(c, QStringLiteral("1"), QStringLiteral(" - ")).text, "-");
    EXPECT_TRUE(checkCell(c, QStringLiteral("1"), QString()).ok);
    EXPECT_FALSE(checkCell(c, QStringLiteral("1"), QStringLiteral("--")).ok);
  }
  EXPECT_EQ(checkCell(grade, QStringLiteral("1"), QStringLiteral("7")).text, "7,0");
  // The same "-" is refused once the column has no blank mark.
  EXPECT_FALSE(checkCell(column(CellKind::Grade, 100), QStringLiteral("1"), QStringLiteral("-")).ok);
}

TEST(EntryCells, GradeTextsAreTheStoredValues) {
  // "0,0" means no grade, while "0,1" is the real zero. tenthsText of a default GradeValue gives
  // "0,0" back, so the two texts round-trip.
  EXPECT_TRUE(tenthsValue(QStringLiteral("0,0")).isNone());
  EXPECT_TRUE(tenthsValue(QStringLiteral("0,1")).isRealZero());
  EXPECT_EQ(tenthsValue(QStringLiteral("7,0")).storedValue(), Decimal::fromInt(7));
  EXPECT_EQ(tenthsText(GradeValue()), "0,0");
  EXPECT_EQ(tenthsText(GradeValue::stored(Decimal::fromParts(1, 1))), "0,1");
  EXPECT_EQ(tenthsText(GradeValue::stored(Decimal::fromInt(10))), "10,0");
}

// The typed "-" is no grade to every rule, yet is written apart from 0.
TEST(GradeCells, TheDashIsNoGradeWrittenAsMinusOne) {
  GridColumn grade = column(CellKind::Grade, 100);
  grade.blankMark = QStringLiteral("-");
  struct Case {
    const char* text;
    bool dash;
    const char* grade;  // GradeValue::storedText()
    double written;
  };
  // Empty and "0" both mean no grade, written as 0.0, while the dash is also no grade but written
  // as -1.0. Each real grade is written as its value, for example "7,5" as 7.5.
  const Case cases[] = {
      {"-", true, "-", -1.0}, {" - ", true, "-", -1.0}, {"", false, "-", 0.0},
      {"0", false, "-", 0.0}, {"0,1", false, "0,1", 0.1}, {"7,5", false, "7,5", 7.5},
  };
  for (const Case& c : cases) {
    const GradeCell cell = gradeCell(grade, QString::fromUtf8(c.text));
    EXPECT_EQ(cell.isDash(), c.dash) << c.text;
    EXPECT_EQ(cell.grade().storedText(), QString::fromUtf8(c.grade)) << c.text;
    EXPECT_EQ(cell.columnValue().toDouble(), c.written) << c.text;
  }
  // Without a blank mark "-" is just not a grade.
  EXPECT_FALSE(gradeCell(column(CellKind::Grade, 100), QStringLiteral("-")).isDash());
  // The dash cell must differ from a default cell, which is what lets it be written apart from 0.
  EXPECT_NE(GradeCell::dash(), GradeCell());
}

TEST(EntryCells, ARowIsNamedByItsLabel) {
  // The label replaces the "Nº NN" prefix as given, with no padding.
  EXPECT_EQ(checkLabelledCell(column(CellKind::Integer, 9), QStringLiteral("RGM 1234"), QStringLiteral("10")).message,
            "RGM 1234: valor 10 inválido, o máximo é 9.");
  EXPECT_EQ(rollLabel(QStringLiteral("3")), "Nº 03");
}
