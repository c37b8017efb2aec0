// A subject's final mean on every paper that prints one: the minutes of
// final results, the dot-matrix and double cards, the Ujo and class-average
// cards, the individual and Ujo records. A result the school typed is the
// subject's final mean on every layout, its bimesters complete or not; else
// a subject whose bimesters are complete prints the rule's mean, and one
// whose bimesters are not all typed none ("-", and no result resting on it). Then a whole demo school, each printed mean and year's
// result against the rule asked directly.
#include <gtest/gtest.h>

#include <QHash>
#include <functional>

#include "academic/carddata.h"
#include "documents/finalminutes.h"
#include "platform/db/sql.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/doublecard.h"
#include "reportcards/individualrecord.h"
#include "reportcards/matrixcard.h"
#include "reportcards/ujocard.h"
#include "reportcards/ujorecord.h"
#include "tests/documents/classfixture.h"
#include "tests/support/demoschool.h"
#include "tests/support/fixtures.h"

namespace {

using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::test::StoredGrade;

// What a layout prints for the class's only subject of the pupil at "01":
// the final mean and the subject's result code ("" where the layout has none).
struct Printed {
  // The final mean exactly as the layout prints it, with a decimal comma as in "7,5", or "-" when
  // the subject has none.
  QString mean;
  // Left empty by the layouts whose line carries no result field; the cases only look at it when
  // the expected mean is "-".
  QString code;
};

// Pairs a trace label with a function that prints the line of the class's only subject. Each case
// runs every entry of kLayouts, and runs kAnnualLayouts only when no result is typed.
struct Layout {
  const char* name;
  std::function<Printed(const CardClass&)> print;
};

// The seat that every helper and layout reads. oneSubject's grade rows and exemptions are all for
// roll "01", so this is the pupil under test.
const uxa::academic::PupilSeat kSeat("01");

// Each layout's line of the class's only subject at a bimester box.
uxa::reportcards::DoubleCardLine doubleLine(const CardClass& cls, const char* box) {
  // Takes the first subject because oneSubject's classes hold just one. The box is a string here
  // ("4" or "5"), unlike the int boxes of the Ujo and class-average helpers.
  return uxa::reportcards::doubleCardLine(cls.subjects.first(), cls, kSeat, QLatin1String(box));
}
uxa::reportcards::UjoSubjectLine ujoCardLine(const CardClass& cls, int box) {
  // {"2025", box} picks the year and the box, and the false flag is passed as it stands. Only the
  // first subject line of the card is kept.
  return uxa::reportcards::ujoCardText(cls, kSeat, {"2025", box}, false).subjects.first();
}
auto classAverageLine(const CardClass& cls, int box) {
  // Passes the class's own subject list as the card's subjects, so the first line is the lone
  // subject. The trailing {} stays default-constructed.
  return uxa::reportcards::classAverageCardText(cls, cls.subjects, kSeat, {"2025", box}, {}).subjects.first();
}
// The Ujo record's row of the class's only subject at `box`.
uxa::reportcards::UjoSubjectRow ujoRecordRow(const CardClass& cls, int box) {
  // A record pupil with only its chamada set, "01", matching kSeat. Every other field keeps its
  // default.
  uxa::reportcards::RecordPupil pupil;
  pupil.chamada = QStringLiteral("01");
  uxa::reportcards::UjoOptions options;
  options.box = box;
  // The class goes in by pointer. options.box chooses 4 or 5, as the layout names below say.
  return uxa::reportcards::ujoRecord(pupil, QStringLiteral("2025"), &cls, options).subjects.first();
}

// The bimester layouts use box 4 and the year layouts box 5 ("5" on the double card). A layout
// without a result field returns an empty code.
const Layout kLayouts[] = {
    {"minutes of final results",
     [](const CardClass& cls) {
       // finalAverages gives one mean per subject, and finalCells lays them out as the row's
       // cells. As the minutes test shows, the two false flags are "left during the year" and
       // "back of the sheet", so the mean cells are filled.
       const QStringList cells =
           uxa::documents::finalCells(uxa::documents::finalAverages(cls, kSeat, cls.subjects), false, false, {});
       // Cell 0 is the only subject's mean. value(0) yields an empty string rather than failing if
       // no cell came back.
       return Printed{cells.value(0), {}};
     }},
    {"dot-matrix card",
     [](const CardClass& cls) {
       // The dot-matrix line has no result field, so only its average is compared.
       return Printed{uxa::reportcards::matrixCardLine(cls.subjects.first(), cls, kSeat).average, {}};
     }},
    {"double card, bimester 4",
     [](const CardClass& cls) {
       const auto line = doubleLine(cls, "4");
       return Printed{line.finalAverage, line.result};
     }},
    {"double card, the year with its recovery exams",
     [](const CardClass& cls) {
       // Box "5" is the year taken with its recovery exams, where bimester 4 uses "4".
       const auto line = doubleLine(cls, "5");
       return Printed{line.finalAverage, line.result};
     }},
    {"Ujo card, bimester 4",
     [](const CardClass& cls) {
       const auto line = ujoCardLine(cls, 4);
       return Printed{line.final, line.result};
     }},
    {"Ujo card, the year with its recovery exam",
     [](const CardClass& cls) {
       const auto line = ujoCardLine(cls, 5);
       return Printed{line.final, line.result};
     }},
    {"class average card, bimester 4",
     [](const CardClass& cls) {
       const auto line = classAverageLine(cls, 4);
       return Printed{line.final, line.result};
     }},
    {"class average card, the year with its recovery exam",
     [](const CardClass& cls) {
       const auto line = classAverageLine(cls, 5);
       return Printed{line.final, line.result};
     }},
    {"individual record, the year with its recovery exam",
     [](const CardClass& cls) {
       // Builds the record subject by hand, as a record page would hold it, and then lets
       // recordLine apply the rules.
       uxa::reportcards::RecordSubject s;
       s.subject = cls.subjects.first();
       const QString periods[] = {"01", "02", "03", "04", "05", "06"};
       // Reads the entries of periods 01 to 06 from the class, in order, into the six period
       // slots.
       for (int i = 0; i < 6; ++i) s.periods[i] = cls.entry(kSeat, s.subject.code, periods[i]);
       // typedResult returns a pointer; a result is copied into s.typed only when that pointer is
       // non-null.
       if (const auto* typed = uxa::academic::typedResult(cls, kSeat, s.subject.code)) s.typed = *typed;
       uxa::reportcards::RecordRules rules;
       // bimestre 5 asks for the whole year with its recovery exam. year and titleYear are both
       // set to 2025.
       rules.bimestre = 5;
       rules.year = rules.titleYear = QStringLiteral("2025");
       const uxa::reportcards::RecordLine line = uxa::reportcards::recordLine(s, rules);
       return Printed{line.mediaFinal, line.resultado};
     }},
    {"Ujo record, the year with its recovery exam",
     [](const CardClass& cls) {
       // The Ujo record row has no result field, so only mediaFinal is compared.
       return Printed{ujoRecordRow(cls, 5).mediaFinal, {}};
     }},
    {"Ujo record, bimester 4",
     [](const CardClass& cls) {
       return Printed{ujoRecordRow(cls, 4).mediaFinal, {}};
     }},
};

// The annual mean of the layouts that print one at bimester 4: without a
// result the school typed, the subject's final mean there.
const Layout kAnnualLayouts[] = {
    {"double card, annual mean at bimester 4",
     [](const CardClass& cls) {
       // At bimester 4 the annual field must equal the same expected final mean. The cases
       // therefore run these layouts only when no result is typed.
       const auto line = doubleLine(cls, "4");
       return Printed{line.annual, line.result};
     }},
    {"class average card, annual mean at bimester 4",
     [](const CardClass& cls) {
       const auto line = classAverageLine(cls, 4);
       return Printed{line.annual, line.result};
     }},
    {"Ujo card, annual mean at bimester 4",
     [](const CardClass& cls) {
       const auto line = ujoCardLine(cls, 4);
       return Printed{line.annual, line.result};
     }},
    {"Ujo record, annual mean at bimester 4",
     [](const CardClass& cls) {
       return Printed{ujoRecordRow(cls, 4).mediaAnual, {}};
     }},
};

// Builds a class with one subject, "001", named HISTÓRIA. Both gradeKind and fails are "S" and the
// subject is registered, so it takes grades and may retain.
CardClass oneSubject(std::initializer_list<StoredGrade> rows, std::initializer_list<const char*> exempt = {}) {
  CardClass cls = uxa::test::classWith({"001"}, rows);
  CardSubject& s = cls.subjects.first();
  s.name = QStringLiteral("HISTÓRIA");
  s.gradeKind = QStringLiteral("S");
  s.fails = QStringLiteral("S");
  s.registered = true;
  // Exemptions are added after classWith, so a grade stored for an exempt period stays in the
  // rows. The "exempt bimester's stored grade" case relies on the rule skipping that grade.
  for (const char* period : exempt) cls.grades.addExemption("01", "001", period);
  return cls;
}

TEST(FinalMeans, ASubjectPrintsItsFinalMeanOnEveryLayoutOnlyWhenItHasOne) {
  struct Case {
    const char* name;
    CardClass cls;
    // Expected on every layout. When it is "-", the layout's result code must be empty or "-".
    const char* mean;  // on every layout; "-" with no result code
  };
  // Three bimesters typed and the fourth missing, plus a school-typed 8,5 "A" under the key
  // "01|001" (roll|subject). Every layout must print 8,5 even though the bimesters are incomplete.
  CardClass typed = oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 6.0}});
  typed.typedResults.insert(QStringLiteral("01|001"), {uxa::core::GradeValue::fromColumn(8.5), QStringLiteral("A")});
  // Four bimesters whose rule mean would be 7,5 ((7+8+6+9)/4 = 30/4), overridden by a typed 9,0.
  CardClass typedOverGrades = oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 8.0},
                                          {"01", "001", "03", 6.0}, {"01", "001", "04", 9.0}});
  // The typed result is what prints, not the 7,5 that the grades give.
  typedOverGrades.typedResults.insert(QStringLiteral("01|001"),
                                      {uxa::core::GradeValue::fromColumn(9.0), QStringLiteral("A")});
  // Worked numbers: (7+8+6+9)/4 = 7,5. Exempting 01 leaves (8+8+8)/3 = 8,0. 23/4 = 5,75 prints as
  // 5,5, so the rule does not round half up to one decimal. A stored 0 counts as not typed, and a
  // recovery in 05 does not fill a missing 04.
  const Case cases[] = {
      {"the four bimesters typed",
       oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 6.0},
                   {"01", "001", "04", 9.0}}),
       "7,5"},
      {"an exempt bimester counts as typed",
       oneSubject({{"01", "001", "02", 8.0}, {"01", "001", "03", 8.0}, {"01", "001", "04", 8.0}}, {"01"}),
       "8,0"},
      {"four grades summing to 23,0 give 5,5",
       oneSubject({{"01", "001", "01", 5.0}, {"01", "001", "02", 6.0}, {"01", "001", "03", 6.0},
                   {"01", "001", "04", 6.0}}),
       "5,5"},
      {"an exempt bimester's stored grade is not counted",
       oneSubject({{"01", "001", "01", 2.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 8.0},
                   {"01", "001", "04", 8.0}},
                  {"01"}),
       "8,0"},
      {"the 4th bimester not typed",
       oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 6.0}}), "-"},
      {"one grade of four, a pupil registered late", oneSubject({{"01", "001", "04", 9.0}}), "-"},
      {"a bimester stored as 0 is not typed",
       oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 0.0}, {"01", "001", "03", 6.0},
                   {"01", "001", "04", 9.0}}),
       "-"},
      {"a recovery exam does not make up for a bimester",
       oneSubject({{"01", "001", "01", 4.0}, {"01", "001", "02", 4.0}, {"01", "001", "03", 4.0},
                   {"01", "001", "05", 9.0}}),
       "-"},
      {"a bimester missing, its result typed by the school", typed, "8,5"},
      {"the four bimesters typed, another result typed by the school", typedOverGrades, "9,0"},
      {"exempt in the four bimesters", oneSubject({}, {"01", "02", "03", "04"}), "-"},
  };
  // Each case is checked against every layout.
  for (const Case& c : cases) {
    // Traces the case and the layout, then compares the mean. When "-" is expected, only an empty
    // or "-" code is allowed, so no result rests on an incomplete subject.
    const auto expect = [&](const Layout& layout) {
      SCOPED_TRACE(std::string(c.name) + ", " + layout.name);
      const Printed printed = layout.print(c.cls);
      EXPECT_EQ(printed.mean, QString::fromUtf8(c.mean));
      if (QLatin1String(c.mean) == QLatin1String("-")) EXPECT_TRUE(printed.code.isEmpty() || printed.code == "-")
          << printed.code.toStdString();
    };
    for (const Layout& layout : kLayouts) expect(layout);
    // Skipped when a result is typed, since the annual means are expected to match only without
    // one.
    if (c.cls.typedResults.isEmpty())
      for (const Layout& layout : kAnnualLayouts) expect(layout);
  }
}

