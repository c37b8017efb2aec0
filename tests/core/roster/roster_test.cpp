// The roster on a real database: a série, a class or one student number of
// the scope's unit and year, enrolment types left out, extra columns asked
// by name (and refused when they are no plain column), and the two orders.
#include <gtest/gtest.h>

#include <QDate>

#include "core/roster/roster.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::roster;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

// Unit 01, 2026: class 1S A (ZECA, ANA transferred, BIA with no type, roll
// "7" typed without its zero), class 1S B (CAIO and 00099, whose pupil row
// is missing) and class 2S A (DORA); DORA's 2025 enrolment in 1S A. Unit 02 holds the number 00012 under
// another name and enrols it in its own 1S A, and enrols 00013 (a number of
// unit 01) too.
bool rosterContent(QSqlDatabase db, QString* error) {
  // Pupils carry a registration number and a birth date so the extra-column test can read them;
  // ZECA's number has trailing spaces.
  const QString alu = QStringLiteral(
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMRA, ALUDATNAS) VALUES (?, ?, ?, ?, ?)");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, "
      "HISTIPPER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  // A null QVariant stores NULL in its column.
  const QVariant null;
  const struct {
    const char* unit;
    const char* rgm;
    const char* name;
    QVariant ra;
    QVariant born;
  } pupils[] = {
      {"01", "00011", "ZECA", "RA11  ", QDate(2015, 3, 1)},
      {"01", "00012", "ANA", null, null},
      {"01", "00013", "BIA", null, null},
      {"01", "00014", "CAIO", null, null},
      {"01", "00015", "DORA", null, null},
      {"02", "00012", "OUTRA UNIDADE", null, null},
  };
  for (const auto& p : pupils)
    if (!exec(db, alu, {p.unit, p.rgm, p.name, p.ra, p.born}, error)) return false;
  const struct {
    const char* unit;
    const char* rgm;
    const char* year;
    const char* serie;
    const char* turma;
    const char* roll;
    QVariant type;
  } enrolments[] = {
      {"01", "00011", "2026", "1S", "A", "01", "N"},  {"01", "00012", "2026", "1S", "A", "02", "T"},
      {"01", "00013", "2026", "1S", "A", "7", null},  {"01", "00014", "2026", "1S", "B", "01", "N"},
      {"01", "00015", "2026", "2S", "A", "01", "N"},  {"01", "00015", "2025", "1S", "A", "04", "N"},
      {"01", "00099", "2026", "1S", "B", "02", "N"},
      {"02", "00012", "2026", "1S", "A", "03", "N"},  {"02", "00013", "2026", "1S", "A", "05", "N"},
  };
  // Every enrolment is stored with HISTIPPER M, which the extra-column test reads back.
  for (const auto& e : enrolments)
    if (!exec(db, his, {e.unit, e.rgm, e.year, e.serie, e.turma, e.roll, e.type, "M"}, error)) return false;
  return true;
}

class RosterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  // EXPECT rather than ASSERT, so a failed read reports its error and still returns whatever list
  // was filled.
  QList<RosterPupil> read(const RosterQuery& query) {
    QList<RosterPupil> pupils;
    QString error;
    EXPECT_TRUE(readRoster(scope, query, &pupils, &error)) << error.toStdString();
    return pupils;
  }
  static QStringList seats(const QList<RosterPupil>& pupils) {
    QStringList out;
    // A seat line is the number, then série, class and roll as stored, then the name; 00013 1SA7
    // BIA keeps its unpadded roll.
    for (const RosterPupil& p : pupils) out << p.rgm + " " + p.serie + p.turma + p.chamada + " " + p.nome;
    return out;
  }
  static Selection select(Choice choice, const QString& serie, const QString& turma, const QString& rgm = {}) {
    Selection s;
    s.choice = choice;
    s.serie = serie;
    s.turma = turma;
    s.rgm = rgm;
    return s;
  }

  TestDatabase tdb{QStringLiteral("roster-pupils"), rosterContent};
  uxa::core::Scope scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"));
};

}  // namespace

