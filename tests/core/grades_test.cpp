/*
 * Table-driven tests of the uxa::core grade arithmetic: half-point rounding, bimester, final and
 * annual means, result codes, council texts and the year-end rules. Each test builds a local Case
 * table and loops over it, tagging every expectation with the case name so one failing row does
 * not hide the others. Grade texts use a decimal comma, and "-", "", "D", "-1,0" and non-numeric
 * texts act as no grade or an exemption, as the cases show. Two tests print typed GradeValue
 * grades to text and check that the typed and text routines agree. The tests share no state.
 */
#include <gtest/gtest.h>

#include <QString>
#include <array>

#include "core/grades.h"
#include "tests/support/printers.h"

namespace core = uxa::core;

TEST(ArredondaNota, RoundsToHalfPointsKeepingTheSchoolBands) {
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  // The last three values come from double sums, yet the expected 6.0, 7.5 and 6.5 are the results
  // for 5.75, 7.5 and 6.25. So the binary error must not push them into the gaps below a band
  // edge.
  const Case cases[] = {
      {"below 0.25 stays", 5.24, 5.0},
      {"0.25 gives a half", 5.25, 5.5},
      {"0.4999 gives a half", 5.4999, 5.5},
      {"gap above 0.4999", 5.49995, 5.0},
      {"0.5 stays a half", 5.5, 5.5},
      {"0.74 gives a half", 5.74, 5.5},
      {"0.7499 gives a half", 5.7499, 5.5},
      {"gap above 0.7499", 5.74995, 5.0},
      {"0.75 gives the next whole", 5.75, 6.0},
      {"0.99 gives the next whole", 5.99, 6.0},
      {"0.9999 gives the next whole", 5.9999, 6.0},
      {"gap above 0.9999", 5.99995, 5.0},
      {"6.2 stays 6", 6.2, 6.0},
      {"6.7", 6.7, 6.5},
      {"a whole value", 7.0, 7.0},
      {"ten", 10.0, 10.0},
      {"a negative value gives its whole part", -0.3, 0.0},
      // Binary floating point makes these means 5.7499999... and 7.4999999...
      {"mean of 5,3 5,1 5,9 6,7", (5.3 + 5.1 + 5.9 + 6.7) / 4, 6.0},
      {"mean of 9,1 5,8 5,4 9,7", (9.1 + 5.8 + 5.4 + 9.7) / 4, 7.5},
      {"6.25 from a sum", (6.1 + 6.4) / 2, 6.5},
  };
  // Each case runs through both overloads. It runs once on the raw double, and once on a Decimal
  // made from it and compared against a Decimal made from the expected double.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(core::arredondaNota(c.value), c.expected) << c.name;
    const core::Decimal exact = core::Decimal::fromDouble(c.value);
    EXPECT_EQ(core::arredondaNota(exact), core::Decimal::fromDouble(c.expected)) << c.name;
  }
}

