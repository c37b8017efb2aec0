// The unit's série register read once, given in the unit's order and by
// code: numbers with gaps, two séries of one number (neither with a place in
// the order), a série without a number, another unit's rows left out.
#include <gtest/gtest.h>

#include "core/school/series.h"
#include "platform/db/sql.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

QStringList split(const char* codes) { return QString::fromUtf8(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

class SchoolSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    const struct {
      const char *unit, *code, *name, *name9, *grade;
      QVariant seq;
    } rows[] = {
        {"01", "3C", "3ª SÉRIE EM", "3ª SÉRIE EM", "2", 19},
        {"01", "1S", "1ª SÉRIE", "1º ANO", "1", 8},
        {"01", "N1", "BERÇÁRIO", "BERÇÁRIO", "0", 1},
        {"01", "8S", "8ª SÉRIE", "8º ANO", "1", 15},
        {"01", "5T", "5ª TÉCNICO", "", "3", 12},
        {"01", "5S", "5ª SÉRIE", "5º ANO", "1", 12},
        {"01", "PX", "PROJETO", "", "P", QVariant()},
        {"02", "9S", "OUTRA", "OUTRA", "1", 16},
    };
    QString error;
    for (const auto& r : rows)
      ASSERT_TRUE(exec(t.db(),
                       QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLACODGRA, "
                                      "CLANUMSEQ) VALUES (?, ?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(r.unit), QString::fromUtf8(r.code), QString::fromUtf8(r.name),
                        QString::fromUtf8(r.name9), QString::fromUtf8(r.grade), r.seq},
                       &error))
          << error.toStdString();
    scope.connectionName = t.db().connectionName();
    scope.unit = QStringLiteral("01");
    ASSERT_TRUE(readSchoolSeries(scope, &series, &error)) << error.toStdString();
  }

  TestDatabase t;
  Scope scope;
  SchoolSeries series;
};

}  // namespace

TEST_F(SchoolSeriesTest, GivesTheUnitsSeriesInBothOrders) {
  // A série without a number comes first; two of one number go by code.
  EXPECT_EQ(series.codes(SerieOrder::Unit), split("PX N1 1S 5S 5T 8S 3C"));
  EXPECT_EQ(series.codes(SerieOrder::Code), split("1S 3C 5S 5T 8S N1 PX"));
  EXPECT_EQ(series.codes(), series.codes(SerieOrder::Unit));
  EXPECT_FALSE(series.contains(QStringLiteral("9S")));  // the other unit's
}

TEST_F(SchoolSeriesTest, FindsEachSerieWithItsRegisteredFields) {
  const SchoolSerie fifth = series.find(QStringLiteral("5S"));
  EXPECT_EQ(fifth.name, QStringLiteral("5ª SÉRIE"));
  EXPECT_EQ(fifth.name9, QStringLiteral("5º ANO"));
  EXPECT_EQ(fifth.seq, 12);
  EXPECT_EQ(fifth.grade, QStringLiteral("1"));
  EXPECT_FALSE(series.find(QStringLiteral("7S")).known());
  EXPECT_EQ(series.order(QStringLiteral("1S")), 2);
  EXPECT_EQ(series.order(QStringLiteral("7S")), 7);  // unknown séries go last
}

TEST_F(SchoolSeriesTest, NextSerieFollowsTheUnitsOrderAcrossGaps) {
  struct Case {
    const char *name, *code, *next;
  };
  const auto check = [this](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(series.next(QLatin1String(c.code)).code, QLatin1String(c.next)) << c.name;
  };
  // 5S and 5T hold one number: neither has a place, so the order of the
  // primary course, and of what leads into it, is unknown.
  check({{"within primary", "1S", ""},
         {"into primary", "N1", ""},
         {"5S itself", "5S", ""},
         {"the unit's last", "3C", ""},
         {"a série the unit lacks", "9S", ""}});
  EXPECT_EQ(series.unnumbered(), split("PX 5S 5T"));

  // 5T numbered apart: the gaps are crossed.
  QString error;
  ASSERT_TRUE(exec(t.db(), QStringLiteral("UPDATE UXADCLA SET CLANUMSEQ = 13 WHERE CLACODSER = '5T'"), {}, &error))
      << error.toStdString();
  ASSERT_TRUE(readSchoolSeries(scope, &series, &error)) << error.toStdString();
  check({{"a gap of six", "N1", "1S"},
         {"a gap of four", "1S", "5S"},
         // 5T and PX belong to no course of the table: PX, without a number,
         // leaves the place of what follows 5S unknown.
         {"into a course with a série without a number", "5S", ""},
         {"a course with a série without a number", "5T", ""},
         {"primary to secondary", "8S", "3C"},
         {"the unit's last", "3C", ""},
         {"a série the unit lacks", "9S", ""}});
}

TEST_F(SchoolSeriesTest, TellsTheSeriesWithGradesAndOfTheRegularCourses) {
  QStringList grades, regular;
  for (const SchoolSerie& s : series.rows()) {
    if (s.takesGrades()) grades << s.code;
    if (s.primaryOrSecondary()) regular << s.code;
  }
  EXPECT_EQ(grades, split("1S 5S 5T 8S 3C"));
  EXPECT_EQ(regular, split("1S 5S 8S 3C"));
}

TEST(SchoolSeries, AUnitWithoutSeriesReadsEmpty) {
  TestDatabase t;
  ASSERT_TRUE(t.ok()) << t.error().toStdString();
  Scope scope;
  scope.connectionName = t.db().connectionName();
  scope.unit = QStringLiteral("01");
  SchoolSeries series;
  series.add({QStringLiteral("1S"), QString(), QString(), 1, QString()});
  QString error;
  ASSERT_TRUE(readSchoolSeries(scope, &series, &error)) << error.toStdString();
  EXPECT_TRUE(series.isEmpty());
}

// Within a reading run (a whole-school print) the register is read once per
// unit: a série another desktop registers meanwhile shows after the run, a
// série this connection writes shows at once, and each unit keeps its own.
TEST_F(SchoolSeriesTest, AReadingRunReadsEachUnitsRegisterOnce) {
  const QString insert = QStringLiteral(
      "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) VALUES ('01', ?, 'NOVA', '1', 30)");
  QSqlDatabase other = t.connect(QStringLiteral("other-desk"));
  auto codes = [&](const Scope& s) {
    SchoolSeries read;
    QString error;
    EXPECT_TRUE(readSchoolSeries(s, &read, &error)) << error.toStdString();
    return read.codes(SerieOrder::Code).join(' ');
  };
  Scope unit2 = scope;
  unit2.unit = QStringLiteral("02");
  QString error;
  {
    uxa::db::ReadingRun run(t.db());
    EXPECT_EQ(codes(scope), "1S 3C 5S 5T 8S N1 PX");
    ASSERT_TRUE(exec(other, insert, {"9A"}, &error)) << error.toStdString();
    EXPECT_EQ(codes(scope), "1S 3C 5S 5T 8S N1 PX");
    EXPECT_EQ(codes(unit2), "9S");
    ASSERT_TRUE(uxa::db::execute(t.db(), insert, {"9B"}, &error)) << error.toStdString();
    EXPECT_EQ(codes(scope), "1S 3C 5S 5T 8S 9A 9B N1 PX");
  }
  ASSERT_TRUE(exec(other, insert, {"9C"}, &error)) << error.toStdString();
  EXPECT_EQ(codes(scope), "1S 3C 5S 5T 8S 9A 9B 9C N1 PX");
}
