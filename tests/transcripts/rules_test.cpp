// The rules of the transcripts that read no database: the forms of the student
// number, the remark level of a série, the pass mark of a year, and what a
// grade or workload cell accepts.
#include <gtest/gtest.h>

#include "transcripts/rgm.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptrules.h"
#include "transcripts/transcriptstore.h"

using namespace uxa::transcripts;
using uxa::core::Decimal;

// The cases show how a typed number becomes a student number. The text is trimmed, and a positive
// whole number is padded with zeros to five digits, so " 123 " gives "00123". A longer number is
// kept whole, as "123456" is. Anything else gives "00000": empty text, letters, a comma, a sign,
// an inner blank and zero itself.
TEST(TranscriptRgm, FormataRgmReadsTheNumberTyped) {
  struct Case {
    const char* typed;
    const char* rgm;
  } cases[] = {{"7", "00007"},     {"00012", "00012"}, {" 123 ", "00123"}, {"12345", "12345"},
               {"123456", "123456"}, {"", "00000"},     {"abc", "00000"},   {"12,5", "00000"},
               {"-3", "00000"},    {"0", "00000"},     {"1 2", "00000"}};
  for (const Case& c : cases) EXPECT_EQ(formataRgm(c.typed), QString(c.rgm)) << c.typed;
}

// Unlike formataRgm, this pads the trimmed text without checking that it is a number, so "ab"
// gives "000ab". Over five characters, LongerGivesEmpty gives an empty text. FirstFive keeps the
// first five characters after trimming, so "  1234567  " gives "12345".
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

// The level follows the série's second character, and a lower-case letter counts ("5s" gives "1").
// S gives "1", C gives "2", and M, N and E give "3". A letter first ("J1", "N3"), an unknown
// letter ("9X") or an empty série gives no level.
TEST(TranscriptRules, RemarkLevelOfASerie) {
  struct Case {
    const char* serie;
    const char* level;
  } cases[] = {{"1S", "1"}, {"8S", "1"}, {"9S", "1"}, {"1C", "2"}, {"3C", "2"}, {"1M", "3"}, {"4M", "3"},
               {"1N", "3"}, {"4N", "3"}, {"3E", "3"}, {"4E", "3"}, {"J1", ""},  {"N3", ""},  {"", ""},
               {"9X", ""},  {"5s", "1"}};
  for (const Case& c : cases) EXPECT_EQ(remarkLevel(c.serie), QString(c.level)) << c.serie;
}

// Only three years are checked: 2004 passes at 5, and 2005 and 2012 pass at 6.
TEST(TranscriptRules, PassMarkChangesIn2005) {
  EXPECT_EQ(passMark("2004"), Decimal::fromInt(5));
  EXPECT_EQ(passMark("2005"), Decimal::fromInt(6));
  EXPECT_EQ(passMark("2012"), Decimal::fromInt(6));
}

// Trailing blanks are ignored, but a longer name ("KOVELA SUL") and an empty name are not the
// school's own mark.
TEST(TranscriptRules, OwnSchoolMark) {
  EXPECT_TRUE(isOwnSchoolMark("KOVELA"));
  EXPECT_TRUE(isOwnSchoolMark("KOVELA  "));
  EXPECT_FALSE(isOwnSchoolMark("KOVELA SUL"));
  EXPECT_FALSE(isOwnSchoolMark(""));
}

// A null column and a stored 0 both read as no workload typed. 9999 marks "no workload": it counts
// as 0 hours but is written back as 9999.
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
  // Each typed text is read twice, once as a grade and once as a workload. For example, "40" is
  // refused as a grade above 10 but accepted as 40 hours, while "7,5" is a grade but no workload.
  // "-" and "" are accepted with no value. "7,50" reads as 7,5, but "7,55" has two decimals and is
  // refused.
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
    // The false here means a text is not taken as a concept, so "abc" is refused; the true at the
    // concept case below turns the same kind of text into a concept.
    const TypedNumber g = readGradeText(c.typed, gridRowPlace(3), false);
    EXPECT_EQ(g.message.isEmpty(), c.gradeOk) << c.typed;
    if (!g.message.isEmpty()) EXPECT_TRUE(g.message.contains("linha 3")) << g.message.toStdString();
    // With "#0.#", a whole value prints with no decimal, so "10" reads back as "10" and not
    // "10,0".
    EXPECT_EQ(g.value ? uxa::core::formatNumber(*g.value, u"#0.#") : QString(), QString(c.grade)) << c.typed;
    // The place given here is what a refusal names, as the check below of "Disciplina 012, série
    // 5S" shows.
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

