// What the printed transcripts compute from a pupil's transcript, without a
// database: the column of a school year, the stamp table, the sentences, the
// grade grid and its totals, for the four courses.
#include <gtest/gtest.h>

#include "transcripts/transcriptpages.h"

using namespace uxa::transcripts;
using uxa::core::Decimal;

namespace {

// Checks the transcript page builders on rows built by hand. placeYears maps a pupil's year rows
// onto the printed columns of a course, and its YearColumns result feeds the sentence writers and
// buildGrid. The helpers below build year rows, grades, subjects and the unit's own school, so
// each case states only what differs. The cases fix several things: where a série lands for each
// course and year, which of several rows for one série wins, what each situation letter prints,
// the wording of each sentence, the grade text, each course's grid layout and how workload totals
// are summed.
TranscriptYear yearRow(const char* year, const char* serie, const char* situation, const char* school = "ESCOLA X",
                       const char* remark = "") {
  return {QString::fromUtf8(year), QString::fromUtf8(serie), QString::fromUtf8(school), QStringLiteral("CAMPINAS"),
          QStringLiteral("SP"), QString::fromUtf8(remark), QString::fromUtf8(situation), std::nullopt};
}

// A grade: value in tenths (0 for none), concept, workload (-1 for NULL).
TranscriptGrade gradeRow(const char* year, const char* serie, const char* subject, int tenths, const char* concept = "",
                         int workload = -1) {
  // Starts from a default grade and sets only the fields the cases use. With the default workload
  // of -1, both workload fields keep their defaults, which the grid cases use for a grade with no
  // hours typed, unlike an explicit 0.
  TranscriptGrade g;
  g.year = QString::fromUtf8(year);
  g.serie = QString::fromUtf8(serie);
  g.subject = QString::fromUtf8(subject);
  // fromParts(tenths, 1) reads the integer with one decimal place, so 75 becomes the value printed
  // as 7,5. A tenths of 0 still sets a value, which prints as the concept, just as a missing value
  // does.
  g.storedGrade = Decimal::fromParts(tenths, 1);
  g.concept = QString::fromUtf8(concept);
  // Both fields get the same count. 9999 passes through here like any other number, and the grid
  // cases show which counts reach a total.
  if (workload >= 0) {
    g.storedWorkload = workload;
    g.workload = Workload::hours(workload);
  }
  return g;
}

// Code, printed name, part type ("C" for the common part in addSubjects) and level, which defaults
// to 3. In the grid cases, a subject whose grades fall outside the course's séries gets no row.
Subject subject(const char* code, const char* name, const char* type, int level = 3) {
  return {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(type), level};
}

// `count` subjects of a part ("COMUM 1"... or "DIVERS 1"...), each with a
// grade of `tenths` and 10 hours in the year and série.
void addSubjects(Transcript* t, QList<Subject>* subjects, const char* year, const char* serie, const char* type,
                 int count, int tenths) {
  // Only "C" counts as the common part. Any other type gets codes offset by 100, so common codes
  // run 001, 002… and the others 101, 102…, which keeps the two sets apart for up to 99 common
  // subjects.
  const bool common = QLatin1String(type) == QLatin1String("C");
  for (int i = 1; i <= count; ++i) {
    const QString code = QStringLiteral("%1").arg((common ? 0 : 100) + i, 3, 10, QLatin1Char('0'));
    *subjects << Subject{code, QStringLiteral("%1 %2").arg(common ? "COMUM" : "DIVERS").arg(i), QLatin1String(type), 1};
    // The grade is built with an empty subject and then given the code, so each subject has one
    // 10-hour grade in the given year and série. A total is then ten times the subjects counted,
    // e.g. 25 rows give 250.
    t->grades << gradeRow(year, serie, "", tenths, "", 10);
    t->grades.last().subject = code;
  }
}

// In these cases, rows whose school is KOVELA print this name, city and state in their column. The
// nine-year course prints the name upper-cased.
OwnSchool own() {
  OwnSchool o;
  o.name = QStringLiteral("Colégio Alfa");
  o.city = QStringLiteral("SÃO PAULO");
  o.state = QStringLiteral("SP");
  return o;
}

// Lists each column's year in column order, so a column with no row shows "-". The eight-year case
// below yields eight entries with only columns 5 and 6 filled.
QStringList columnYears(const YearColumns& c) {
  QStringList out;
  for (const YearColumn& y : c.columns) out << y.year;
  return out;
}

// Takes the 1-based row number of the printed grid, so gridCells(g, 15) reads rows[14].
QStringList gridCells(const GradeGrid& g, int row) { return g.rows[row - 1].cells; }

}  // namespace

// transcriptColumn gives the 1-based column of a série in a course, or 0 when the série is not
// part of it. Eight-year 1S–8S map to their number and the secondary course uses 1C–3C. The Normal
// course takes 1C and 2C, then 3E and 4E, so 3C and 1M give 0.
TEST(TranscriptColumns, ColumnOfASchoolYear) {
  struct Case {
    TranscriptCourse course;
    const char* serie;
    const char* year;
    // With this flag, a nine-year série dated 2006 moves one column right (1S of 2006 goes to
    // column 2), while 9S stays in column 9. A 2007 row, or a year that is not a number like XXXX,
    // stays unshifted.
    bool equivalence;
    int column;
  } cases[] = {
      {TranscriptCourse::EightYear, "1S", "2001", false, 1}, {TranscriptCourse::EightYear, "8S", "2001", false, 8},
      {TranscriptCourse::EightYear, "9S", "2001", false, 0}, {TranscriptCourse::EightYear, "1C", "2001", false, 0},
      {TranscriptCourse::Secondary, "3C", "2001", false, 3}, {TranscriptCourse::Secondary, "9S", "2001", false, 0},
      {TranscriptCourse::Normal, "1C", "2001", false, 1},    {TranscriptCourse::Normal, "2C", "2001", false, 2},
      {TranscriptCourse::Normal, "3E", "2001", false, 3},    {TranscriptCourse::Normal, "4E", "2001", false, 4},
      {TranscriptCourse::Normal, "3C", "2001", false, 0},    {TranscriptCourse::Normal, "1M", "2001", false, 0},
      // The nine-year course: the equivalence moves the years up to 2006.
      {TranscriptCourse::NineYear, "1S", "2006", false, 1},  {TranscriptCourse::NineYear, "1S", "2006", true, 2},
      {TranscriptCourse::NineYear, "1S", "2007", true, 1},   {TranscriptCourse::NineYear, "8S", "2006", true, 9},
      {TranscriptCourse::NineYear, "9S", "2006", true, 9},   {TranscriptCourse::NineYear, "9S", "2010", false, 9},
      {TranscriptCourse::NineYear, "5S", "XXXX", true, 5},   {TranscriptCourse::NineYear, "1C", "2010", false, 0},
  };
  // The streamed fields name the failing case; the course enum prints as its integer.
  for (const Case& c : cases)
    EXPECT_EQ(transcriptColumn(c.course, c.serie, c.year, c.equivalence), c.column)
        << int(c.course) << " " << c.serie << " " << c.year << " " << c.equivalence;
}

