/*
 * Tests the value types of core/values.h and core/scope.h: GradeValue read from a column or from
 * typed text, ClassKey and Seat normalising their parts once when built, and Scope deriving a copy
 * for another year. Named table rows check kind, printed text and stored text together.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include "core/scope.h"
#include "core/values.h"

namespace core = uxa::core;
using core::Decimal;
using core::GradeValue;

TEST(GradeValue, ReadsAGradeColumnOnce) {
  struct Case {
    const char* name;
    QVariant column;
    GradeValue::Kind kind;
    const char* printed;
    const char* storedText;
  };
  // Zero and negative column values mean no grade, so a real zero is kept in the column as 0.1;
  // that value reads back as a grade printed "0,0" while its stored text stays "0,1".
  // 5.7499999999999991 is taken as 5.75 and gives 5,8.
  const Case cases[] = {
      {"NULL is no grade", QVariant(), GradeValue::Kind::None, "-", "-"},
      {"0 is no grade", QVariant(0.0), GradeValue::Kind::None, "-", "-"},
      {"-1 is no grade", QVariant(-1.0), GradeValue::Kind::None, "-", "-"},
      {"0.1 is the real zero", QVariant(0.1), GradeValue::Kind::Grade, "0,0", "0,1"},
      {"a grade", QVariant(7.5), GradeValue::Kind::Grade, "7,5", "7,5"},
      {"binary noise is taken away", QVariant(5.7499999999999991), GradeValue::Kind::Grade, "5,8", "5,8"},
      {"ten", QVariant(10.0), GradeValue::Kind::Grade, "10,0", "10,0"},
      {"0.2 is a grade", QVariant(0.2), GradeValue::Kind::Grade, "0,2", "0,2"},
      {"text that is no number", QVariant(QStringLiteral("x")), GradeValue::Kind::None, "-", "-"},
  };
  for (const Case& c : cases) {
    const GradeValue g = GradeValue::fromColumn(c.column);
    EXPECT_EQ(g.kind(), c.kind) << c.name;
    EXPECT_EQ(g.printed(), QString::fromUtf8(c.printed)) << c.name;
    EXPECT_EQ(g.storedText(), QString::fromUtf8(c.storedText)) << c.name;
  }
}

// A typed "0,0" is worth Decimal() but stores 0.1, which is why the grade read back from 0.1 never
// equals an empty GradeValue.
TEST(GradeValue, RealZeroIsWorthZeroAndStoresPointOne) {
  const GradeValue zero = GradeValue::fromText(QStringLiteral("0,0"));
  ASSERT_TRUE(zero.isGrade());
  EXPECT_TRUE(zero.isRealZero());
  EXPECT_EQ(*zero.worth(), Decimal());
  EXPECT_EQ(*zero.storedValue(), Decimal::fromParts(1, 1));
  EXPECT_DOUBLE_EQ(zero.columnValue().toDouble(), 0.1);

  EXPECT_TRUE(GradeValue::fromText(QStringLiteral("D")).isExempt());
  EXPECT_EQ(GradeValue::fromText(QStringLiteral("D")).printed(), QStringLiteral("D"));
  EXPECT_TRUE(GradeValue::fromText(QStringLiteral("-")).isNone());
  // Only the comma is taken as the decimal separator, while blanks around a typed grade are
  // trimmed.
  EXPECT_TRUE(GradeValue::fromText(QStringLiteral("7.5")).isNone()) << "the point is not the decimal comma";
  EXPECT_EQ(*GradeValue::fromText(QStringLiteral(" 6,5 ")).worth(), Decimal::fromParts(65, 1));
  // An empty value and an exemption both write 0.0, which fromColumn reads back as no grade.
  EXPECT_DOUBLE_EQ(GradeValue().columnValue().toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(GradeValue::exempt().columnValue().toDouble(), 0.0);
  EXPECT_FALSE(GradeValue::fromColumn(QVariant(0.1)) == GradeValue());
}

// ClassKey::of trims every part and upper-cases serie and turma, so " 5s " becomes "5S"; a key
// without its serie is not complete.
TEST(ClassKey, KeysAreNormalOnce) {
  const core::ClassKey k = core::ClassKey::of(QStringLiteral("01"), QStringLiteral(" 2026"),
                                              QStringLiteral(" 5s "), QStringLiteral("a"));
  EXPECT_EQ(k, (core::ClassKey{QStringLiteral("01"), QStringLiteral("2026"), QStringLiteral("5S"),
                               QStringLiteral("A")}));
  EXPECT_TRUE(k.isComplete());
  EXPECT_FALSE(core::ClassKey::of(QStringLiteral("01"), QStringLiteral("2026"), QString(), QStringLiteral("A"))
                   .isComplete());
  EXPECT_EQ(k.auditText(), QStringLiteral("SERIE:5S TURMA:A"));

  struct Case {
    const char* typed;
    const char* roll;
  };
  // Seat::of trims the roll and pads a single digit to two; "0", non-numbers and empty text stay
  // as typed.
  const Case rolls[] = {{"7", "07"}, {"07", "07"}, {" 12 ", "12"}, {"0", "0"}, {"x", "x"}, {"", ""}};
  for (const Case& c : rolls)
    EXPECT_EQ(core::Seat::of(k, QString::fromUtf8(c.typed)).chamada, QString::fromUtf8(c.roll)) << c.typed;
}

// withYear trims the new year and keeps unit and user; the class key built from the copy uses its
// unit and year.
TEST(Scope, AnotherYearKeepsTheRest) {
  core::Scope s;
  s.unit = QStringLiteral("02");
  s.year = QStringLiteral("2025");
  s.user = QStringLiteral("ANA");
  const core::Scope t = s.withYear(QStringLiteral("2026 "));
  EXPECT_EQ(t.year, QStringLiteral("2026"));
  EXPECT_EQ(t.unit, QStringLiteral("02"));
  EXPECT_EQ(t.classKey(QStringLiteral("1c"), QStringLiteral("b")),
            core::ClassKey::of(QStringLiteral("02"), QStringLiteral("2026"), QStringLiteral("1C"), QStringLiteral("B")));
  EXPECT_TRUE(t.auditPrefix().startsWith(QStringLiteral("ANA ")));
}