// A row of the entry by school year read where it leaves the grid: each cell
// becomes its typed value, or the first bad one (grade, workload, concept)
// refuses the row naming it.
TEST(TranscriptRules, GradeRowsReadAsTheyLeaveTheGrid) {
  // stored is "grade|concept|workload" on success. The check only tests the start of the text, so
  // a refusal needs to match only its first words.
  struct Case {
    const char* what;
    const char *grade, *concept, *workload;
    const char* stored;  // grade as stored, concept, workload; or the refusal's beginning
  } cases[] = {
      {"a grade with the comma", "7,5", " ", "160", "7,5| |160"},
      {"a grade with the point", "7.5", "", "160", "7,5||160"},
      {"whole points", "10", "B", "9999", "10,0|B|9999"},
      {"the real zero", "0,1", "", "", "0,1||-"},
      {"zero is no grade", "0", "", "0", "-||0"},
      {"empty cells", "", "", "", "-||-"},
      {"dashes", "-", "-", "-", "-|-|-"},
      {"minus one deletes, whatever the rest", "abc", "-1", "x", "-|-1|-"},
      {"an exempt mark is no number", "D", "", "", "Nota \"D\" inválida em linha 4: digite um número."},
      {"a grade above 10", "10,5", "", "", "Nota \"10,5\" inválida em linha 4"},
      {"a grade with two decimals", "7,25", "", "", "Nota \"7,25\""},
      {"a workload beyond its range", "7", "", "10000", "Carga horária \"10000\" inválida em linha 4"},
      {"a workload with decimals", "7", "", "40,5", "Carga horária \"40,5\""},
      {"a workload as text", "7", "", "x", "Carga horária \"x\""},
      {"the grade refuses before the workload", "AB", "", "x", "Nota \"AB\""},
      {"a concept too long", "7", "ABCDE", "80", "Conceito \"ABCDE\""},
  };
  for (const Case& c : cases) {
    GradeEntry row;
    // The row number is set before the read because a refusal names it, as "linha 4".
    row.row = 4;
    QString message;
    const bool ok = readGradeEntry(QString::fromUtf8(c.grade), QString::fromUtf8(c.concept),
                                   QString::fromUtf8(c.workload), &row, &message);
    // A grade of 0 is stored as no grade ("-"), while 0,1 is kept, and whole points store one
    // decimal ("10,0"). A blank concept " " is kept as typed. An absent workload shows as "-".
    const QString read = ok ? row.grade.storedText() + "|" + row.concept + "|" +
                                  (row.workload ? QString::number(*row.workload) : QStringLiteral("-"))
                            : message;
    EXPECT_TRUE(read.startsWith(QString::fromUtf8(c.stored))) << c.what << ": " << read.toStdString();
  }
}