// columnSerie reverses transcriptColumn: given a column, it gives the série the year places there.
// Under the equivalence, column 1 of 2006 gives an empty string, because 1S of that year moved to
// column 2.
TEST(TranscriptColumns, SerieAColumnReads) {
  struct Case {
    TranscriptCourse course;
    int column;
    const char* year;
    bool equivalence;
    const char* serie;
  } cases[] = {
      {TranscriptCourse::EightYear, 5, "2003", false, "5S"}, {TranscriptCourse::Secondary, 2, "2003", false, "2C"},
      {TranscriptCourse::Normal, 3, "2003", false, "3E"},    {TranscriptCourse::NineYear, 1, "2010", false, "1S"},
      {TranscriptCourse::NineYear, 1, "2006", true, ""},     {TranscriptCourse::NineYear, 3, "2006", true, "2S"},
      {TranscriptCourse::NineYear, 3, "2008", true, "3S"},   {TranscriptCourse::NineYear, 9, "2006", true, "9S"},
      {TranscriptCourse::NineYear, 4, "-", true, "4S"},
  };
  // A year of "-", as columnYears prints for an empty column, still reads the unshifted série,
  // here 4S in column 4.
  for (const Case& c : cases)
    EXPECT_EQ(columnSerie(c.course, c.column, c.year, c.equivalence), QString::fromUtf8(c.serie))
        << int(c.course) << " " << c.column << " " << c.year;
}

// The retained 5S of 2001 and the approved 5S of 2002 share column 5, and the transferred 6S still
// fills column 6. 1C is not an eight-year série, so it places nothing.
TEST(TranscriptColumns, PupilWithYearsElsewhereARetentionAndATransfer) {
  const QList<TranscriptYear> years{yearRow("2001", "5S", "R", "ESCOLA ESTADUAL X", "FALTAS"),
                                    yearRow("2002", "5S", "A", "KOVELA"), yearRow("2003", "6S", "T"),
                                    yearRow("2004", "1C", "A")};
  const YearColumns c = placeYears(TranscriptCourse::EightYear, years, own());
  EXPECT_EQ(columnYears(c), (QStringList{"-", "-", "-", "-", "2002", "2003", "-", "-"}));
  // The later row of 5S replaced the retained one, remark included.
  EXPECT_EQ(c.column(5).school, QStringLiteral("Colégio Alfa"));
  EXPECT_EQ(c.column(5).city, QStringLiteral("SÃO PAULO"));
  EXPECT_EQ(c.column(5).state, QStringLiteral("SP"));
  // ownSchool marks the column that took the unit's own school in place of the row's school.
  EXPECT_TRUE(c.column(5).ownSchool);
  EXPECT_EQ(c.column(5).remark, QString());
  // Column 6's row names ESCOLA X, and that name prints as typed.
  EXPECT_EQ(c.column(6).school, QStringLiteral("ESCOLA X"));
  // The eight-year placement writes no result words; the nine-year cases below check them.
  EXPECT_TRUE(c.results.isEmpty());

  // The unit's own city and state print where the register has them.
  OwnSchool santos = OwnSchool::of({QStringLiteral("COLEGIO BETA"), QStringLiteral("SANTOS"), QStringLiteral("SP")});
  // Same years, different own school: column 5 now takes SANTOS. The city comes from the OwnSchool
  // passed in, not from the row's CAMPINAS.
  EXPECT_EQ(placeYears(TranscriptCourse::EightYear, years, santos).column(5).city, QStringLiteral("SANTOS"));
}

