// The minutes of grades: the cells of each mode, which pupils each mode
// prints, the grade still needed for approval and the title line.
#include "documents/grademinutes.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/documents/classfixture.h"

using namespace uxa::documents;
using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::GradeValue;

namespace {

using uxa::test::StoredGrade;

// One pupil (roll "01") in a class of the subjects "001" and "002".
struct Fixture {
  // The class every case reads, holding both subjects and only the stored rows passed to the
  // constructor.
  CardClass cls;

  // Each StoredGrade row gives roll, subject, period and grade, with an optional recovery grade; a
  // subject given no row in a period has no entry at all.
  explicit Fixture(std::initializer_list<StoredGrade> rows) : cls(uxa::test::classWith({"001", "002"}, rows)) {}
  // Always asks for roll "01" over every subject of the class, so cells follow the class's subject
  // order; the period defaults to the second bimester.
  MinutesLine line(MinutesMode mode, const char* period = "02") const {
    return minutesLine(cls, cls.subjects, QStringLiteral("01"), QLatin1String(period), mode);
  }
};

TEST(GradeMinutes, MediaTakesTheBetterGradeAndLeavesNoGradeEmpty) {
  // The better of grade and recovery wins: 4,0 with 6,5 gives 6,5, and 7,0 with 5,0 gives 7,0.
  const Fixture f{{"01", "001", "02", 4.0, 6.5}, {"01", "002", "02", 7.0, 5.0}};
  EXPECT_EQ(f.line(MinutesMode::Media).cells, (QStringList{"6,5", "7,0"}));
  // A stored 0.1 prints "0,0" and still counts as printed, while the subject with no row leaves
  // its cell empty; MinutesMode::None leaves every cell empty.
  const Fixture zero{{"01", "001", "02", 0.1}};
  EXPECT_EQ(zero.line(MinutesMode::Media).cells, (QStringList{"0,0", ""}));
  EXPECT_TRUE(zero.line(MinutesMode::Media).printed);
  EXPECT_EQ(zero.line(MinutesMode::None).cells, (QStringList{"", ""}));
}

TEST(GradeMinutes, RecoveryModePrintsOnlyPupilsWithARecoveryGrade) {
  // The recovery cell shows 6,5 for the first subject; the second, with no recovery grade, shows
  // "-".
  const Fixture with{{"01", "001", "02", 4.0, 6.5}, {"01", "002", "02", 7.0}};
  EXPECT_TRUE(with.line(MinutesMode::Recuperacao).printed);
  EXPECT_EQ(with.line(MinutesMode::Recuperacao).cells, (QStringList{"6,5", "-"}));
  // A recovery stored as 0 counts as none, so this pupil is not printed in this mode.
  const Fixture without{{"01", "001", "02", 4.0}, {"01", "002", "02", 7.0, 0}};
  EXPECT_FALSE(without.line(MinutesMode::Recuperacao).printed);
}

TEST(GradeMinutes, WithoutGradeModePrintsPupilsLackingAGradeAlsoWithoutAGradeRow) {
  // A grade of 0.0 counts as lacking a grade and prints "-", beside the 7,0 of the other subject.
  const Fixture empty{{"01", "001", "02", 0.0}, {"01", "002", "02", 7.0}};
  EXPECT_TRUE(empty.line(MinutesMode::SemNota).printed);
  EXPECT_EQ(empty.line(MinutesMode::SemNota).cells, (QStringList{"-", "7,0"}));
  const Fixture graded{{"01", "001", "02", 6.0}, {"01", "002", "02", 7.0}};
  EXPECT_FALSE(graded.line(MinutesMode::SemNota).printed);
  // The second subject has no row at all in the period.
  const Fixture missing{{"01", "001", "02", 6.0}};
  EXPECT_TRUE(missing.line(MinutesMode::SemNota).printed);
}

TEST(GradeMinutes, NeededGradeIsTwentyFourLessTheFirstThreeBimestersUnlessTheGradeIsRecorded) {
  // Subject 001 needs 24 − (5,0 + 6,5 + 7,0) = 5,5, taking the better of 4,0 and 7,0 in bimester
  // "03"; subject 002 gives 24 − 27 = −3,0, since a negative need is kept; subject 003 has no
  // rows, so it needs the whole 24,0.
  const Fixture f{{"01", "001", "01", 5.0}, {"01", "001", "02", 6.5}, {"01", "001", "03", 4.0, 7.0},
                  {"01", "002", "01", 9.0}, {"01", "002", "02", 9.0}, {"01", "002", "03", 9.0}};
  EXPECT_EQ(gradeNeeded(f.cls, "01", "001"), QStringLiteral("5,5"));
  EXPECT_EQ(gradeNeeded(f.cls, "01", "002"), QStringLiteral("-3,0"));
  EXPECT_EQ(gradeNeeded(f.cls, "01", "003"), QStringLiteral("24,0"));
  EXPECT_EQ(f.line(MinutesMode::NotaAprovacao, "04").cells, (QStringList{"5,5", "-3,0"}));
  // A recorded fourth bimester shows; a row without a grade keeps the need.
  const Fixture recorded{{"01", "001", "01", 5.0}, {"01", "001", "04", 8.0}, {"01", "002", "04", 0.0}};
  EXPECT_EQ(recorded.line(MinutesMode::NotaAprovacao, "04").cells, (QStringList{"8,0", "24,0"}));
}

TEST(GradeMinutes, TitleFollowsBimesterAndMode) {
  // Bimester "5" drops the bimester and year and takes a fixed title chosen by the mode; other
  // bimesters join the ordinal, the year and a mode label after two spaces.
  EXPECT_EQ(minutesTitle("2", "2005", MinutesMode::SemNota), QStringLiteral("2º BIMESTRE DE 2005  Sem Nota"));
  EXPECT_EQ(minutesTitle("5", "2005", MinutesMode::Media), QStringLiteral("CONSELHO DE CLASSE"));
  EXPECT_EQ(minutesTitle("5", "2005", MinutesMode::Recuperacao), QStringLiteral("RESULTADOS FINAIS"));
  EXPECT_EQ(minutesTitle("3", "2025", MinutesMode::Recuperacao),
            QStringLiteral("3º BIMESTRE DE 2025  ALUNOS EM RECUPERAÇÃO"));
}

}  // namespace
