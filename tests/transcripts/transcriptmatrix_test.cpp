// The whole-course matrix on a real database: the load (the latest year of
// each série, a repeated year's grades, the retained rule), the save of its
// cells typed (one audit line per cell, a concept over a number, a number over a
// concept, "-1"), refusals and failures that write nothing, and the year rows
// saved and deleted at once.
#include <gtest/gtest.h>

#include <random>

#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptrules.h"
#include "tests/transcripts/transcriptfixture.h"

using namespace uxa::transcripts;
using uxa::db::scalar;

namespace {

class TranscriptMatrixTest : public ::testing::Test, public uxa::test::TranscriptFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  TranscriptMatrix load() {
    TranscriptMatrix m;
    QString error;
    EXPECT_TRUE(loadMatrix(scope, QStringLiteral("1"), &m, &error)) << error.toStdString();
    return m;
  }
  static MatrixRow* row(TranscriptMatrix& m, const QString& code) {
    for (MatrixRow& r : m.rows)
      if (r.code == code) return &r;
    return nullptr;
  }
  static MatrixCell& cell(TranscriptMatrix& m, const QString& code, const QString& serie) {
    return row(m, code)->cells[matrixColumn(serie)];
  }
  // Another desktop, on a connection of its own.
  uxa::core::Scope secondDesk() {
    uxa::core::Scope other = scope;
    other.connectionName = tdb.connect(QStringLiteral("second-desk")).connectionName();
    return other;
  }
  // Pupil 1's year row as the entry by school year reads it, nothing typed
  // in its panel.
  YearEntry yearEntry(const QString& year, const QString& serie) {
    Transcript t;
    EXPECT_TRUE(readTranscript(scope, QStringLiteral("1"), &t));
    const TranscriptYear* y = t.yearRow(year, serie);
    EXPECT_TRUE(y) << year.toStdString() << " " << serie.toStdString();
    YearEntry e;
    e.rgm = t.rgm;
    e.year = year;
    e.serie = serie;
    if (!y) return e;
    e.readSchool = e.school = y->school;
    e.readCity = e.city = y->city;
    e.readState = e.state = y->state;
    e.readRemark = e.remark = y->remark;
    e.readSituation = e.situation = y->situation;
    return e;
  }
  // The entry by school year saves the grade of `subject` in the year of `e`
  // with only the typed columns (empty: not typed) written.
  static TranscriptSaveResult saveFromYearEntry(const uxa::core::Scope& desk, const YearEntry& e,
                                                const QString& subject, const QString& grade,
                                                const QString& workload) {
    GradeEntry row = uxa::test::typedRow(1, subject, grade.isEmpty() ? QStringLiteral("5") : grade, QStringLiteral(" "),
                                         workload.isEmpty() ? QStringLiteral("1") : workload);
    row.gradeTyped = !grade.isEmpty();
    row.conceptTyped = false;
    row.workloadTyped = !workload.isEmpty();
    return saveYearGrades(desk, e, {row});
  }
};

}  // namespace

TEST_F(TranscriptMatrixTest, LoadShowsTheLatestYearOfEachSerie) {
  TranscriptMatrix m = load();
  EXPECT_TRUE(m.registered);
  EXPECT_EQ(m.name, "ANA SILVA");
  EXPECT_EQ(m.years, (QStringList{"2006", "2007", "2008", "2009", "2011", "2012", "-", "-", "-", "-", "-"}));

  // Common before diversified, each by code; only subjects with grades.
  QStringList codes;
  for (const MatrixRow& r : m.rows) codes << r.code + (r.retained ? "R" : "");
  EXPECT_EQ(codes, (QStringList{"001", "002", "003R", "010"}));
  EXPECT_EQ(row(m, "001")->name, "PORTUGUES");

  struct Case {
    const char* code;
    const char* serie;
    const char* grade;
    const char* workload;
  } cases[] = {
      {"001", "1S", "7,5", "160"},
      {"001", "5S", "6,5", "200"},   // 2011, not the repeated year's 4,0
      {"001", "2S", "-", "-"},
      {"002", "6S", "A", "9999"},    // the number is 0: the concept
      {"010", "6S", "8,0", ""},      // as the entry by school year shows it; no workload stored
      {"003", "5S", "-", "-"},       // retained: nothing shown
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell(m, c.code, c.serie).grade.text, QString(c.grade)) << c.code << " " << c.serie;
    EXPECT_EQ(cell(m, c.code, c.serie).workloadText, QString(c.workload)) << c.code << " " << c.serie;
  }

  // A pupil without transcript: no years, no rows.
  TranscriptMatrix empty;
  ASSERT_TRUE(loadMatrix(scope, "2", &empty));
  EXPECT_TRUE(empty.registered);
  EXPECT_EQ(empty.years, QStringList(11, "-"));
  EXPECT_TRUE(empty.rows.isEmpty());
  TranscriptMatrix stranger;
  ASSERT_TRUE(loadMatrix(scope, "3", &stranger));
  EXPECT_FALSE(stranger.registered);
}