// Nine-year placement writes one result word per column: A prints Aprov., R Reprov. and C
// Cursando, while an unknown letter, an empty situation or an empty column prints "-".
// dashedColumn gives the column of a retained final primary year, or 0.
TEST(TranscriptColumns, NineYearResultsUpperCaseAndRetainedLastYear) {
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    bool equivalence;
    QStringList results;
    int dashed;
  } cases[] = {
      {"retained last year dashes its column",
       {yearRow("2009", "2S", "A"), yearRow("2010", "3S", "R")}, false,
       {"-", "Aprov.", "Reprov.", "-", "-", "-", "-", "-", "-"}, 3},
      {"a retention followed by a later row does not",
       {yearRow("2009", "3S", "R"), yearRow("2010", "3S", "A")}, false,
       {"-", "-", "Aprov.", "-", "-", "-", "-", "-", "-"}, 0},
      {"years before and after 2006 with the equivalence",
       {yearRow("2005", "7S", "A"), yearRow("2006", "8S", "T"), yearRow("2007", "9S", "C")}, true,
       {"-", "-", "-", "-", "-", "-", "-", "Aprov.", "Cursando"}, 0},
      {"a later year without a situation hides the earlier word",
       {yearRow("2025", "5S", "R"), yearRow("2026", "5S", "")}, false,
       {"-", "-", "-", "-", "-", "-", "-", "-", "-"}, 0},
      {"9S without a situation after 8S of the eight-year course in its column",
       {yearRow("2006", "8S", "A"), yearRow("2007", "9S", "")}, true,
       {"-", "-", "-", "-", "-", "-", "-", "-", "-"}, 0},
      {"an unknown situation prints -",
       {yearRow("2010", "4S", "X")}, false, {"-", "-", "-", "-", "-", "-", "-", "-", "-"}, 0},
      {"a retained secondary year dashes nothing",
       {yearRow("2010", "9S", "A"), yearRow("2011", "1C", "R")}, false,
       {"-", "-", "-", "-", "-", "-", "-", "-", "Aprov."}, 0},
  };
  for (const Case& c : cases) {
    // The flag differs per case. In the third case it moves 7S of 2005 to column 8 and 8S of 2006
    // to column 9, where the 2007 9S row then replaces the transfer.
    const YearColumns cols = placeYears(TranscriptCourse::NineYear, c.years, own(), c.equivalence);
    EXPECT_EQ(cols.results, c.results) << c.name;
    EXPECT_EQ(cols.dashedColumn, c.dashed) << c.name;
  }
  // Nine-year school names print upper-cased, accents included. The KOVELA row of 2011 prints the
  // own school's name, also upper-cased.
  const YearColumns cols =
      placeYears(TranscriptCourse::NineYear, {yearRow("2010", "1S", "A", "Colégio é bom"), yearRow("2011", "2S", "A", "KOVELA")},
                 own());
  EXPECT_EQ(cols.column(1).school, QStringLiteral("COLÉGIO É BOM"));
  EXPECT_EQ(cols.column(2).school, QStringLiteral("COLÉGIO ALFA"));
}

// Repeated years never hide the later ones: every year row is read.
TEST(TranscriptColumns, EveryYearRowIsRead) {
  // Nine retained rows 1S–9S dated 2002, 2004 … 2018 come first, then approved 8S and 9S rows in
  // 2019 and 2020. Placement must keep reading past the first nine rows so the later 9S replaces
  // the retained one.
  QList<TranscriptYear> nine;
  for (int i = 1; i <= 9; ++i) nine << yearRow(qPrintable(QString::number(2000 + 2 * i)), qPrintable(QStringLiteral("%1S").arg(i)), "R");
  nine << yearRow("2019", "8S", "A") << yearRow("2020", "9S", "A");
  const YearColumns n = placeYears(TranscriptCourse::NineYear, nine, own());
  EXPECT_EQ(n.column(9).year, QStringLiteral("2020"));
  // The certificate takes column 9's year, so it follows the 2020 row.
  EXPECT_TRUE(nineYearCertificate(n, "EVA", "E").contains(QStringLiteral("concluiu o Ensino Fundamental, no ano letivo de 2020")));

  // In the Normal course, 1C and 2C are each retained and then approved: six rows for four
  // columns. The 4E of 2006 still lands in column 4 and gives the finished-course sentence.
  const QList<TranscriptYear> normal{yearRow("2001", "1C", "R"), yearRow("2002", "1C", "A"), yearRow("2003", "2C", "R"),
                                     yearRow("2004", "2C", "A"), yearRow("2005", "3E", "A"), yearRow("2006", "4E", "A")};
  const YearColumns t = placeYears(TranscriptCourse::Normal, normal, own());
  EXPECT_EQ(t.column(4).year, QStringLiteral("2006"));
  EXPECT_EQ(normalSentence(t), QStringLiteral("O(A) Aluno(a) está apto(a) ao prosseguimento de estudos em nível superior."));
}

// primaryConclusion finds the 9S row of the latest year with situation A, or an empty optional.
// normalConclusion does the same over the séries it is given, trying the first before the next.
TEST(TranscriptColumns, Conclusions) {
  // The latest primary conclusion that is neither retained nor transferred.
  const QList<TranscriptYear> years{yearRow("2002", "9S", "A", "ESCOLA A"), yearRow("2003", "9S", "R", "ESCOLA B"),
                                    yearRow("2004", "9S", "A", "KOVELA"), yearRow("2005", "1C", "A")};
  // 2004 wins over 2002 even with the retained 2003 between them. Its KOVELA school prints as the
  // own school's name.
  EXPECT_EQ(primaryConclusion(years, own())->year, QStringLiteral("2004"));
  EXPECT_EQ(primaryConclusion(years, own())->school, QStringLiteral("Colégio Alfa"));
  // A transferred 9S concludes nothing, and the approved 8S is not a primary conclusion, so the
  // optional is empty.
  EXPECT_FALSE(primaryConclusion({yearRow("2003", "9S", "T"), yearRow("2004", "8S", "A")}, own()));
  // A year being studied, or one nobody decided (no letter), concluded nothing.
  EXPECT_FALSE(primaryConclusion({yearRow("2003", "9S", "C")}, own()));
  EXPECT_EQ(primaryConclusion({yearRow("2003", "9S", "A"), yearRow("2004", "9S", "")}, own())->year,
            QStringLiteral("2003"));
  const QList<TranscriptYear> normal{yearRow("2000", "8S", "A"), yearRow("2003", "3E", "A", "KOVELA")};
  // With only 8S it finds the 2000 row. With 3C and 3E it falls back to the 3E of 2003, as no 3C
  // exists, and with 3C alone it finds nothing.
  EXPECT_EQ(normalConclusion(normal, {"8S"}, own())->year, QStringLiteral("2000"));
  EXPECT_EQ(normalConclusion(normal, {"3C", "3E"}, own())->school, QStringLiteral("Colégio Alfa"));
  EXPECT_FALSE(normalConclusion(normal, {"3C"}, own()));
  // Each line takes the latest row of its série that the year concluded: a
  // retained, transferred or studied year never, "3E" only without such a "3C".
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    QStringList series;
    const char* year;  // nothing: the block stays covered
  };
  const Case cases[] = {
      {"retained", {yearRow("2020", "8S", "R")}, {"8S"}, nullptr},
      {"transferred", {yearRow("2020", "8S", "T")}, {"8S"}, nullptr},
      {"being studied", {yearRow("2020", "8S", "C")}, {"8S"}, nullptr},
      {"nobody decided it", {yearRow("2020", "8S", "")}, {"8S"}, nullptr},
      {"a 3C nobody decided, then 3E", {yearRow("2020", "3C", ""), yearRow("2022", "3E", "A")}, {"3C", "3E"}, "2022"},
      {"retained, then approved", {yearRow("2019", "8S", "R"), yearRow("2020", "8S", "A")}, {"8S"}, "2020"},
      {"approved, then retained again", {yearRow("2019", "8S", "A"), yearRow("2020", "8S", "R")}, {"8S"}, "2019"},
      {"a 3C that concluded nothing, then 3E",
       {yearRow("2020", "3C", "T"), yearRow("2022", "3E", "A")},
       {"3C", "3E"},
       "2022"},
      {"a 3C approved before a 3E", {yearRow("2020", "3C", "A"), yearRow("2022", "3E", "A")}, {"3C", "3E"}, "2020"},
  };
  // A null expected year means the optional must be empty. ASSERT_TRUE stops the test before an
  // empty found is read.
  for (const Case& c : cases) {
    const std::optional<YearColumn> found = normalConclusion(c.years, c.series, own());
    if (!c.year) {
      EXPECT_FALSE(found) << c.name;
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->year, QLatin1String(c.year)) << c.name;
  }
}