// A série lists its classes in seat order, and 00099 is left out by default because it has no
// pupil row. Excluding T drops ANA, while BIA's NULL type stays. Unit 02's enrolments and DORA's
// 2025 one never appear, and Choice::None reads nobody.
TEST_F(RosterTest, SelectsTheSerieClassOrStudentOfTheUnitAndYearOnly) {
  struct Case {
    const char* name;
    Selection selection;
    QStringList excluded;
    QStringList found;
  };
  const Case cases[] = {
      {"série", select(Choice::Serie, "1S", ""), {},
       {"00011 1SA01 ZECA", "00012 1SA02 ANA", "00013 1SA7 BIA", "00014 1SB01 CAIO"}},
      {"class", select(Choice::Turma, "1S", "A"), {}, {"00011 1SA01 ZECA", "00012 1SA02 ANA", "00013 1SA7 BIA"}},
      {"class without transfers; no type is a regular enrolment", select(Choice::Turma, "1S", "A"), {"T"},
       {"00011 1SA01 ZECA", "00013 1SA7 BIA"}},
      {"two types left out", select(Choice::Serie, "1S", ""), {"T", "N"}, {"00013 1SA7 BIA"}},
      {"student number of unit 01, not unit 02's namesake", select(Choice::Rgm, "", "", "00012"), {},
       {"00012 1SA02 ANA"}},
      {"this year's enrolment only", select(Choice::Rgm, "", "", "00015"), {}, {"00015 2SA01 DORA"}},
      {"nobody enrolled", select(Choice::Turma, "3S", "A"), {}, {}},
      {"nothing chosen", select(Choice::None, "1S", "A"), {}, {}},
  };
  for (const Case& c : cases) {
    RosterQuery query;
    query.selection = c.selection;
    query.excludedTypes = c.excluded;
    EXPECT_EQ(seats(read(query)), c.found) << c.name;
  }
}

TEST_F(RosterTest, ThePupilSitsInAClassOfTheScopeWithItsRollNumberInTwoDigits) {
  RosterQuery query;
  query.selection = select(Choice::Rgm, "", "", "00013");
  const QList<RosterPupil> pupils = read(query);
  ASSERT_EQ(pupils.size(), 1);
  // chamada keeps the stored 7, while the seat pads it to 07 and takes its class key from the
  // scope's unit and year.
  EXPECT_EQ(pupils[0].chamada, "7");
  EXPECT_EQ(pupils[0].seat, uxa::core::Seat::of(scope.classKey("1S", "A"), "07"));
  EXPECT_EQ(pupils[0].seat.chamada, "07");
  // A NULL enrolment type reads as an empty string.
  EXPECT_EQ(pupils[0].tipo, "");
}

TEST_F(RosterTest, ExtraColumnsOfThePupilAndTheEnrolmentComeByTheNameAsked) {
  RosterQuery query;
  query.selection = select(Choice::Turma, "1S", "A");
  // Extra columns are named with alias A for the pupil and H for the enrolment, and each is read
  // back by the same string.
  query.extraColumns = {"A.ALUNUMRA", "H.HISTIPPER", "A.ALUDATNAS"};
  const QList<RosterPupil> pupils = read(query);
  ASSERT_EQ(pupils.size(), 3);
  EXPECT_EQ(pupils[0].text("A.ALUNUMRA"), "RA11");  // padding on the right removed
  EXPECT_EQ(pupils[0].text("H.HISTIPPER"), "M");
  EXPECT_EQ(pupils[0].value("A.ALUDATNAS").toDate(), QDate(2015, 3, 1));
  // value keeps NULL as a null QVariant, while text gives it as an empty string.
  EXPECT_TRUE(pupils[1].value("A.ALUNUMRA").isNull());
  EXPECT_EQ(pupils[1].text("A.ALUNUMRA"), "");
  EXPECT_EQ(pupils[0].nome, "ZECA");  // the fixed columns stay in their places
}