TEST_F(TranscriptMatrixTest, SaveWritesEveryTypedCellWithItsAuditLine) {
  TranscriptMatrix m = load();
  using uxa::test::typeCell;
  using uxa::test::typeGrade;
  typeGrade(cell(m, "001", "1S"), "-1");           // deletes the 2006 grade
  typeCell(cell(m, "001", "2S"), "6,0", "100");    // a new grade of 2007
  typeGrade(cell(m, "002", "6S"), "8,5");          // a number over the concept "A"
  typeGrade(cell(m, "010", "6S"), "B");            // a concept over the number 8
  typeGrade(cell(m, "010", "1S"), "-1");           // "-1" where nothing is stored
  typeCell(cell(m, "001", "7S"), "9,0", "80");     // 7S has no year: not saved
  typeCell(cell(m, "003", "5S"), "9,0", "80");     // retained row: not saved
  m.rows.append(TranscriptMatrix::emptyRow("abc", "-"));  // no code: not saved
  typeCell(m.rows.last().cells[0], "5,0", "10");

  const MatrixSaveResult r = saveMatrix(scope, m);
  ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();
  EXPECT_EQ(r.written, 5);

  EXPECT_EQ(stored("2006", "1S", "001"), "none");
  EXPECT_EQ(stored("2007", "2S", "001"), "6| |100");
  EXPECT_EQ(stored("2011", "5S", "001"), "6.5| |200");   // untouched, left alone
  EXPECT_EQ(stored("2010", "5S", "001"), "4| |200");     // the repeated year is left alone
  EXPECT_EQ(stored("2012", "6S", "002"), "8.5|A|9999");  // the concept stays
  // The number goes; its workload 0 (none typed) is stored as none, the
  // mark of a grade the school typed.
  EXPECT_EQ(stored("2012", "6S", "010"), "<null>|B|<null>");
  EXPECT_EQ(stored("2006", "1S", "010"), "none");
  EXPECT_EQ(stored("2010", "5S", "003"), "3| |200");
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADNOT WHERE NOTNUMSER = '7S'").toInt(), 0);

  const QStringList expected = {
      "ANA AL@ Notas his. rgm:00001 SERIE:1S Discip.:001 Nota:-1 c.h.:160",
      "ANAeX @ outras escolas MOD2 rgm:00001 ano:2006",
      "ANA IN@ Notas his. rgm:00001 SERIE:2S Discip.:001 Nota:6,0 c.h.:100",
      "ANA AL@ Notas his. rgm:00001 SERIE:6S Discip.:002 Nota:8,5 c.h.:9999",
      "ANA IN@ Notas his. rgm:00001 SERIE:1S Discip.:010 Nota:-1 c.h.:-",
      "ANAeX @ outras escolas MOD2 rgm:00001 ano:2006",
      "ANA AL@ Notas his. rgm:00001 SERIE:6S Discip.:010 Nota:B c.h.:",
  };
  ASSERT_EQ(log.size(), expected.size()) << log.join('\n').toStdString();
  for (int i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(uxa::test::auditMatches(log[i], expected[i])) << log[i].toStdString();

  // Loaded again, the matrix shows what was saved.
  TranscriptMatrix again = load();
  EXPECT_EQ(cell(again, "010", "6S").grade.text, "B");
  EXPECT_EQ(cell(again, "002", "6S").grade.text, "8,5");
  EXPECT_EQ(cell(again, "001", "1S").grade.text, "-");
}

// A cell out of its range refuses the whole save, naming the subject and the
// série, however it reached the store (the grid's reading refuses the same
// texts first, rules_test.cpp).
TEST_F(TranscriptMatrixTest, BadCellsRefuseTheSave) {
  auto number = [](const char* text) {
    return MatrixGrade::ofNumber(*uxa::core::Decimal::parse(QString::fromLatin1(text)), QString::fromLatin1(text));
  };
  struct Case {
    const char* what;
    const char* code;
    const char* serie;
    MatrixGrade grade;
    std::optional<int> workload;
    bool stored;
    const char* message;
  } cases[] = {
      {"workload above 9999 on a stored grade", "001", "5S", number("6,5"), 12000, true,
       "Carga horária \"12000\" inválida em Disciplina 001, série 5S"},
      {"workload below 0 on a new grade", "001", "3S", number("7"), -40, false,
       "Carga horária \"-40\" inválida em Disciplina 001, série 3S"},
      {"grade above 10", "002", "6S", number("11"), 80, true, "Nota \"11\" inválida em Disciplina 002, série 6S"},
      {"grade with two decimals", "002", "6S", number("6,75"), 80, true, "Nota \"6,75\""},
      {"concept too long", "002", "6S", MatrixGrade::ofConcept("ABCDE"), 80, true, "Conceito \"ABCDE\""},
  };
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  for (const Case& c : cases) {
    TranscriptMatrix m = load();
    uxa::test::typeGrade(cell(m, "010", "6S"), "9");  // a good cell before the bad one
    MatrixCell& bad = cell(m, c.code, c.serie);
    bad.grade = c.grade;
    bad.workload = c.workload;
    bad.gradeTyped = bad.workloadTyped = true;
    EXPECT_EQ(bad.stored, c.stored) << c.what;
    const MatrixSaveResult r = saveMatrix(scope, m);
    EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Refused) << c.what;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.message.toStdString();
  }
  TranscriptMatrix stranger = load();
  stranger.rgm = "00003";
  EXPECT_EQ(saveMatrix(scope, stranger).message, unknownStudentMessage());
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(TranscriptMatrixTest, FailedSaveWritesNothing) {
  QString error;
  ASSERT_TRUE(uxa::test::addFailingTriggers(tdb.db(), &error)) << error.toStdString();
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  TranscriptMatrix m = load();
  uxa::test::typeCell(cell(m, "001", "2S"), "6,0", "100");
  m.rows.append(TranscriptMatrix::emptyRow("999", "FALHA"));
  uxa::test::typeCell(m.rows.last().cells[0], "5,0", "10");
  const MatrixSaveResult r = saveMatrix(scope, m);
  EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Failed);
  EXPECT_EQ(r.message, QString::fromUtf8("Erro ao tentar gravar registro. O banco de dados recusou a operação.\n") + r.error);
  EXPECT_TRUE(r.error.contains("refused by the test")) << r.error.toStdString();
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_TRUE(log.isEmpty());

  // A year row the database refuses: nothing changes, the caller keeps the edit.
  const TranscriptSaveResult y =
      saveYearRow(scope, "1", YearKey{"2009", "4S"}, {"2009", "4S", "X", "FALHA", "SP", "T", ""});
  EXPECT_EQ(y.outcome, TranscriptSaveResult::Outcome::Failed);
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
}