// eightYearSentence writes from the highest série placed. A retained then approved série
// concludes, a retained highest série reads retido, and a transfer gives way to the approved série
// before it. A studied série reads cursando and sets studyingColumn to its column.
TEST(TranscriptSentences, EightYear) {
  const QString opening = QStringLiteral("A Diretora do Colégio Alfa, certifica que o(a) aluno(a) ANA");
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    const char* text;
    // In these cases it is 8 for the studied 8S and 0 otherwise.
    int studying;
  } cases[] = {
      {"a repeated série approved",
       {yearRow("2001", "5S", "R"), yearRow("2002", "5S", "A")},
       " concluiu a  5ª série do Ensino Fundamental no ano Letivo de 2002", 0},
      {"retained in the highest série", {yearRow("2002", "4S", "A"), yearRow("2003", "5S", "R")},
       " ficou retido na  5ª série do Ensino Fundamental no ano Letivo de 2003", 0},
      {"a transfer passed over", {yearRow("2002", "6S", "A"), yearRow("2003", "7S", "T")},
       " concluiu a  6ª série do Ensino Fundamental no ano Letivo de 2002", 0},
      {"studying", {yearRow("2002", "7S", "A"), yearRow("2003", "8S", "C")},
       "  está cursando a  8ª série do Ensino Fundamental no ano Letivo de 2003", 8},
  };
  for (const Case& c : cases) {
    // The expected texts keep the double spaces the function writes between words.
    const Sentence s = eightYearSentence(placeYears(TranscriptCourse::EightYear, c.years, own()), "ANA", "Colégio Alfa");
    EXPECT_EQ(s.text, opening + QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(s.studyingColumn, c.studying) << c.name;
  }
  // No year row, or only a row with no situation, gives an empty text and not a partial sentence.
  EXPECT_EQ(eightYearSentence(placeYears(TranscriptCourse::EightYear, {}, own()), "ANA", "X").text, QString());
  EXPECT_EQ(eightYearSentence(placeYears(TranscriptCourse::EightYear, {yearRow("2003", "3S", "")}, own()), "ANA", "X").text,
            QString());
}

// secondarySentence uses a director's formal opening for approved years and the principal's
// opening with the school name for studied or retained ones. studyingColumn is 2 when 2C is
// studied. An undecided last row empties the text even after an approved 1C.
TEST(TranscriptSentences, Secondary) {
  const QString director = QStringLiteral(
      "O Diretor deste estabelecimento de ensino, de acordo com o Inciso VII, Artigo 24, da Lei 9.394/96, certifica que ");
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    QString text;
    int studying;
  } cases[] = {
      {"concluded", {yearRow("2004", "1C", "A"), yearRow("2005", "2C", "A"), yearRow("2006", "3C", "A")},
       director + QStringLiteral("BIA concluiu o Ensino Médio, no ano letivo de 2006, estando apto(a) ao "
                                 "prosseguimento de estudos no Ensino Médio Superior."),
       0},
      {"studying", {yearRow("2004", "1C", "A"), yearRow("2005", "2C", "C")},
       QStringLiteral("A Diretora do ESC, certifica que o(a) aluno(a) BIA está cursando o 2º ano do Ensino Médio no "
                      "ano Letivo de 2005"),
       2},
      {"first year approved", {yearRow("2004", "1C", "A")},
       director + QStringLiteral("o(a) aluno(a) BIA concluiu o 1ª Ano do Ensino Médio, no ano letivo de 2004"), 0},
      {"retained", {yearRow("2004", "1C", "R")},
       QStringLiteral("A Diretora do ESC, certifica que o(a) aluno(a) BIA ficou retido no 1ª ano do Ensino Médio no "
                      "ano Letivo de 2004"),
       0},
      {"an unknown situation empties it", {yearRow("2004", "1C", "A"), yearRow("2005", "2C", "")}, QString(), 0},
  };
  for (const Case& c : cases) {
    const Sentence s = secondarySentence(placeYears(TranscriptCourse::Secondary, c.years, own()), "BIA", "ESC");
    EXPECT_EQ(s.text, c.text) << c.name;
    EXPECT_EQ(s.studyingColumn, c.studying) << c.name;
  }
}