// The guardian's columns come with the pupil: his own unit's guardian of his
// code; a pupil whose code has no guardian row in his unit (only another
// unit's), or who has no code, reads them as NULL, and no pupil is listed twice.
TEST_F(RosterTest, TheGuardiansColumnsComeFromThePupilsOwnUnitsGuardianOfHisCode) {
  const QString res = QStringLiteral("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMMAE) VALUES (?, ?, ?)");
  QString error;
  // A unit 01 guardian with an empty code is there to show that BIA's empty code does not join it.
  for (const QVariantList& row : {QVariantList{"01", "00500", "MAE DO ZECA"}, QVariantList{"02", "00600", "MAE DE 02"},
                                  QVariantList{"01", "", "SEM CODIGO"}})
    ASSERT_TRUE(exec(tdb.db(), res, row, &error)) << error.toStdString();
  const QString code = QStringLiteral("UPDATE UXADALU SET ALUNUMCOD = ? WHERE ALUNUMUNI = '01' AND ALUNUMMAT = ?");
  // ZECA gets a unit 01 code, BIA an empty one, and CAIO a code that only unit 02 has.
  for (const QVariantList& row : {QVariantList{"00500", "00011"}, QVariantList{"", "00013"}, QVariantList{"00600", "00014"}})
    ASSERT_TRUE(exec(tdb.db(), code, row, &error)) << error.toStdString();

  RosterQuery query;
  query.selection = select(Choice::Serie, "1S", "");
  query.extraColumns = {"R.RESNOMMAE", "A.ALUNUMCOD"};
  const QList<RosterPupil> pupils = read(query);
  QStringList mothers;
  for (const RosterPupil& p : pupils)
    mothers << p.nome + "=" + (p.value("R.RESNOMMAE").isNull() ? QStringLiteral("NULL") : p.text("R.RESNOMMAE"));
  // 00099 has no pupil row and is left out, so four names come back in seat order.
  EXPECT_EQ(mothers, QStringList({"ZECA=MAE DO ZECA", "ANA=NULL", "BIA=NULL", "CAIO=NULL"}));
  // R, the guardian's alias, is accepted alongside A and H.
  EXPECT_TRUE(isRosterColumn("R.RESNOMPAI"));
}

TEST_F(RosterTest, AColumnThatIsNoPlainNameOfThePupilOrEnrolmentIsRefusedBeforeAnyStatement) {
  // Refused names: no alias, an unknown or lower-case alias, no name, a leading digit, two
  // columns, a comment mark, a space, a non-ASCII letter and a subquery.
  const char* refused[] = {"ALUNUMRA",       "X.ALUNUMRA", "A.",        "A.1ABC",  "A.ALUNUMRA, A.ALUNOMALU",
                           "A.ALUNOMALU--", "H.HIS NUM",  "a.ALUNUMRA", "A.ALUÇA", "A.(SELECT 1 FROM RDB$DATABASE)"};
  for (const char* column : refused) {
    RosterQuery query;
    query.selection = select(Choice::Turma, "1S", "A");
    query.extraColumns = {"A.ALUNUMRA", column};
    // The list starts with one entry, so the test shows that a refusal empties it.
    QList<RosterPupil> pupils{RosterPupil()};
    QString error;
    EXPECT_FALSE(readRoster(scope, query, &pupils, &error)) << column;
    // The message names the refused column, not the valid A.ALUNUMRA listed before it.
    EXPECT_EQ(error, refusedColumnMessage(column)) << column;
    EXPECT_TRUE(pupils.isEmpty()) << column;
  }
  EXPECT_TRUE(isRosterColumn("H.HISTIPPER"));
  // Underscores and digits after the first letter are accepted.
  EXPECT_TRUE(isRosterColumn("A.ALU_NUM2"));
}

