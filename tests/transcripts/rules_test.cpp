// The rules of the transcripts that read no database: the forms of the student
// number, the remark level of a série, the pass mark of a year, and what a
// grade or workload cell accepts.
#include <gtest/gtest.h>

#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"
#include "transcripts/transcriptstore.h"

using namespace uxa::transcripts;
using uxa::core::Decimal;

TEST(TranscriptRgm, FormataRgmReadsTheNumberTyped) {
  struct Case {
    const char* typed;
    const char* rgm;
  } cases[] = {{"7", "00007"},     {"00012", "00012"}, {" 123 ", "00123"}, {"12345", "12345"},
               {"123456", "123456"}, {"", "00000"},     {"abc", "00000"},   {"12,5", "00000"},
               {"-3", "00000"},    {"0", "00000"},     {"1 2", "00000"}};
  for (const Case& c : cases) EXPECT_EQ(formataRgm(c.typed), QString(c.rgm)) << c.typed;
}

TEST(TranscriptRgm, CompletaRgmPadsTheTextAsTyped) {
  struct Case {
    const char* typed;
    const char* longerGivesEmpty;
    const char* firstFive;
  } cases[] = {
      {"", "00000", "00000"},         {"7", "00007", "00007"},         {" 123 ", "00123", "00123"},
      {"12345", "12345", "12345"},    {"123456", "", "12345"},         {"ab", "000ab", "000ab"},
      {"  1234567  ", "", "12345"},   {"0", "00000", "00000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(completaRgm(c.typed, RgmReading::LongerGivesEmpty), QString(c.longerGivesEmpty)) << c.typed;
    EXPECT_EQ(completaRgm(c.typed, RgmReading::FirstFive), QString(c.firstFive)) << c.typed;
  }
}

TEST(TranscriptRules, RemarkLevelOfASerie) {
  struct Case {
    const char* serie;
    const char* level;
  } cases[] = {{"1S", "1"}, {"8S", "1"}, {"9S", "1"}, {"1C", "2"}, {"3C", "2"}, {"1M", "3"}, {"4M", "3"},
               {"1N", "3"}, {"4N", "3"}, {"3E", "3"}, {"4E", "3"}, {"J1", ""},  {"N3", ""},  {"", ""},
               {"9X", ""},  {"5s", "1"}};
  for (const Case& c : cases) EXPECT_EQ(remarkLevel(c.serie), QString(c.level)) << c.serie;
}

TEST(TranscriptRules, PassMarkChangesIn2005) {
  EXPECT_EQ(passMark("2004"), Decimal::fromInt(5));
  EXPECT_EQ(passMark("2005"), Decimal::fromInt(6));
  EXPECT_EQ(passMark("2012"), Decimal::fromInt(6));
}

TEST(TranscriptRules, OwnSchoolMark) {
  EXPECT_TRUE(isOwnSchoolMark("KOVELA"));
  EXPECT_TRUE(isOwnSchoolMark("KOVELA  "));
  EXPECT_FALSE(isOwnSchoolMark("KOVELA SUL"));
  EXPECT_FALSE(isOwnSchoolMark(""));
}

TEST(TranscriptRules, WorkloadKinds) {
  EXPECT_EQ(Workload::fromColumn(QVariant()).kind(), Workload::Kind::NoneTyped);
  EXPECT_EQ(Workload::fromColumn(0).kind(), Workload::Kind::NoneTyped);
  EXPECT_EQ(Workload::fromColumn(9999).kind(), Workload::Kind::NoWorkload);
  EXPECT_EQ(Workload::fromColumn(9999).countedHours(), 0);
  EXPECT_EQ(Workload::fromColumn(9999).storedValue(), 9999);
  EXPECT_EQ(Workload::fromColumn(160).countedHours(), 160);
}

// What a grade and a workload cell accept; a refusal names the place.
TEST(TranscriptRules, GradeAndWorkloadCells) {
  struct Case {
    const char* typed;
    bool gradeOk;       // as a grade of the entry (no text)
    const char* grade;  // the value read, "" for none
    bool workloadOk;
    int hours;  // -1 for none
  } cases[] = {
      {"7,5", true, "7,5", false, -1}, {"7.5", true, "7,5", false, -1}, {"10", true, "10", true, 10},
      {"0", true, "0", true, 0},       {"7,50", true, "7,5", false, -1}, {"7,55", false, "", false, -1},
      {"10,5", false, "", false, -1},  {"-1", false, "", false, -1},    {"-", true, "", true, -1},
      {"", true, "", true, -1},        {"abc", false, "", false, -1},   {"40", false, "", true, 40},
      {"9999", false, "", true, 9999}, {"10000", false, "", false, -1}, {"40,0", false, "", true, 40},
  };
  for (const Case& c : cases) {
    const TypedNumber g = readGradeText(c.typed, gridRowPlace(3), false);
    EXPECT_EQ(g.message.isEmpty(), c.gradeOk) << c.typed;
    if (!g.message.isEmpty()) EXPECT_TRUE(g.message.contains("linha 3")) << g.message.toStdString();
    EXPECT_EQ(g.value ? uxa::core::formatNumber(*g.value, u"#0.#") : QString(), QString(c.grade)) << c.typed;
    const TypedNumber w = readWorkloadText(c.typed, matrixCellPlace("012", "5S"));
    EXPECT_EQ(w.message.isEmpty(), c.workloadOk) << c.typed;
    if (!w.message.isEmpty())
      EXPECT_TRUE(w.message.contains(QString::fromUtf8("Disciplina 012, série 5S"))) << w.message.toStdString();
    EXPECT_EQ(w.value ? w.whole() : -1, c.hours) << c.typed;
  }
  // The matrix reads a text as a concept, not a refusal.
  const TypedNumber concept = readGradeText("AB", "x", true);
  EXPECT_TRUE(concept.message.isEmpty());
  EXPECT_TRUE(concept.isText);
  EXPECT_FALSE(concept.value);
}

TEST(TranscriptRules, YearSerieAndSituationBoxes) {
  EXPECT_FALSE(checkYearText("1900", 1901).isEmpty());
  EXPECT_TRUE(checkYearText("1901", 1901).isEmpty());
  EXPECT_TRUE(checkYearText("1900", 1900).isEmpty());
  EXPECT_TRUE(checkYearText("2100", 1900).isEmpty());
  EXPECT_FALSE(checkYearText("2101", 1900).isEmpty());
  EXPECT_EQ(checkYearText("20a0", 1900), QString::fromUtf8("Valor \"20a0\" inválido em \"Ano\"."));
  EXPECT_EQ(checkSerieText(""), QString::fromUtf8("Preencha o campo \"Série\"."));
  EXPECT_EQ(checkSerieText("9X"), QString::fromUtf8("Valor \"9X\" inválido em \"Série\"."));
  EXPECT_TRUE(checkSerieText("3E").isEmpty());
  for (const char* s : {"", "A", "R", "T", "C", "a"}) EXPECT_TRUE(checkSituationText(s).isEmpty()) << s;
  for (const char* s : {"*", "X", "AR"}) EXPECT_FALSE(checkSituationText(s).isEmpty()) << s;
  EXPECT_FALSE(checkTextBox("ABC", "Estado", 2).isEmpty());
  EXPECT_FALSE(checkTextBox(QString::fromUtf8("ESCOLA ✓"), "Escola", 45).isEmpty());
}