// normalSentence names the next série the pupil may enrol in. An approved 1C gives 2, a studied 3E
// gives its own 3, and an approved 4E gives the higher-studies line. A later transfer, retention
// or undecided row keeps the right from the earlier approval, and with no approval there is no
// sentence.
TEST(TranscriptSentences, TeacherTraining) {
  const QString enrol = QStringLiteral("O(A) Aluno(a) tem direito a matricular-se na %1ª série do Curso Normal.");
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    QString text;
  } cases[] = {
      {"no year", {}, QString()},
      {"approved in 1C", {yearRow("2001", "1C", "A")}, enrol.arg(2)},
      {"studying 3E", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "A"), yearRow("2003", "3E", "C")}, enrol.arg(3)},
      {"approved in 4E", {yearRow("2004", "4E", "A")},
       QStringLiteral("O(A) Aluno(a) está apto(a) ao prosseguimento de estudos em nível superior.")},
      {"studying 4E", {yearRow("2004", "4E", "C")}, enrol.arg(4)},
      {"a transfer after an approval", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "T")}, enrol.arg(2)},
      {"a retention after an approval", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "R")}, enrol.arg(2)},
      // A year without a situation was not decided: it gives no right.
      {"only a retention", {yearRow("2001", "1C", "R")}, QString()},
      {"a year without a situation", {yearRow("2001", "1C", "")}, QString()},
      {"a year without a situation after an approval", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "")},
       enrol.arg(2)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalSentence(placeYears(TranscriptCourse::Normal, c.years, own())), c.text) << c.name;
}

// nineYearCertificate turns the placed columns into one string. It uses the director's opening for
// a concluded course or year, and the principal's for a year being studied.
TEST(TranscriptSentences, NineYearCertificate) {
  const QString director = QStringLiteral(
      "O Diretor deste estabelecimento de ensino, de acordo com o Inciso VII, Artigo 24, da Lei 9.394/96, certifica "
      "que o(a) aluno(a) CAIO");
  const QString principal = QStringLiteral("A Diretora do ESC, certifica que o(a) aluno(a) CAIO");
  // Approved rows 1S…lastS dated firstYear+1 onward: approvedUpTo(9, 2003) ends with 9S in 2012,
  // and approvedUpTo(5, 2004) ends with 5S in 2009.
  auto approvedUpTo = [](int last, int firstYear) {
    QList<TranscriptYear> years;
    for (int i = 1; i <= last; ++i)
      years << TranscriptYear{QString::number(firstYear + i), QStringLiteral("%1S").arg(i), "ESC", "SP", "SP", "", "A", {}};
    return years;
  };
  // allNine concludes in 2012; ninthStudied studies 9S in 2012 after eight approved years;
  // sixthStudied studies 6S in 2010 after five.
  QList<TranscriptYear> allNine = approvedUpTo(9, 2003);
  QList<TranscriptYear> ninthStudied = approvedUpTo(8, 2003);
  ninthStudied << yearRow("2012", "9S", "C");
  QList<TranscriptYear> sixthStudied = approvedUpTo(5, 2004);
  sixthStudied << yearRow("2010", "6S", "C");
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    QString text;
  } cases[] = {
      {"course concluded", allNine,
       director + QStringLiteral(" concluiu o Ensino Fundamental, no ano letivo de 2012, estando apto(a) ao "
                                 "prosseguimento de estudos no Ensino Médio.")},
      {"ninth year being studied", ninthStudied,
       principal + QStringLiteral("  tem direito a matricular-se na  9º série do Ensino Fundamental no ano Letivo de 2012")},
      {"a year being studied", sixthStudied,
       principal + QStringLiteral(" está cursando o 6º Ano do Ensino Fundamental no ano Letivo de 2010")},
      {"a transfer after an approved year", {yearRow("2008", "4S", "A"), yearRow("2009", "5S", "T")},
       director + QStringLiteral(" concluiu o 4º Ano do Ensino Fundamental, no ano letivo de 2008")},
      {"the ninth year studied after a transfer", {yearRow("2011", "8S", "T"), yearRow("2012", "9S", "C")},
       principal + QStringLiteral("  tem direito a matricular-se na  8ª série do Ensino Fundamental no ano Letivo de 2012")},
      {"an unknown situation writes no sentence", {yearRow("2009", "3S", "")}, QString()},
      {"a retained year writes none", {yearRow("2009", "3S", "R")}, QString()},
      {"no school year", {}, QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nineYearCertificate(placeYears(TranscriptCourse::NineYear, c.years, own()), "CAIO", "ESC"), c.text)
        << c.name;
  // The name is cut to 40 characters in the sentence.
  const QString longName = QString(50, QLatin1Char('N'));
  // Fifty Ns go in with an approved 3S, so the concluded form is written.
  EXPECT_TRUE(nineYearCertificate(placeYears(TranscriptCourse::NineYear, {yearRow("2009", "3S", "A")}, own()), longName, "E")
                  .contains(QString(40, QLatin1Char('N')) + QStringLiteral(" concluiu")));
}

// transcriptGradeText prints a value with a comma and one decimal (75 tenths gives 7,5, and 1
// gives 0,1). It falls back to the concept when the value is zero, negative or absent, and a
// positive value wins over a concept, as 85 with X shows.
TEST(TranscriptGrid, GradeTextIsTheConceptForNoValue) {
  struct Case {
    int tenths;
    const char* concept;
    const char* text;
  } cases[] = {{75, "", "7,5"}, {100, "", "10,0"}, {0, "B", "B"}, {1, "", "0,1"}, {-10, "MB", "MB"}, {85, "X", "8,5"}};
  for (const Case& c : cases) EXPECT_EQ(transcriptGradeText(gradeRow("2001", "1S", "001", c.tenths, c.concept)), c.text);
  // reset() removes the value altogether, and the concept still prints.
  TranscriptGrade none = gradeRow("2001", "1S", "001", 0, "A");
  none.storedGrade.reset();
  EXPECT_EQ(transcriptGradeText(none), QStringLiteral("A"));
}