// A bimester's grade prints as typed whatever the mean: the columns of the
// bimesters are not the rule's.
TEST(FinalMeans, TheBimesterColumnsPrintAsTyped) {
  // Three bimesters are typed, so the final mean is "-", yet each bimester column still shows its
  // grade.
  const CardClass cls = oneSubject({{"01", "001", "01", 7.0}, {"01", "001", "02", 8.0}, {"01", "001", "03", 6.0}});
  const auto matrix = uxa::reportcards::matrixCardLine(cls.subjects.first(), cls, kSeat);
  EXPECT_EQ(QStringList({matrix.grade[0], matrix.grade[1], matrix.grade[2]}), QStringList({"7,0", "8,0", "6,0"}));
  const auto ujo = uxa::reportcards::ujoCardText(cls, kSeat, {"2025", 5}, false).subjects.first();
  // The Ujo card has four bimester columns, and the untyped fourth prints "-".
  EXPECT_EQ(QStringList(ujo.grade.begin(), ujo.grade.end()), QStringList({"7,0", "8,0", "6,0", "-"}));
}

// ---------------------------------------------------------------------------
// A whole demo school

// The rule's final mean of a subject as printed: the result the school
// typed, else its mean when the bimesters are complete, or "-".
struct Expected {
  // Must be set before isTyped or mean are called; both dereference it.
  const CardClass* cls = nullptr;
  // Filled by compareTheClass from the stored final results, keyed with the normalized roll.
  QHash<QString, QString> typed;  // chamada|subject -> typed value

