/*
 * Tests the série table and the helpers built on it. serieRows lists each código with its Course,
 * cycle and the SerieList documents it belongs to, which courseOf(code, list) tests. courseText,
 * serieWord and nextNamedSerie turn a code into the words a given document prints. courseSeries,
 * regularSeries and listSeries give fixed code lists in table order. nextInUnitOrder,
 * unnumberedSeries and unnumberedSeriesNamed work on a unit's own numbered séries. Codes are
 * matched exactly, with no trimming or case folding, and an unknown code gives Course::None or an
 * empty text.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/courses.h"
#include "tests/support/printers.h"

namespace core = uxa::core;
using core::Course;
using core::CourseStyle;
using core::SerieList;

namespace {

// Walks serieRows in table order and keeps the codes courseOf accepts for the list, so each
// expected string also pins the order of the table.
QStringList codesOf(SerieList list) {
  QStringList codes;
  for (const core::SerieRow& row : core::serieRows())
    if (core::courseOf(QString::fromUtf8(row.code), list) != Course::None) codes << QString::fromUtf8(row.code);
  return codes;
}

// SkipEmptyParts makes an empty string give an empty list rather than one empty item.
QStringList split(const char* codes) { return QString::fromUtf8(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

// Each document's list of séries, as its pages have always printed them.
TEST(Courses, EachDocumentKnowsItsSeries) {
  struct Case {
    const char* name;
    SerieList list;
    const char* codes;
  };
  const Case cases[] = {
      {"names", SerieList::Names, "N1 N2 N3 N4 N5 J1 J2 MT 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"recovery list", SerieList::Recovery, "N1 N2 N3 N4 N5 M1 1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C"},
      {"individual record", SerieList::Record, "N1 N2 N3 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"individual record, eight years", SerieList::RecordEightYears, "N1 N2 N3 1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C"},
      {"cards", SerieList::Cards, "1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C"},
      {"chart cards", SerieList::CardsNormal, "1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C 1M 2M 3M 4M"},
      {"council sheet", SerieList::CouncilSheet, "1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C 1M 2M 3M 4M"},
      {"council record", SerieList::CouncilRecord, "1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C 3M 4M 3E 4E"},
      {"Ujo", SerieList::Ujo, "1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C 1M 2M 3M 4M 1N 2N 3N 4N 1E 2E 3E 4E"},
      {"nine years", SerieList::NineYears, "1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"attendance", SerieList::Attendance, "N4 N5 J1 J2 MT M1 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"conclusion", SerieList::Conclusion, "N2 N3 N4 N5 J1 J2 MT M1 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"transfer", SerieList::Transfer, "J1 J2 M1 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"attendance, Ujo", SerieList::AttendanceUjo,
       "N1 N2 N3 N4 N5 MT 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C 1M 2M 3M 4M 3E 4E"},
      {"transfer, Ujo", SerieList::TransferUjo, "N1 N2 N3 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"teacher-training transcript", SerieList::TranscriptNormal, "1C 2C 3E 4E"},
      {"class sheets", SerieList::ClassSheets, "N1 N2 N3 M1 1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
  };
  for (const Case& c : cases) EXPECT_EQ(codesOf(c.list), split(c.codes)) << c.name;
}

// Each code must appear once with a real course and at least one list.
TEST(Courses, EveryRowHasOneCodeAndACourse) {
  QSet<QString> seen;
  for (const core::SerieRow& row : core::serieRows()) {
    const QString code = QString::fromUtf8(row.code);
    EXPECT_FALSE(seen.contains(code)) << row.code;
    seen.insert(code);
    EXPECT_NE(row.course, Course::None) << row.code;
    EXPECT_NE(row.lists, 0u) << row.code;
    // serieRow must return a pointer to this very row, so the lookup and the table agree.
    EXPECT_EQ(core::serieRow(code), &row) << row.code;
    // The cycle is positive exactly for Fundamental rows and zero for every other course.
    EXPECT_EQ(row.cycle > 0, row.course == Course::Fundamental) << row.code;
  }
}

// The texts of each wording, as the documents print them.
TEST(Courses, WordTheCourseAsEachDocumentPrintsIt) {
  struct Case {
    const char* name;
    const char* code;
    SerieList list;
    CourseStyle style;
    const char* expected;
  };
  // Some wordings carry a leading blank and preposition (" da ", " do "), a trailing blank
  // ("Ensino Médio ") or a final period, and all are compared byte for byte. The same code prints
  // nothing on a list that lacks it: 9S gives "ENSINO FUNDAMENTAL" on Record but an empty text on
  // RecordEightYears and Cards. Under UjoRecord, 1N–4N and 1E–4E print in capitals while 1M–4M do
  // not.
  const Case cases[] = {
      {"name, infantil", "J2", SerieList::Names, CourseStyle::Name, "EDUCAÇÃO INFANTIL"},
      {"name, primary", "9S", SerieList::Names, CourseStyle::Name, "ENS. FUND."},
      {"name, secondary", "2C", SerieList::Names, CourseStyle::Name, "ENS. MÉDIO"},
      {"abbreviation, infantil", "MT", SerieList::Names, CourseStyle::Abbreviation, "E.I."},
      {"abbreviation, primary", "1S", SerieList::Names, CourseStyle::Abbreviation, "E.F."},
      {"abbreviation, secondary", "3C", SerieList::Names, CourseStyle::Abbreviation, "E.M."},
      {"capitals, infantil", "M1", SerieList::Recovery, CourseStyle::Capitals, "EDUCAÇÃO INFANTIL"},
      {"capitals, primary", "8S", SerieList::Recovery, CourseStyle::Capitals, "ENSINO FUNDAMENTAL"},
      {"capitals, secondary", "1C", SerieList::Record, CourseStyle::Capitals, "ENSINO MÉDIO"},
      {"capitals, ninth year on the record", "9S", SerieList::Record, CourseStyle::Capitals,
       "ENSINO FUNDAMENTAL"},
      {"capitals, ninth year on the eight-year record", "9S", SerieList::RecordEightYears,
       CourseStyle::Capitals, ""},
      {"cycle, first", "4S", SerieList::Cards, CourseStyle::CapitalsCycle, "ENSINO FUNDAMENTAL I"},
      {"cycle, second", "5S", SerieList::Cards, CourseStyle::CapitalsCycle, "ENSINO FUNDAMENTAL II"},
      {"cycle, secondary", "3C", SerieList::Cards, CourseStyle::CapitalsCycle, "ENSINO MÉDIO"},
      {"cycle, ninth year unknown to the cards", "9S", SerieList::Cards, CourseStyle::CapitalsCycle, ""},
      {"title, primary", "1S", SerieList::NineYears, CourseStyle::Title, "Ensino Fundamental"},
      {"title, secondary", "2C", SerieList::Cards, CourseStyle::Title, "Ensino Médio"},
      {"title, teacher training", "1N", SerieList::Ujo, CourseStyle::Title, "Curso Normal"},
      {"title, council record", "3E", SerieList::CouncilRecord, CourseStyle::Title, "Curso Normal"},
      {"short title, teacher training", "4M", SerieList::CardsNormal, CourseStyle::ShortTitle, "Normal"},
      {"short title, primary", "8S", SerieList::CardsNormal, CourseStyle::ShortTitle, "Ensino Fundamental"},
      {"council sheet, primary", "9S", SerieList::CouncilSheet, CourseStyle::CouncilSheet,
       "Ensino Fundamental (1º Grau Regular)"},
      {"council sheet, secondary", "1C", SerieList::CouncilSheet, CourseStyle::CouncilSheet,
       "Ensino Médio (2º Grau Regular)"},
      {"council sheet, teacher training", "2M", SerieList::CouncilSheet, CourseStyle::CouncilSheet, "Normal"},
      {"Ujo record, primary", "8S", SerieList::Ujo, CourseStyle::UjoRecord, "ENSINO FUNDAMENTAL"},
      {"Ujo record, secondary keeps its blank", "1C", SerieList::Ujo, CourseStyle::UjoRecord, "Ensino Médio "},
      {"Ujo record, older codes in capitals", "2N", SerieList::Ujo, CourseStyle::UjoRecord, "CURSO NORMAL"},
      {"Ujo record, 1E-4E in capitals", "4E", SerieList::Ujo, CourseStyle::UjoRecord, "CURSO NORMAL"},
      {"Ujo record, 1M-4M", "1M", SerieList::Ujo, CourseStyle::UjoRecord, "Curso Normal"},
      {"a wording without infantil", "N1", SerieList::Record, CourseStyle::Title, ""},
      {"attendance, infantil", "N4", SerieList::Attendance, CourseStyle::Attendance, " da EDUCAÇÃO INFANTIL"},
      {"attendance, primary", "9S", SerieList::Attendance, CourseStyle::Attendance, " do Ensino Fundamental"},
      {"attendance, a nursery série it does not know", "N1", SerieList::Attendance, CourseStyle::Attendance, ""},
      {"conclusion, infantil", "N2", SerieList::Conclusion, CourseStyle::Conclusion,
       "da Educação Infantil"},
      {"conclusion, secondary", "3C", SerieList::Conclusion, CourseStyle::Conclusion, "do Ensino Médio"},
      {"transfer, infantil", "M1", SerieList::Transfer, CourseStyle::Transfer, " da Educação Infantil."},
      {"transfer, secondary", "1C", SerieList::Transfer, CourseStyle::Transfer, " do Ensino Médio."},
      {"transfer, a level it does not know", "N4", SerieList::Transfer, CourseStyle::Transfer, ""},
      {"Ujo attendance, teacher training", "3E", SerieList::AttendanceUjo, CourseStyle::AttendanceUjo,
       "Curso Normal"},
      {"Ujo attendance, an older code it does not know", "1E", SerieList::AttendanceUjo,
       CourseStyle::AttendanceUjo, ""},
      {"Ujo transfer, infantil", "N3", SerieList::TransferUjo, CourseStyle::TransferUjo, "EDUCAÇÃO INFANTIL."},
      {"Ujo transfer, primary", "1S", SerieList::TransferUjo, CourseStyle::TransferUjo, "Ensino Fundamental."},
      {"enrolment record, primary", "5S", SerieList::Names, CourseStyle::EnrolmentRecord, "Ens. Fundamental"},
      // Codes are compared as given.
      {"blank around", " 1S", SerieList::Names, CourseStyle::Name, ""},
      {"lower case", "1s", SerieList::Names, CourseStyle::Name, ""},
      {"unknown code", "4C", SerieList::Names, CourseStyle::Name, ""},
      {"empty code", "", SerieList::Ujo, CourseStyle::UjoRecord, ""},
  };
  // Each case passes the code, list and style straight to courseText; the name is streamed to the
  // failure message.
  for (const Case& c : cases)
    EXPECT_EQ(core::courseText(QString::fromUtf8(c.code), c.list, c.style), QString::fromUtf8(c.expected))
        << c.name;
}

// A unit numbers its séries as it likes: a pupil goes to the série numbered
// one up in his course, across the gaps of the numbering, whatever order the
// rows come in; never into the course beside his own. A série has a place
// only with a number from 1 to 999 that no other série of the unit holds:
// where one of his course has none, nothing guesses the next série.
TEST(Courses, NextSerieOfAUnitIsNumberedOneUpInThePupilsCourse) {
  // The demo school: every série, 1M after a gap that follows 3C.
  const QList<core::UnitSerie> demo = {{"1M", 21}, {"J2", 7},  {"1S", 8},  {"2S", 9},  {"3S", 10}, {"4S", 11},
                                       {"5S", 12}, {"6S", 13}, {"7S", 14}, {"8S", 15}, {"9S", 16}, {"1C", 17},
                                       {"2C", 18}, {"3C", 19}, {"2M", 22}, {"3M", 23}, {"4M", 24}};
  // Gaps everywhere, a code of the unit's own.
  const QList<core::UnitSerie> gaps = {{"1M", 20}, {"J2", 7},  {"1S", 8},  {"4S", 11}, {"3C", 19},
                                       {"5S", 12}, {"8S", 15}, {"9S", 16}, {"6S", 13}, {"1C", 17},
                                       {"L1", 21}};
  // Unit 02 of the demo school teaches 1S-5S only.
  const QList<core::UnitSerie> unit02 = {{"1S", 8}, {"2S", 9}, {"3S", 10}, {"4S", 11}, {"5S", 12}};
  // The two courses after the primary one numbered in turns; no secondary
  // course in the next one.
  const QList<core::UnitSerie> turns = {{"9S", 15}, {"1C", 16}, {"1M", 17}, {"2C", 18}, {"2M", 19}, {"3C", 20}};
  // 9S is 16 and nothing is numbered 17. The next number held is 1M's 18, so primary leads into
  // teacher training when no secondary série is there.
  const QList<core::UnitSerie> normalOnly = {{"8S", 15}, {"9S", 16}, {"1M", 18}, {"2M", 19}};
  // The first and the last number there is; codes of the unit's own around a course.
  const QList<core::UnitSerie> edges = {{"N1", 1}, {"N2", 2}, {"4S", 11}, {"5X", 12}, {"6S", 13}, {"3C", 999}};
  // The demo school with one série changed: saved without its number, stored
  // out of range, or typed with another série's number.
  const auto changed = [&](const char* code, int seq, bool numbered = true) {
    // Each variant copies the demo unit and changes just one série, so every other row keeps its
    // demo number.
    QList<core::UnitSerie> unit = demo;
    // The third field is whether a number was saved. False with 0 stands for a série stored
    // without any number, unlike a saved but out-of-range number.
    for (core::UnitSerie& s : unit)
      if (s.code == QLatin1String(code)) s = {s.code, seq, numbered};
    return unit;
  };
  // Each of these three units has one série saved without a number.
  const QList<core::UnitSerie> no2M = changed("2M", 0, false), no5S = changed("5S", 0, false),
                               no1C = changed("1C", 0, false);
  // The first three units each hold one number outside 1–999. The last two give a série another
  // série's number.
  const QList<core::UnitSerie> sixMinus5 = changed("6S", -5), oneZero = changed("1S", 0),
                               nine1000 = changed("9S", 1000), twoHuge = changed("2M", 1215752191),
                               twoAs1M = changed("2M", 21), threeAs4M = changed("3M", 24);
  struct Case {
    const char* name;
    const QList<core::UnitSerie>* unit;
    const char* code;
    const char* expected;
  };
  // Traces through demo: J2 is 7 and 1S is 8, so J2 → 1S. 9S is 16 and 1C is 17, so 9S → 1C. 3C is
  // 19 and the next number, 21, is 1M's, in another course, so 3C gets nothing. In gaps, 1S is 8
  // and the next number of its course is 4S's 11, so the free 9 and 10 are skipped. In edges, 4S
  // (11) → 5X (12) → 6S (13), and both 1 and 999 count as numbers.
  const Case cases[] = {
      {"infantil to primary", &demo, "J2", "1S"},
      {"within primary", &demo, "5S", "6S"},
      {"primary to secondary, not teacher training", &demo, "9S", "1C"},
      {"within secondary", &demo, "2C", "3C"},
      {"secondary's last, teacher training numbered after it", &demo, "3C", ""},
      {"within teacher training", &demo, "1M", "2M"},
      {"teacher training's last", &demo, "4M", ""},
      {"a gap of two inside primary", &gaps, "1S", "4S"},
      {"a unit without 7S", &gaps, "6S", "8S"},
      {"across one gap", &gaps, "8S", "9S"},
      {"secondary's last, teacher training right after it", &gaps, "3C", ""},
      {"teacher training leads not into a code of the unit's own", &gaps, "1M", ""},
      {"a code of the unit's own goes by number", &gaps, "L1", ""},
      {"a série the unit does not list", &gaps, "7S", ""},
      {"unit 02, within primary", &unit02, "4S", "5S"},
      {"unit 02's last série", &unit02, "5S", ""},
      {"courses in turns: primary to secondary", &turns, "9S", "1C"},
      {"courses in turns: secondary skips teacher training", &turns, "1C", "2C"},
      {"courses in turns: teacher training skips secondary", &turns, "1M", "2M"},
      {"courses in turns: the secondary's last", &turns, "3C", ""},
      {"teacher training after primary across a gap", &normalOnly, "9S", "1M"},
      {"numbered 1", &edges, "N1", "N2"},
      {"into a code of the unit's own from primary", &edges, "4S", "5X"},
      {"a code of the unit's own into primary", &edges, "5X", "6S"},
      {"numbered 999", &edges, "3C", ""},
      {"no code", &demo, "", ""},
      // A série without a number: its course's order is unknown, nothing guesses it.
      {"2M without a number: 1M has none, never 3M", &no2M, "1M", ""},
      {"2M without a number: 2M itself has none, never 1M", &no2M, "2M", ""},
      {"2M without a number: 3M has none", &no2M, "3M", ""},
      {"2M without a number: the secondary course goes on", &no2M, "1C", "2C"},
      {"2M without a number: primary to secondary, all numbered", &no2M, "9S", "1C"},
      {"5S without a number: 4S has none, never 6S", &no5S, "4S", ""},
      {"5S without a number: 5S has none, never 1S", &no5S, "5S", ""},
      {"5S without a number: the infantil course ends in 1S? 5S may come first", &no5S, "J2", ""},
      {"1C without a number: 9S has none, never 2C", &no1C, "9S", ""},
      {"1C without a number: teacher training goes on", &no1C, "1M", "2M"},
      // A number stored out of range is no number.
      {"6S stored as -5: 5S has none, never 7S", &sixMinus5, "5S", ""},
      {"6S stored as -5: 6S itself has none", &sixMinus5, "6S", ""},
      {"1S stored as 0: J2 has none, never 2S", &oneZero, "J2", ""},
      {"1S stored as 0: the secondary course goes on", &oneZero, "1C", "2C"},
      {"9S stored as 1000: 8S has none", &nine1000, "8S", ""},
      {"9S stored as 1000: 9S has none, never past 1C", &nine1000, "9S", ""},
      {"2M stored wrapped: 1M has none, never 4M", &twoHuge, "1M", ""},
      // A number two séries hold is no number for either.
      {"2M typed as 1M's 21: 1M has none, never 3M", &twoAs1M, "1M", ""},
      {"2M typed as 1M's 21: 2M has none", &twoAs1M, "2M", ""},
      {"2M typed as 1M's 21: primary still goes on to secondary", &twoAs1M, "9S", "1C"},
      {"3M typed as 4M's 24: 3M is never left out silently", &threeAs4M, "3M", ""},
      {"3M typed as 4M's 24: 2M has none", &threeAs4M, "2M", ""},
      {"3M typed as 4M's 24: the secondary course goes on", &threeAs4M, "2C", "3C"},
  };
  // Each case runs nextInUnitOrder on its unit and code, and an empty expectation means no next
  // série.
  for (const Case& c : cases)
    EXPECT_EQ(core::nextInUnitOrder(*c.unit, QString::fromUtf8(c.code)), QString::fromUtf8(c.expected)) << c.name;
  // An empty unit gives no next série for any code.
  EXPECT_EQ(core::nextInUnitOrder({}, QStringLiteral("1S")), QString());
}

// The séries without a place are named, each with what it holds.
TEST(Courses, NameTheSeriesWithoutANumber) {
  struct Case {
    const char* what;
    QList<core::UnitSerie> unit;
    QStringList codes;
    QStringList named;
  } cases[] = {
      {"all numbered", {{"1S", 8}}, {}, {}},
      {"without a number", {{"1S", 8}, {"2S", 0, false}, {"3S", 9}, {"4S", 0, false}}, {"2S", "4S"},
       {"2S (sem número)", "4S (sem número)"}},
      {"out of range", {{"5S", 0}, {"6S", -5}, {"7S", 1000}, {"8S", 999}, {"9S", 1}}, {"5S", "6S", "7S"},
       {"5S (0)", "6S (-5)", "7S (1000)"}},
      {"one number twice", {{"1M", 21}, {"3M", 23}, {"2M", 21}}, {"1M", "2M"}, {"1M e 2M (ambas com 21)"}},
      {"one number three times", {{"1C", 5}, {"2C", 5}, {"3C", 5}}, {"1C", "2C", "3C"},
       {"1C, 2C e 3C (todas com 5)"}},
  };
  // unnumberedSeries returns codes in the unit's order: those without a number, those outside
  // 1–999 (0, -5 and 1000, while 1 and 999 pass), and every holder of a shared number.
  // unnumberedSeriesNamed adds "sem número" or the stored value in parentheses to each. Holders of
  // one shared number form a single entry with a plural word chosen by their count, and the unique
  // 3M is never listed.
  for (const Case& c : cases) {
    EXPECT_EQ(core::unnumberedSeries(c.unit), c.codes) << c.what;
    EXPECT_EQ(core::unnumberedSeriesNamed(c.unit), c.named) << c.what;
  }
}

// The year and cycle of each kind of série within its course.
TEST(Courses, PlaceEachSerieInItsCourse) {
  struct Case {
    const char* code;
    Course course;
    int year;
    int cycle;
  };
  const Case cases[] = {
      {"N3", Course::Infantil, 0, 0}, {"M1", Course::Infantil, 0, 0},   {"1S", Course::Fundamental, 1, 1},
      {"4S", Course::Fundamental, 4, 1}, {"5S", Course::Fundamental, 5, 2}, {"9S", Course::Fundamental, 9, 2},
      {"3C", Course::Medio, 3, 0},     {"2M", Course::Normal, 2, 0},     {"4E", Course::Normal, 4, 0},
      {"4C", Course::None, 0, 0},      {"", Course::None, 0, 0},
  };
  // serieYear is the série's digit in the Fundamental, Medio and Normal courses (2M and 4E give 2
  // and 4) and 0 for infantil. serieCycle is 1 for 1S–4S, 2 for 5S–9S and 0 elsewhere. Unknown and
  // empty codes give None, 0, 0.
  for (const Case& c : cases) {
    const QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(core::courseOf(code), c.course) << c.code;
    EXPECT_EQ(core::serieYear(code), c.year) << c.code;
    EXPECT_EQ(core::serieCycle(code), c.cycle) << c.code;
  }
}

// The fixed sets the forms offer, by course.
TEST(Courses, OfferTheSeriesOfEachCourse) {
  struct Case {
    const char* name;
    QStringList codes;
    const char* expected;
  };
  // courseSeries(course, n) takes the first n codes of the course in table order, and a count
  // beyond its size just gives them all. Without a count, Normal lists only 1M–4M.
  // regularSeries(n) is primary with n years followed by the whole secondary course. listSeries
  // matches what codesOf gives for the same list.
  const Case cases[] = {
      {"infantil, all", core::courseSeries(Course::Infantil), "N1 N2 N3 N4 N5 J1 J2 MT M1"},
      {"infantil, the first three", core::courseSeries(Course::Infantil, 3), "N1 N2 N3"},
      {"primary, eight years", core::courseSeries(Course::Fundamental, 8), "1S 2S 3S 4S 5S 6S 7S 8S"},
      {"primary, nine years", core::courseSeries(Course::Fundamental), "1S 2S 3S 4S 5S 6S 7S 8S 9S"},
      {"secondary", core::courseSeries(Course::Medio), "1C 2C 3C"},
      {"teacher training, current codes only", core::courseSeries(Course::Normal), "1M 2M 3M 4M"},
      {"a count beyond the course", core::courseSeries(Course::Medio, 5), "1C 2C 3C"},
      {"regular, eight years", core::regularSeries(8), "1S 2S 3S 4S 5S 6S 7S 8S 1C 2C 3C"},
      {"regular, nine years", core::regularSeries(9), "1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C"},
      {"the council sheet's list", core::listSeries(SerieList::CouncilSheet),
       "1S 2S 3S 4S 5S 6S 7S 8S 9S 1C 2C 3C 1M 2M 3M 4M"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.codes, split(c.expected)) << c.name;
}

// The séries documents print by a word of their own, and the one each names next.
TEST(Courses, WordTheSeriesSomeDocumentsNameThemselves) {
  using core::SerieWording;
  struct Case {
    const char* name;
    const char* code;
    SerieWording wording;
    const char* word;
    const char* next;
  };
  // serieWord and nextNamedSerie know codes that serieRows never lists, such as MM, PR, JD, P1 and
  // P3. Both give an empty text for a code the wording does not know. EnrolmentRecord has no 9S,
  // so 8S leads to 1C there, while EnrolmentRecordNineYears leads 8S to 9S. Blanks inside and
  // after words, such as the double blank in "JARDIM  I ", are compared exactly.
  const Case cases[] = {
      {"record, first infantil", "MM", SerieWording::EnrolmentRecord, "MINI MATERNAL", "M1"},
      {"record, infantil to primary", "PR", SerieWording::EnrolmentRecord, "PRÉ", "1S"},
      {"record, eighth to secondary", "8S", SerieWording::EnrolmentRecord, "8ª SERIE", "1C"},
      {"record, no ninth year", "9S", SerieWording::EnrolmentRecord, "", ""},
      {"record, the last", "3C", SerieWording::EnrolmentRecord, "3ª SERIE", ""},
      {"nine-year record, eighth to ninth", "8S", SerieWording::EnrolmentRecordNineYears, "8º ANO", "9S"},
      {"nine-year record, ninth to secondary", "9S", SerieWording::EnrolmentRecordNineYears, "9º ANO", "1C"},
      {"record, a nursery code it does not name", "N1", SerieWording::EnrolmentRecordNineYears, "", ""},
      {"register, kindergarten keeps its blanks", "JD", SerieWording::EnrolmentRegister, "JARDIM  I ", "P1"},
      {"register, the last", "P3", SerieWording::EnrolmentRegister, "PRÉ III ", ""},
      {"occurrences, infantil", "N5", SerieWording::OccurrenceReport, "NÍVEL 5 - EI", "1S"},
      {"occurrences, secondary keeps its blank", "2C", SerieWording::OccurrenceReport, "2ª SERIE - EM ", "3C"},
      {"occurrences, no ninth year", "9S", SerieWording::OccurrenceReport, "", ""},
      {"unknown code", "X1", SerieWording::OccurrenceReport, "", ""},
  };
  for (const Case& c : cases) {
    const QString code = QString::fromUtf8(c.code);
    // The word and the next code are checked with the same code and wording, so each row pins both
    // helpers at once.
    EXPECT_EQ(core::serieWord(code, c.wording), QString::fromUtf8(c.word)) << c.name;
    EXPECT_EQ(core::nextNamedSerie(code, c.wording), QString::fromUtf8(c.next)) << c.name;
  }
}