TEST_F(TranscriptMatrixTest, YearRowsAreSavedAndDeletedAtOnce) {
  using O = TranscriptSaveResult::Outcome;
  // A new row, with its total workload.
  TranscriptSaveResult r = saveYearRow(scope, "1", std::nullopt, {"2013", "7s", "KOVELA", "SÃO PAULO", "SP", "A", "800"});
  ASSERT_EQ(r.outcome, O::Saved) << r.message.toStdString() << r.error.toStdString();
  Transcript t;
  ASSERT_TRUE(readTranscript(scope, "1", &t));
  ASSERT_TRUE(t.yearRow("2013", "7S"));
  EXPECT_EQ(t.yearRow("2013", "7S")->totalWorkload, 800);

  // A changed row keeps its remark of the year, which the grid does not show.
  r = saveYearRow(scope, "1", YearKey{"2009", "4S"}, {"2009", "4S", "ESCOLA Z", "JUNDIAI", "SP", "T", ""});
  ASSERT_EQ(r.outcome, O::Saved) << r.error.toStdString();
  ASSERT_TRUE(readTranscript(scope, "1", &t));
  EXPECT_EQ(t.yearRow("2009", "4S")->school, "ESCOLA Z");
  EXPECT_EQ(t.yearRow("2009", "4S")->remark, "OBS");
  EXPECT_FALSE(t.yearRow("2009", "4S")->totalWorkload);

  // Moving a row without grades; a row with grades stays where it is.
  EXPECT_EQ(saveYearRow(scope, "1", YearKey{"2013", "7S"}, {"2013", "8S", "KOVELA", "", "SP", "A", ""}).outcome, O::Saved);
  r = saveYearRow(scope, "1", YearKey{"2011", "5S"}, {"2011", "6S", "KOVELA", "", "SP", "A", ""});
  EXPECT_EQ(r.outcome, O::Refused);
  EXPECT_EQ(r.message, yearMoveHasGradesMessage());
  r = saveYearRow(scope, "1", std::nullopt, {"2012", "6S", "X", "", "", "A", ""});
  EXPECT_EQ(r.message, yearRowExistsMessage("2012", "6S"));

  struct Bad {
    YearRowEdit row;
    const char* caption;
  } bad[] = {{{"1899", "5S", "", "", "", "A", ""}, "\"ANO\""},
             {{"2101", "5S", "", "", "", "A", ""}, "\"ANO\""},
             {{"2013", "", "", "", "", "A", ""}, "\"SÉRIE\""},
             {{"2013", "9X", "", "", "", "A", ""}, "\"SÉRIE\""},
             {{"2013", "5S", "", "", "", "*", ""}, "\"SITUAÇÃO\""},
             {{"2013", "5S", "", "", "", "A", "1a"}, "\"CH. TOTAL\""},
             {{"2013", "5S", "", "", "SPX", "A", ""}, "\"UF\""}};
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  for (const Bad& b : bad) {
    r = saveYearRow(scope, "1", std::nullopt, b.row);
    EXPECT_EQ(r.outcome, O::Refused) << b.caption;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(b.caption))) << r.message.toStdString();
  }
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);

  // Deleted at once, unless grades of that year and série would be left behind.
  EXPECT_EQ(deleteYearRow(scope, "1", {"2013", "8S"}).outcome, O::Deleted);
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADOUT WHERE OUTANOLET = '2013'").toInt(), 0);
  r = deleteYearRow(scope, "1", {"2011", "5S"});
  EXPECT_EQ(r.outcome, O::Refused);
  EXPECT_EQ(r.message, yearHasGradesMessage());
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADOUT WHERE OUTANOLET = '2011' AND OUTNUMUNI = '01'").toInt(), 1);
  EXPECT_TRUE(log.isEmpty());
}

