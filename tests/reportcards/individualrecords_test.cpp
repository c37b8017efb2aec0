// The individual record in its two layouts: the texts of a subject row and
// the result, what a search reads (each pupil once, with his own class, with
// or without a guardian row), the forms' searches and messages, the menu
// entry and the register's option per school model, and the PDF read back.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "core/forms/selectionframe.h"
#include "platform/report/output.h"
#include "reportcards/individualrecord.h"
#include "reportcards/recordforms.h"
#include "reportcards/tavrorecord.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"

using namespace uxa::reportcards;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::test::child;

namespace {

// ---------------------------------------------------------------------------
// Subject rows from typed grade rows

struct Grade {
  // Periods are numbered from 1, and subject() stores each row at periods[period - 1]. Periods 5
  // and 6 are the rows that the box 5 cases read as the recovery exam and the second recovery
  // exam.
  int period;  // 1 to 6
  // An empty grade leaves storedGrade unset and passes a null QVariant to GradeValue::fromColumn.
  // The ungraded-subject cases use this to build rows that hold only absences and lessons.
  std::optional<double> grade;
  std::optional<double> recovery = std::nullopt;
  int absences = 0;
  int lessons = 0;
};

// All rows share code 001 and fails "S". With registered false the name stays empty, and the
// grid-subject case expects recordLine to print "-" for it and retain the pupil.
RecordSubject subject(std::initializer_list<Grade> grades, const char* kind = "S", bool registered = true,
                      std::initializer_list<int> exempt = {}) {
  RecordSubject s;
  s.subject.code = QStringLiteral("001");
  s.subject.name = registered ? QStringLiteral("PORTUGUES") : QString();
  s.subject.gradeKind = QString::fromLatin1(kind);
  s.subject.fails = QStringLiteral("S");
  s.subject.registered = registered;
  for (const Grade& g : grades) {
    // This is a reference into the subject's own array, so a repeated period overwrites that
    // entry. The stored grade and recovery change only when the new row carries them.
    GradeEntry& e = s.periods[g.period - 1];
    // Every listed period is marked stored whether or not it has a grade. The ungraded cases
    // therefore still have rows whose absences and lessons count.
    e.stored = true;
    // The raw decimal is kept beside the parsed grade so recordLine can tell a stored 0, which is
    // no grade, from 0.1, which is the real zero. The case {1, 0.1} prints "0,0", while {2, 0.0}
    // prints "-".
    if (g.grade) e.storedGrade = Decimal::fromDouble(*g.grade);
    if (g.recovery) e.storedRecovery = Decimal::fromDouble(*g.recovery);
    // The same number reaches GradeValue::fromColumn wrapped as a QVariant, as a database column
    // would arrive. An absent value becomes a null QVariant.
    e.grade = GradeValue::fromColumn(g.grade ? QVariant(*g.grade) : QVariant());
    e.recovery = GradeValue::fromColumn(g.recovery ? QVariant(*g.recovery) : QVariant());
    e.absences = g.absences;
    e.lessons = g.lessons;
  }
  // Exemptions are applied after the grades, so an exempt period keeps its stored grade. The cases
  // then show that the grade prints "D" and counts nowhere.
  for (int p : exempt) s.periods[p - 1].exempt = true;
  return s;
}

RecordRules rules(int box, RecordLayout layout = RecordLayout::Default, const char* titleYear = "2025",
                  const char* year = "2025", bool showResult = true) {
  RecordRules r;
  r.layout = layout;
  r.bimestre = box;
  r.year = QString::fromLatin1(year);
  r.titleYear = QString::fromLatin1(titleYear);
  r.showResult = showResult;
  return r;
}

// The printed row in one line: name | grades | absences | MA TF FQ REC FIM | code.
QString rowText(const RecordLine& l) {
  // Five fields are joined by " | ", and the bimester grades and absences inside them are joined
  // by spaces. Each "-" in an expected string is therefore a cell that recordLine itself left as
  // "-".
  return QStringList{l.materia,
                     QStringList(l.nota.begin(), l.nota.end()).join(QLatin1Char(' ')),
                     QStringList(l.faltas.begin(), l.faltas.end()).join(QLatin1Char(' ')),
                     QStringList{l.media, l.totalFaltas, l.frequencia, l.recuperacao, l.mediaFinal}.join(
                         QLatin1Char(' ')),
                     l.resultado}
      .join(QStringLiteral(" | "));
}

// The name is streamed after a failed comparison, so the output says which case broke.
struct LineCase {
  const char* name;
  RecordSubject subject;
  RecordRules rules;
  const char* expected;
};

// Worked numbers for three cases. In box 1, 2 absences in 40 lessons give (40 - 2) / 40 = 95,0%.
// In the whole year, 1 + 2 + 0 + 3 = 6 absences in 160 lessons give 154 / 160 = 96,3%, and grades
// 7, 6, 5 and 4 give the mean 5,5. Under Tavro, a mean of 5,5 passes against 5.0 with title year
// 2004 but is RT against 6.0 with title year 2006.
TEST(IndividualRecordLine, PrintsEachCellByTheLayoutsRules) {
  const LineCase cases[] = {
      {"box 1 fills bimester 1 only",
       subject({{1, 7.0, {}, 2, 40}, {2, 8.0, {}, 1, 40}}), rules(1),
       "PORTUGUES | 7,0 - - - | 2 - - - | - - 95,0% - - | -"},
      {"a stored 0 is no grade: the bimester is not typed, so no mean; 0.1 is a real zero",
       subject({{1, 0.1}, {2, 0.0}, {3, 0.1}, {4, 6.0}}), rules(4),
       "PORTUGUES | 0,0 - 0,1 6,0 | - - - - | - - 100 - - | -"},
      {"0.1 is a real zero and counts in the mean",
       subject({{1, 0.1}, {2, 8.0}, {3, 0.1}, {4, 6.0}}), rules(4),
       "PORTUGUES | 0,0 8,0 0,1 6,0 | - - - - | 3,5 - 100 - 3,5 | -"},
      {"a recovery grade above the grade replaces it, a lower one does not",
       subject({{1, 4.0, 6.5}, {2, 5.0, 3.0}}), rules(2),
       "PORTUGUES | 6,5 5,0 - - | - - - - | - - - - - | -"},
      {"the whole year: annual mean, recovery exam, final mean, attendance",
       subject({{1, 7.0, {}, 1, 40}, {2, 6.0, {}, 2, 40}, {3, 5.0, {}, 0, 40}, {4, 4.0, {}, 3, 40}, {5, 8.0}}),
       rules(5), "PORTUGUES | 7,0 6,0 5,0 4,0 | 1 2 - 3 | 5,5 6 96,3% 8,0 7,0 | AP"},
      {"a stored 0 in the recovery exam prints - and takes no part",
       subject({{1, 3.0}, {2, 3.0}, {3, 3.0}, {4, 3.0}, {5, 0.0}}), rules(5),
       "PORTUGUES | 3,0 3,0 3,0 3,0 | - - - - | 3,0 - 100 - 3,0 | RT"},
      {"a second recovery exam replaces the mean",
       subject({{1, 3.0}, {2, 3.0}, {3, 3.0}, {4, 3.0}, {6, 6.0}}), rules(5),
       "PORTUGUES | 3,0 3,0 3,0 3,0 | - - - - | 3,0 - 100 - 6,0 | AP"},
      {"an ungraded subject shows its placeholder, and its attendance where a row stands",
       subject({{1, {}, {}, 2, 40}}, "N"), rules(3),
       "PORTUGUES | 95,0% 100 100 - | 2 - - - | - - 95,0% - - | -"},
      {"a bimester without a lessons row counts 0 lessons, never the previous row's",
       subject({{1, {}, {}, 2, 40}, {2, {}, {}, 1, 0}}, "N"), rules(2),
       "PORTUGUES | 95,0% 100% - - | 2 1 - - | - - 95,0% - - | -"},
      {"a subject without grade rows prints its name and no result",
       subject({{5, 9.0}}), rules(5), "PORTUGUES | - - - - | - - - - | - - - - - | -"},
      {"a grid subject missing from the register is retained",
       subject({}, "S", false), rules(5), "- | - - - - | - - - - | - - - - - | RT"},
      {"an exempt bimester prints D and its grade counts nowhere",
       subject({{1, 10.0}, {2, 8.0}, {3, 8.5}, {4, 9.0}}, "S", true, {1}), rules(5),
       "PORTUGUES | D 8,0 8,5 9,0 | - - - - | 8,5 - 100 - 8,5 | AP"},
      {"an exempt bimester's low grade retains nobody",
       subject({{1, 1.0}, {2, 6.0}, {3, 6.0}, {4, 6.0}}, "S", true, {1}), rules(5),
       "PORTUGUES | D 6,0 6,0 6,0 | - - - - | 6,0 - 100 - 6,0 | AP"},
      {"model 6: exemptions print D, and all four exempt approve",
       subject({{1, 0.0}}, "S", true, {1, 2, 3, 4}), rules(5, RecordLayout::Tavro),
       "PORTUGUES | D D D D | - - - - | D - - - D | AP"},
      {"model 6: a title year before 2005 passes at 5.0",
       subject({{1, 5.5}, {2, 5.5}, {3, 5.5}, {4, 5.5}}), rules(5, RecordLayout::Tavro, "2004"),
       "PORTUGUES | 5,5 5,5 5,5 5,5 | - - - - | 5,5 - 100 - 5,5 | AP"},
      {"model 6: from 2005 on the pass mark is 6.0",
       subject({{1, 5.5}, {2, 5.5}, {3, 5.5}, {4, 5.5}}), rules(5, RecordLayout::Tavro, "2006"),
       "PORTUGUES | 5,5 5,5 5,5 5,5 | - - - - | 5,5 - 100 - 5,5 | RT"},
      {"model 6: the recovery exam's recovery grade above it counts",
       subject({{1, 5.0}, {2, 5.0}, {3, 5.0}, {4, 5.0}, {5, 6.0, 7.0}}), rules(5, RecordLayout::Tavro, "2006"),
       "PORTUGUES | 5,0 5,0 5,0 5,0 | - - - - | 5,0 - 100 7,0 6,0 | AP"},
      {"model 6: \"Não\" leaves the final columns out",
       subject({{1, 7.0, {}, 2, 40}, {4, 7.0, {}, 0, 40}}), rules(5, RecordLayout::Tavro, "2006", "2025", false),
       "PORTUGUES | 7,0 - - 7,0 | 2 - - - | - - - - - | -"},
  };
  // One loop runs every case, and each failure carries the case's name.
  for (const LineCase& c : cases) EXPECT_EQ(rowText(recordLine(c.subject, c.rules)), QString::fromUtf8(c.expected)) << c.name;
}

// With title year and grade year both 2003, box 4 takes the transcript's 8,0 for both mean and
// final columns. Box 5 prints the transcript in the final column, but the code comes from the
// annual mean of 4,0, which is below the pass mark, so the result is RT.
TEST(IndividualRecordLine, TheModel6LayoutTakesTheTranscriptGradeUpTo2003) {
  RecordSubject s = subject({{1, 4.0}, {2, 4.0}, {3, 4.0}, {4, 4.0}});
  s.transcriptGrade = QStringLiteral("8,0");
  const RecordLine box4 = recordLine(s, rules(4, RecordLayout::Tavro, "2003", "2003"));
  EXPECT_EQ(box4.media, "8,0");
  EXPECT_EQ(box4.mediaFinal, "8,0");
  // Box 5: the final column is the transcript's, the code the annual mean's.
  const RecordLine box5 = recordLine(s, rules(5, RecordLayout::Tavro, "2003", "2003"));
  // The annual mean is still computed from the four 4,0 grades; only the final column shows the
  // transcript.
  EXPECT_EQ(box5.media, "4,0");
  EXPECT_EQ(box5.mediaFinal, "8,0");
  EXPECT_EQ(box5.resultado, "RT");
  // From 2004 on the transcript takes no part.
  EXPECT_EQ(recordLine(s, rules(5, RecordLayout::Tavro, "2004", "2004")).mediaFinal, "4,0");
}

TEST(IndividualRecordLine, BoldMarksFollowThePassMarkOfTheGradesYear) {
  const RecordSubject s = subject({{1, 5.5}, {2, 4.5}, {3, 6.0}});
  const RecordLine tavro2004 = recordLine(s, rules(3, RecordLayout::Tavro, "2006", "2004"));
  EXPECT_EQ(tavro2004.negrito, (std::array<bool, 4>{false, true, false, false}));
  const RecordLine tavro2006 = recordLine(s, rules(3, RecordLayout::Tavro, "2004", "2006"));
  EXPECT_EQ(tavro2006.negrito, (std::array<bool, 4>{true, true, false, false}));
  // The default layout bolds as Tavro does with a 2006 grade year.
  EXPECT_EQ(recordLine(s, rules(3)).negrito, (std::array<bool, 4>{true, true, false, false}));
}

// Any RT makes the whole record RETIDO. AP beside "-" gives APROVADO. All "-", or no lines at all,
// gives "-".
TEST(IndividualRecordResult, RetainedWinsAndOnlyTheWholeYearHasAResult) {
  // Each line carries only its result code, so recordResult is tested on the codes alone.
  auto lines = [](std::initializer_list<const char*> codes) {
    QList<RecordLine> out;
    for (const char* c : codes) {
      RecordLine l;
      l.resultado = QString::fromLatin1(c);
      out << l;
    }
    return out;
  };
  const struct {
    QList<RecordLine> lines;
    RecordRules rules;
    const char* expected;
  } cases[] = {
      {lines({"AP", "RT", "AP"}), rules(5), "RETIDO"},
      {lines({"AP", "-"}), rules(5), "APROVADO"},
      {lines({"-", "-"}), rules(5), "-"},
      {lines({}), rules(5), "-"},
      // Model 6 gives "AP" to every subject with grade rows: no result before the year ends.
      {lines({"AP", "AP"}), rules(1, RecordLayout::Tavro), "-"},
      {lines({"AP", "AP"}), rules(4, RecordLayout::Tavro), "-"},
      {lines({"RT"}), rules(5, RecordLayout::Tavro, "2025", "2025", false), "-"},
      {lines({"AP", "RT"}), rules(5, RecordLayout::Tavro), "RETIDO"},
  };
  // Under Tavro, boxes 1 and 4 and a showResult of false all give "-", even when every code is AP
  // or one is RT.
  for (const auto& c : cases) EXPECT_EQ(recordResult(c.lines, c.rules), QString::fromLatin1(c.expected));
}

// The course text depends on both the série code and the layout. 9S has a course under the default
// layout but none under Tavro, and 1M has none under the default.
TEST(IndividualRecordTexts, CourseAndDateLine) {
  const struct {
    const char* serie;
    RecordLayout layout;
    const char* course;
  } courses[] = {
      {"N2", RecordLayout::Default, "EDUCAÇÃO INFANTIL"}, {"9S", RecordLayout::Default, "ENSINO FUNDAMENTAL"},
      {"9S", RecordLayout::Tavro, ""},                    {"3C", RecordLayout::Tavro, "ENSINO MÉDIO"},
      {"1M", RecordLayout::Default, ""},
  };
  for (const auto& c : courses)
    EXPECT_EQ(recordCourse(QString::fromLatin1(c.serie), c.layout), QString::fromUtf8(c.course)) << c.serie;
  // The city is title-cased, and the day and month come from the print date while the year comes
  // from the school year. The date 7 March 2026 therefore prints with 2025.
  EXPECT_EQ(recordDateLine(QStringLiteral("SÃO PAULO"), QDate(2026, 3, 7), QStringLiteral("2025")), QString::fromUtf8("São Paulo, 7 de Março de 2025"));
  // An invalid date falls back to 1 January of the school year.
  EXPECT_EQ(recordDateLine(QStringLiteral("SÃO PAULO"), QDate(), QStringLiteral("2025")), "São Paulo, 1 de Janeiro de 2025");
}

// ---------------------------------------------------------------------------
// A small school of its own: 5S of 2025 with classes A and B in unit 01, the
// same série code in unit 02 with a pupil of its own.

class IndividualRecordDb : public uxa::test::FormTest {
 protected:
  // The year is set and the form registry is cleared before any data goes in. TearDown clears the
  // registry again, so registrations made by one test do not reach the next.
  void SetUp() override {
    FormTest::SetUp();
    uxa::core::context().year = QStringLiteral("2025");
    uxa::core::FormRegistry::instance().clear();
    // The city is bound as a parameter because it holds non-ASCII text. The date-line tests expect
    // it back as "São Paulo".
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESEND, UNIDESCID, UNIDESUFE, UNINOMSEC, UNINOMATA) "
         "VALUES ('01', 'ESCOLA MODELO', 'RUA A, 1', ?, 'SP', 'MARIA', 'JOSE')",
         {QString::fromUtf8("SÃO PAULO")});
    // Both units get a 5S class, with different names. A search that ignored the unit would
    // duplicate pupils, and serieNome would not be unit 01's "5ª SÉRIE".
    for (const char* unit : {"01", "02"})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ) "
           "VALUES (?, '5S', ?, '6º ANO', 1)",
           {unit, QString::fromUtf8(unit == QLatin1String("01") ? "5ª SÉRIE" : "OUTRA")});
    // ARTES, code 003, is in class A's grid only. It is the subject that the two-slot test leaves
    // out.
    const QString mat = "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT, MATREPROV) VALUES ('01', ?, ?, ?, 'S')";
    exec(mat, {"001", "PORTUGUES", "S"});
    exec(mat, {"002", "MATEMATICA", "S"});
    exec(mat, {"003", "ARTES", "N"});
    // Class A of unit 01 has three subjects, class B one, and unit 02's class A one. CAIO's page
    // therefore has a single subject and ANA's has three.
    const QString grd = "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                        "VALUES (?, '2025', '5S', ?, 'M', ?)";
    for (const char* code : {"001", "002", "003"}) exec(grd, {"01", "A", code});
    exec(grd, {"01", "B", "001"});
    exec(grd, {"02", "A", "001"});
    // BIA points to guardian 00099, which has no UXADRES row. The ALUMAERES letters decide what
    // the pages print for the guardian, and the page tests check ANA's M and CAIO's T.
    const QString alu = "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNUMCOD, ALUNOMALU, ALUMAERES, ALUNUMRG, ALUNUM9S) "
                        "VALUES (?, ?, ?, ?, ?, '12.345', ?)";
    exec(alu, {"01", "00001", "00010", "ANA", "M", "N"});
    exec(alu, {"01", "00002", "00099", "BIA", "P", "S"});  // no guardian row 00099
    exec(alu, {"01", "00003", "00010", "CAIO", "T", "N"});
    exec(alu, {"01", "00004", "00010", "DUDA", "M", "N"});
    exec(alu, {"02", "00005", "00010", "EVA", "M", "N"});
    // Guardian 00010 exists in both units. A lookup that crossed units, or kept the previous
    // pupil's row, would give BIA an address.
    const QString res = "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESDESEND, RESCOMPLE, RESDESBAI, RESDESCID, "
                        "RESDESUFE, RESNUMTEL) VALUES (?, '00010', 'RUA B, 2', 'AP 3', 'CENTRO', 'SANTOS', 'SP', '1234')";
    exec(res, {"01"});
    exec(res, {"02"});
    // CAIO holds seat 01 in class B, the same seat as ANA in class A, so only turma and chamada
    // together tell them apart. DUDA's enrolment type is T and she still prints.
    const QString his = "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                        "HISTIPMAT) VALUES (?, ?, '2025', '5S', ?, ?, ?)";
    exec(his, {"01", "00001", "A", "01", "N"});
    exec(his, {"01", "00002", "A", "02", "N"});
    exec(his, {"01", "00004", "A", "03", "T"});
    exec(his, {"01", "00003", "B", "01", "N"});
    exec(his, {"02", "00005", "A", "01", "N"});
    // Only bimester 1 of Portuguese has grade rows. ANA has 7.0 with 2 absences, CAIO has 9.5, and
    // unit 02's EVA has 2.0, which must never reach a unit 01 page.
    const QString med = "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                        "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES (?, '2025', '5S', ?, ?, ?, ?, ?, 0, ?, ?)";
    exec(med, {"01", "A", "01", "001", "01", 7.0, 2, "00001"});
    exec(med, {"01", "B", "01", "001", "01", 9.5, 0, "00003"});
    exec(med, {"02", "A", "01", "001", "01", 2.0, 0, "00005"});
    // Lessons exist for class A Portuguese bimester 1 only. The test reads their 40 back as ANA's
    // periods[0].lessons.
    exec("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULCODMAT, AULDATBIM, AULNUMDA1) "
         "VALUES ('01', '2025', '5S', 'A', '001', '01', 40)");
    // The scope is unit 01 in 2025. unitName is set by hand for the documents that print it.
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2025"));
    scope.unitName = QStringLiteral("ESCOLA MODELO");
  }
  void TearDown() override {
    uxa::core::FormRegistry::instance().clear();
    FormTest::TearDown();
  }

  // Every search asks for box 5, the whole year. The rgm argument is used only by the Rgm choice.
  static uxa::core::print::Selection select(Choice choice, const char* serie, const char* turma,
                                            const char* rgm = "") {
    uxa::core::print::Selection s;
    s.choice = choice;
    s.serie = QString::fromLatin1(serie);
    s.turma = QString::fromLatin1(turma);
    s.bimestre = QStringLiteral("5");
    s.rgm = QString::fromLatin1(rgm);
    return s;
  }
  // Each page becomes turma, chamada, a space and the name, for example "A01 ANA".
  static QStringList names(const RecordRun& run) {
    QStringList out;
    for (const RecordPage& p : run.pages) out << p.pupil.turma + p.pupil.chamada + QLatin1Char(' ') + p.pupil.nome;
    return out;
  }

  uxa::core::Scope scope;
};