TEST_F(RosterTest, AColumnTheTablesHaveNotGivesTheDatabasesReason) {
  RosterQuery query;
  query.selection = select(Choice::Serie, "1S", "");
  // This name passes the name check, so it reaches the database; the failure there comes back as a
  // non-empty error.
  query.extraColumns = {"A.ALUNAOEXISTE"};
  QList<RosterPupil> pupils;
  QString error;
  EXPECT_FALSE(readRoster(scope, query, &pupils, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(RosterTest, OrdersBySeatOrByName) {
  RosterQuery query;
  query.selection = select(Choice::Serie, "1S", "");
  // By name the order is ANA, BIA, CAIO, ZECA, whatever their classes.
  query.order = RosterOrder::ByName;
  EXPECT_EQ(seats(read(query)),
            (QStringList{"00012 1SA02 ANA", "00013 1SA7 BIA", "00014 1SB01 CAIO", "00011 1SA01 ZECA"}));
}

// With keeps set, 00099 is listed with an empty name, after CAIO in its class or alone by its
// number. Unit 02's pupil 00012 never supplies a name for unit 01's enrolment.
TEST_F(RosterTest, AnEnrolmentWithoutItsPupilRowComesOnlyWhenTheQueryKeepsIt) {
  struct Case {
    const char* name;
    Selection selection;
    bool keeps;
    QStringList found;
  };
  const Case cases[] = {
      {"class, left out", select(Choice::Turma, "1S", "B"), false, {"00014 1SB01 CAIO"}},
      {"class, kept", select(Choice::Turma, "1S", "B"), true, {"00014 1SB01 CAIO", "00099 1SB02 "}},
      {"its number, left out", select(Choice::Rgm, "", "", "00099"), false, {}},
      {"its number, kept", select(Choice::Rgm, "", "", "00099"), true, {"00099 1SB02 "}},
      {"unit 02's pupil of the same number still never joins", select(Choice::Rgm, "", "", "00012"), true,
       {"00012 1SA02 ANA"}},
  };
  for (const Case& c : cases) {
    RosterQuery query;
    query.selection = c.selection;
    query.keepsEnrolmentsWithoutPupil = c.keeps;
    query.extraColumns = {"A.ALUNUMRA"};
    EXPECT_EQ(seats(read(query)), c.found) << c.name;
  }
}

// The selection is ignored but the excluded types still apply: ANA, a T, drops out, and DORA comes
// once, by her 2026 seat.
TEST_F(RosterTest, TheWholeYearIsEveryPupilOfTheUnitAndYearWhateverTheSelectionSays) {
  RosterQuery query;
  query.selection = select(Choice::Turma, "2S", "A");  // not read
  query.excludedTypes = {"T"};
  QList<RosterPupil> pupils;
  QString error;
  ASSERT_TRUE(readYearRoster(scope, query, &pupils, &error)) << error.toStdString();
  EXPECT_EQ(seats(pupils),
            (QStringList{"00011 1SA01 ZECA", "00013 1SA7 BIA", "00014 1SB01 CAIO", "00015 2SA01 DORA"}));
}

// A match gives série, class letter and number in that order, and an empty field does not narrow
// the read. A letter alone takes A in both 1S and 2S, and a number outside the given série finds
// nobody. 00099 never comes here, with no pupil row and the query's keep flag left at its default.
TEST_F(RosterTest, AMatchTakesEveryCodeGivenAndAClassLetterAloneInEverySerie) {
  struct Case {
    const char* name;
    RosterMatch match;
    QStringList found;
  };
  const Case cases[] = {
      {"nothing given: the whole year",
       {},
       {"00011 1SA01 ZECA", "00013 1SA7 BIA", "00014 1SB01 CAIO", "00015 2SA01 DORA"}},
      {"a class letter alone", {"", "A", ""}, {"00011 1SA01 ZECA", "00013 1SA7 BIA", "00015 2SA01 DORA"}},
      {"a série", {"1S", "", ""}, {"00011 1SA01 ZECA", "00013 1SA7 BIA", "00014 1SB01 CAIO"}},
      {"a class", {"1S", "B", ""}, {"00014 1SB01 CAIO"}},
      {"a student number", {"", "", "00015"}, {"00015 2SA01 DORA"}},
      {"a student number outside the série given", {"1S", "", "00015"}, {}},
      {"an enrolment whose pupil row is missing", {"", "", "00099"}, {}},
  };
  for (const Case& c : cases) {
    RosterQuery query;
    query.excludedTypes = {"T"};
    QList<RosterPupil> pupils;
    QString error;
    ASSERT_TRUE(readMatchingPupils(scope, c.match, query, &pupils, &error)) << error.toStdString();
    EXPECT_EQ(seats(pupils), c.found) << c.name;
  }
}

// Years come in ascending order, each with the seat of its own year: 1SA04 in 2025 and 2SA01 in
// 2026. A six-digit number finds nobody rather than being cut to five digits as studentNumber
// does.
TEST_F(RosterTest, EveryYearOfOneStudentComesByYearWithTheSeatOfThatYear) {
  struct Case {
    const char* rgm;
    QStringList found;  // year, seat and name
  };
  const Case cases[] = {
      {"00015", {"2025 00015 1SA04 DORA", "2026 00015 2SA01 DORA"}},
      {"00012", {"2026 00012 1SA02 ANA"}},  // not unit 02's namesake
      {"00077", {}},
      {"000150", {}},  // longer than the column: nobody
  };
  for (const Case& c : cases) {
    QList<RosterPupil> pupils;
    QString error;
    ASSERT_TRUE(readPupilYears(scope, c.rgm, RosterQuery{}, &pupils, &error)) << error.toStdString();
    QStringList got;
    for (const RosterPupil& p : pupils) got << p.ano + " " + seats({p}).first();
    EXPECT_EQ(got, c.found) << c.rgm;
    for (const RosterPupil& p : pupils)
      EXPECT_EQ(p.seat, uxa::core::Seat::of(uxa::core::ClassKey::of("01", p.ano, p.serie, p.turma), p.chamada));
  }
}
