// Several desktops adding rows to one register at the same moment.
#include <gtest/gtest.h>

#include <QSet>

#include "core/forms/numbering.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "tests/support/desktops.h"
#include "tests/support/testdatabase.h"

using uxa::core::CodeNumbering;
using uxa::core::NumberedSave;

namespace {

// Adds `count` teachers of unit 01 the way the teacher register saves them.
QString addTeachers(QSqlDatabase db, int who, int count) {
  // Opens only unit 01's teachers. A failed open returns its error text, which the test collects
  // for each desktop.
  uxa::db::RowSet rows;
  QString err;
  if (!rows.open(db, QStringLiteral("SELECT * FROM UXADPRO WHERE PRONUMUNI = ?"), {QStringLiteral("01")}, &err))
    return err;
  rows.setUpdateTable(QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD")});
  // Codes get three digits and are counted among the UXADPRO rows that share PRONUMUNI, so all
  // four desktops draw from one sequence for unit 01.
  const CodeNumbering numbering{QStringLiteral("PRONUMCOD"), 3, QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI")}, QString()};
  for (int i = 0; i < count; ++i) {
    rows.append();
    rows.setValue(QStringLiteral("PRONUMUNI"), QStringLiteral("01"));
    rows.setValue(QStringLiteral("PRONOMPRO"), QStringLiteral("PROFESSOR %1-%2").arg(who).arg(i));
    // Any result other than Saved stops this desktop at once and reports which of its rows failed,
    // as in "save 17: " followed by the error.
    if (uxa::core::saveWithNumbering(rows, numbering, true, &err) != NumberedSave::Saved)
      return QStringLiteral("save %1: %2").arg(i).arg(err);
  }
  // An empty text means every row was saved. The test expects one empty text for each desktop.
  return QString();
}

}  // namespace

TEST(RegisterNumbering, FourDesktopsAddingAtOnceAllSaveWithCodesOfTheirOwn) {
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  constexpr int kDesktops = 4;
  constexpr int kEach = 50;
  const QStringList errors = uxa::test::runDesktops(
      tdb.settings(), kDesktops, [&](QSqlDatabase db, int who) { return addTeachers(db, who, kEach); });
  EXPECT_EQ(errors, QStringList(kDesktops, QString()));
  QSet<QString> codes;
  ASSERT_TRUE(uxa::db::forEachRow(tdb.db(), QStringLiteral("SELECT PRONUMCOD FROM UXADPRO"), {},
                                  [&](const uxa::db::RowReader& r) { codes.insert(r.text(0)); }));
  // 200 distinct codes for 4 × 50 saves means no two desktops kept the same code.
  EXPECT_EQ(codes.size(), kDesktops * kEach);
  EXPECT_TRUE(codes.contains(QStringLiteral("001")));
  // These are the lowest and highest of 200 three-digit codes counted from a unit that starts
  // empty.
  EXPECT_TRUE(codes.contains(QStringLiteral("200")));
}