  bool isTyped(const QString& chamada, const CardSubject& s) const {
    // A seat that the grades report as shared never takes a typed result. normalRoll is applied
    // both here and where the map is filled, so the keys agree.
    return !cls->grades.shared(chamada) && typed.contains(uxa::core::Seat::normalRoll(chamada) + '|' + s.code);
  }
  QString mean(const QString& chamada, const QString& rgm, const CardSubject& s) const {
    if (isTyped(chamada, s)) return typed.value(uxa::core::Seat::normalRoll(chamada) + '|' + s.code);
    // Without a typed result the rule's finalResult decides: its mean prints only when complete()
    // holds, and otherwise the expected value is "-".
    const uxa::academic::FinalSubjectResult r = uxa::academic::finalResult(*cls, {chamada, rgm}, s);
    return r.complete() ? r.mean.printed() : QStringLiteral("-");
  }
};

struct Tally {
  // The demo test requires dashes, typed and letters each to be above zero, so the school
  // exercises every branch of Expected and a letter on the minutes.
  int compared = 0, dashes = 0, typed = 0, letters = 0;
};

// The year's result a line prints must not contradict the rule.
void expectResultLine(const QString& line, const uxa::academic::YearConclusion& year, const std::string& where) {
  // Matches substrings, so any line holding these words counts. A line with neither word checks
  // nothing.
  const bool approves = line.contains(QLatin1String("APROVADO"));
  const bool retains = line.contains(QLatin1String("RETIDO")) || line.contains(QLatin1String("REPROVADO"));
  if (approves) EXPECT_TRUE(year.concluded()) << where << " " << line.toStdString();
  if (retains) EXPECT_TRUE(year.retained()) << where << " " << line.toStdString();
}