// A class search finds three pupils and a série search four, with class A before B. RGM 00005
// belongs to unit 02 and finds nobody. A value containing a quote finds nobody and still reads
// without an error.
TEST_F(IndividualRecordDb, EachPupilOnceWithOrWithoutAGuardianAndOnlyOfTheUnit) {
  const struct {
    uxa::core::print::Selection selection;
    QStringList pupils;
  } cases[] = {
      // BIA has no guardian row; DUDA is transferred: both print. Unit 02's
      // série of the same code adds no second copy.
      {select(Choice::Turma, "5S", "A"), {"A01 ANA", "A02 BIA", "A03 DUDA"}},
      {select(Choice::Serie, "5S", ""), {"A01 ANA", "A02 BIA", "A03 DUDA", "B01 CAIO"}},
      {select(Choice::Rgm, "", "", "00002"), {"A02 BIA"}},
      {select(Choice::Rgm, "", "", "00005"), {}},  // a pupil of unit 02
      {select(Choice::Rgm, "", "", "1' OR"), {}},
  };
  for (const auto& c : cases) {
    RecordRun run;
    QString error;
    // ASSERT stops at the first read that fails and prints its error.
    ASSERT_TRUE(readIndividualRecords(scope, c.selection, RecordLayout::Default, &run, &error)) << error.toStdString();
    EXPECT_EQ(names(run), c.pupils);
  }
}