// Two desktops on one pupil: the second saves years of its own while the
// first has the matrix open; the matrix's save then writes only what was
// typed on it, and every year of both desktops is there afterwards.
TEST_F(TranscriptMatrixTest, TwoDesktopsEditingDifferentYearsLoseNothing) {
  QSqlDatabase other = tdb.connect(QStringLiteral("second-desk"));
  uxa::core::Scope secondDesk = scope;
  secondDesk.connectionName = other.connectionName();

  TranscriptMatrix open = load();  // the first desktop reads the matrix

  YearEntry y2006;
  y2006.rgm = QStringLiteral("00001");
  y2006.year = QStringLiteral("2006");
  y2006.serie = QStringLiteral("1S");
  y2006.school = QStringLiteral("ESCOLA ESTADUAL X");
  y2006.city = QStringLiteral("CAMPINAS");
  y2006.state = QStringLiteral("SP");
  y2006.situation = QStringLiteral("A");
  TranscriptSaveResult r = saveYearGrades(secondDesk, y2006, {uxa::test::typedRow(1, "1", "9,0", " ", "160")});
  ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();
  YearEntry y2007 = y2006;
  y2007.year = QStringLiteral("2007");
  y2007.serie = QStringLiteral("2S");
  r = saveYearGrades(secondDesk, y2007, {uxa::test::typedRow(1, "2", "7,0", " ", "120")});
  ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();

  uxa::test::typeGrade(cell(open, "002", "6S"), "8,5");  // the first desktop types 2012 only
  const MatrixSaveResult saved = saveMatrix(scope, open);
  ASSERT_EQ(saved.outcome, TranscriptSaveResult::Outcome::Saved) << saved.message.toStdString();
  EXPECT_EQ(saved.written, 1);

  EXPECT_EQ(stored("2006", "1S", "001"), "9| |160");     // the second desktop's grade stands
  EXPECT_EQ(stored("2007", "2S", "002"), "7| |120");
  EXPECT_EQ(stored("2012", "6S", "002"), "8.5|A|9999");  // the first desktop's too
  EXPECT_EQ(stored("2011", "5S", "001"), "6.5| |200");
}

