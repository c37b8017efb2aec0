// The report cards with a chart: the result line, the texts a card prints
// for a table of grade rows, the documents on a small school (each pupil's
// own class, the chart values in the page model, the page flow, the PDF)
// and their forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSet>
#include <optional>

#include "core/print/layouts.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "reportcards/chartcardforms.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/resultline.h"
#include "reportcards/ujocard.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/testdatabase.h"

using namespace uxa::reportcards;
using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::core::print::leftOutMessage;
using uxa::core::print::Selection;

namespace {

// ---------------------------------------------------------------------------
// A class built in memory from grade rows.

struct Row {
  // One stored grade row of a pupil: seat is the pupil's chamada, subject a subject code and
  // period the bimester, "01" to "04", or "05" for the recovery exam as the cases below use it.
  const char* seat;
  const char* subject;
  const char* period;
  std::optional<double> grade;  // the stored MEDVALNOT; nothing: NULL
  // Left empty, the entry gets neither a stored recovery nor a recovery value; 0.0 and 0.1 are
  // stored and read like the grade column.
  std::optional<double> recovery = std::nullopt;
  // Added to the entry of this row alone; the class average card sums them into the total
  // absences.
  int absences = 0;
};

// One subject of the class; classOf keeps the order given here, which is the order the cards print
// and chart.
struct Subject {
  const char* code;
  const char* name;
  const char* kind = "S";   // MATAVANOT
  const char* fails = "S";  // MATREPROV
  // An unregistered subject keeps its code and grade kind but gets an empty name and short name,
  // which the card prints as "-".
  bool registered = true;
};

// Builds the class that the card functions read, with no database: the subjects in the given
// order, every row as a stored entry, each exemption as a seat, subject and period triple, the
// same lesson count for each subject in periods 01 to 04, and one seat row per distinct seat in
// sorted order.
CardClass classOf(const QList<Subject>& subjects, const QList<Row>& rows,
                  const QList<std::array<const char*, 3>>& exemptions = {}, int lessons = 0) {
  CardClass cls;
  for (const Subject& s : subjects) {
    CardSubject c;
    c.code = s.code;
    c.name = s.registered ? s.name : QString();
    // The short name is the first four characters of the name, so "PORTUGUES" charts as "PORT".
    c.shortName = s.registered ? QString(s.name).left(4) : QString();
    c.gradeKind = s.kind;
    c.fails = s.fails;
    c.registered = s.registered;
    cls.subjects << c;
  }
  // A pupil has many rows but must get one seat row, so the seats are gathered in a set first.
  QSet<QString> seats;
  for (const Row& r : rows) {
    GradeEntry e;
    e.chamada = r.seat;
    e.subject = r.subject;
    e.period = r.period;
    // Every entry counts as read from storage, even when its grade is NULL, as a row from the
    // grade table would.
    e.stored = true;
    e.absences = r.absences;
    // Both the raw stored value and the grade value come from the same double; the cases below
    // depend on how fromColumn reads 0, -1 and 0.1.
    if (r.grade) {
      e.storedGrade = Decimal::fromDouble(*r.grade);
      e.grade = GradeValue::fromColumn(*r.grade);
    }
    // Same as the grade: no recovery given leaves both recovery fields unset.
    if (r.recovery) {
      e.storedRecovery = Decimal::fromDouble(*r.recovery);
      e.recovery = GradeValue::fromColumn(*r.recovery);
    }
    cls.grades.addGrade(e);
    seats.insert(r.seat);
  }
  // Each exemption is (seat, subject, period), the same order addExemption takes.
  for (const auto& x : exemptions) cls.grades.addExemption(x[0], x[1], x[2]);
  // Lessons are set for the four bimesters only; with the default 0 no attendance ratio can be
  // taken, which the attendance test avoids by passing 40.
  for (const Subject& s : subjects)
    for (const char* p : {"01", "02", "03", "04"}) cls.grades.setLessons(s.code, p, lessons);
  // A set has no fixed order; sorting makes the seat rows come out as "01", "02", ... in every
  // run.
  QStringList ordered(seats.begin(), seats.end());
  ordered.sort();
  for (const QString& seat : ordered) {
    uxa::academic::SeatRow seatRow;
    seatRow.chamada = seat;
    cls.grades.seats << seatRow;
  }
  return cls;
}

// Turns the four bimester cells into one list, so a failure prints all four side by side.
QStringList gradesOf(const std::array<QString, 4>& cells) { return {cells[0], cells[1], cells[2], cells[3]}; }

// ---------------------------------------------------------------------------

TEST(ResultLine, FollowsTheSubjectsCodesInPrintOrder) {
  // One expected result line for a list of per-subject result codes, with or without the council
  // mark.
  struct Case {
    const char* name;
    QStringList codes;
    bool council;
    QString line;
  };
  // In these cases the line follows the last code that is not AP ("AP", "RE", "AP" gives recovery;
  // "RE", "RT", "AP" gives retained; "RT", "RE" gives recovery), no code at all gives an empty
  // line, and the council mark wins over any code but not over an empty list.
  const Case cases[] = {
      {"no subject", {}, false, ""},
      {"no subject with the council", {}, true, ""},
      {"all approved", {"AP", "AP"}, false, "APROVADO"},
      {"no result yet", {"-", "-"}, false, ""},
      {"a recovery stays after approvals", {"AP", "RE", "AP"}, false, "RECUPERAÇÃO"},
      {"retained after recovery", {"RE", "RT", "AP"}, false, "RETIDO"},
      {"the first recovery after a retention", {"RT", "RE"}, false, "RECUPERAÇÃO"},
      {"the council approves", {"RT", "RE"}, true, "APROVADO PELO CONSELHO"},
      {"the council with no result yet", {"-"}, true, "APROVADO PELO CONSELHO"},
  };
  // The case name goes into each failure message, so a failing row is known without a debugger.
  for (const Case& c : cases) EXPECT_EQ(resultLine(c.codes, c.council), c.line) << c.name;
}

TEST(UjoCardText, PrintsGradesAveragesAndResultsOfTheGradeRows) {
  struct Case {
    const char* name;
    QList<Row> rows;
    int bimester;
    QStringList grades;
    QString annual, recovery, final, result, line;
  };
  // First case traced: (6 + 7 + 0 + 8) / 4 = 5.25, printed as 5,5, below the 2009 pass mark, so
  // the subject is RE and the line says recovery; 0.1 prints as 0,1 in bimester 3 but 0,0 in
  // bimester 1.
  const Case cases[] = {
      {"an actual zero in bimester 3 prints 0,1 and counts",
       {{"01", "001", "01", 6.0}, {"01", "001", "02", 7.0}, {"01", "001", "03", 0.1}, {"01", "001", "04", 8.0}},
       4, {"6,0", "7,0", "0,1", "8,0"}, "5,5", "-", "5,5", "RE", "RECUPERAÇÃO"},
      {"an actual zero in bimester 1 prints 0,0 and counts as a zero",
       {{"01", "001", "01", 0.1}, {"01", "001", "02", 6.0}, {"01", "001", "03", 7.0}, {"01", "001", "04", 8.0}},
       4, {"0,0", "6,0", "7,0", "8,0"}, "5,5", "-", "5,5", "RE", "RECUPERAÇÃO"},
      {"a stored 0 and -1 print - and are no typed bimester: no mean, no result",
       {{"01", "001", "01", 0.0}, {"01", "001", "02", -1.0}, {"01", "001", "03", 7.0}, {"01", "001", "04", 8.0}},
       4, {"-", "-", "7,0", "8,0"}, "-", "-", "-", "-", ""},
      {"a NULL grade prints -, and bimesters still to come leave no mean",
       {{"01", "001", "01", std::nullopt}, {"01", "001", "02", 6.0}}, 4, {"-", "6,0", "-", "-"}, "-", "-", "-",
       "-", ""},
      {"bimester 2 shows two bimesters and no result",
       {{"01", "001", "01", 4.0}, {"01", "001", "02", 5.0}, {"01", "001", "03", 9.0}}, 2, {"4,0", "5,0", "-", "-"},
       "-", "-", "-", "-", ""},
      {"bimester 5 prints the recovery exam and no result",
       {{"01", "001", "01", 4.0}, {"01", "001", "04", 5.0}, {"01", "001", "05", 6.5}}, 5, {"4,0", "-", "-", "5,0"},
       "-", "6,5", "-", "-", ""},
  };
  // Each case is one pupil, seat "01", in a class with the single subject 001.
  for (const Case& c : cases) {
    const CardClass cls = classOf({{"001", "PORTUGUES"}}, c.rows);
    UjoCardOptions o;
    o.year = "2009";
    o.bimester = c.bimester;
    // The last argument is false here; the council test below passes true and gets the council
    // line.
    const UjoCardText card = ujoCardText(cls, "01", o, false);
    ASSERT_EQ(card.subjects.size(), 1) << c.name;
    const UjoSubjectLine& s = card.subjects[0];
    // Cells of bimesters after the chosen one print "-" even when a row exists, as the bimester 2
    // case with a grade in bimester 3 shows.
    EXPECT_EQ(gradesOf(s.grade), c.grades) << c.name;
    EXPECT_EQ(s.annual, c.annual) << c.name;
    EXPECT_EQ(s.recovery, c.recovery) << c.name;
    EXPECT_EQ(s.final, c.final) << c.name;
    EXPECT_EQ(s.result, c.result) << c.name;
    // No row here carries absences, and the total prints "-" in every case.
    EXPECT_EQ(s.totalAbsences, "-") << c.name;
    EXPECT_EQ(card.resultLine, c.line) << c.name;
  }
}

// A grade is bold when it lies under the pass mark of the card's year.
TEST(UjoCardText, BoldBelowTheYearsPassMark) {
  struct Case {
    const char* year;
    double grade;
    bool bold;
  };
  // For 2004, 5.5 is plain and 4.5 bold; for 2009, 5.5 is bold and 6.0 plain, so the 2009 mark
  // lies above 5.5 and at most 6.0.
  const Case cases[] = {{"2004", 5.5, false}, {"2004", 4.5, true}, {"2009", 5.5, true}, {"2009", 6.0, false}};
  for (const Case& c : cases) {
    const CardClass cls = classOf({{"001", "PORTUGUES"}}, {{"01", "001", "01", c.grade}});
    UjoCardOptions o;
    o.year = c.year;
    o.bimester = 1;
    const UjoCardText card = ujoCardText(cls, "01", o, false);
    // gradeBold[0] is bimester 1, the only bimester with a row.
    EXPECT_EQ(card.subjects[0].gradeBold[0], c.bold) << c.year << " " << c.grade;
  }
}

TEST(UjoCardText, SubjectsWithoutNumericGradesShowAttendance) {
  // Two rows of subject 003 for seat 01: a stored 0 (no grade) with 5 absences in bimester 1, and
  // one with no absences in bimester 2.
  const QList<Row> rows{{"01", "003", "01", 0.0, std::nullopt, 5}, {"01", "003", "02", 0.0, std::nullopt, 0}};
  struct Case {
    const char* name;
    bool model7;
    int bimester;
    QStringList grades;
  };
  // Without model 7 every bimester up to the chosen one prints 100%; with it bimester 1 prints (40
  // - 5) / 40 = 87,5%; at bimester 5 no cell gets an attendance.
  const Case cases[] = {
      {"100% up to the bimester", false, 3, {"100%", "100%", "100%", "-"}},
      {"model 7: attendance where a grade row is", true, 3, {"87,5%", "100%", "100%", "-"}},
      {"bimester 5 prints no attendance default", false, 5, {"-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    // Grade kind "N" marks the subject as one without numeric grades; 40 lessons per bimester give
    // the ratio its base.
    const CardClass cls = classOf({{"003", "ARTES", "N"}}, rows, {}, 40);
    UjoCardOptions o;
    o.year = "2009";
    o.bimester = c.bimester;
    o.model7 = c.model7;
    const UjoCardText card = ujoCardText(cls, "01", o, false);
    EXPECT_EQ(gradesOf(card.subjects[0].grade), c.grades) << c.name;
    // A subject without numeric grades never gets an annual mean.
    EXPECT_EQ(card.subjects[0].annual, "-") << c.name;
  }
}

TEST(UjoCardText, TheCouncilNeedsAGradeRowAndTheChartCountsGradedSubjectsOnly) {
  // Pupil 01 has 8 in 001, 6 and 3 in 002 and 9 in Arts; History has no row of his; 009 is
  // unregistered; pupil 02 has a single grade.
  const CardClass cls = classOf({{"001", "PORTUGUES"}, {"002", "MATEMATICA"}, {"003", "ARTES", "N"},
                                 {"004", "HISTORIA"}, {"009", "", "S", "S", false}},
                                {{"01", "001", "01", 8.0},
                                 {"01", "002", "01", 6.0},
                                 {"01", "002", "02", 3.0},
                                 {"01", "003", "01", 9.0},
                                 {"02", "001", "01", 2.0}});
  UjoCardOptions o;
  o.year = "2009";
  o.bimester = 4;
  // Passing true here gives the council line for pupil 01 although his bimesters have no result
  // yet.
  const UjoCardText card = ujoCardText(cls, "01", o, true);
  EXPECT_EQ(card.resultLine, "APROVADO PELO CONSELHO");
  // Bimester 1: 8 and 6 (the subject without numeric grades, the one
  // without grades and the unregistered one take no part); bimester 2: 3.
  EXPECT_DOUBLE_EQ(card.chart[0], 7.0);
  EXPECT_DOUBLE_EQ(card.chart[1], 3.0);
  // Bimester 3 has no grade of a graded subject, so its chart point is 0.
  EXPECT_DOUBLE_EQ(card.chart[2], 0.0);
  // Every subject is listed on the card, even those without grades or registration.
  ASSERT_EQ(card.subjects.size(), 5);
  EXPECT_EQ(card.subjects[3].name, "HISTORIA");
  EXPECT_EQ(gradesOf(card.subjects[3].grade), (QStringList{"-", "-", "-", "-"}));
  // With no grade row History stays ungraded and prints "-" in each bimester.
  EXPECT_FALSE(card.subjects[3].graded);
  EXPECT_EQ(card.subjects[4].name, "-");

  // From here the option carries the council mark while the argument stays false.
  o.council = true;
  EXPECT_EQ(ujoCardText(cls, "03", o, false).resultLine, "") << "a pupil with no grade row";
  // Pupil 02 has one grade row only, which is enough for the council line.
  EXPECT_EQ(ujoCardText(cls, "02", o, false).resultLine, "APROVADO PELO CONSELHO");
}

// The card with class averages: per-bimester grades and recoveries, exemptions, absences, the
// recovery exam and the final result.
TEST(ClassAverageCardText, PrintsGradesRecoveriesExemptionsAndResults) {
  struct Case {
    const char* name;
    QList<Row> rows;
    QList<std::array<const char*, 3>> exemptions;
    int bimester;
    const char* fails;
    QStringList grades, recoveries;
    QString annual, totalAbsences, exam, final, result, line;
  };
  // First case traced: per bimester the better of grade and recovery, 7, 8, 7 and 6 (a stored 0
  // recovery is none and prints "-", 0.1 is a zero and prints 0,0), gives (7 + 8 + 7 + 6) / 4 =
  // 7,0; absences 2 + 1 = 3.
  const Case cases[] = {
      {"the better of grade and recovery makes the average",
       {{"01", "001", "01", 4.0, 7.0, 2}, {"01", "001", "02", 8.0, 0.0, 1}, {"01", "001", "03", 7.0},
        {"01", "001", "04", 6.0, 0.1}},
       {}, 4, "S", {"4,0", "8,0", "7,0", "6,0"}, {"7,0", "-", "-", "0,0"}, "7,0", "3", "-", "7,0", "AP", "APROVADO"},
      {"bimester 2: two bimesters, an exemption in a later one prints D",
       {{"01", "001", "01", 5.0}, {"01", "001", "02", 6.0}, {"01", "001", "03", 9.0}},
       {{"01", "001", "03"}}, 2, "S", {"5,0", "6,0", "D", "-"}, {"-", "-", "-", "-"}, "-", "-", "-", "-", "-", ""},
      {"a grade above 0 prints over the exemption",
       {{"01", "001", "01", 5.0}, {"01", "001", "02", 0.0}}, {{"01", "001", "01"}, {"01", "001", "02"}}, 2, "S",
       {"5,0", "D", "-", "-"}, {"-", "-", "-", "-"}, "-", "-", "-", "-", "-", ""},
      {"a stored 0 and -1 print - and are no typed bimester: no mean, no result",
       {{"01", "001", "01", 0.0}, {"01", "001", "02", -1.0}, {"01", "001", "03", 7.0}, {"01", "001", "04", 0.1}},
       {}, 4, "S", {"-", "-", "7,0", "0,1"}, {"-", "-", "-", "-"}, "-", "-", "-", "-", "-", ""},
      {"rows without a grade give no mean and no result",
       {{"01", "001", "01", 0.0}, {"01", "001", "02", 0.0}}, {}, 4, "S", {"-", "-", "-", "-"},
       {"-", "-", "-", "-"}, "-", "-", "-", "-", "-", ""},
      {"an actual zero counts in the mean",
       {{"01", "001", "01", 0.1}, {"01", "001", "02", 6.0}, {"01", "001", "03", 7.0}, {"01", "001", "04", 0.1}},
       {}, 4, "S", {"0,1", "6,0", "7,0", "0,1"}, {"-", "-", "-", "-"}, "3,5", "-", "-", "3,5", "RE", "RECUPERAÇÃO"},
      {"with 4 a subject that never fails still goes to recovery",
       {{"01", "001", "01", 2.0}, {"01", "001", "02", 3.0}, {"01", "001", "03", 2.0}, {"01", "001", "04", 3.0}}, {},
       4, "N", {"2,0", "3,0", "2,0", "3,0"}, {"-", "-", "-", "-"}, "2,5", "-", "-", "2,5", "RE", "RECUPERAÇÃO"},
      {"with 5 the final average is the rule's, with the recovery exam",
       {{"01", "001", "01", 4.0}, {"01", "001", "02", 5.0}, {"01", "001", "03", 4.0}, {"01", "001", "04", 5.0},
        {"01", "001", "05", 7.0}},
       {}, 5, "S", {"4,0", "5,0", "4,0", "5,0"}, {"-", "-", "-", "-"}, "4,5", "-", "7,0", "6,0", "AP", "APROVADO"},
      {"with 5 a subject that never fails is approved",
       {{"01", "001", "01", 2.0}, {"01", "001", "02", 3.0}, {"01", "001", "03", 2.0}, {"01", "001", "04", 3.0}}, {},
       5, "N", {"2,0", "3,0", "2,0", "3,0"}, {"-", "-", "-", "-"}, "2,5", "-", "-", "2,5", "AP", "APROVADO"},
      {"with 5 a bimester still to come leaves no final average",
       {{"01", "001", "01", 4.0}, {"01", "001", "02", 5.0}, {"01", "001", "05", 7.0}}, {}, 5, "S",
       {"4,0", "5,0", "-", "-"}, {"-", "-", "-", "-"}, "-", "-", "7,0", "-", "-", ""},
  };
  for (const Case& c : cases) {
    // One subject, 001, whose fails flag comes from the case; "N" still sends a pupil to recovery
    // at bimester 4 but is approved at 5.
    const CardClass cls = classOf({{"001", "PORTUGUES", "S", c.fails}}, c.rows, c.exemptions);
    ClassAverageOptions o;
    o.year = "2009";
    o.bimester = c.bimester;
    const ClassAverageCardText card =
        classAverageCardText(cls, cls.subjects, "01", o, classAverageSeries(cls, cls.subjects, c.bimester));
    ASSERT_EQ(card.subjects.size(), 1) << c.name;
    const ClassAverageLine& s = card.subjects[0];
    EXPECT_EQ(gradesOf(s.grade), c.grades) << c.name;
    EXPECT_EQ(gradesOf(s.recovery), c.recoveries) << c.name;
    // The "actual zero" case: (0 + 6 + 7 + 0) / 4 = 3.25 prints as 3,5, below the mark, so RE.
    EXPECT_EQ(s.annual, c.annual) << c.name;
    EXPECT_EQ(s.totalAbsences, c.totalAbsences) << c.name;
    EXPECT_EQ(s.recoveryExam, c.exam) << c.name;
    // With the recovery exam the final is not the annual mean: annual 4,5 and exam 7,0 give 6,0
    // and AP.
    EXPECT_EQ(s.final, c.final) << c.name;
    EXPECT_EQ(s.result, c.result) << c.name;
    EXPECT_EQ(card.resultLine, c.line) << c.name;
  }
}

TEST(ClassAverageCardText, OneChartPointPerSubjectInBothSeries) {
  // 001: pupil 01 has 6 with recovery 8; pupil 02 has 4; pupil 03 a stored 0
  // (not counted) and pupil 04 is exempt (not counted). 002: no grade of
  // pupil 01, pupil 02 has 9. 003: no grade at all.
  const CardClass cls = classOf({{"001", "PORTUGUES"}, {"002", "MATEMATICA"}, {"003", "HISTORIA"}},
                                {{"01", "001", "02", 6.0, 8.0},
                                 {"02", "001", "02", 4.0},
                                 {"03", "001", "02", 0.0},
                                 {"04", "001", "02", 10.0},
                                 {"01", "002", "01", 7.0},
                                 {"02", "002", "02", 9.0}},
                                {{"04", "001", "02"}});
  ClassAverageOptions o;
  o.year = "2009";
  o.bimester = 2;
  // 001: pupil 01 counts as 8 (the better of 6 and 8) and pupil 02 as 4, so 6; 002: pupil 02's 9
  // alone; 003: no grade, 0.
  const QList<double> classSeries = classAverageSeries(cls, cls.subjects, 2);
  EXPECT_EQ(classSeries, (QList<double>{6.0, 9.0, 0.0}));
  const ClassAverageCardText card = classAverageCardText(cls, cls.subjects, "01", o, classSeries);
  // Labels are the four-character short names, one per subject in subject order.
  EXPECT_EQ(card.chartLabels, (QStringList{"PORT", "MATE", "HIST"}));
  // Pupil 01: 8 in 001; his 7 in 002 is in bimester 1, so bimester 2 charts 0; 003 has none.
  EXPECT_EQ(card.pupilChart, (QList<double>{8.0, 0.0, 0.0}));
  EXPECT_EQ(card.classChart, classSeries);
  EXPECT_EQ(card.subjects[2].name, "HISTORIA");
  // At bimester 2 no subject has a result, so the line stays empty.
  EXPECT_EQ(card.resultLine, "");
}

// ---------------------------------------------------------------------------
// A small school of 2009: 5S A has Portuguese, Mathematics and Arts (no
// numeric grades), 5S B has Portuguese and History; 6S A has 23 subjects,
// more than a page of the card with class averages holds.

bool schoolRows(QSqlDatabase db, QString* error) {
  // Each statement runs with bound values and writes its message to error; the && chain below
  // stops at the first failure, so error holds that one.
  auto run = [&](const char* sql, const QVariantList& values) {
    return uxa::db::execute(db, QString::fromUtf8(sql), values, error);
  };
  // Every insert fixes unit '01' and, where it applies, the year '2009'; only the remaining
  // columns are bound.
  const char* cla = "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ) VALUES ('01', ?, ?, ?)";
  const char* mat = "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, MATREPROV) "
                    "VALUES ('01', ?, ?, ?, ?, 'S')";
  const char* grd = "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                    "VALUES ('01', '2009', ?, ?, 'M', ?)";
  const char* alu = "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, 'N')";
  // The last bound value is the council mark: 'S' for BETO, NULL for the others.
  const char* his = "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                    "HISTIPMAT, HISCONSELHO) VALUES ('01', ?, '2009', ?, ?, ?, 'N', ?)";
  const char* med = "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                    "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES ('01', '2009', ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  const char* ses = "INSERT INTO UXADSES (SESNUMUNI, SESNUMSER, SESTIPTUR) VALUES ('01', ?, ?)";
  // 5S A has 001, 002 and 003, 5S B has 001 and 004; ANA, BETO and DORA sit at seats 01 to 03 of
  // 5S A, CAIO at seat 01 of 5S B and EDU at seat 01 of 6S A, so ANA and CAIO share a seat number.
  bool ok = run(cla, {"5S", "QUINTA SERIE", 1}) && run(cla, {"6S", "SEXTA SERIE", 2}) &&
            run(mat, {"001", "PORTUGUES", "PORT", "S"}) && run(mat, {"002", "MATEMATICA", "MAT", "S"}) &&
            run(mat, {"003", "ARTES", "ART", "N"}) && run(mat, {"004", "HISTORIA", "HIST", "S"}) &&
            run(grd, {"5S", "A", "001"}) && run(grd, {"5S", "A", "002"}) && run(grd, {"5S", "A", "003"}) &&
            run(grd, {"5S", "B", "001"}) && run(grd, {"5S", "B", "004"}) && run(ses, {"5S", "A"}) &&
            run(ses, {"5S", "B"}) && run(ses, {"6S", "A"}) && run(alu, {"00001", "ANA"}) &&
            run(alu, {"00002", "BETO"}) && run(alu, {"00003", "CAIO"}) && run(alu, {"00004", "DORA"}) &&
            run(alu, {"00005", "EDU"}) && run(his, {"00001", "5S", "A", "01", QVariant()}) &&
            run(his, {"00002", "5S", "A", "02", "S"}) && run(his, {"00004", "5S", "A", "03", QVariant()}) &&
            run(his, {"00003", "5S", "B", "01", QVariant()}) && run(his, {"00005", "6S", "A", "01", QVariant()});
  // serie, turma, seat, subject, period, grade, recovery, absences, rgm
  const QList<QVariantList> grades{
      {"5S", "A", "01", "001", "01", 8.0, 0.0, 1, "00001"}, {"5S", "A", "01", "001", "02", 4.0, 6.0, 0, "00001"},
      {"5S", "A", "01", "002", "01", 5.0, 0.0, 2, "00001"}, {"5S", "A", "01", "002", "02", 0.0, 0.0, 0, "00001"},
      {"5S", "A", "01", "003", "01", 0.0, 0.0, 2, "00001"}, {"5S", "A", "02", "001", "01", 7.0, 0.0, 0, "00002"},
      {"5S", "A", "02", "001", "02", 9.0, 0.0, 0, "00002"}, {"5S", "B", "01", "001", "01", 3.0, 0.0, 4, "00003"},
      {"5S", "B", "01", "001", "02", 2.0, 0.0, 0, "00003"}, {"5S", "B", "01", "004", "02", 9.5, 0.0, 0, "00003"}};
  // ok && keeps a failed insert from being followed by more, which would overwrite the first
  // error.
  for (const QVariantList& g : grades) ok = ok && run(med, g);
  // 6S A gets 23 subjects on top of the four above, more than one card with class averages holds.
  for (int i = 1; i <= 23 && ok; ++i) {
    // The code is 100 + i padded to three digits: 1 gives "101", 23 gives "123".
    const QString code = QStringLiteral("%1").arg(100 + i, 3, 10, QLatin1Char('0'));
    ok = run(mat, {code, QStringLiteral("MATERIA %1").arg(i), QStringLiteral("M%1").arg(i), "S"}) &&
         run(grd, {"6S", "A", code});
  }
  return ok;
}

// The scope the read functions take: connection, unit 01 with its printed name, and the year 2009.
uxa::core::Scope schoolScope(QSqlDatabase db) {
  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = QStringLiteral("01");
  scope.unitName = QStringLiteral("ESCOLA MODELO");
  scope.year = QStringLiteral("2009");
  return scope;
}

// A search of the given kind; turma is empty for a whole-serie search.
Selection selectionOf(Choice choice, const QString& serie, const QString& turma, const QString& bimestre) {
  Selection s;
  s.choice = choice;
  s.serie = serie;
  s.turma = turma;
  s.bimestre = bimestre;
  return s;
}

// The values of a chart item's series by name.
QList<double> chartValues(const uxa::report::PageItem* chart, const QString& series) {
  // A missing chart gives an empty list, so a failed lookup shows as a mismatch instead of a
  // crash.
  if (!chart) return {};
  // The first series with the name wins.
  for (const uxa::report::ChartSeriesValues& s : chart->chartSeries)
    if (s.name == series) return s.values;
  return {};
}

// Writes the document to a PDF and reads back its text with pdftotext; an empty string when the
// tool is not on the path.
QString pdfText(const uxa::report::Document& doc) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) return QString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim.pdf"));
  QString error;
  // On a write failure the returned text carries the error, so the contains() checks fail with the
  // reason in view.
  if (!uxa::report::writePdf(doc, path, &error)) return QStringLiteral("<no pdf: %1>").arg(error);
  QProcess p;
  // -layout keeps the columns in place; "-" sends the text to standard output.
  p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // Waits up to 30 seconds; whatever output there is gets read either way.
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ChartCardDocuments : public ::testing::Test {
 protected:
  // Each test needs the filled database; a failure stops the test with the database's error.
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  uxa::test::TestDatabase tdb{QStringLiteral("chartcards"), schoolRows};
};

// A serie search with pupils in two classes: each card must read the subjects and grades of its
// pupil's own class.
TEST_F(ChartCardDocuments, UjoCardsOfASerieRunPrintEachPupilsOwnClass) {
  UjoCardOptions options;
  options.year = "2009";
  options.bimester = 2;
  auto cards = std::make_shared<UjoCards>();
  QString error;
  ASSERT_TRUE(readUjoCards(schoolScope(tdb.db()), selectionOf(Choice::Serie, "5S", "", "2"), options, cards.get(),
                           &error))
      << error.toStdString();
  const uxa::report::Document doc = ujoCardDocument(cards, "Reunião dia 10", QDate(2009, 6, 1)).render();
  // Class A's seats 01 to 03 come first, then class B's seat 01.
  EXPECT_EQ(doc.texts("ALUNOMALU"), (QStringList{"ANA", "BETO", "DORA", "CAIO"}));
  // Three subjects for each class A pupil, two for CAIO of class B.
  EXPECT_EQ(doc.texts("QRmat"), (QStringList{"PORTUGUES", "MATEMATICA", "ARTES", "PORTUGUES", "MATEMATICA",
                                             "ARTES", "PORTUGUES", "MATEMATICA", "ARTES", "PORTUGUES", "HISTORIA"}));
  // Class B's pupil prints class B's grades, not those of seat 01 of class A.
  EXPECT_EQ(doc.texts("b1n1").mid(9), (QStringList{"3,0", "-"}));
  // The first nine entries belong to the three class A pupils, three subjects each; what remains
  // is CAIO's Portuguese and History.
  EXPECT_EQ(doc.texts("b2n1").mid(9), (QStringList{"2,0", "9,5"}));
  EXPECT_EQ(doc.texts("b1n1").mid(0, 3), (QStringList{"8,0", "5,0", "100%"}));
  // ANA's bimester 2 prints her grade 4, not the recovery 6; Mathematics has a stored 0 and prints
  // "-"; Arts print attendance.
  EXPECT_EQ(doc.texts("b2n1").mid(0, 3), (QStringList{"4,0", "-", "100%"}));
  // At bimester 2 no pupil has a result; only BETO carries the council mark.
  EXPECT_EQ(doc.texts("QRRES"), (QStringList{"", "APROVADO PELO CONSELHO", "", ""}));
  EXPECT_EQ(doc.texts("qrobs").value(3), "Reunião dia 10");
  // The fourth card is CAIO's: class B, seat 01 and his RGM.
  EXPECT_EQ(doc.texts("qrser").value(3),
            "QUINTA SERIE   B            Numero:  01            RGM:  00003");
  EXPECT_EQ(doc.texts("qrcur1").value(0), "Ensino Fundamental");
  EXPECT_EQ(doc.texts("qrbim").value(0), "2º");

  const auto charts = doc.itemsNamed("QRChart1");
  ASSERT_EQ(charts.size(), 4u);
  EXPECT_EQ(chartValues(charts[0], "Series1"), (QList<double>{6.5, 4.0, 0.0, 0.0}));  // ANA: (8+5)/2, 4
  EXPECT_EQ(charts[0]->chartSeries.value(0).labels, (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(chartValues(charts[2], "Series1"), (QList<double>{0.0, 0.0, 0.0, 0.0}));  // DORA: no grades
  // CAIO: bimester 1 has 3 alone, bimester 2 (2 + 9.5) / 2 = 5.75.
  EXPECT_EQ(chartValues(charts[3], "Series1"), (QList<double>{3.0, 5.75, 0.0, 0.0}));  // CAIO, class B
  // The chart is drawn as vectors: a bar per value, no picture.
  QList<double> bars;
  // The first four bars on page 1 are ANA's four bimesters.
  for (const uxa::report::PageItem* bar : doc.pages[0].itemsNamed("QRChart1.bar")) bars << bar->value;
  EXPECT_EQ(bars.mid(0, 4), (QList<double>{6.5, 4.0, 0.0, 0.0}));
  for (const uxa::report::Page& page : doc.pages)
    for (const uxa::report::PageItem& item : page.items) EXPECT_TRUE(item.image.isNull()) << item.name.toStdString();

  // The cards flow: the next card starts on the page where the last one ended.
  ASSERT_GE(doc.pageCount(), 2);
  // Two cards' names on page 1 show the second card started there.
  EXPECT_EQ(doc.pages[0].itemsNamed("ALUNOMALU").size(), 2u);
}

TEST_F(ChartCardDocuments, ClassAverageCardsFillOnePageEachWithTheChartAtTheFoot) {
  ClassAverageOptions options;
  options.year = "2009";
  options.bimester = 2;
  auto cards = std::make_shared<ClassAverageCards>();
  QString error;
  ASSERT_TRUE(readClassAverageCards(schoolScope(tdb.db()), selectionOf(Choice::Serie, "5S", "", "2"), options,
                                    cards.get(), &error))
      << error.toStdString();
  // Three or two subjects fit the page, so nothing is left out.
  EXPECT_TRUE(cards->leftOut.isEmpty());
  const uxa::report::Document doc = classAverageCardDocument(cards, "Obs", QDate(2009, 6, 1)).render();
  // One page per pupil: four pupils, four pages.
  ASSERT_EQ(doc.pageCount(), 4);
  for (const uxa::report::Page& page : doc.pages) {
    const uxa::report::PageItem* obs = page.item("qrobs");
    ASSERT_TRUE(obs);
    // The footer ends at the foot of the page body (297 - 10 mm).
    EXPECT_NEAR(obs->rect.bottom() + (85.3 - 84), 287, 0.5);
  }
  // The title is the unit name of the scope.
  EXPECT_EQ(doc.texts("QRtitulo").value(0), "ESCOLA MODELO");
  // Class A, bimester 2: ANA 4 with recovery 6, BETO 9 -> 7.5; Mathematics:
  // ANA's stored 0 is no grade -> 0; Arts: none.
  const auto charts = doc.itemsNamed("QRChart1");
  ASSERT_EQ(charts.size(), 4u);
  EXPECT_EQ(chartValues(charts[0], "Series2"), (QList<double>{7.5, 0.0, 0.0}));
  // ANA's own points: the better of 4 and 6 in Portuguese, her stored 0 in Mathematics counted as
  // no grade, none in Arts.
  EXPECT_EQ(chartValues(charts[0], "Series1"), (QList<double>{6.0, 0.0, 0.0}));
  EXPECT_EQ(charts[0]->chartSeries.value(0).labels, (QStringList{"PORT", "MAT", "ART"}));
  EXPECT_EQ(chartValues(charts[2], "Series1"), (QList<double>{0.0, 0.0, 0.0}));  // DORA
  // CAIO of class B: his class's own subjects and averages.
  EXPECT_EQ(charts[3]->chartSeries.value(0).labels, (QStringList{"PORT", "HIST"}));
  // CAIO is class B's only pupil, so the class averages are his grades: 2 in Portuguese and 9.5 in
  // History.
  EXPECT_EQ(chartValues(charts[3], "Series2"), (QList<double>{2.0, 9.5}));
  EXPECT_EQ(doc.pages[3].text("B1C1"), "-");
  EXPECT_EQ(doc.texts("B2C1").value(0), "6,0");
}

// 6S A has 23 subjects, more than kClassAverageSlots.
TEST_F(ChartCardDocuments, MoreSubjectsThanAPageHoldsAreLeftOutAndNamed) {
  ClassAverageOptions options;
  options.year = "2009";
  options.bimester = 1;
  auto cards = std::make_shared<ClassAverageCards>();
  QString error;
  ASSERT_TRUE(readClassAverageCards(schoolScope(tdb.db()), selectionOf(Choice::Turma, "6S", "A", "1"), options,
                                    cards.get(), &error))
      << error.toStdString();
  // The subjects past the slots, in subject order, are the ones left out.
  EXPECT_EQ(cards->leftOut, (QStringList{"MATERIA 22", "MATERIA 23"}));
  EXPECT_EQ(leftOutMessage(cards->leftOut),
            "As disciplinas seguintes não cabem no documento e não foram impressas: MATERIA 22, MATERIA 23.");
  // An empty observation is allowed.
  const uxa::report::Document doc = classAverageCardDocument(cards, QString(), QDate(2009, 6, 1)).render();
  EXPECT_EQ(doc.pageCount(), 1);
  // The single card prints as many subject names as there are slots.
  EXPECT_EQ(doc.texts("QRmat").size(), kClassAverageSlots);
}

TEST_F(ChartCardDocuments, PdfOfEachLayoutReadsBack) {
  // Without pdftotext the text cannot be read back, so the test is skipped, not failed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  QString error;
  UjoCardOptions ujo;
  ujo.year = "2009";
  ujo.bimester = 2;
  auto ujoCards = std::make_shared<UjoCards>();
  ASSERT_TRUE(readUjoCards(schoolScope(tdb.db()), selectionOf(Choice::Turma, "5S", "A", "2"), ujo, ujoCards.get(),
                           &error));
  const QString ujoText = pdfText(ujoCardDocument(ujoCards, QString(), QDate(2009, 6, 1)).render());
  for (const char* expected : {"ESCOLA MODELO", "BOLETIM DE NOTAS E FALTAS", "PORTUGUES",
                               "APROVADO PELO CONSELHO", "Assinatura do pai ou responsável", "BETO",
                               "Médias dos Bimestres"})
    EXPECT_TRUE(ujoText.contains(QString::fromUtf8(expected))) << expected;

  ClassAverageOptions avg;
  avg.year = "2009";
  // Bimester 4 so the card shows its results and legend text.
  avg.bimester = 4;
  auto avgCards = std::make_shared<ClassAverageCards>();
  ASSERT_TRUE(readClassAverageCards(schoolScope(tdb.db()), selectionOf(Choice::Turma, "5S", "A", "4"), avg,
                                    avgCards.get(), &error));
  const QString avgText = pdfText(classAverageCardDocument(avgCards, QString(), QDate(2009, 6, 1)).render());
  for (const char* expected : {"ESCOLA MODELO", "BOLETIM DE NOTAS E FALTAS", "D - Dispensado na disciplina",
                               "TURMA", "ALUNO", "MATEMATICA"})
    EXPECT_TRUE(avgText.contains(QString::fromUtf8(expected))) << expected;
  // The Arts take no grades: their mean of "-" sends nobody to recovery.
  EXPECT_FALSE(avgText.contains(QString::fromUtf8("RECUPERAÇÃO")));
}

// A run of thousands of cards goes to one PDF: a card with its chart drawn as
// lines and texts stays a few kilobytes (a picture of the chart alone took
// tens).
TEST_F(ChartCardDocuments, PdfOfChartCardsStaysSmall) {
  QString error;
  UjoCardOptions ujo;
  ujo.year = "2009";
  ujo.bimester = 2;
  auto cards = std::make_shared<UjoCards>();
  ASSERT_TRUE(readUjoCards(schoolScope(tdb.db()), selectionOf(Choice::Serie, "5S", "", "2"), ujo, cards.get(), &error));
  const uxa::report::Document doc = ujoCardDocument(cards, QString(), QDate(2009, 6, 1)).render();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim.pdf"));
  ASSERT_TRUE(uxa::report::writePdf(doc, path, &error)) << error.toStdString();
  // The size is shared over the four pupils of 5S.
  const qint64 perCard = QFileInfo(path).size() / static_cast<qint64>(cards->pupils.size());
  // About twelve kilobytes per card is the bound this test holds the vector chart to.
  EXPECT_LT(perCard, 12000);
}

// ---------------------------------------------------------------------------
// The forms.

class ChartCardForms : public uxa::test::FormTest {
 protected:
  // The database of the form fixture is filled with the same school as the document tests.
  void SetUp() override {
    FormTest::SetUp();
    registerChartCardForms();
    QString error;
    ASSERT_TRUE(schoolRows(tdb.db(), &error)) << error.toStdString();
  }
  // Opens a form in the current scope and keeps a guarded pointer to it in forms, which goes null
  // if the widget is deleted.
  template <class Form>
  Form* form() {
    auto* f = new Form(uxa::core::currentScope());
    forms << QPointer<QWidget>(f);
    return f;
  }
};

TEST_F(ChartCardForms, MenuEntriesOpenTheirFormsWithTheirRights) {
  // Entry doc03 opens the class average form under its own right.
  expectEntryOpensWithItsRight("doc03", "REL_BOLE_tavro", "Boletim c/média por turma");
  const uxa::core::MenuEntry* entry = nullptr;
  // The last entry named doc05 is kept.
  for (const uxa::core::MenuEntry& m : uxa::core::menuTable())
    if (m.item == "doc05") entry = &m;
  ASSERT_TRUE(entry);
  // Under school models 3 and 7 the same entry opens the same form.
  for (int model : {3, 7}) {
    uxa::core::context().modeloEscola = model;
    // The driver closes each dialog at once, so openEntry returns.
    runner.driver = [](QDialog* d) { d->close(); };
    runner.shown.clear();
    EXPECT_TRUE(uxa::core::openEntry(*entry, nullptr)) << model;
    EXPECT_EQ(runner.shown, QStringList{"REL_BOLE_ujo"}) << model;
    // Deletes the closed form before the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Refuses the right at index 64 of the rights string; the old string is kept and put back
    // after the checks so later rounds and tests see it.
    QString refused = uxa::core::context().direitosUsuario;
    refused[64] = QLatin1Char('N');
    const QString rights = uxa::core::context().direitosUsuario;
    uxa::core::context().direitosUsuario = refused;
    runner.shown.clear();
    messages.clear();
    EXPECT_FALSE(uxa::core::openEntry(*entry, nullptr)) << model;
    EXPECT_TRUE(runner.shown.isEmpty()) << model;
    EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."}) << model;
    uxa::core::context().direitosUsuario = rights;
  }
  // Resets the school model, which the loop changed.
  uxa::core::context().modeloEscola = 0;
}

TEST_F(ChartCardForms, ASearchWithNothingChosenAsksForAChoice) {
  auto* ujo = form<TREL_BOLE_ujo>();
  auto* tavro = form<TREL_BOLE_tavro>();
  // Both forms share the selection frame, so one check covers the two.
  for (uxa::core::SelectionFrame* f : {static_cast<uxa::core::SelectionFrame*>(ujo),
                                       static_cast<uxa::core::SelectionFrame*>(tavro)}) {
    messages.clear();
    uxa::test::child<QPushButton>(f, "CHECA")->click();
    EXPECT_EQ(messages.texts(), QStringList{"Escolha SÉRIE, TURMA ou RGM."});
    // A refused search leaves the print button hidden.
    EXPECT_TRUE(uxa::test::child<QPushButton>(f, "PRINTA")->isHidden());
  }
}

TEST_F(ChartCardForms, UjoSearchReadsTheCouncilBoxAndPreviewsTheCards) {
  auto* f = form<TREL_BOLE_ujo>();
  // R2 selects a class search, here 5S A at bimester 4 with the council box checked.
  uxa::test::child<QRadioButton>(f, "R2")->click();
  uxa::test::child<QComboBox>(f, "serbox")->setCurrentText("5S");
  uxa::test::child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  uxa::test::child<QComboBox>(f, "BIMBOX")->setCurrentText("4");
  uxa::test::child<QCheckBox>(f, "CBAC")->setChecked(true);
  uxa::test::child<QPushButton>(f, "CHECA")->click();
  ASSERT_TRUE(f->cards());
  // One card for each of the three pupils of 5S A.
  EXPECT_EQ(f->cards()->cards.size(), 3);
  uxa::test::child<QPushButton>(f, "PRINTA")->click();
  // Printing opens exactly one preview.
  ASSERT_EQ(runner.previews.size(), 1u);
  // The box approves only a year the rule concludes: the first pupil's is
  // not (his bimesters 3 and 4 are still to come, so no subject of his has
  // a mean or a result yet), the second's council mark concludes it.
  EXPECT_EQ(runner.previews[0].texts("QRRES"), (QStringList{"", "APROVADO PELO CONSELHO", ""}));
}

TEST_F(ChartCardForms, TheClassBoxListsTheClassesOfTheSerie) {
  auto* f = form<TREL_BOLE_tavro>();
  auto* serbox = uxa::test::child<QComboBox>(f, "serbox");
  auto* turbox = uxa::test::child<QComboBox>(f, "TURBOX");
  struct Case {
    const char* serie;
    QStringList classes;
  };
  // Choosing a serie refills the class box with that serie's classes.
  for (const Case& c : {Case{"5S", {"A", "B"}}, Case{"6S", {"A"}}}) {
    serbox->setCurrentText(c.serie);
    QStringList items;
    for (int i = 0; i < turbox->count(); ++i) items << turbox->itemText(i);
    EXPECT_EQ(items, c.classes) << c.serie;
  }
  // A search of a class with more subjects than a page holds names them.
  uxa::test::child<QRadioButton>(f, "R2")->click();
  serbox->setCurrentText("6S");
  turbox->setCurrentText("A");
  messages.clear();
  uxa::test::child<QPushButton>(f, "CHECA")->click();
  // The message lists the two subjects past the slots.
  EXPECT_EQ(messages.texts(), QStringList{leftOutMessage({"MATERIA 22", "MATERIA 23"})});
  // Left-out subjects do not stop printing: the print button shows.
  EXPECT_FALSE(uxa::test::child<QPushButton>(f, "PRINTA")->isHidden());
}

}  // namespace