// In the série search CAIO is the fourth page, and his single subject comes from class B's grid
// with his own 9,5.
TEST_F(IndividualRecordDb, APupilOfClassBPrintsHisOwnGridAndGrades) {
  RecordRun run;
  QString error;
  ASSERT_TRUE(readIndividualRecords(scope, select(Choice::Serie, "5S", ""), RecordLayout::Default, &run, &error));
  ASSERT_EQ(run.pages.size(), 4);
  const RecordPage& caio = run.pages[3];
  ASSERT_EQ(caio.subjects.size(), 1);
  EXPECT_EQ(recordLine(caio.subjects[0], rules(1)).nota[0], "9,5");
  const RecordPage& ana = run.pages[0];
  ASSERT_EQ(ana.subjects.size(), 3);
  EXPECT_EQ(recordLine(ana.subjects[0], rules(1)).nota[0], "7,0");
  EXPECT_EQ(ana.pupil.serieNome, QString::fromUtf8("5ª SÉRIE"));
  EXPECT_TRUE(ana.pupil.temResponsavel);
  // BIA's missing guardian row shows as temResponsavel false, while ANA's row makes it true.
  EXPECT_FALSE(run.pages[1].pupil.temResponsavel);
  EXPECT_EQ(ana.subjects[0].periods[0].lessons, 40);
  EXPECT_EQ(run.school.secretario, "MARIA");
}