// Three years: column 5 is 2001 at ESCOLA X, and columns 6 and 7 are KOVELA rows, 7 being studied.
// Common subjects fill rows from 1 in list order and diversified ones from row 15. SEM NOTA has no
// grade and FISICA has only a 1C grade, so neither gets a row, and unused rows are named "-".
TEST(TranscriptGrid, EightYearRowsWorkloadsAndTotals) {
  Transcript t;
  t.years = {yearRow("2001", "5S", "A"), yearRow("2002", "6S", "A", "KOVELA"), yearRow("2003", "7S", "C", "KOVELA")};
  t.grades = {gradeRow("2001", "5S", "001", 75, "", 200), gradeRow("2002", "6S", "001", 80),
              gradeRow("2001", "5S", "002", 0, "B", 9999), gradeRow("2002", "6S", "002", 60, "", 0),
              gradeRow("2001", "5S", "003", 50),  // another school, no workload typed: none
              gradeRow("1999", "3S", "004", 70),  // a série without a year row
              gradeRow("2002", "6S", "010", 90, "", 40), gradeRow("2003", "7S", "010", 95, "", 40),
              gradeRow("2002", "1C", "020", 90, "", 40)};
  t.annualWorkloads = {{"2002", "6S", "001", 160}, {"2002", "6S", "002", 120}, {"2001", "5S", "003", 80}};
  const QList<Subject> subjects{subject("001", "PORTUGUES", "C", 1), subject("002", "MATEMATICA", "C"),
                                subject("003", "HISTORIA", "C"),     subject("004", "CIENCIAS", "C"),
                                subject("005", "SEM NOTA", "C"),     subject("010", "INGLES", "D"),
                                subject("020", "FISICA", "D", 2)};
  const YearColumns cols = placeYears(TranscriptCourse::EightYear, t.years, own());
  // The 7 passed here is the column of the studied 2003 row, where letters replace grades below.
  const GradeGrid g = buildGrid(TranscriptCourse::EightYear, t, subjects, cols, false, 7);
  EXPECT_EQ(g.rows[0].name, QStringLiteral("PORTUGUES"));
  // Row 1 shows the 5S and 6S grades, then the studying word's first letter. The 9999-hour grade
  // of row 2 prints its concept B, since its value is 0.
  EXPECT_EQ(gridCells(g, 1), (QStringList{"-", "-", "-", "-", "7,5", "8,0", "C", "-"}));
  EXPECT_EQ(gridCells(g, 2), (QStringList{"-", "-", "-", "-", "B", "6,0", "U", "-"}));
  EXPECT_EQ(gridCells(g, 4), (QStringList{"-", "-", "-", "-", "-", "-", "S", "-"}));  // grades of 3S: no year row
  EXPECT_EQ(g.rows[4].name, QStringLiteral("-"));
  // The diversified part starts at row 15; the studying column reads CURSANDO.
  EXPECT_EQ(g.rows[14].name, QStringLiteral("INGLES"));
  EXPECT_EQ(gridCells(g, 15), (QStringList{"-", "-", "-", "-", "-", "9,0", "-", "-"}));
  // Row 8 holds the word's eighth letter.
  EXPECT_EQ(gridCells(g, 8)[6], QStringLiteral("O"));
  EXPECT_EQ(g.rows[15].name, QStringLiteral("-"));
  // 5S: 200 typed (9999 and another school's gap add nothing); 6S: 160 and
  // 120 from the unit's workloads of a year here, 40 typed.
  EXPECT_EQ(g.totals, (QStringList{"-", "-", "-", "-", "200", "320", "-", "-"}));
  // Every subject found a row, so nothing is left out.
  EXPECT_TRUE(g.leftOut.isEmpty());
}

// The eight-year layout holds 14 common rows (1–14) and 11 diversified rows (15–25). With 16
// common and 12 diversified subjects, the last two common and the last diversified are left out,
// listed by name in subject order.
TEST(TranscriptGrid, EightYearSubjectsBeyondTheirPartAreLeftOut) {
  Transcript t;
  t.years = {yearRow("2001", "1S", "A")};
  QList<Subject> subjects;
  addSubjects(&t, &subjects, "2001", "1S", "C", 16, 70);
  addSubjects(&t, &subjects, "2001", "1S", "D", 12, 80);
  const GradeGrid g = buildGrid(TranscriptCourse::EightYear, t, subjects, placeYears(TranscriptCourse::EightYear, t.years, own()));
  EXPECT_EQ(g.rows[13].name, QStringLiteral("COMUM 14"));
  EXPECT_EQ(g.rows[14].name, QStringLiteral("DIVERS 1"));
  EXPECT_EQ(gridCells(g, 15)[0], QStringLiteral("8,0"));
  EXPECT_EQ(g.rows[24].name, QStringLiteral("DIVERS 11"));
  // The 25 printed rows at 10 hours give 250; all 28 would have given 280.
  EXPECT_EQ(g.leftOut, (QStringList{"COMUM 15", "COMUM 16", "DIVERS 12"}));
  // Only the printed rows count.
  EXPECT_EQ(g.totals[0], QStringLiteral("250"));
}

// 2C of 2005 is studied, so column 2 prints the word's letters even where a 9,0 grade exists. Its
// rows after the eighth letter read "-". Here, empty cells in other columns stay blank rather than
// "-". The 5S grade has no secondary column.
TEST(TranscriptGrid, SecondaryStudyingColumn) {
  Transcript t;
  t.years = {yearRow("2004", "1C", "A"), yearRow("2005", "2C", "C")};
  t.grades = {gradeRow("2004", "1C", "001", 70, "", 80), gradeRow("2005", "2C", "001", 90, "", 80),
              gradeRow("2004", "5S", "002", 70, "", 80)};
  const QList<Subject> subjects{subject("001", "PORTUGUES", "C"), subject("002", "SO PRIMARIO", "C", 1)};
  const YearColumns cols = placeYears(TranscriptCourse::Secondary, t.years, own());
  const GradeGrid g = buildGrid(TranscriptCourse::Secondary, t, subjects, cols, false, 2);
  EXPECT_EQ(gridCells(g, 1), (QStringList{"7,0", "C", "-"}));
  EXPECT_EQ(gridCells(g, 2), (QStringList{"", "U", ""}));
  EXPECT_EQ(gridCells(g, 9), (QStringList{"", "-", ""}));
  // Only the 80 hours of 2004 count; the studied column and the empty third column total "-".
  EXPECT_EQ(g.totals, (QStringList{"80", "-", "-"}));
}