// Two desktops on one grade: the matrix types one column of a cell, the
// entry by school year the other column of the same grade after the matrix
// was read; whichever saves last, both columns stand.
TEST_F(TranscriptMatrixTest, ColumnsTypedOnTwoDesktopsBothStand) {
  const uxa::core::Scope other = secondDesk();
  const YearEntry year2011 = yearEntry("2011", "5S");
  struct Case {
    const char* what;
    const char* matrixGrade;  // nullptr: the column is not typed on the matrix
    const char* matrixWorkload;
    const char* entryGrade;  // empty: the column is not typed on the entry
    const char* entryWorkload;
    bool matrixSavesFirst;
    const char* stored;
  } cases[] = {
      {"workload here, grade there", nullptr, "201", "7,8", "", false, "7.8| |201"},
      {"grade here, workload there", "5,1", nullptr, "", "180", false, "5.1| |180"},
      {"workload here saved first, grade there", nullptr, "201", "7,8", "", true, "7.8| |201"},
      {"grade here saved first, workload there", "5,1", nullptr, "", "180", true, "5.1| |180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(uxa::test::exec(tdb.db(),
                                "UPDATE UXADNOT SET NOTAVANOT = 6.5, NOTCARHOR = 200 WHERE NOTNUMUNI = '01' AND "
                                "NOTNUMMAT = '00001' AND NOTANOLET = '2011' AND NOTCODMAT = '001'",
                                {}, nullptr));
    TranscriptMatrix open = load();
    MatrixCell& typed = cell(open, "001", "5S");
    QString message;
    ASSERT_TRUE(readMatrixCell(c.matrixGrade, c.matrixWorkload, matrixCellPlace("001", "5S"), &typed, &message,
                               {c.matrixGrade != nullptr, c.matrixWorkload != nullptr}))
        << message.toStdString();
    auto saveMatrixHere = [&] {
      const MatrixSaveResult r = saveMatrix(scope, open);
      EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();
    };
    if (c.matrixSavesFirst) saveMatrixHere();
    const TranscriptSaveResult r = saveFromYearEntry(other, year2011, "001", c.entryGrade, c.entryWorkload);
    EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();
    if (!c.matrixSavesFirst) saveMatrixHere();
    EXPECT_EQ(stored("2011", "5S", "001"), QString::fromLatin1(c.stored));
  }
  // A grade stored with two decimals shows as the entry shows it, and a
  // workload typed beside it leaves it as stored.
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "UPDATE UXADNOT SET NOTAVANOT = 7.25 WHERE NOTNUMUNI = '01' AND NOTNUMMAT = '00001' "
                              "AND NOTANOLET = '2011' AND NOTCODMAT = '001'",
                              {}, nullptr));
  TranscriptMatrix open = load();
  EXPECT_EQ(cell(open, "001", "5S").grade.text, "7,3");
  uxa::test::typeWorkload(cell(open, "001", "5S"), "90");
  ASSERT_TRUE(saveMatrix(scope, open).ok());
  EXPECT_EQ(stored("2011", "5S", "001"), "7.25| |90");
}