// The means of the report cards: one table for the four routines that take
// bimester texts and give a grade text.
TEST(GradeMeans, FollowTheSchoolRulesExactly) {
  // Routine selects which of the four text routines a row feeds. The meaning of grades, r1 and r2
  // depends on it, as the field comments say.
  enum Routine { Bimestres, Final, FinalB, ComRecuperacao };
  struct Case {
    const char* name;
    Routine routine;
    QStringList grades;  // b1..b4 (ComRecuperacao: grade)
    QString r1;          // first recovery grade (FinalB: the recovery; ComRecuperacao: the recovery)
    QString r2;          // second recovery grade (Final only)
    // Only Final and FinalB read the stage; rows for the other routines put 0 here.
    int stage;
    QString expected;
  };
  // Shorthands for the grade lists: four bimesters without a grade, and four exemptions.
  const QStringList none = {"-", "-", "-", "-"};
  const QStringList fourD = {"D", "D", "D", "D"};
  // Worked examples. For mediaBimestres, (8+7)/2 = 7.5 when "-1,0" is skipped. "7.5" with a dot
  // counts as no grade. For mediaFinal at stage 4, four grades summing to 23.0 give 5,5 instead of
  // the 6,0 that 5.75 would round to; three grades summing to 23.0 give 23/3 = 7.67 and round to
  // 7,5. At stage 5 the mean is taken to one decimal first: 15.8/3 = 5.27 becomes 5.3, then
  // (5.3+5.2)/2 = 5.25 rounds to 5,5. The unrounded 5.27 would give 5.23 and round to 5,0.
  const Case cases[] = {
      // mediaBimestres
      {"absent grades are not counted", Bimestres, {"8,0", "-", "6,0", ""}, "", "", 0, "7,0"},
      {"no grade at all", Bimestres, none, "", "", 0, "-"},
      {"exact mean 5.75 gives 6,0", Bimestres, {"5,3", "5,1", "5,9", "6,7"}, "", "", 0, "6,0"},
      {"exact mean 7.5", Bimestres, {"9,1", "5,8", "5,4", "9,7"}, "", "", 0, "7,5"},
      {"mean 6.25 to half points", Bimestres, {"6,2", "6,3", "-", "-"}, "", "", 0, "6,5"},
      {"a real zero counts", Bimestres, {"0,0", "8,0", "8,0", "8,0"}, "", "", 0, "6,0"},
      {"real zeros only", Bimestres, {"0,0", "0,0", "-", "-"}, "", "", 0, "0,0"},
      {"a stored -1 is neither summed nor counted", Bimestres, {"-1,0", "8,0", "7,0", "-"}, "", "", 0, "7,5"},
      {"texts that are not numbers", Bimestres, {"abc", "7.5", "6,0", "D"}, "", "", 0, "6,0"},
      {"blanks around the grades", Bimestres, {" 7,0", "8,0 ", "-", "-"}, "", "", 0, "7,5"},
      // mediaFinal
      {"sum 23.0 of four grades gives 5,5", Final, {"5,0", "6,0", "6,0", "6,0"}, "", "", 4, "5,5"},
      {"sum 23.5 gives 6,0", Final, {"5,5", "6,0", "6,0", "6,0"}, "", "", 4, "6,0"},
      {"sum 23.0 however made", Final, {"5,3", "5,1", "5,9", "6,7"}, "", "", 4, "5,5"},
      {"23.0 with a real zero among four", Final, {"0,0", "7,0", "8,0", "8,0"}, "", "", 4, "5,5"},
      {"23.0 of three grades is a normal mean", Final, {"8,0", "7,5", "7,5", "-"}, "", "", 4, "7,5"},
      {"23.0 of three grades and a -1", Final, {"-1,0", "7,0", "8,0", "8,0"}, "", "", 4, "7,5"},
      {"stage 5: 5.5 and recovery 7,0 give 6.25", Final, {"5,0", "6,0", "6,0", "6,0"}, "7,0", "", 5, "6,5"},
      {"stage 5: mean to one decimal before the recovery", Final, {"5,2", "5,3", "5,3", "-"}, "5,2", "", 5, "5,5"},
      {"stage 5: second recovery replaces all", Final, {"8,0", "8,0", "8,0", "8,0"}, "-", "4,0", 5, "4,0"},
      {"stage 5: a real zero recovery is averaged", Final, {"6,0", "6,0", "6,0", "6,0"}, "0,0", "", 5, "3,0"},
      {"stage 4 ignores the recoveries", Final, {"4,0", "4,0", "4,0", "4,0"}, "9,0", "9,0", 4, "4,0"},
      {"four exemptions", Final, fourD, "", "", 4, "D"},
      {"four exemptions with blanks", Final, {" D", "D ", "D", "D"}, "", "", 4, "D"},
      {"exemptions and a second recovery", Final, fourD, "", "6,0", 5, "6,0"},
      {"three exemptions and no grade", Final, {"D", "D", "D", "-"}, "", "", 4, "-"},
      {"real zeros only", Final, {"0,0", "0,0", "0,0", "0,0"}, "", "", 4, "0,0"},
      {"an unknown stage gives no mean", Final, {"8,0", "8,0", "8,0", "8,0"}, "", "", 6, "-"},
      {"an unknown stage keeps the exemption", Final, fourD, "", "", 6, "D"},
      {"nothing at all", Final, none, "-", "-", 5, "-"},
      // mediaFinalB
      {"stage 4 rounds to half points", FinalB, {"6,2", "6,2", "6,2", "6,2"}, "", "", 4, "6,0"},
      {"stage 4: sum 23.0", FinalB, {"5,0", "6,0", "6,0", "6,0"}, "", "", 4, "5,5"},
      {"stage 5 keeps one decimal", FinalB, {"5,0", "5,0", "5,0", "5,0"}, "6,6", "", 5, "5,8"},
      {"stage 5: 5.75 prints 5,8", FinalB, {"5,0", "6,0", "6,0", "6,0"}, "6,0", "", 5, "5,8"},
      {"stage 5 without recovery", FinalB, {"6,2", "6,2", "6,2", "6,2"}, "-", "", 5, "6,2"},
      {"stage 4 ignores the recovery", FinalB, {"4,0", "4,0", "4,0", "4,0"}, "9,0", "", 4, "4,0"},
      {"exemptions", FinalB, fourD, "", "", 5, "D"},
      {"an unknown stage", FinalB, {"8,0", "8,0", "8,0", "8,0"}, "", "", 3, "-"},
      // notaComRecuperacao
      {"recovery above the grade", ComRecuperacao, {"4,0"}, "6,5", "", 0, "6,5"},
      {"recovery below the grade still replaces it", ComRecuperacao, {"7,0"}, "5,0", "", 0, "5,0"},
      {"neither", ComRecuperacao, {"-"}, "-", "", 0, "-"},
      {"grade rounded to half points", ComRecuperacao, {"6,2"}, "", "", 0, "6,0"},
      {"recovery only", ComRecuperacao, {"-"}, "7,3", "", 0, "7,5"},
      {"a real zero grade", ComRecuperacao, {"0,0"}, "-", "", 0, "0,0"},
      {"a real zero recovery", ComRecuperacao, {"7,0"}, "0,0", "", 0, "0,0"},
      {"a stored -1", ComRecuperacao, {"-1,0"}, "-1,0", "", 0, "-"},
  };
  // The four grade texts are always read from g[0]..g[3]. ComRecuperacao rows hold one grade, so
  // that routine reads only g[0].
  for (const Case& c : cases) {
    QString got;
    const QStringList& g = c.grades;
    switch (c.routine) {
      case Bimestres: got = core::mediaBimestres(g[0], g[1], g[2], g[3], 4, "001"); break;
      // mediaFinal takes the stage as text and mediaFinalB takes it as an int, so the same int is
      // given in both forms.
      case Final: got = core::mediaFinal(g[0], g[1], g[2], g[3], c.r1, c.r2, QString::number(c.stage)); break;
      case FinalB: got = core::mediaFinalB(g[0], g[1], g[2], g[3], c.r1, c.stage); break;
      case ComRecuperacao: got = core::notaComRecuperacao(g[0], c.r1); break;
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(AnnualMeans, AreExactAndNeverAbort) {
  struct Case {
    const char* name;
    // mediaAnual divides by the grades present, so (8+6)/2 = 7.0. mediaAnual4 always divides by
    // four, so the same grades give 14/4 = 3.5.
    bool four;  // mediaAnual4 instead of mediaAnual
    QStringList grades;
    QString recovery;
    double expected;
  };
  // A stored "0,1" reads as a real zero: (6+0+6+6)/4 = 4.5. A recovery is averaged with the mean:
  // four 4,0 grades and a recovery of 8,0 give (4+8)/2 = 6.0.
  const Case cases[] = {
      {"mean of the grades present", false, {"8,0", "6,0", "7,0", "-"}, "-", 7.0},
      {"an absent first bimester is not counted", false, {"-", "6,0", "6,0", "6,0"}, "", 6.0},
      {"the stored 0,1 is a real zero", false, {"6,0", "0,1", "6,0", "6,0"}, "", 4.5},
      {"0,0 is a real zero", false, {"6,0", "0,0", "6,0", "6,0"}, "", 4.5},
      {"with a recovery grade", false, {"4,0", "4,0", "4,0", "4,0"}, "8,0", 6.0},
      {"not numbers count as no grade", false, {"D", "6,0", "abc", ""}, "x", 6.0},
      {"nothing", false, {"-", "-", "-", "-"}, "-", 0.0},
      {"exact 5.75, not rounded", false, {"5,3", "5,1", "5,9", "6,7"}, "", 5.75},
      {"a stored -1", false, {"-1,0", "8,0", "6,0", "-"}, "", 7.0},
      {"always over four", true, {"8,0", "-", "6,0", ""}, "", 3.5},
      {"an exemption adds nothing", true, {"D", "8,0", "8,0", "8,0"}, "", 6.0},
      {"a stored -1 adds nothing", true, {"-1,0", "8,0", "8,0", "8,0"}, "", 6.0},
      {"the stored 0,1 adds nothing", true, {"0,1", "8,0", "8,0", "8,0"}, "", 6.0},
      {"exact 5.75", true, {"5,3", "5,1", "5,9", "6,7"}, "", 5.75},
  };
  for (const Case& c : cases) {
    const QStringList& g = c.grades;
    const double got = (c.four ? core::mediaAnual4(g[0], g[1], g[2], g[3])
                               : core::mediaAnual(g[0], g[1], g[2], g[3], c.recovery))
                           .toDouble();
    EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
  }
}

// The typed routines give what the text routines give on the printed texts
// of the same grades: a stored 0.1 is a real zero, exemptions and no grade are
// not counted, and the typed result reads the mean as printed.
TEST(TypedGradeMeans, AgreeWithTheTextRoutinesOnPrintedGrades) {
  // g parses a grade text, and stored builds a grade from tenths. So stored(1) is 0.1, which the
  // text routines read as a real zero.
  const auto g = [](const char* text) { return core::GradeValue::fromText(QString::fromUtf8(text)); };
  const auto stored = [](qint64 tenths) {
    return core::GradeValue::stored(core::Decimal::fromParts(tenths, 1));
  };
  struct Case {
    const char* name;
    // A Bimestres holds four GradeValue entries indexed 0..3. A default GradeValue {} is a
    // bimester without a grade.
    core::Bimestres grades;
    core::GradeValue r1;
    core::GradeValue r2;
  };
  const Case cases[] = {
      {"four grades", {{g("7,0"), g("8,0"), g("6,5"), g("9,0")}}, {}, {}},
      {"sum of 23.0", {{g("5,3"), g("5,1"), g("5,9"), g("6,7")}}, {}, {}},
      {"a stored real zero", {{stored(1), g("6,0"), g("6,0"), g("6,0")}}, {}, {}},
      {"nothing", {{{}, {}, {}, {}}}, {}, {}},
      {"all exempt", {{core::GradeValue::exempt(), core::GradeValue::exempt(),
                      core::GradeValue::exempt(), core::GradeValue::exempt()}}, {}, {}},
      {"one exempt", {{core::GradeValue::exempt(), g("4,0"), g("5,0"), g("5,5")}}, {}, {}},
      {"first recovery", {{g("4,0"), g("5,0"), g("5,0"), g("4,5")}}, g("8,0"), {}},
      {"second recovery replaces", {{g("4,0"), g("5,0"), g("5,0"), g("4,5")}}, g("3,0"), g("6,5")},
      {"a recovery real zero", {{g("6,0"), g("5,0"), g("5,0"), g("6,0")}}, stored(1), {}},
      {"stage 5 mean to one decimal", {{g("5,7"), g("5,8"), g("5,8"), g("5,8")}}, g("5,9"), {}},
  };
  for (const Case& c : cases) {
    QString t[4];
    // The printed text of each typed grade is what the text routines receive. Both sides therefore
    // see the same grades, including "0,1" for a stored zero.
    for (int i = 0; i < 4; ++i) t[i] = c.grades[i].printed();
    const QString r1 = c.r1.printed(), r2 = c.r2.printed();
    EXPECT_EQ(core::mediaBimestres(c.grades).printed(), core::mediaBimestres(t[0], t[1], t[2], t[3])) << c.name;
    EXPECT_EQ(core::notaComRecuperacao(c.grades[1], c.r1).printed(), core::notaComRecuperacao(t[1], r1)) << c.name;
    EXPECT_EQ(core::mediaAnual(c.grades, c.r1), core::mediaAnual(t[0], t[1], t[2], t[3], r1)) << c.name;
    EXPECT_EQ(core::mediaAnual4(c.grades), core::mediaAnual4(t[0], t[1], t[2], t[3])) << c.name;
    // Both stages run for every row. Stage 5 is where the recoveries and the one-decimal mean
    // matter.
    for (int stage : {4, 5}) {
      const core::Media final = core::mediaFinal(c.grades, c.r1, c.r2, stage);
      const QString finalText = core::mediaFinal(t[0], t[1], t[2], t[3], r1, r2, QString::number(stage));
      EXPECT_EQ(final.printed(), finalText) << c.name << " stage " << stage;
      const core::Media finalB = core::mediaFinalB(c.grades, c.r1, stage);
      const QString finalBText = core::mediaFinalB(t[0], t[1], t[2], t[3], r1, stage);
      EXPECT_EQ(finalB.printed(), finalBText) << c.name << " stage " << stage;
      // The typed resultadoFinal must agree with the text one under each flag, including AC, which
      // overrides the band.
      for (const char* flag : {"S", "N", "AC"})
        EXPECT_EQ(core::resultadoFinal(finalB, c.r1, stage, flag),
                  core::resultadoFinal(finalBText, r1, stage, flag))
            << c.name << " stage " << stage << " flag " << flag;
      // The typed resultadoFinalB takes only the mean and the stage. The text overload gets r1 and
      // flag "S", which, per FinalResults, do not change its result.
      EXPECT_EQ(core::resultadoFinalB(final, stage), core::resultadoFinalB(finalText, r1, stage, "S"))
          << c.name << " stage " << stage;
    }
  }
}

// Codes shown by the cases: AP, RE at stage 4, RT at stage 5, AC, and "-" for no result. At stage
// 4, below 5.75 gives RE, 5.75 to 5.7599 gives "-", and above gives AP. At stage 5 the bar is 6.0,
// and a recovery of at least 6.0 replaces the mean. The B variant uses a bar of 5.0 and ignores
// the flag and the recovery.
TEST(FinalResults, GiveTheCodesOfTheBands) {
  struct Case {
    const char* name;
    bool b;  // resultadoFinalB
    QString mean;
    QString recovery;
    int stage;
    QString flag;
    QString expected;
  };
  // Means of "-" or "D" approve, while "" or a non-number give "-". Above 10.0 gives "-". A stage
  // other than 4 or 5 can only approve.
  const Case cases[] = {
      {"a recovery above 5.9999 replaces the mean", false, "5,5", "7,0", 5, "S", "AP"},
      {"stage 5 below 6.0 retains", false, "5,8", "", 5, "S", "RT"},
      {"stage 4 above 5.7599 approves", false, "5,8", "", 4, "S", "AP"},
      {"flag N approves", false, "4,0", "", 4, "N", "AP"},
      {"council approval", false, "4,0", "", 4, "AC", "AC"},
      {"council approval wins over a pass", false, "8,0", "", 5, "AC", "AC"},
      {"stage 4 below 5.75", false, "5,7", "", 4, "S", "RE"},
      {"stage 4 at 5.75 has no result", false, "5,75", "", 4, "S", "-"},
      {"stage 4 at 5.7599 has no result", false, "5,7599", "", 4, "S", "-"},
      {"stage 4 at 5.76", false, "5,76", "", 4, "S", "AP"},
      {"stage 5 at 5.7599", false, "5,7599", "", 5, "S", "RT"},
      {"stage 5 at 6.0", false, "6,0", "", 5, "S", "AP"},
      {"ten", false, "10,0", "", 4, "S", "AP"},
      {"above ten", false, "10,5", "", 5, "S", "-"},
      {"a real zero at stage 4", false, "0,0", "", 4, "S", "RE"},
      {"a real zero at stage 5", false, "0,0", "", 5, "S", "RT"},
      {"a recovery of exactly 5.9999 does not replace", false, "5,0", "5,9999", 5, "S", "RT"},
      {"a recovery of 6.0 replaces", false, "5,0", "6,0", 5, "S", "AP"},
      {"the recovery is ignored at stage 4", false, "5,0", "7,0", 4, "S", "RE"},
      {"mean \"-\" approves", false, "-", "", 4, "S", "AP"},
      {"mean \"D\" approves", false, "D", "", 5, "S", "AP"},
      {"an empty mean has no result", false, "", "", 4, "S", "-"},
      {"a mean that is not a number has no result", false, "abc", "", 5, "S", "-"},
      {"another stage approves above 5.7599", false, "7,0", "", 3, "S", "AP"},
      {"another stage has no fail", false, "4,0", "", 3, "S", "-"},
      {"blanks around the mean", false, " 5,0 ", "", 4, "S", "RE"},
      // resultadoFinalB
      {"B: below 5.0 at stage 4", true, "4,9", "9,0", 4, "N", "RE"},
      {"B: 5.0 at stage 4", true, "5,0", "", 4, "S", "AP"},
      {"B: below 5.0 at stage 5", true, "4,9", "", 5, "S", "RT"},
      {"B: ten", true, "10,0", "", 5, "S", "AP"},
      {"B: above ten", true, "10,1", "", 4, "S", "-"},
      {"B: exemption", true, "D", "", 4, "S", "AP"},
      {"B: a real zero", true, "0,0", "", 4, "S", "RE"},
      {"B: no grade has no result", true, "-", "", 4, "S", "-"},
      {"B: another stage", true, "7,0", "", 3, "S", "-"},
      {"B: the flag takes no part", true, "4,0", "", 5, "AC", "RT"},
  };
  for (const Case& c : cases) {
    // A single table drives both routines; b picks resultadoFinalB.
    const QString got = c.b ? core::resultadoFinalB(c.mean, c.recovery, c.stage, c.flag)
                            : core::resultadoFinal(c.mean, c.recovery, c.stage, c.flag);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(TextoConselho, NamesTheCouncilAndTheBandOfTheYear) {
  // The council text separates its lines with carriage returns (code 13), never line feeds. The
  // next checks count exactly two of them.
  const QChar cr(13);
  const QString middle = QStringLiteral(
      " para avaliar, nos termos do artigo nº 47, Cap. 93\r Regimento Escolar, Alunos que não "
      "atingiram objetivos em determinado(s) componente(s) curricular(es) e que serão objetivos\r");
  EXPECT_EQ(core::textoConselho("2004", "2"),
            QStringLiteral("Segundo Conselho no Ano 2004") + middle +
                QStringLiteral(" de estudo por terem obtido média entre 4,5 e 4,9 ."));
  EXPECT_EQ(core::textoConselho("2004", "2").count(cr), 2);
  EXPECT_FALSE(core::textoConselho("2004", "2").contains(QLatin1Char('\n')));

  struct Case {
    QString year;
    QString council;
    QString starts;
    QString ends;
  };
  // The band follows the year, not the council number. Years up to 2004 give 4,5–4,9, while 2005
  // on and a year that is not a number give 5,5–5,9. This matches notaDeAprovacao.
  const QString band45 = QStringLiteral("entre 4,5 e 4,9 .");
  const QString band55 = QStringLiteral("entre 5,5 e 5,9 .");
  // Councils 1 to 5 name the ordinal, an unreadable council number reads as the first, and 0 or 6
  // give an empty text.
  const Case cases[] = {
      {"2005", "1", "Primeiro Conselho no Ano 2005 para", band55},
      {"2010", "3", "Terceiro Conselho no Ano 2010 para", band55},
      {"1999", "4", "Quarto Conselho no Ano 1999 para", band45},
      {"2006", "5", "Quinto Conselho no Ano 2006 para", band55},
      {"abcd", "2", "Segundo Conselho no Ano abcd para", band55},  // the year text as given
      {"2004", "x", "Primeiro Conselho no Ano 2004 para", band45},
      {"2004", "6", "", ""},
      {"2004", "0", "", ""},
  };
  for (const Case& c : cases) {
    const QString got = core::textoConselho(c.year, c.council);
    // An empty starts marks a row whose whole result must be an empty QString.
    if (c.starts.isEmpty()) {
      EXPECT_EQ(got, QString()) << c.year.toStdString() << '/' << c.council.toStdString();
    } else {
      EXPECT_TRUE(got.startsWith(c.starts)) << got.toStdString();
      EXPECT_TRUE(got.endsWith(c.ends)) << got.toStdString();
    }
  }
}

// The result is true only when more than two grades count and their mean, rounded to two decimals,
// is above 6.00. For example, (18 + 6.02)/4 = 6.005 rounds to 6.01 and passes, while 6.016 gives
// 6.004, rounds to 6.00 and fails.
TEST(FormataNota2, PassesMeansAboveSixOfMoreThanTwoGrades) {
  struct Case {
    const char* name;
    QStringList grades;
    bool expected;
  };
  // A real zero counts as a grade: 0 + 9.5 + 9.5 = 19, and 19/3 = 6.33 passes with three grades. A
  // stored -1 leaves only two, so the row fails.
  const Case cases[] = {
      {"two grades only", {"7,0", "7,0", "-", ""}, false},
      {"mean 6.33 of three", {"7,0", "6,0", "6,0", "-"}, true},
      {"mean exactly 6.0", {"6,0", "6,0", "6,0", "6,0"}, false},
      {"mean 6.005 rounds to 6.01", {"6,0", "6,0", "6,0", "6,02"}, true},
      {"mean 6.004 rounds to 6.00", {"6,0", "6,0", "6,0", "6,016"}, false},
      {"a real zero counts", {"0,0", "7,0", "7,0", "7,0"}, false},
      {"a real zero makes a third grade", {"0,0", "9,5", "9,5", "-"}, true},
      {"a stored -1 does not count", {"-1,0", "9,0", "9,0", "-"}, false},
      {"no grades", {"-", "D", "", "x"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::formataNota2(c.grades[0], c.grades[1], c.grades[2], c.grades[3]), c.expected) << c.name;
}

// lerNota returns an empty optional for no grade. Blanks are trimmed, "0,1" is read as 0.1 itself,
// and "-1,0" and dot decimals count as no grade.
TEST(LerNota, TellsGradesFromNoGrade) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"7,5", 7.5}, {" 0,0 ", 0.0}, {"10,0", 10.0}, {"0,1", 0.1},
      {"-", std::nullopt}, {"", std::nullopt}, {"D", std::nullopt}, {"-1,0", std::nullopt},
      {"7.5", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto v = core::lerNota(QString::fromUtf8(c.text));
    // ASSERT ends the whole test on a mismatch, so the next line never dereferences an empty
    // optional.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) EXPECT_DOUBLE_EQ(v->toDouble(), *c.value) << c.text;
  }
}

// The pass mark is 5.0 for years up to 2004 and 6.0 from 2005. Empty or non-year texts also give
// 6.0.
TEST(NotaDeAprovacao, FollowsTheYearOfTheSwitch) {
  struct Case {
    const char* ano;
    double mark;
  };
  const Case cases[] = {{"2004", 5.0}, {"1996", 5.0}, {"2005", 6.0}, {"2026", 6.0}, {"", 6.0}, {"x", 6.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(core::notaDeAprovacao(c.ano).toDouble(), c.mark) << c.ano;
}

// The year-end rules of a subject: the bimester grade after its recovery, the
// final mean at stage 5, the result letter and whether the year stays open.
TEST(YearEndRules, AverageTheBimestersAfterRecoveryAndDecideTheLetters) {
  // Each bimester keeps the higher of its grade and recovery before mediaFinal at stage 5 averages
  // them. For example, 6,0 6,5 6,5 6,0 sum to 25, the mean 6.25 becomes 6.3 at one decimal, and
  // then 6,5 at half points.
  const auto g = [](const char* text) { return core::GradeValue::fromText(QString::fromUtf8(text)); };
  const auto stored = [](qint64 tenths) { return core::GradeValue::stored(core::Decimal::fromParts(tenths, 1)); };
  struct Bimester {
    core::GradeValue grade;
    core::GradeValue recovery;
  };
  struct Case {
    const char* name;
    std::array<Bimester, 4> bimesters;
    core::GradeValue r1;
    core::GradeValue r2;
    // retains marks a subject whose low mean may give R. When it is false the letter is always A.
    bool retains;
    const char* mean;
    const char* letter;
    bool open;
  };
  // A second recovery replaces the mean outright, as 6,0 shows. A first recovery is averaged with
  // it: (4+8)/2 = 6.0. 6,5 7 7 7 give 6.875, which is 6.9 at one decimal and 7,0 at half points,
  // so the year closes. A mean of "-" still counts as below seven and retains.
  const Case cases[] = {
      {"6,25 to one decimal then half points", {{{g("6,0"), {}}, {g("6,5"), {}}, {g("6,5"), {}}, {g("6,0"), {}}}},
       {}, {}, true, "6,5", "A", true},
      {"four grades summing to 23.0", {{{g("5,0"), {}}, {g("6,0"), {}}, {g("6,0"), {}}, {g("6,0"), {}}}},
       {}, {}, true, "5,5", "A", true},
      {"three grades summing to 23.0 are not the 23.0 rule",
       {{{g("7,0"), {}}, {g("8,0"), {}}, {g("8,0"), {}}, {{}, {}}}}, {}, {}, true, "7,5", "A", false},
      {"a recovery above the grade replaces it", {{{g("4,0"), g("6,0")}, {g("6,0"), {}}, {g("6,0"), {}}, {g("6,0"), {}}}},
       {}, {}, true, "6,0", "A", true},
      {"a recovery below the grade leaves it", {{{g("4,0"), g("3,0")}, {g("6,0"), {}}, {g("6,0"), {}}, {g("6,0"), {}}}},
       {}, {}, true, "5,5", "A", true},
      {"a recovery where no grade was given", {{{{}, g("7,0")}, {g("7,0"), {}}, {g("7,0"), {}}, {g("7,0"), {}}}},
       {}, {}, true, "7,0", "A", false},
      {"6,5 7 7 7 reach 7,0", {{{g("6,5"), {}}, {g("7,0"), {}}, {g("7,0"), {}}, {g("7,0"), {}}}},
       {}, {}, true, "7,0", "A", false},
      {"a stored -1 is no grade", {{{g("7,0"), {}}, {g("7,0"), {}}, {g("7,0"), {}}, {stored(-10), {}}}},
       {}, {}, true, "7,0", "A", false},
      {"a positive 06 replaces the mean", {{{g("2,0"), {}}, {g("3,0"), {}}, {g("2,0"), {}}, {g("3,0"), {}}}},
       g("4,0"), g("6,0"), true, "6,0", "A", true},
      {"a positive 05 is averaged with the mean", {{{g("4,0"), {}}, {g("4,0"), {}}, {g("4,0"), {}}, {g("4,0"), {}}}},
       g("8,0"), {}, true, "6,0", "A", true},
      {"below 5,0 retains when the subject may", {{{g("4,0"), {}}, {g("4,5"), {}}, {g("4,0"), {}}, {g("4,5"), {}}}},
       {}, {}, true, "4,5", "R", true},
      {"a subject that never retains", {{{g("1,0"), {}}, {g("1,0"), {}}, {g("1,0"), {}}, {g("1,0"), {}}}},
       {}, {}, false, "1,0", "A", true},
      {"no grade at all retains as 0", {{{{}, {}}, {{}, {}}, {{}, {}}, {{}, {}}}}, {}, {}, true, "-", "R", true},
      {"real zeros", {{{stored(1), {}}, {stored(1), {}}, {stored(1), {}}, {stored(1), {}}}}, {}, {}, true, "0,0", "R",
       true},
      {"5,0 is approved and keeps the year open", {{{g("5,0"), {}}, {g("5,0"), {}}, {g("5,0"), {}}, {g("5,0"), {}}}},
       {}, {}, true, "5,0", "A", true},
  };
  for (const Case& c : cases) {
    core::Bimestres b;
    // notaComRecuperacaoMaior also fills a bimester that had only a recovery, so that bimester
    // counts as 7,0.
    for (int i = 0; i < 4; ++i) b[i] = core::notaComRecuperacaoMaior(c.bimesters[i].grade, c.bimesters[i].recovery);
    const core::Media m = core::mediaFinal(b, c.r1, c.r2, 5);
    EXPECT_EQ(m.printed(), QString::fromUtf8(c.mean)) << c.name;
    EXPECT_EQ(core::resultadoAnual(m, c.retains), QString::fromUtf8(c.letter)) << c.name;
    // abaixoDeSete is true for a mean below 7.0 and for "-", as the no-grade row shows.
    EXPECT_EQ(core::abaixoDeSete(m), c.open) << c.name;
  }
}

// The class-council means: grade texts in, printed means out. "" is a
// bimester without a grade (a stored 0 or -1 reads as none).
TEST(CouncilMeans, CountOnlyTheGradesAndKeepTheirOwnRecoveryRules) {
  // g turns "" into a bimester without a grade. r1 and r2 use the same parser, so "" means no
  // recovery.
  const auto g = [](const char* text) { return core::GradeValue::fromText(QString::fromUtf8(text)); };
  struct Case {
    const char* name;
    const char* grades[4];
    const char* r1;
    const char* r2;
    // somaBimestres gives the sum of the grades and their count. The sum prints as "#0.0", so an
    // empty row prints "0,0".
    const char* sum;    // somaBimestres, "#0.0"
    int counted;
    const char* sheet;  // mediaConselho
    const char* anual;  // mediasFichaConselho (r2 takes no part)
    const char* final;
  };
  // Four grades summing to 23.0 give a sheet mean of 5,5, but the annual and final means print
  // 5.75 as 5,8. With a recovery of 7,0, the sheet gives (5.5+7)/2 = 6.25, which rounds to 6,5,
  // while the final gives (5.75+7)/2 = 6.375, printed 6,4. A recovery with no grades averages
  // against zero: (0+6)/2 = 3,0.
  const Case cases[] = {
      {"sum of 23.0 in four grades", {"6,0", "5,5", "6,0", "5,5"}, "", "", "23,0", 4, "5,5", "5,8", "5,8"},
      {"23.0 with a first recovery", {"6,0", "5,5", "6,0", "5,5"}, "7,0", "", "23,0", 4, "6,5", "5,8", "6,4"},
      {"23.0 at one decimal", {"5,1", "9,7", "4,3", "3,9"}, "", "", "23,0", 4, "5,5", "5,8", "5,8"},
      {"23.0 in three grades is a plain mean", {"7,0", "8,0", "8,0", ""}, "", "", "23,0", 3, "7,5", "7,7", "7,7"},
      {"three grades, the fourth empty", {"7,0", "6,0", "8,0", ""}, "", "", "21,0", 3, "7,0", "7,0", "7,0"},
      {"second recovery replaces, unrounded", {"4,0", "4,0", "4,0", "4,0"}, "7,0", "6,3", "16,0", 4, "6,3", "4,0",
       "5,5"},
      {"first recovery averages before rounding", {"6,0", "6,0", "6,0", "6,0"}, "4,0", "", "24,0", 4, "5,0",
       "6,0", "5,0"},
      {"first recovery after a mean of 5.4666", {"5,5", "5,4", "5,5", ""}, "5,0", "", "16,4", 3, "5,0", "5,5",
       "5,5"},
      {"a real zero counts", {"0,0", "6,0", "6,0", "6,0"}, "", "", "18,0", 4, "4,5", "4,5", "4,5"},
      {"recovery with no bimester grade", {"", "", "", ""}, "6,0", "", "0,0", 0, "3,0", "-", "-"},
      {"nothing", {"", "", "", ""}, "", "", "0,0", 0, "-", "-", "-"},
      {"one bimester", {"7,5", "", "", ""}, "", "", "7,5", 1, "7,5", "7,5", "-"},
      {"ujo example", {"5,0", "6,0", "5,0", "6,0"}, "6,5", "", "22,0", 4, "6,0", "5,5", "6,0"},
  };
  for (const Case& c : cases) {
    const core::Bimestres notas{{g(c.grades[0]), g(c.grades[1]), g(c.grades[2]), g(c.grades[3])}};
    const core::SomaBimestres soma = core::somaBimestres(notas);
    // Media::of wraps the raw sum so it prints like a mean. No rounding to half points applies, as
    // 16,4 shows.
    EXPECT_EQ(core::Media::of(soma.soma).printed(), QString::fromUtf8(c.sum)) << c.name;
    EXPECT_EQ(soma.notas, c.counted) << c.name;
    EXPECT_EQ(core::mediaConselho(notas, g(c.r1), g(c.r2)).printed(), QString::fromUtf8(c.sheet)) << c.name;
    // The ficha takes only the first recovery: anual is the plain mean and final folds r1 in.
    const core::MediasFicha ficha = core::mediasFichaConselho(notas, g(c.r1));
    EXPECT_EQ(ficha.anual.printed(), QString::fromUtf8(c.anual)) << c.name;
    EXPECT_EQ(ficha.final.printed(), QString::fromUtf8(c.final)) << c.name;
  }
}