// A cell of the whole-course matrix read where it leaves the grid: nothing,
// a number, a concept or the removal, with its texts for the audit line; a
// bad one refuses naming the subject and the série.
TEST(TranscriptRules, MatrixCellsReadAsTheyLeaveTheGrid) {
  using Kind = MatrixGrade::Kind;
  // The matrix differs from the row entry: "D" is a concept here, not a refusal. An empty cell is
  // a Concept with an empty text, which clears both columns. A dash is Blank and leaves the
  // workload unread, even "40,5". "-1" removes the cell whatever the workload says. In a refused
  // case, kind is only a filler.
  struct Case {
    const char* what;
    const char *grade, *workload;
    Kind kind;
    const char* value;  // the number as stored, the concept, or the refusal's beginning
    int hours;          // -1: none
  } cases[] = {
      {"a grade with the comma", "8,5", "180", Kind::Number, "8,5", 180},
      {"a grade with the point", " 8.5 ", "180", Kind::Number, "8,5", 180},
      {"whole points", "7", "", Kind::Number, "7,0", -1},
      {"zero is a number typed", "0", "40", Kind::Number, "-", 40},
      {"a concept", "B", "80", Kind::Concept, "B", 80},
      {"an exempt mark is a concept", "D", "", Kind::Concept, "D", -1},
      {"an empty cell clears both", "", "", Kind::Concept, "", -1},
      {"a dash is nothing, its workload unread", "-", "40,5", Kind::Blank, "-", -1},
      {"minus one removes", "-1", "x", Kind::Remove, "-1", -1},
      {"no workload", "6", "9999", Kind::Number, "6,0", 9999},
      {"a grade above 10", "11", "80", Kind::Blank, "Nota \"11\" inválida em Disciplina 012, série 5S", -1},
      {"a grade with two decimals", "6,75", "80", Kind::Blank, "Nota \"6,75\"", -1},
      {"a concept too long", "ABCDE", "80", Kind::Blank, "Conceito \"ABCDE\"", -1},
      {"a workload beyond its range", "7", "12000", Kind::Blank, "Carga horária \"12000\" inválida em Disciplina 012", -1},
      {"a workload with decimals", "7", "40,5", Kind::Blank, "Carga horária \"40,5\"", -1},
      {"a workload as text", "7", "abc", Kind::Blank, "Carga horária \"abc\"", -1},
  };
  for (const Case& c : cases) {
    MatrixCell cell;
    QString message;
    const bool ok = readMatrixCell(QString::fromUtf8(c.grade), QString::fromUtf8(c.workload),
                                   matrixCellPlace("012", "5S"), &cell, &message);
    if (!ok) {
      EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.value))) << c.what << ": " << message.toStdString();
      // A refusal leaves the cell untouched, so typed() stays false, just as for a cell that was
      // never typed.
      EXPECT_FALSE(cell.typed()) << c.what;  // a refused cell is left as it was
      continue;
    }
    EXPECT_TRUE(cell.typed()) << c.what;
    EXPECT_EQ(cell.grade.kind, c.kind) << c.what;
    // The value compared depends on the kind. Number gives its stored text, where zero shows as
    // "-". Concept gives the concept. Blank and Remove give the typed text ("-" or "-1").
    const QString value = c.kind == Kind::Number ? cell.grade.number.storedText() : cell.grade.kind == Kind::Concept
                                                                                          ? cell.grade.concept
                                                                                          : cell.grade.text;
    EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.what;
    // The trimmed typed texts are kept for the audit line, so " 8.5 " is kept as "8.5" while the
    // number stores "8,5".
    EXPECT_EQ(cell.grade.text, QString::fromUtf8(c.grade).trimmed()) << c.what;
    EXPECT_EQ(cell.workloadText, QString::fromUtf8(c.workload).trimmed()) << c.what;
    // Hours are checked only where the workload was read; Blank and Remove never read it.
    if (c.kind != Kind::Blank && c.kind != Kind::Remove) EXPECT_EQ(cell.workload.value_or(-1), c.hours) << c.what;
  }
}

// One column of a stored cell typed: the other keeps what was read and is
// not checked, since the save does not write it.
TEST(TranscriptRules, OneColumnOfAMatrixCellReadAlone) {
  // The read cell holds 6,75 shown rounded as "6,8", and a stored workload of 12000, which the
  // checks would refuse if it were typed.
  MatrixCell read;
  read.grade = MatrixGrade::ofNumber(*Decimal::parse(QStringLiteral("6,75")), QStringLiteral("6,8"));  // shown rounded
  read.workload = 12000;  // out of range as stored
  read.workloadText = "12000";
  read.stored = true;
  struct Case {
    const char* what;
    const char *grade, *workload;
    MatrixTyping typing;
    const char* shown;  // "grade/workload" afterwards, or the refusal's beginning
    bool gradeTyped, workloadTyped;
  } cases[] = {
      {"the workload alone", "xyzzy1", "201", {false, true}, "6,8/201", false, true},
      {"the grade alone", "7,8", "abc", {true, false}, "7,8/12000", true, false},
      {"a bad workload alone", "6,8", "40,5", {false, true}, "Carga horária \"40,5\"", false, false},
      {"a bad grade alone", "11", "201", {true, false}, "Nota \"11\"", false, false},
      {"nothing typed", "7", "7", {false, false}, "6,8/12000", false, false},
  };
  for (const Case& c : cases) {
    // Each case starts from its own copy of the read cell, so no case sees what an earlier one
    // changed.
    MatrixCell cell = read;
    QString message;
    const bool ok = readMatrixCell(QString::fromUtf8(c.grade), QString::fromUtf8(c.workload),
                                   matrixCellPlace("012", "5S"), &cell, &message, c.typing);
    const QString shown = ok ? cell.grade.text + "/" + cell.workloadText : message;
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.shown))) << c.what << ": " << shown.toStdString();
    // A refused column sets no typed flag, so "a bad grade alone" ends with both flags false.
    EXPECT_EQ(cell.gradeTyped, c.gradeTyped) << c.what;
    EXPECT_EQ(cell.workloadTyped, c.workloadTyped) << c.what;
  }
}
