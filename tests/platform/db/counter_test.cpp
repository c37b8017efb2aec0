/*
 * Tests drawCounter, which counts up a named column of the single UXADGER row and creates that row
 * on the first draw. A draw takes part in the caller's transaction, and two connections drawing
 * the same counter never get the same number.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/desktops.h"
#include "tests/support/testdatabase.h"

using uxa::test::TestDatabase;

TEST(Counter, DrawsCreateTheRowAndCountUp) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  int a = 0, b = 0, g = 0;
  QString err;
  // Each counter column counts on its own: GERULTMAT gives 1 then 2, and GERULTCOD starts at 1.
  // Both share one UXADGER row, created with unit "01".
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &a, &err)) << err.toStdString();
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &b, &err));
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTCOD", &g, &err));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADGER").toInt(), 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT GERNUMUNI FROM UXADGER").toString(), "01");
  // A name that is not a plain column identifier is refused rather than built into the SQL.
  EXPECT_FALSE(uxa::db::drawCounter(tdb.db(), "ALUNOMALU; DROP TABLE UXADALU", &a, &err));
}

TEST(Counter, ADrawInsideARolledBackSaveIsUndone) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  int n = 0;
  // The first draw gives 1. The one inside the transaction gives 2 and is rolled back, so the draw
  // after it gives 2 again.
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &n));
  {
    uxa::db::Transaction tx(tdb.db());
    ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &n));
    EXPECT_EQ(n, 2);
    tx.rollback();
  }
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &n));
  EXPECT_EQ(n, 2);
}

// Two desktops registering students at the same moment never get the same number.
TEST(Counter, TwoConnectionsDrawingAtOnceNeverShareANumber) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  // 40 draws per desktop. 80 distinct numbers, one row and a final counter of 80 show that the
  // concurrent row creation and the increments did not collide.
  constexpr int kDraws = 40;
  QVector<int> drawn[2];
  // No counter row yet: both desktops may try to create it at the same moment.
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    for (int i = 0; i < kDraws; ++i) {
      int n = 0;
      QString err;
      if (!uxa::db::drawCounter(db, "GERULTMAT", &n, &err)) return err;
      drawn[who] << n;
    }
    return QString();
  });
  // Each desktop returns an empty string, or the first draw error it met.
  ASSERT_EQ(errors, QStringList({QString(), QString()}));
  QSet<int> all;
  for (const auto& list : drawn)
    for (int n : list) all.insert(n);
  EXPECT_EQ(all.size(), 2 * kDraws);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADGER").toInt(), 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT GERULTMAT FROM UXADGER").toInt(), 2 * kDraws);
}