// Two desktops at work on the same grades in random order, a few hundred
// times: each types one column of one grade, the matrix after reading it,
// the entry by school year after or before the matrix's read and save. Every
// column ends as its last save typed it: no update is lost.
TEST_F(TranscriptMatrixTest, RandomInterleavingsOfBothScreensLoseNoUpdate) {
  const uxa::core::Scope other = secondDesk();
  struct Grade {
    const char *year, *serie, *subject;
  };
  const Grade grades[] = {{"2011", "5S", "001"}, {"2012", "6S", "002"}, {"2012", "6S", "010"}};
  const YearEntry years[] = {yearEntry("2011", "5S"), yearEntry("2012", "6S"), yearEntry("2012", "6S")};
  // What each column should hold: the tenths of the grade, the hours.
  struct Expected {
    int tenths = -1;  // -1: not typed yet
    int hours = -1;
  };
  Expected expected[3];
  std::mt19937 random(20261213);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  auto gradeText = [](int tenths) { return uxa::core::formatNumber(uxa::core::Decimal::fromParts(tenths, 1), u"#0.0"); };
  // Both desktops' steps: 0 the matrix reads, 1 the matrix saves, 2 the entry saves.
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {0, 2, 1}, {2, 0, 1}};
  int lost = 0;
  QStringList firstLost;
  for (int round = 0; round < 200; ++round) {
    const int target = pick(3);
    const Grade& g = grades[target];
    const bool matrixTypesGrade = pick(2) == 0;
    const bool entryTypesGrade = pick(2) == 0;
    const int matrixValue = matrixTypesGrade ? 10 + pick(91) : 1 + pick(9998);
    const int entryValue = entryTypesGrade ? 10 + pick(91) : 1 + pick(9998);
    TranscriptMatrix open;
    for (int step : orders[size_t(pick(int(orders.size())))]) {
      if (step == 0) {
        open = load();
        MatrixCell& typed = cell(open, g.subject, g.serie);
        const QString value = matrixTypesGrade ? gradeText(matrixValue) : QString::number(matrixValue);
        QString message;
        ASSERT_TRUE(readMatrixCell(value, value, matrixCellPlace(g.subject, g.serie), &typed, &message,
                                   {matrixTypesGrade, !matrixTypesGrade}))
            << message.toStdString();
      } else if (step == 1) {
        const MatrixSaveResult r = saveMatrix(scope, open);
        ASSERT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
        (matrixTypesGrade ? expected[target].tenths : expected[target].hours) = matrixValue;
      } else {
        const QString value = entryTypesGrade ? gradeText(entryValue) : QString::number(entryValue);
        const TranscriptSaveResult r = saveFromYearEntry(other, years[target], g.subject,
                                                         entryTypesGrade ? value : QString(),
                                                         entryTypesGrade ? QString() : value);
        ASSERT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
        (entryTypesGrade ? expected[target].tenths : expected[target].hours) = entryValue;
      }
    }
    for (int i = 0; i < 3; ++i) {
      const QStringList cells = stored(grades[i].year, grades[i].serie, grades[i].subject).split('|');
      ASSERT_EQ(cells.size(), 3);
      const int tenths = qRound(cells[0].toDouble() * 10);
      const bool gradeLost = expected[i].tenths >= 0 && tenths != expected[i].tenths;
      const bool hoursLost = expected[i].hours >= 0 && cells[2].toInt() != expected[i].hours;
      lost += int(gradeLost) + int(hoursLost);
      if ((gradeLost || hoursLost) && firstLost.size() < 5)
        firstLost << QStringLiteral("round %1 %2: %3").arg(round).arg(grades[i].subject, cells.join('|'));
      // A lost update counts once: what is stored is what the next rounds start from.
      expected[i] = {tenths, cells[2].toInt()};
    }
  }
  EXPECT_EQ(lost, 0) << firstLost.join('\n').toStdString();
}

// A situation the matrix saves is the school's - one other than the stored,
// or one typed since the row was read, the run's own letter chosen again
// included: the final position's record of the letter it wrote is withdrawn
// from the enrolment of that year and série; a row saved for another box with
// its letter as shown leaves it, and another program's value stays.
TEST_F(TranscriptMatrixTest, ASituationSavedOnTheMatrixIsTheSchools) {
  const struct {
    const char* what;
    const char* record;     // HISTIPRES before (the stored year shows "A")
    const char* situation;  // saved
    bool typed;             // its cell typed since the row was read
    const char* after;
  } cases[] = {
      {"the letter as shown, the total typed", "a", "A", false, "a"},
      {"the run's letter chosen again", "a", "A", true, ""},
      {"another letter", "a", "R", true, ""},
      {"the row as shown, its letter other than the stored one", "a", "R", false, ""},
      {"another program's value", "R", "R", true, "R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADOUT SET OUTSITALU = 'A' WHERE OUTNUMUNI = '01' AND "
                                          "OUTNUMMAT = '00001' AND OUTANOLET = '2011'", {}, nullptr));
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADHIS SET HISTIPRES = ? WHERE HISNUMUNI = '01' AND "
                                          "HISNUMMAT = '00001' AND HISANOLET = '2011'",
                                {QString::fromLatin1(c.record)}, nullptr));
    YearRowEdit row{"2011", "5S", "KOVELA", "", "SP", c.situation, "900"};
    if (!c.typed) row.readSituation = QString::fromLatin1(c.situation);
    const TranscriptSaveResult r = saveYearRow(scope, "1", YearKey{"2011", "5S"}, row);
    ASSERT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
    EXPECT_EQ(uxa::db::trimmedText(scalar(tdb.db(), "SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = '01' AND "
                                                    "HISNUMMAT = '00001' AND HISANOLET = '2011'")),
              QString::fromLatin1(c.after));
  }
}
