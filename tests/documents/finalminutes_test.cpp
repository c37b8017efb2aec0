// The minutes of final results: the final average of a subject, the
// result and the transfer mark of a row on both sides of the sheet, the
// transfer cut-off and the texts the form composes.
#include "documents/finalminutes.h"

#include <gtest/gtest.h>

#include "tests/documents/classfixture.h"

using namespace uxa::documents;
using uxa::core::Decimal;
using uxa::core::Media;
using uxa::test::classWith;

namespace {

Media mean(double value) { return Media::of(Decimal::fromDouble(value)); }

TEST(FinalMinutes, FinalAverageTakesRecoveriesAboveTheGradeAndTheExtraAssessments) {
  struct Case {
    const char* name;
    std::initializer_list<uxa::test::StoredGrade> rows;
    const char* printed;
  };
  const Case cases[] = {
      {"6, 7, 5, 6",
       {{"01", "001", "01", 6.0}, {"01", "001", "02", 7.0}, {"01", "001", "03", 5.0}, {"01", "001", "04", 6.0}},
       "6,0"},
      {"a sum of 23 in four grades",
       {{"01", "001", "01", 5.0}, {"01", "001", "02", 6.0}, {"01", "001", "03", 6.0}, {"01", "001", "04", 6.0}},
       "5,5"},
      {"a recovery above the grade counts", {{"01", "001", "01", 4.0, 6.5}, {"01", "001", "02", 6.5}}, "6,5"},
      {"a recovery below the grade is ignored", {{"01", "001", "01", 4.0, 3.0}, {"01", "001", "02", 4.0}}, "4,0"},
      {"a recovery on 05 is ignored", {{"01", "001", "01", 4.0}, {"01", "001", "05", 4.0, 9.0}}, "4,0"},
      {"a stored -1 is no grade", {{"01", "001", "01", 7.0}, {"01", "001", "02", -1.0}}, "7,0"},
      {"no grade rows", {}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finalAverage(classWith({"001"}, c.rows), "01", "001").printed(), QLatin1String(c.printed));
  }
}

TEST(FinalMinutes, ResultIsRetainedBelowFiveAndTheTransferMarkIsNeverOverwritten) {
  EXPECT_EQ(finalCells({mean(6.0), mean(7.5)}, "N", false, false).mid(0, 3), (QStringList{"6,0", "7,5", "A"}));
  // A subject without grades prints "-" and retains.
  EXPECT_EQ(finalCells({mean(6.0), Media()}, "N", false, false).mid(0, 3), (QStringList{"6,0", "-", "R"}));
  EXPECT_EQ(finalCells({mean(4.5)}, "N", false, false).mid(0, 2), (QStringList{"4,5", "R"}));
  // Transferred before the cut-off: "-" in the subjects, a result and the mark.
  const QStringList left = finalCells({mean(6.0), mean(8.0)}, "T", true, false);
  EXPECT_EQ(left.mid(0, 3), (QStringList{"-", "-", "A"}));
  EXPECT_EQ(left[15], QStringLiteral("T"));
  // With 15 subjects the result would fall on the mark.
  const QList<Media> fifteen(15, mean(7.0));
  EXPECT_EQ(finalCells(fifteen, "T", false, false)[15], QStringLiteral("T"));
  EXPECT_EQ(finalCells(fifteen, "N", false, false)[15], QStringLiteral("A"));
  // The back: empty cells but the mark.
  const QStringList verso = finalCells({mean(6.0)}, "T", false, true);
  EXPECT_EQ(verso[0], QString());
  EXPECT_EQ(verso[1], QString());
  EXPECT_EQ(verso[15], QStringLiteral("T"));
}

TEST(FinalMinutes, TransferCutOffIsTheThirtiethOfNovember) {
  EXPECT_TRUE(leftBeforeCutoff("T", QDate(2025, 6, 15), 2025));
  EXPECT_TRUE(leftBeforeCutoff("T", QDate(), 2025));
  EXPECT_FALSE(leftBeforeCutoff("T", QDate(2025, 11, 30), 2025));
  EXPECT_FALSE(leftBeforeCutoff("N", QDate(2025, 6, 15), 2025));
}

TEST(FinalMinutes, OpeningParagraphAndLegendTexts) {
  const QStringList lines = openingLines("2025", "5ª SÉRIE EF", "A", "M", "ENSINO FUNDAMENTAL");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("dos alunos da 5ª SÉRIE EF serie Turma A do turno M do curso ENSINO "
                                     "FUNDAMENTAL deste estabelecimento com os "));
  EXPECT_EQ(lines[2], QStringLiteral("seguintes resultados."));
  EXPECT_EQ(legendLine("PORT", "LÍNGUA PORTUGUESA E LITERATURA BRASILEIRA"),
            QStringLiteral("PORT= LÍNGUA PORTUGUESA E LITE"));
}

TEST(FinalMinutes, ACutOffYearThatIsNoYearIsRefusedBeforeReading) {
  FinalMinutesRows rows;
  QString error;
  EXPECT_FALSE(readFinalMinutes(uxa::core::Scope(), {}, "20x5", false, &rows, &error));
  EXPECT_EQ(error, invalidCutYearMessage("20x5"));
}

}  // namespace