// With the equivalence, 2S of 2006 moves to column 3 while 4S of 2007 stays in column 4, leaving
// column 2 empty. The 2008 transfer fills column 5, and the retained final 2009 makes column 6
// dashed.
TEST(TranscriptGrid, NineYearEquivalenceRetentionAndTotals) {
  Transcript t;
  t.years = {yearRow("2006", "2S", "A"), yearRow("2007", "4S", "A"), yearRow("2008", "5S", "T"),
             yearRow("2009", "6S", "R")};
  t.grades = {gradeRow("2006", "2S", "001", 85, "", 40),  gradeRow("2007", "4S", "001", 100),
              gradeRow("2008", "5S", "001", 0, "A", 9999), gradeRow("2009", "6S", "001", 30, "", 800),
              gradeRow("2006", "2S", "010", 70, "", 0)};
  t.annualWorkloads = {{"2007", "4S", "001", 200}, {"2006", "2S", "010", 30}};
  const QList<Subject> subjects{subject("001", "PORTUGUES", "C", 1), subject("010", "INGLES", "D", 1)};
  const YearColumns cols = placeYears(TranscriptCourse::NineYear, t.years, own(), true);
  EXPECT_EQ(columnYears(cols), (QStringList{"-", "-", "2006", "2007", "2008", "2009", "-", "-", "-"}));
  EXPECT_EQ(cols.dashedColumn, 6);
  const GradeGrid g = buildGrid(TranscriptCourse::NineYear, t, subjects, cols, true);
  // Column 3 holds 2006 and reads 2S of 2006; column 4 holds 2007 (4S); the
  // retained last year's column 6 prints "-" everywhere and counts nothing.
  EXPECT_EQ(gridCells(g, 1), (QStringList{"-", "-", "8,5", "10,0", "A", "-", "-", "-", "-"}));
  // Nine-year diversified subjects start at row 16, one row later than in the eight-year layout.
  EXPECT_EQ(g.rows[15].name, QStringLiteral("INGLES"));
  EXPECT_EQ(gridCells(g, 16), (QStringList{"-", "-", "7,0", "-", "-", "-", "-", "-", "-"}));
  // An unused row carries no name and is blank except in the dashed column.
  EXPECT_EQ(gridCells(g, 2), (QStringList{"", "", "", "", "", "-", "", "", ""}));
  EXPECT_EQ(g.rows[1].name, QString());
  // Column 3 adds the typed 40 of PORTUGUES and, for INGLES typed 0, the annual 30, giving 070.
  // Column 4 takes the annual 200, as no hours were typed. Column 5's only grade has 9999, which
  // adds nothing, so it prints "-".
  EXPECT_EQ(g.totals, (QStringList{"-", "-", "070", "200", "-", "-", "-", "-", "-"}));
}

// The nine-year grid prints 15 common rows, so COMUM 16 is left out but still counted. 16 × 10
// common hours plus INGLES's 10 give 170, whereas the eight-year grid counts printed rows only.
TEST(TranscriptGrid, NineYearSixteenthCommonSubjectIsLeftOutButCounted) {
  Transcript t;
  t.years = {yearRow("2010", "1S", "A")};
  QList<Subject> subjects;
  addSubjects(&t, &subjects, "2010", "1S", "C", 16, 70);
  subjects << subject("900", "INGLES", "D", 1);
  t.grades << gradeRow("2010", "1S", "900", 90, "", 10);
  const GradeGrid g = buildGrid(TranscriptCourse::NineYear, t, subjects, placeYears(TranscriptCourse::NineYear, t.years, own()));
  EXPECT_EQ(g.rows[14].name, QStringLiteral("COMUM 15"));
  EXPECT_EQ(g.rows[15].name, QStringLiteral("INGLES"));
  EXPECT_EQ(gridCells(g, 16)[0], QStringLiteral("9,0"));
  EXPECT_EQ(g.leftOut, QStringList{"COMUM 16"});
  EXPECT_EQ(g.totals[0], QStringLiteral("170"));
}

// In these cases the Normal grid has 47 rows. Headings open each part, and PRIMARIO, whose only
// grade is a 5S, gets no row. The retained 2C leaves column 2 blank in subject rows, while the
// studied 3E still prints grades.
TEST(TranscriptGrid, TeacherTrainingHeadingsWorkloadsAndRetainedColumn) {
  Transcript t;
  t.years = {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "R"), yearRow("2003", "3E", "C")};
  t.grades = {gradeRow("2001", "1C", "001", 75, "", 80), gradeRow("2002", "2C", "001", 40, "", 80),
              gradeRow("2003", "3E", "001", 80, "", 0),  gradeRow("2001", "1C", "002", 0, "MB", 0),
              gradeRow("2001", "1C", "010", 90, "", 9999), gradeRow("2003", "3E", "010", 0, "S", 9999),
              gradeRow("2001", "5S", "030", 50, "", 10)};
  t.annualWorkloads = {{"2003", "3E", "001", 120}};
  const QList<Subject> subjects{subject("001", "DIDATICA", "C", 2), subject("002", "ARTES", "C", 3),
                                subject("010", "ESTAGIO", "D", 2), subject("030", "PRIMARIO", "C", 1)};
  const GradeGrid g = buildGrid(TranscriptCourse::Normal, t, subjects, placeYears(TranscriptCourse::Normal, t.years, own()));
  ASSERT_EQ(g.rows.size(), 47);
  EXPECT_EQ(g.rows[0].name, QStringLiteral("BASE NACIONAL COMUM"));
  EXPECT_TRUE(g.rows[0].header);
  EXPECT_EQ(g.rows[1].cells, (QStringList{"7,5", "", "8,0", ""}));
  // Column 3's typed 0 gives way to the annual 120 for 2003 3E.
  EXPECT_EQ(g.rows[1].workloads, (QStringList{"80", "", "120", ""}));
  EXPECT_EQ(g.rows[2].cells, (QStringList{"MB", "", "", ""}));
  // With a typed 0 and no annual figure, the cell prints "0", not an empty string.
  EXPECT_EQ(g.rows[2].workloads, (QStringList{"0", "", "", ""}));
  EXPECT_EQ(g.rows[3].name, QStringLiteral("PARTE DIVERSIFICADA - MÍNIMO PROFISSIONALIZANTE"));
  EXPECT_TRUE(g.rows[3].header);
  EXPECT_EQ(g.rows[4].name, QStringLiteral("ESTAGIO"));
  EXPECT_EQ(g.rows[4].cells, (QStringList{"9,0", "", "S", ""}));
  // A typed 9999 prints no workload and adds nothing to the totals.
  EXPECT_EQ(g.rows[4].workloads, (QStringList{"", "", "", ""}));
  EXPECT_EQ(g.rows[5].name, QString());
  // Column 1 sums 80 and 0, and column 3 takes the 120; the retained and empty columns total
  // nothing.
  EXPECT_EQ(g.totals, (QStringList{"80", "", "120", ""}));

  // A first printed subject of the diversified part heads row 1.
  const GradeGrid d = buildGrid(TranscriptCourse::Normal, t, {subject("010", "ESTAGIO", "D", 2)},
                                placeYears(TranscriptCourse::Normal, t.years, own()));
  EXPECT_EQ(d.rows[0].name, QStringLiteral("PARTE DIVERSIFICADA - MÍNIMO PROFISSIONALIZANTE"));
  EXPECT_EQ(d.rows[1].name, QStringLiteral("ESTAGIO"));
}