// The last argument limits each page to 2 subjects. ARTES falls on all three class A pages but is
// listed once in leftOut.
TEST_F(IndividualRecordDb, SubjectsBeyondTheSlotsAreNamedOnce) {
  RecordRun run;
  QString error;
  ASSERT_TRUE(readIndividualRecords(scope, select(Choice::Serie, "5S", ""), RecordLayout::Default, &run, &error, 2));
  EXPECT_EQ(run.leftOut, QStringList{"ARTES"});
  for (const RecordPage& p : run.pages) EXPECT_LE(p.subjects.size(), 2);
}

// A stored 6.5 reads as "6,5", while a stored 0, a pupil without a row and a quoted value all read
// as "-". In each case the read still returns true.
TEST_F(IndividualRecordDb, TheTranscriptGradeIsReadWithBoundValues) {
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT) VALUES "
       "('01', '2003', '5S', '001', '00001', 6.5)");
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT) VALUES "
       "('01', '2003', '5S', '002', '00001', 0)");
  const struct {
    const char* rgm;
    const char* subject;
    const char* grade;
  } cases[] = {{"00001", "001", "6,5"}, {"00001", "002", "-"}, {"00002", "001", "-"}, {"x' OR", "001", "-"}};
  for (const auto& c : cases) {
    QString grade, error;
    ASSERT_TRUE(readTranscriptGrade(scope, QString::fromLatin1(c.rgm), QString::fromLatin1(c.subject),
                                    QStringLiteral("5S"), QStringLiteral("2003"), &grade, &error))
        << error.toStdString();
    EXPECT_EQ(grade, QString::fromLatin1(c.grade)) << c.rgm << " " << c.subject;
  }
}