void compareTheClass(const uxa::core::Scope& scope, const QString& serie, const QString& turma, Tally* tally) {
  // Built once, so every failure from this class is traced to its unit, serie and turma.
  const std::string where = (scope.unit + ' ' + serie + ' ' + turma).toStdString();
  SCOPED_TRACE(where);
  QString error;
  // The code order serves the card layouts and Expected; the stored order serves the minutes,
  // whose subject slots follow it.
  uxa::academic::CardClasses byCode(scope, uxa::academic::SubjectOrder::Code);
  uxa::academic::CardClasses stored(scope, uxa::academic::SubjectOrder::Stored);
  // Both lookups share one error string, so the assert reports whichever error was written last.
  const CardClass* cls = byCode.find(serie, turma, &error);
  const CardClass* inStoredOrder = stored.find(serie, turma, &error);
  ASSERT_TRUE(cls && inStoredOrder) << error.toStdString();
  Expected expected;
  expected.cls = cls;
  // Reads the school's typed results: rows of bimester '00' whose ATALETNOT is null, each value
  // printed through GradeValue as the layouts print it.
  ASSERT_TRUE(uxa::db::forEachRow(
      scope.db(),
      "SELECT ATANUMCHA, ATACODMAT, ATAVALNOT FROM UXADATA WHERE ATANUMUNI = ? AND ATADATLET = ? AND "
      "ATANUMSER = ? AND ATATIPTUR = ? AND ATADATBIM = '00' AND ATALETNOT IS NULL",
      {scope.unit, scope.year, serie, turma},
      [&](const uxa::db::RowReader& r) {
        expected.typed.insert(uxa::core::Seat::normalRoll(r.text(0)) + '|' + r.text(1),
                              uxa::core::GradeValue::fromColumn(r.value(2)).printed());
      },
      &error))
      << error.toStdString();
  // A failing conclusionOf records a non-fatal expectation, and yearOf still returns the
  // default-constructed year.
  uxa::academic::YearConclusions rule(scope);
  const auto yearOf = [&](const uxa::roster::RosterPupil& p) {
    uxa::academic::YearConclusion year;
    EXPECT_TRUE(rule.conclusionOf(p, &year, &error)) << error.toStdString();
    return year;
  };
  const auto compare = [&](const QString& printed, const QString& chamada, const QString& rgm, const CardSubject& s,
                           const char* paper) {
    const QString want = expected.mean(chamada, rgm, s);
    EXPECT_EQ(printed, want) << paper << " " << rgm.toStdString() << " " << s.code.toStdString();
    ++tally->compared;
    // Counts a dash only when the rule's result is also incomplete, so a dash that came from the
    // typed map is not counted.
    if (want == QLatin1String("-") && !uxa::academic::finalResult(*cls, {chamada, rgm}, s).complete()) ++tally->dashes;
    if (expected.isTyped(chamada, s)) ++tally->typed;
  };
  uxa::core::print::Selection selection;
  selection.choice = uxa::roster::Choice::Turma;
  selection.serie = serie;
  selection.turma = turma;

  uxa::documents::FinalMinutesRows minutes;
  // The cut-off year is the scope's own year, and the false flag is passed as it stands.
  ASSERT_TRUE(uxa::documents::readFinalMinutes(scope, selection, scope.year, false, &minutes, &error))
      << error.toStdString();
  QList<uxa::roster::RosterPupil> pupils;
  uxa::roster::RosterQuery query;
  query.selection = selection;
  ASSERT_TRUE(uxa::roster::readRoster(scope, query, &pupils, &error)) << error.toStdString();
  // Minutes rows and roster pupils are matched by index below, so the counts must agree.
  ASSERT_EQ(minutes.pupils.size(), pupils.size());
  // The minutes show the stored-order subjects that fit kFinalSubjects' slots. Cell k belongs to
  // subject k, and the result comes right after the last one.
  const QList<CardSubject> onTheMinutes =
      uxa::academic::fitSlots(inStoredOrder->subjects, uxa::documents::kFinalSubjects).printed;
  for (int i = 0; i < pupils.size(); ++i) {
    const uxa::roster::RosterPupil& p = pupils.at(i);
    const uxa::academic::YearConclusion year = yearOf(p);
    // A pupil who left gets no mean and no result on the minutes, only the transfer mark, so there
    // is nothing to compare.
    if (year.kind == uxa::academic::Conclusion::Left) continue;
    const QStringList& cells = minutes.pupils.at(i).cells;
    for (int k = 0; k < onTheMinutes.size(); ++k) {
      // The minutes print no mean of 0.
      const QString want = expected.mean(p.chamada, p.rgm, onTheMinutes.at(k));
      if (want == QLatin1String("0,0")) continue;
      compare(cells.value(k), p.chamada, p.rgm, onTheMinutes.at(k), "minutes");
    }
    // The result letter sits in the cell just after the subjects and must equal finalMinutesResult
    // of the year the rule gives.
    EXPECT_EQ(cells.value(int(onTheMinutes.size())), uxa::documents::finalMinutesResult(year)) << p.rgm.toStdString();
    if (!cells.value(int(onTheMinutes.size())).isEmpty()) ++tally->letters;
  }

  uxa::reportcards::MatrixCardRun matrix;
  ASSERT_TRUE(uxa::reportcards::matrixCardsOf(scope, pupils, &matrix, &error)) << error.toStdString();
  QList<CardSubject> graded;
  // Only the subjects whose gradeKind trims to "S" are kept, fitted to the matrix slots. Line k is
  // then skipped when its subject's fails is "N".
  for (const CardSubject& s : cls->subjects)
    if (s.gradeKind.trimmed() == QLatin1String("S")) graded << s;
  graded = uxa::academic::fitSlots(graded, uxa::reportcards::kMatrixCardSlots).printed;
  for (const uxa::reportcards::MatrixCard& card : matrix.cards)
    for (int k = 0; k < card.lines.size(); ++k)
      if (graded.at(k).fails != QLatin1String("N"))
        compare(card.lines.at(k).average, card.student.chamada, card.student.rgm, graded.at(k), "dot-matrix card");

  uxa::reportcards::DoubleCardRun doubles;
  // Asks for box "5", the year with its recovery exams. A subject is compared only when it is
  // registered and takes grades.
  ASSERT_TRUE(uxa::reportcards::doubleCardsOf(scope, pupils, QStringLiteral("5"), &doubles, &error))
      << error.toStdString();
  const QList<CardSubject> onTheDoubleCard =
      uxa::academic::fitSlots(cls->subjects, uxa::reportcards::kDoubleCardSlots).printed;
  for (const uxa::reportcards::DoubleCard& card : doubles.cards)
    for (int k = 0; k < card.lines.size(); ++k)
      if (onTheDoubleCard.at(k).registered && onTheDoubleCard.at(k).gradeKind != QLatin1String("N"))
        compare(card.lines.at(k).finalAverage, card.student.chamada, card.student.rgm, onTheDoubleCard.at(k),
                "double card");

  uxa::reportcards::UjoCards ujo;
  // Cards and pupils share an index, and subject line k follows cls->subjects in code order.
  ASSERT_TRUE(uxa::reportcards::readUjoCards(scope, selection, {scope.year, 5}, &ujo, &error)) << error.toStdString();
  for (int i = 0; i < ujo.cards.size(); ++i) {
    const uxa::roster::RosterPupil& p = ujo.pupils.at(i).student;
    expectResultLine(ujo.cards.at(i).resultLine, yearOf(p), "Ujo card " + p.rgm.toStdString());
    for (int k = 0; k < cls->subjects.size(); ++k) {
      const CardSubject& s = cls->subjects.at(k);
      if (s.registered && s.gradeKind != QLatin1String("N"))
        compare(ujo.cards.at(i).subjects.at(k).final, p.chamada, p.rgm, s, "Ujo card");
    }
  }

  // Here the card's own graded flag decides which lines are compared, not the subject's flags.
  uxa::reportcards::ClassAverageCards averages;
  ASSERT_TRUE(uxa::reportcards::readClassAverageCards(scope, selection, {scope.year, 5}, &averages, &error))
      << error.toStdString();
  const QList<CardSubject> onTheCard =
      uxa::academic::fitSlots(cls->subjects, uxa::reportcards::kClassAverageSlots).printed;
  for (int i = 0; i < averages.cards.size(); ++i) {
    const uxa::roster::RosterPupil& p = averages.pupils.at(i).student;
    expectResultLine(averages.cards.at(i).resultLine, yearOf(p), "class average card " + p.rgm.toStdString());
    for (int k = 0; k < onTheCard.size(); ++k)
      if (averages.cards.at(i).subjects.at(k).graded)
        compare(averages.cards.at(i).subjects.at(k).final, p.chamada, p.rgm, onTheCard.at(k), "class average card");
  }

  uxa::reportcards::RecordRun records;
  ASSERT_TRUE(
      uxa::reportcards::readIndividualRecords(scope, selection, uxa::reportcards::RecordLayout::Default, &records, &error))
      << error.toStdString();
  // One set of rules with bimestre 5 for every page. Each page's result is then derived from the
  // lines built with these same rules.
  uxa::reportcards::RecordRules whole;
  whole.bimestre = 5;
  whole.year = whole.titleYear = scope.year;
  for (const uxa::reportcards::RecordPage& page : records.pages) {
    QList<uxa::reportcards::RecordLine> lines;
    for (const uxa::reportcards::RecordSubject& s : page.subjects) {
      lines << uxa::reportcards::recordLine(s, whole);
      if (s.subject.registered && s.subject.gradeKind != QLatin1String("N"))
        compare(lines.last().mediaFinal, page.pupil.chamada, page.pupil.rgm, s.subject, "individual record");
    }
    expectResultLine(uxa::reportcards::recordPageResult(page, lines, whole), yearOf(page.pupil),
                     "individual record " + page.pupil.rgm.toStdString());
  }

  QList<uxa::reportcards::UjoRecord> ujoRecords;
  // Read with default options. Every registered subject is compared, with no gradeKind filter.
  ASSERT_TRUE(uxa::reportcards::readUjoRecords(scope, selection, {}, &ujoRecords, &error)) << error.toStdString();
  for (const uxa::reportcards::UjoRecord& rec : ujoRecords) {
    expectResultLine(rec.resultado, yearOf(rec.pupil), "Ujo record " + rec.pupil.rgm.toStdString());
    for (int k = 0; k < cls->subjects.size(); ++k)
      if (cls->subjects.at(k).registered)
        compare(rec.subjects.at(k).mediaFinal, rec.pupil.chamada, rec.pupil.rgm, cls->subjects.at(k), "Ujo record");
  }
}