// A retained série's column prints no grade, and "-" in the grade cells that
// no subject fills: the headings and the rows below the last subject. The
// column's own year decides, whatever row of the pupil came last.
TEST(TranscriptGrid, TeacherTrainingRetainedColumnDashes) {
  // A column's own final row decides its kind: 1C retained and then 2C approved dashes column 1. A
  // retained 3C dashes nothing, as 3C is not a Normal série. A retention followed by an approval
  // of the same série prints.
  struct Case {
    const char* name;
    QList<TranscriptYear> years;
    const char* columns;  // per column: 'g' grades print, '-' dashed, ' ' empty
  } cases[] = {
      {"retained in 2C", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "R")}, "g-  "},
      {"a retention repeated and approved",
       {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "R"), yearRow("2003", "2C", "A")}, "gg  "},
      {"a retention that is not the last year", {yearRow("2001", "1C", "R"), yearRow("2002", "2C", "A")}, "-g  "},
      {"the last year retained in another course", {yearRow("2001", "1C", "A"), yearRow("2002", "3C", "R")}, "g   "},
      {"retained in 3E", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "A"), yearRow("2003", "3E", "R")}, "gg- "},
      {"retained in 4E", {yearRow("2001", "3E", "A"), yearRow("2002", "4E", "R")}, "  g-"},
      {"two retained séries",
       {yearRow("2001", "1C", "R"), yearRow("2002", "2C", "R"), yearRow("2003", "3E", "A")}, "--g "},
      {"a sixth year of the course retained",
       {yearRow("2001", "1C", "R"), yearRow("2002", "1C", "A"), yearRow("2003", "2C", "R"), yearRow("2004", "2C", "A"),
        yearRow("2005", "3E", "A"), yearRow("2006", "4E", "R")},
       "ggg-"},
      {"a transfer prints its grades", {yearRow("2001", "1C", "A"), yearRow("2002", "2C", "T")}, "gg  "},
  };
  const QList<Subject> subjects{subject("001", "DIDATICA", "C", 2), subject("010", "ESTAGIO", "D", 2)};
  // Rows 1 and 3 are the headings, 2 and 4 the subjects, 5 to 47 empty.
  const QList<int> subjectRows{2, 4};
  for (const Case& c : cases) {
    Transcript t;
    t.years = c.years;
    // Every year row gets a 7,0 grade with 80 hours in both subjects, so a printing column totals
    // 160.
    for (const TranscriptYear& y : c.years)
      for (const char* code : {"001", "010"})
        t.grades << gradeRow(qPrintable(y.year), qPrintable(y.serie), code, 70, "", 80);
    const GradeGrid g = buildGrid(TranscriptCourse::Normal, t, subjects, placeYears(TranscriptCourse::Normal, t.years, own()));
    ASSERT_EQ(g.rows.size(), 47) << c.name;
    ASSERT_EQ(g.rows[2].name, QStringLiteral("PARTE DIVERSIFICADA - MÍNIMO PROFISSIONALIZANTE")) << c.name;
    // Each column is checked over all 47 rows. A dashed column leaves subject rows empty and puts
    // "-" in every other row. A printing column puts 7,0 in subject rows only, and an empty column
    // is blank throughout.
    for (int k = 1; k <= 4; ++k) {
      const char kind = c.columns[k - 1];
      QStringList expected, cells, workloads;
      for (int r = 1; r <= 47; ++r) {
        const bool subjectRow = subjectRows.contains(r);
        expected << (kind == '-' ? (subjectRow ? "" : "-") : (kind == 'g' && subjectRow ? "7,0" : ""));
        cells << g.rows[r - 1].cells[k - 1];
        // Workloads are read only from the 45 non-subject rows, and they must stay empty even in a
        // dashed column.
        if (!subjectRow) workloads << g.rows[r - 1].workloads[k - 1];
      }
      EXPECT_EQ(cells, expected) << c.name << ", column " << k;
      // Only grade cells are marked; a retained year adds no hours.
      EXPECT_EQ(workloads, QStringList(45)) << c.name << ", column " << k;
      // 80 + 80 for a printing column; a dashed or empty column prints no total.
      EXPECT_EQ(g.totals[k - 1], kind == 'g' ? QStringLiteral("160") : QString()) << c.name << ", column " << k;
    }
  }
}