// The Tavro document prints one page per class A pupil, which is 3 pages. The address joins street
// and complement with two spaces and is filled only for the pupils whose guardian letter the
// document prints.
TEST_F(IndividualRecordDb, OnePagePerPupilWithTheAddressOnlyForAParentGuardian) {
  RecordRun run;
  QString error;
  ASSERT_TRUE(readIndividualRecords(scope, select(Choice::Turma, "5S", "A"), RecordLayout::Tavro, &run, &error));
  const uxa::report::Document doc =
      tavroRecordDocument(run, rules(5, RecordLayout::Tavro), QStringLiteral("OBS"), QStringLiteral("DATA X"),
                          QDate(2026, 12, 1))
          .render();
  ASSERT_EQ(doc.pageCount(), 3);
  // The pages keep the search's order, ANA, BIA and then DUDA.
  EXPECT_EQ(doc.texts("QRLALUNO"), (QStringList{"ANA", "BIA", "DUDA"}));
  // ANA's mother is her guardian; BIA's guardian row is missing: empty, never ANA's.
  EXPECT_EQ(doc.texts("QRLENDRES"), (QStringList{"RUA B, 2  AP 3", "", "RUA B, 2  AP 3"}));
  EXPECT_EQ(doc.pages[0].text("QRLANOLETIVO"), "FICHA INDIVIDUAL DE NOTAS E FALTAS - ANO DE 2025");
  // ANA's page holds three MAT1 items, one for each subject of class A's grid.
  EXPECT_EQ(doc.pages[0].itemsNamed("MAT1").size(), 3u);
  EXPECT_EQ(doc.pages[1].text("QRdata1"), "DATA X");
  EXPECT_EQ(doc.pages[1].text("QRLOBS2"), "OBS");
}

