/*
 * Checks the formatters for grades, absences and attendance, and the rule that bolds failing
 * grades, each test as a table of cases run in one loop. Each expectation streams the case's value
 * or name, so a failure points to its row. Grades come in two ways: as doubles through
 * Decimal::fromDouble, or as hundredths through GradeValue::stored. Both conversions are therefore
 * exercised together with the formatters.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/formatting.h"
#include "core/values.h"
#include "tests/support/printers.h"

namespace core = uxa::core;

TEST(FormataNota, PrintsStoredGradeValues) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "-"},         // no grade
      {0.1, "0,0"},       // the stored mark of a real zero
      {0.02, "0,0"},
      {0.12221, "0,0"},
      {0.2, "0,2"},
      {10.0, "10,0"},
      {7.5, "7,5"},
      {6.25, "6,3"},      // halves away from zero on the decimal value
      {5.55, "5,6"},
      {0.1 + 0.2, "0,3"},
      {0.19991, "0,2"},
      // Values no rule covers print nothing, never a previous row's text.
      {-1.0, ""},
      {0.01, ""},
      {0.019999, ""},
      {0.12222, ""},
      {0.15, ""},
      {0.1999, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(core::formataNota(core::Decimal::fromDouble(c.value)), c.expected) << c.value;
}

// Each got is computed when the array is initialised, so every formatter call runs before the
// first expectation. formataPercentual takes absences, then lessons: 5 in 40 leaves 35 of 40,
// which prints 87,5%. The results 99.95 and 99.995 both come near 100, but only the first keeps
// its decimal. The sums count only whole-number texts, so "2,0" is skipped, a leading blank is
// accepted, and a zero total prints the dash.
TEST(AbsencesAndAttendance, PrintCountsAndPercentages) {
  struct Case {
    const char* name;
    QString got;
    const char* expected;
  };
  const Case cases[] = {
      {"no absences", core::formataFaltas(0), "-"},
      {"three", core::formataFaltas(3), "3"},
      {"four digits", core::formataFaltas(1234), "1234"},
      {"a negative count prints nothing", core::formataFaltas(-2), ""},
      {"5 in 40", core::formataPercentual(5, 40), "87,5%"},
      {"none in 40", core::formataPercentual(0, 40), "100%"},
      {"40 in 40", core::formataPercentual(40, 40), "-"},
      {"no lessons given", core::formataPercentual(3, 0), "100%"},
      {"more absences than lessons", core::formataPercentual(50, 40), ""},
      {"1 in 3", core::formataPercentual(1, 3), "66,7%"},
      {"1 in 2000 is 99.95", core::formataPercentual(1, 2000), "100,0%"},
      {"1 in 20000 is 99.995", core::formataPercentual(1, 20000), "100%"},
      {"sum of four", core::somaFaltas4("2", " 3", "-", ""), "5"},
      {"four dashes", core::somaFaltas4("-", "-", "-", "-"), "-"},
      {"decimals are not counts", core::somaFaltas4("2,0", "1", "", ""), "1"},
      {"sum of six", core::somaFaltas6("1", "2", "3", "4", "5", "6"), "21"},
      {"six empty texts", core::somaFaltas6("", "", "", "", "", ""), "-"},
      {"a zero total", core::somaFaltas6("0", "0", "-", "", "", ""), "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.name;
}

// The greater of grade and recovery is printed, and an exempt grade counts as none, so the
// recovery alone shows. Unlike formataNota's table, grade(1), which is 0,01, prints 0,0 here, as
// does 0,12, while 0,16 rounds to 0,2.
TEST(NotaOuRecuperacao, PrintsTheBetterOfGradeAndRecovery) {
  // Hundredths as stored: grade(650) is 6,5, grade(10) the real zero.
  const auto grade = [](qint64 hundredths) {
    return core::GradeValue::stored(core::Decimal::fromParts(hundredths, 2));
  };
  const core::GradeValue none;
  const core::GradeValue exempt = core::GradeValue::exempt();
  struct Case {
    const char* name;
    core::GradeValue grade;
    core::GradeValue recovery;
    QString expected;
  };
  const Case cases[] = {
      {"recovery above the grade", grade(400), grade(650), "6,5"},
      {"recovery below the grade is ignored", grade(700), grade(500), "7,0"},
      {"neither", none, none, "-"},
      {"exempt is no grade", exempt, exempt, "-"},
      {"an exempt grade and a recovery", exempt, grade(550), "5,5"},
      {"the stored 0,1 of a real zero", grade(10), none, "0,0"},
      {"a real zero recovery only", none, grade(10), "0,0"},
      {"a real zero and a recovery", grade(10), grade(600), "6,0"},
      {"a grade above a real zero recovery", grade(500), grade(10), "5,0"},
      {"one decimal, halves up", grade(625), none, "6,3"},
      {"a tiny value is printed as the zero", grade(1), none, "0,0"},
      {"0,12 prints as 0,1: the real zero", grade(12), none, "0,0"},
      {"0,16 prints as 0,2", grade(16), none, "0,2"},
      {"a recovery that prints as the grade keeps the grade", grade(626), grade(634), "6,3"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::notaOuRecuperacao(c.grade, c.recovery), c.expected) << c.name;
}

// With no year the bound is 6,0, so 5,9 is bold and 6,0 is plain. Year 2004 lowers it to 5,0, so
// 5,5 is plain and 4,9 is bold. Year 2005, and a year that is not a number, use 6,0. D is always
// bold; 0,0, the dash, negatives and non-numbers never are.
TEST(GradeHighlight, BoldsFailingGradesByTheYearsPassMark) {
  struct Case {
    const char* name;
    const char* year;  // nullptr: destacaNota
    const char* caption;
    bool bold;
  };
  const Case cases[] = {
      {"5,9 fails", nullptr, "5,9", true},
      {"6,0 passes", nullptr, "6,0", false},
      {"a real zero stays plain", nullptr, "0,0", false},
      {"no grade", nullptr, "-", false},
      {"an exemption", nullptr, "D", true},
      {"0,2", nullptr, "0,2", true},
      {"not a number", nullptr, "abc", false},
      {"a negative", nullptr, "-1,0", false},
      {"5,5 before 2005", "2004", "5,5", false},
      {"5,5 from 2005", "2005", "5,5", true},
      {"4,9 before 2005", "2004", "4,9", true},
      {"4,9 from 2005", "2005", "4,9", true},
      {"5,0 before 2005", "2004", "5,0", false},
      {"a year that is not a number is 2005", "abc", "5,5", true},
      {"an exemption before 2005", "2004", "D", true},
      {"a real zero before 2005", "2004", "0,0", false},
  };
  for (const Case& c : cases) {
    // The label starts bold: every call sets it plain first.
    core::ReportLabel label{QString::fromUtf8(c.caption), true};
    if (c.year) {
      core::destacaNotaAno(QString::fromUtf8(c.year), label);
      EXPECT_EQ(core::notaEmDestaqueAno(QString::fromUtf8(c.year), label.caption), c.bold) << c.name;
    } else {
      core::destacaNota(label);
      EXPECT_EQ(core::notaEmDestaque(label.caption), c.bold) << c.name;
    }
    // Both the predicate and the label must agree with the case, and the caption must come back
    // exactly as given.
    EXPECT_EQ(label.bold, c.bold) << c.name;
    EXPECT_EQ(label.caption, QString::fromUtf8(c.caption)) << c.name;
  }
}
