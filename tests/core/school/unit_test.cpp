// The unit's particulars read from its register: each unit its own city,
// a unit without a row empty.
#include <gtest/gtest.h>

#include "core/school/unit.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;
using uxa::test::TestDatabase;
using uxa::test::exec;

TEST(SchoolUnit, EachUnitReadsItsOwnParticulars) {
  TestDatabase t;
  ASSERT_TRUE(t.ok()) << t.error().toStdString();
  QString error;
  // The nine values go to the nine columns in order, so the director the test expects ("JOSÉ") is
  // the value in UNINOMATA, not the one in UNINOMSEC ("MARIA").
  const QString insert = QStringLiteral(
      "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESEND, UNIDESBAI, UNIDESCID, UNIDESUFE, UNINUMTEL, UNINOMSEC, "
      "UNINOMATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  ASSERT_TRUE(exec(t.db(), insert,
                   {QStringLiteral("07"), QStringLiteral("COLÉGIO DO VALE"), QStringLiteral("RUA A, 1"),
                    QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                    QStringLiteral("(19) 3333-0000"), QStringLiteral("MARIA"), QStringLiteral("JOSÉ")},
                   &error))
      << error.toStdString();
  Scope scope;
  scope.connectionName = t.db().connectionName();
  scope.unit = QStringLiteral("07");
  SchoolUnit unit;
  ASSERT_TRUE(readSchoolUnit(scope, &unit, &error)) << error.toStdString();
  EXPECT_EQ(unit.name, QStringLiteral("COLÉGIO DO VALE"));
  EXPECT_EQ(unit.city, QStringLiteral("CAMPINAS"));
  EXPECT_EQ(unit.state, QStringLiteral("SP"));
  EXPECT_EQ(unit.director, QStringLiteral("JOSÉ"));
  // unitCity takes only the scope and must give the same city that readSchoolUnit read for unit
  // 07.
  EXPECT_EQ(unitCity(scope), QStringLiteral("CAMPINAS"));

  // Unit 08 has no row, yet the read still succeeds. The same SchoolUnit keeps nothing of unit 07:
  // its city comes back empty, where it held CAMPINAS before. Its unit is the scope's "08", so a
  // missing row reads as an empty unit rather than an error.
  scope.unit = QStringLiteral("08");
  ASSERT_TRUE(readSchoolUnit(scope, &unit, &error));
  EXPECT_TRUE(unit.city.isEmpty());
  EXPECT_EQ(unit.unit, QStringLiteral("08"));
}