// ---------------------------------------------------------------------------
// The forms

TEST_F(IndividualRecordDb, TheFormsRefuseBoxesThatGiveNoRecordAndSayWhy) {
  // Each case fills the form, and the search must fail with exactly one message and leave PRINTA
  // hidden. RGM "5" is unit 02's EVA, so nobody is found. "20O4" has a letter O and is refused as
  // a title year.
  uxa::core::context().year = QStringLiteral("2025");
  const struct {
    RecordLayout layout;
    Choice choice;
    const char* serie;
    const char* turma;
    const char* rgm;
    const char* titleYear;
    QString message;
  } cases[] = {
      {RecordLayout::Default, Choice::Turma, "5S", "", "", "", recordTurmaMessage()},
      {RecordLayout::Default, Choice::Serie, "", "", "", "", recordSerieMessage()},
      {RecordLayout::Default, Choice::Rgm, "", "", "abc", "", recordRgmMessage()},
      {RecordLayout::Default, Choice::Rgm, "", "", "5", "", recordNobodyMessage()},  // unit 02's pupil
      {RecordLayout::Tavro, Choice::None, "", "", "", "2025", recordChoiceMessage()},
      {RecordLayout::Tavro, Choice::Turma, "5S", "A", "", "20O4", tavroTitleYearMessage()},
  };
  // A new form is built for every case, so no box carries over from the previous one.
  for (const auto& c : cases) {
    IndividualRecordForm form(scope, c.layout);
    if (c.choice != Choice::None) form.choose(c.choice);
    // findText returns -1 for a text the combo lacks, and setCurrentIndex(-1) clears the
    // selection. This is how the empty série and class boxes are produced.
    for (const auto& [box, value] : {std::pair{"serbox", c.serie}, std::pair{"TURBOX", c.turma}}) {
      auto* combo = child<QComboBox>(&form, QString::fromLatin1(box));
      combo->setCurrentIndex(combo->findText(QString::fromLatin1(value)));
    }
    if (c.choice == Choice::Rgm) child<QLineEdit>(&form, "Edit1")->setText(QString::fromLatin1(c.rgm));
    if (c.layout == RecordLayout::Tavro)
      child<QComboBox>(&form, "ComboBox1")->setEditText(QString::fromLatin1(c.titleYear));
    // The messages are cleared right before the search, so the comparison sees only this search's
    // message.
    messages.clear();
    EXPECT_FALSE(form.search());
    EXPECT_EQ(messages.texts(), QStringList{c.message});
    EXPECT_FALSE(child<QPushButton>(&form, "PRINTA")->isVisibleTo(&form));
  }
}

