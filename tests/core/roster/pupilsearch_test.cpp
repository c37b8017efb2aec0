// The pupil look-ups and the family read on a real database: names found
// whatever their case and accents, "%" and "_" typed as plain characters,
// the typed text never part of the statement, a number finding that student,
// and only the scope's unit searched.
#include <gtest/gtest.h>

#include "core/roster/pupilsearch.h"
#include "platform/db/rowset.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::roster;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

// Unit 01 registers eight pupils and the families 00001 to 00250; unit 02
// holds namesakes under its own numbers and a family 00001 of its own.
bool searchContent(QSqlDatabase db, QString* error) {
  // Unit 01's names carry a percent sign, an underscore, an apostrophe and accents, so the cases
  // can test each one as a plain character. Unit 02's two names share words with unit 01's to show
  // the unit filter.
  const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES (?, ?, ?)");
  const struct {
    const char* unit;
    const char* rgm;
    const char* name;
  } pupils[] = {
      {"01", "00001", "MARIA DA CONCEIÇÃO"}, {"01", "00002", "ANA 100% SILVA"}, {"01", "00003", "ANA_B"},
      {"01", "00004", "ANABELA"},            {"01", "00005", "ANA D'ÁVILA"},    {"01", "00006", "JOÃO SILVA"},
      {"01", "00007", "MARIA SILVEIRA"},     {"01", "00008", "SILAS"},          {"02", "00050", "CONCEIÇÃO OUTRA"},
      {"02", "00099", "SILVA OUTRA"},
  };
  for (const auto& p : pupils)
    if (!exec(db, alu, {p.unit, p.rgm, QString::fromUtf8(p.name)}, error)) return false;
  const QString res = QStringLiteral("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES (?, ?, ?)");
  for (int code = 1; code <= 250; ++code) {
    // Each code is padded to five digits, so 7 becomes 00007 and its father is PAI 00007.
    const QString c = QString::number(code).rightJustified(5, QLatin1Char('0'));
    if (!exec(db, res, {"01", c, QStringLiteral("PAI ") + c}, error)) return false;
  }
  // Unit 02 reuses code 00001, so a family read must select by unit as well as code.
  return exec(db, res, {"02", "00001", "PAI DE OUTRA UNIDADE"}, error);
}

class PupilSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  TestDatabase tdb{QStringLiteral("pupil-search"), searchContent};
  // The scope is unit 01 in 2026, so no search below may return unit 02's pupils.
  uxa::core::Scope scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"));
};

}  // namespace

TEST(PupilNumbers, TypedNumbersBecomeFiveDigits) {
  struct Case {
    const char* typed;
    const char* code;
  } cases[] = {{"7", "00007"},   {"00012", "00012"}, {"", "00000"},    {"abc", "00000"},
               {"-3", "00000"}, {" 42 ", "00042"},  {"1234567", "12345"}, {"0", "00000"}};
  // Spaces are trimmed, and any text that is not a non-negative number gives 00000. More than five
  // digits keep the first five: 1234567 gives 12345.
  for (const Case& c : cases) EXPECT_EQ(studentNumber(c.typed), QString(c.code)) << c.typed;
}

// Without anywhere, the text must start the name: conceicao finds nothing, SIL finds only SILAS,
// and ANA 1% finds nothing because % is a plain character. With anywhere, SIL finds the three
// SILVA names and SILAS in number order, never unit 02's SILVA OUTRA. By number, 6 and 000006 both
// find 00006, while 99 finds nothing because that pupil is in unit 02.
TEST_F(PupilSearchTest, FindsNamesAsTypedIgnoringCaseAndAccentsInTheUnitOnly) {
  struct Case {
    const char* typed;
    bool anywhere;
    bool byNumber;
    QStringList found;
  } cases[] = {
      {"maria da conceicao", false, false, {"00001"}},
      {"conceicao", true, false, {"00001"}},
      {"conceicao", false, false, {}},
      {"ANA 100%", false, false, {"00002"}},
      {"ANA 1%", false, false, {}},
      {"ANA_", false, false, {"00003"}},
      {"%SILVA", false, false, {}},
      {"D'ÁV", false, false, {}},
      {"ANA D'", false, false, {"00005"}},
      {"D'ÁV", true, false, {"00005"}},
      {"d'av", true, false, {"00005"}},
      {"SIL", false, false, {"00008"}},
      {"SIL", true, false, {"00002", "00006", "00007", "00008"}},
      {"6", true, true, {"00006"}},
      {"000006", false, true, {"00006"}},
      {"6", false, false, {}},
      {"99", false, true, {}},
      {"\"; DROP", true, false, {}},
  };
  for (const Case& c : cases) {
    const PupilSearch search{QString::fromUtf8(c.typed), c.anywhere, c.byNumber};
    uxa::db::RowSet rows;
    QString error;
    ASSERT_TRUE(searchPupils(rows, tdb.db(), scope.unit, search, &error)) << c.typed << error.toStdString();
    QStringList found;
    // Numbers are trimmed before they are compared.
    for (int i = 0; i < rows.rowCount(); ++i) found << rows.valueAt(i, "ALUNUMMAT").toString().trimmed();
    EXPECT_EQ(found, c.found) << c.typed << " anywhere " << c.anywhere;
    QList<PupilName> names;
    // The name list read through the scope must give the same numbers, in the same order, as the
    // row set.
    ASSERT_TRUE(searchPupilNames(scope, search, &names, &error)) << error.toStdString();
    found.clear();
    for (const PupilName& n : names) found << n.rgm;
    EXPECT_EQ(found, c.found) << "as typed rows: " << c.typed;
  }
}

TEST_F(PupilSearchTest, ReadsTheFamiliesOfTheUnitByCode) {
  struct Case {
    const char* unit;
    const char* code;
    const char* father;  // empty: no family
  } cases[] = {
      {"01", "00001", "PAI 00001"},
      {"01", " 00002 ", "PAI 00002"},
      {"02", "00001", "PAI DE OUTRA UNIDADE"},
      {"01", "00300", ""},
      {"01", "", ""},
  };
  for (const Case& c : cases) {
    // The code is trimmed, so 00002 with spaces is found. A missing or empty code gives a map
    // without RESNOMPAI, which reads as empty.
    const QVariantMap family = loadFamily(tdb.db(), c.unit, c.code);
    EXPECT_EQ(family.value("RESNOMPAI").toString().trimmed(), QString(c.father)) << c.unit << "/" << c.code;
  }

  // A whole paper's families at once, more codes than one statement takes,
  // repeated and missing codes among them.
  QStringList codes{"00001", "", "00001"};
  // The list holds 262 codes: 00001 twice, one empty code, and 00251 to 00260, which have no
  // family. Exactly unit 01's 250 families come back.
  for (int code = 2; code <= 260; ++code) codes << QString::number(code).rightJustified(5, QLatin1Char('0'));
  QHash<QString, QVariantMap> families;
  QString error;
  ASSERT_TRUE(readFamilies(scope, codes, &families, &error)) << error.toStdString();
  EXPECT_EQ(families.size(), 250);
  for (const char* code : {"00001", "00201", "00250"})
    EXPECT_EQ(families.value(code).value("RESNOMPAI").toString(), QStringLiteral("PAI ") + code);
  EXPECT_FALSE(families.contains("00251"));
}