TEST(FinalMeans, NoPaperOfTheDemoSchoolPrintsAMeanOrAResultTheRuleDoesNotGive) {
  using uxa::demo::Size;
  // The default-size demo school, filled from scratch for this test.
  uxa::test::TestDatabase school(uxa::test::demoKey(Size::Default), uxa::test::demoFill(Size::Default));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QString error;
  const QString year = QStringLiteral("2026");
  // In each unit the school erases two pupils' 4th-bimester grade of a
  // subject, and types on the final results screen the result of the first.
  for (const char* unit : {"01", "02"}) {
    // Takes the first two 4th-bimester grades above 0, highest serie first. Each position holds
    // the serie, turma, chamada and subject code, in the order the DELETE binds them.
    QList<QVariantList> positions;
    ASSERT_TRUE(uxa::db::forEachRow(
        school.db(),
        "SELECT FIRST 2 MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT FROM UXADMED WHERE MEDNUMUNI = ? AND "
        "MEDDATLET = ? AND MEDDATBIM = '04' AND MEDVALNOT > 0 ORDER BY MEDNUMSER DESC, MEDTIPTUR, MEDNUMCHA",
        {QLatin1String(unit), year},
        [&](const uxa::db::RowReader& r) { positions.append({r.text(0), r.text(1), r.text(2), r.text(3)}); }, &error))
        << error.toStdString();
    // Exactly two positions are needed: one to type over and one left at "-".
    ASSERT_EQ(positions.size(), 2) << unit;
    // Deleting bimester 04 leaves these subjects incomplete, so the rule gives them "-".
    for (const QVariantList& position : positions)
      ASSERT_TRUE(uxa::test::exec(school.db(),
                                  "DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? AND "
                                  "MEDTIPTUR = ? AND MEDNUMCHA = ? AND MEDCODMAT = ? AND MEDDATBIM = '04'",
                                  QVariantList{QLatin1String(unit), year} + position, &error))
          << error.toStdString();
    // Types 8.5 "A" at bimester '00' with a null ATALETNOT for the first position, which is the
    // kind of row compareTheClass reads as a typed result. An existing row at that key is updated
    // rather than duplicated.
    ASSERT_TRUE(uxa::test::exec(school.db(),
                                "UPDATE OR INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, "
                                "ATACODMAT, ATADATBIM, ATAVALNOT, ATATIPRES, ATALETNOT) VALUES (?, ?, ?, ?, ?, ?, "
                                "'00', 8.5, 'A', NULL) MATCHING (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, "
                                "ATANUMCHA, ATACODMAT, ATADATBIM)",
                                QVariantList{QLatin1String(unit), year} + positions.first(), &error))
        << error.toStdString();
  }
  Tally tally;
  for (const char* unit : {"01", "02"}) {
    const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
    QList<QPair<QString, QString>> classes;
    // The classes come from UXADHIS: each distinct serie and turma of the unit's year.
    ASSERT_TRUE(uxa::db::forEachRow(
        school.db(),
        "SELECT DISTINCT HISNUMSER, HISTIPTUR FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? "
        "ORDER BY HISNUMSER, HISTIPTUR",
        {QLatin1String(unit), year}, [&](const uxa::db::RowReader& r) { classes.append({r.text(0), r.text(1)}); },
        &error))
        << error.toStdString();
    for (const auto& [serie, turma] : classes) {
      compareTheClass(scope, serie, turma, &tally);
      // An ASSERT inside compareTheClass returns only from that helper, so the test stops here at
      // the first fatal failure.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  // Reports the counts, so the run shows how many means, dashes, typed results and letters were
  // exercised.
  std::printf("%d final means compared, %d of them \"-\" (bimesters not all typed), %d typed results; %d letters on "
              "the minutes\n",
              tally.compared, tally.dashes, tally.typed, tally.letters);
  EXPECT_GT(tally.dashes, 0);
  EXPECT_GT(tally.typed, 0);
  EXPECT_GT(tally.letters, 0);
}

}  // namespace