// The print date is in 2026, but the date line and QRDATA carry the school year 2025.
TEST_F(IndividualRecordDb, AStudentSearchPrintsHisRecordWithTheDateLineOfTheSchoolYear) {
  TREL_IND5 form(scope);
  form.setPrintDate(QDate(2026, 3, 7));
  EXPECT_TRUE(child<QRadioButton>(&form, "R2")->isChecked());
  // RGM "3" matches CAIO's 00003, and the search fills the série and class boxes from his
  // enrolment, 5S and B.
  form.choose(Choice::Rgm);
  child<QComboBox>(&form, "BIMBOX")->setCurrentText("5");
  child<QLineEdit>(&form, "Edit1")->setText("3");
  // 300 characters are typed, but the memo keeps only 230.
  child<QPlainTextEdit>(&form, "Memo1")->setPlainText(QString(300, QLatin1Char('x')));
  EXPECT_EQ(child<QPlainTextEdit>(&form, "Memo1")->toPlainText().size(), 230);
  ASSERT_TRUE(form.search()) << messages.texts().join(';').toStdString();
  EXPECT_EQ(child<QComboBox>(&form, "serbox")->currentText(), "5S");
  EXPECT_EQ(child<QComboBox>(&form, "TURBOX")->currentText(), "B");
  EXPECT_EQ(child<QLineEdit>(&form, "EDITDIAMESANOEXTENSO")->text(), QString::fromUtf8("São Paulo, 7 de Março de 2025"));
  const uxa::report::Document doc = form.document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages[0].text("QRLALUNO"), "CAIO");
  EXPECT_EQ(doc.pages[0].text("B1N1"), "9,5");
  // CAIO's guardian letter is T, so his page prints no identity number.
  EXPECT_EQ(doc.pages[0].text("QRLCIDRES"), "");  // guardian "T": no identity number
  EXPECT_EQ(doc.pages[0].text("QRDATA"), QString::fromUtf8("São Paulo, 7 de Março de 2025"));
  EXPECT_TRUE(messages.entries.isEmpty());
}

