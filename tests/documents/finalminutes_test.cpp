// The minutes of final results: the final average of a subject, the
// result and the transfer mark of a row on both sides of the sheet, the
// transfer cut-off and the texts the form composes; the results of whole
// classes of the demo school against the year's final position.
#include "documents/finalminutes.h"

#include <gtest/gtest.h>

#include <QHash>

#include "academic/finalposition.h"
#include "tests/documents/classfixture.h"
#include "tests/support/demoschool.h"
#include "tests/support/fixtures.h"

using namespace uxa::documents;
using uxa::core::Decimal;
using uxa::core::Media;
using uxa::test::classWith;

namespace {

Media mean(double value) { return Media::of(Decimal::fromDouble(value)); }

// The average the minutes print is the final position's mean of the subject.
Media finalAverage(const uxa::academic::CardClass& cls, const QString& chamada, const QString& subject) {
  for (const uxa::academic::CardSubject& s : cls.subjects)
    if (s.code == subject) return uxa::academic::finalResult(cls, chamada, s).mean;
  return Media();
}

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

// The subjects of the result's cases, flagged as the subject register has
// them: MATAVANOT (takes grades) and MATREPROV (may retain). An exemption is
// "002" (the four bimesters) or "002:01" (one).
uxa::academic::CardClass flaggedClass(std::initializer_list<const char*> subjects,
                                      std::initializer_list<uxa::test::StoredGrade> rows,
                                      std::initializer_list<const char*> exemptFrom) {
  uxa::academic::CardClass cls = classWith(subjects, rows);
  for (uxa::academic::CardSubject& s : cls.subjects) {
    const bool noGrades = s.code == QLatin1String("009") || s.code == QLatin1String("010");
    s.gradeKind = noGrades ? "N" : "S";
    s.fails = s.code == QLatin1String("006") || s.code == QLatin1String("009") ? "N" : "S";
  }
  for (const char* exemption : exemptFrom) {
    const QStringList parts = QString::fromLatin1(exemption).split(':');
    const QStringList periods = parts.size() > 1 ? parts.mid(1) : QStringList{"01", "02", "03", "04"};
    for (const QString& period : periods) cls.grades.addExemption("01", parts[0], period);
  }
  return cls;
}

TEST(FinalMinutes, AnExemptBimestersGradeIsNotAveraged) {
  const uxa::academic::CardClass cls = flaggedClass(
      {"001"}, {{"01", "001", "01", 10.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 9.0}, {"01", "001", "04", 8.5}},
      {"001:01"});
  EXPECT_EQ(finalAverage(cls, "01", "001").printed(), QLatin1String("8,5"));
}

TEST(FinalMinutes, TheResultIsTheYearsOneRuleAndALeftPupilHasOnlyTheMark) {
  using uxa::academic::Conclusion;
  const auto year = [](Conclusion kind, const char* situation = "") {
    uxa::academic::YearConclusion c;
    c.kind = kind;
    c.situation = QLatin1String(situation);
    return c;
  };
  struct Case {
    const char* name;
    uxa::academic::YearConclusion year;
    const char* letter;
  };
  const Case cases[] = {
      {"concluded", year(Conclusion::Concluded), "A"},
      {"concluded by an \"A\" typed", year(Conclusion::Concluded, "A"), "A"},
      {"retained by the grades", year(Conclusion::Retained), "R"},
      {"an \"R\" typed over approving grades", year(Conclusion::Stored, "R"), "R"},
      {"a transfer typed", year(Conclusion::Stored, "T"), "T"},
      {"left during the year, whatever cut-off was typed", year(Conclusion::Left), "T"},
      {"a \"C\" typed", year(Conclusion::Stored, "C"), ""},
      {"grades still to come", year(Conclusion::Undecided), ""},
      {"a mean below 7,0 not decided", year(Conclusion::Open), ""},
      {"grades missing in a closed year", year(Conclusion::GradesMissing), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finalMinutesResult(c.year), QLatin1String(c.letter));
  }
}

TEST(FinalMinutes, ResultCellAndTheTransferMarkThatIsNeverOverwritten) {
  EXPECT_EQ(finalCells({mean(6.0), mean(7.5)}, false, false, "A").mid(0, 3), (QStringList{"6,0", "7,5", "A"}));
  // A subject without an average prints "-"; the result is given.
  EXPECT_EQ(finalCells({mean(6.0), Media()}, false, false, "A").mid(0, 3), (QStringList{"6,0", "-", "A"}));
  EXPECT_EQ(finalCells({mean(4.5)}, false, false, "R").mid(0, 2), (QStringList{"4,5", "R"}));
  // A year not decided has no letter.
  EXPECT_EQ(finalCells({mean(6.0)}, false, false, "").mid(0, 2), (QStringList{"6,0", ""}));
  // Left during the year: "-" in the subjects, no result, the mark alone.
  const QStringList left = finalCells({mean(6.0), mean(8.0)}, true, false, "A");
  EXPECT_EQ(left.mid(0, 3), (QStringList{"-", "-", ""}));
  EXPECT_EQ(left[15], QStringLiteral("T"));
  // With 15 subjects the result falls in the last column.
  const QList<Media> fifteen(15, mean(7.0));
  EXPECT_EQ(finalCells(fifteen, true, false, "A")[15], QStringLiteral("T"));
  EXPECT_EQ(finalCells(fifteen, false, false, "A")[15], QStringLiteral("A"));
  // The back: empty cells but the mark.
  const QStringList verso = finalCells({mean(6.0)}, true, true, "R");
  EXPECT_EQ(verso[0], QString());
  EXPECT_EQ(verso[1], QString());
  EXPECT_EQ(verso[15], QStringLiteral("T"));
}

// One cut-off date for every paper: the year's end, 20 December.
TEST(FinalMinutes, TransferCutOffIsTheYearsEnd) {
  using uxa::academic::leftInYear;
  EXPECT_TRUE(leftInYear("T", QDate(2025, 6, 15), "2025"));
  EXPECT_TRUE(leftInYear("T", QDate(), "2025"));
  EXPECT_TRUE(leftInYear("T", QDate(2025, 11, 30), "2025"));
  EXPECT_TRUE(leftInYear("T", QDate(2025, 12, 19), "2025"));
  EXPECT_FALSE(leftInYear("T", QDate(2025, 12, 20), "2025"));
  EXPECT_FALSE(leftInYear("N", QDate(2025, 6, 15), "2025"));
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

// Every pupil of a primary class (its grid holds ENSINO RELIGIOSO, which
// takes no grades, and subjects that never retain) and of a secondary class
// gets on the minutes the result the final position gives him. Pupils the
// final position leaves out (no grade row at all) have no result to compare.
TEST(FinalMinutes, WholeClassesOfTheDemoSchoolGetTheFinalPositionsResult) {
  uxa::test::TestDatabase school(uxa::test::smallDemoKey(), uxa::test::fillSmallDemo);
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const uxa::core::Scope scope = uxa::test::workScope(school, "01", "2025");
  QString error;
  // The demo school closed the year; the test runs its final position again.
  ASSERT_TRUE(uxa::test::exec(school.db(), "UPDATE UXADPAR SET PARSITRES = 'N' WHERE PARDATLET = '2025'", {},
                              &error))
      << error.toStdString();
  for (const char* serie : {"1S", "1C"}) {
    SCOPED_TRACE(serie);
    const uxa::academic::FinalPositionResult position = uxa::academic::runFinalPosition(scope, {serie, "A", ""});
    ASSERT_TRUE(position.ok) << position.message.toStdString() << position.error.toStdString();
    // Roll number -> the situation the run left on the transcript year
    // ("A", "R", or none for a year it left open); "T" for a pupil who left.
    QHash<QString, QString> finalResult;
    ASSERT_TRUE(uxa::db::forEachRow(
        school.db(),
        "SELECT H.HISNUMCHA, O.OUTSITALU, H.HISTIPMAT, H.HISTRAN FROM UXADHIS H JOIN UXADOUT O ON "
        "O.OUTNUMUNI = H.HISNUMUNI AND O.OUTNUMMAT = H.HISNUMMAT AND O.OUTANOLET = H.HISANOLET AND "
        "O.OUTNUMSER = H.HISNUMSER WHERE H.HISNUMUNI = '01' AND H.HISANOLET = '2025' AND H.HISNUMSER = ? AND "
        "H.HISTIPTUR = 'A'",
        {serie},
        [&](const uxa::db::RowReader& r) {
          const bool left = uxa::academic::leftInYear(r.text(2), r.value(3).toDate(), "2025");
          finalResult[r.text(0)] = left ? QStringLiteral("T") : r.text(1);
        },
        &error))
        << error.toStdString();

    uxa::core::print::Selection selection;
    selection.choice = uxa::core::print::Choice::Turma;
    selection.serie = serie;
    selection.turma = "A";
    FinalMinutesRows rows;
    ASSERT_TRUE(readFinalMinutes(scope, selection, "2025", false, &rows, &error)) << error.toStdString();
    if (QLatin1String(serie) == QLatin1String("1S")) EXPECT_TRUE(rows.subjects.contains("REL"));
    int compared = 0, approved = 0;
    for (const FinalMinutesPupil& p : rows.pupils) {
      if (!finalResult.contains(p.chamada)) continue;
      ++compared;
      const QString result = finalResult.value(p.chamada) == "T" ? p.cells.value(kFinalColumns - 1)
                                                                  : p.cells.value(int(rows.subjects.size()));
      EXPECT_EQ(result, finalResult.value(p.chamada)) << p.chamada.toStdString() << " " << p.nome.toStdString();
      if (result == "A") ++approved;
    }
    EXPECT_GE(compared, 6);
    EXPECT_GT(approved, 0);
  }
}

}  // namespace