// Model 0 opens REL_IND5 and model 6 opens REL_IND_tavro, both from entry doc23 and checked
// against the entry's right.
TEST_F(IndividualRecordDb, TheMenuEntryOpensTheRecordOfTheSchoolsModelWithItsRight) {
  registerIndividualRecordForms();
  for (const auto& [model, variable] : {std::pair{0, "REL_IND5"}, std::pair{6, "REL_IND_tavro"}}) {
    uxa::core::context().modeloEscola = model;
    expectEntryOpensWithItsRight(QStringLiteral("doc23"), QString::fromLatin1(variable),
                                 QStringLiteral("RELATÓRIO INDIVIDUAL"));
  }
}

// Without pdftotext the test is skipped rather than failed.
TEST_F(IndividualRecordDb, TheRecordReadsBackFromItsPdf) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  // ANA's year approved on her transcript: the whole year's result is the year's.
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
       "VALUES ('01', '00001', '2025', '5S', 'KOVELA', 'A')");
  RecordRun run;
  QString error;
  ASSERT_TRUE(readIndividualRecords(scope, select(Choice::Turma, "5S", "A"), RecordLayout::Default, &run, &error));
  const uxa::report::Document doc =
      individualRecordDocument(run, rules(5), QString(), QStringLiteral("São Paulo, 1 de Dezembro de 2025"),
                               QDate(2026, 12, 1))
          .render();
  // The PDF goes into the test database's directory, so it is written beside the test's other
  // files.
  const QString pdf = QDir(tdb.dir()).filePath(QStringLiteral("ficha.pdf"));
  ASSERT_TRUE(uxa::report::writePdf(doc, pdf));
  QProcess p;
  p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // The wait is capped at 30 seconds, and a converter that never ends fails the test here.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* expected : {"FICHA INDIVIDUAL DE NOTAS E FALTAS - ANO DE 2025", "ANA", "BIA", "DUDA",
                               "PORTUGUES", "MATEMATICA", "ARTES", "Resultado Final:", "APROVADO",
                               "São Paulo, 1 de Dezembro de 2025", "ENSINO FUNDAMENTAL"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  // pdftotext ends each page with a form feed, so three of them mean three pages, one for each
  // class A pupil.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
}

}  // namespace
