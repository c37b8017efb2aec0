#include <gtest/gtest.h>

#include <QSet>
#include <QThread>
#include <QUuid>
#include <atomic>

#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/testdatabase.h"

using uxa::test::TestDatabase;

TEST(Counter, DrawsCreateTheRowAndCountUp) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  int a = 0, b = 0, g = 0;
  QString err;
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &a, &err)) << err.toStdString();
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTMAT", &b, &err));
  ASSERT_TRUE(uxa::db::drawCounter(tdb.db(), "GERULTCOD", &g, &err));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADGER").toInt(), 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT GERNUMUNI FROM UXADGER").toString(), "01");
  EXPECT_FALSE(uxa::db::drawCounter(tdb.db(), "ALUNOMALU; DROP TABLE UXADALU", &a, &err));
}

TEST(Counter, ADrawInsideARolledBackSaveIsUndone) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  int n = 0;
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
  constexpr int kDraws = 40;
  const uxa::db::ConnectionSettings settings = tdb.settings();
  QVector<int> drawn[2];
  QString errors[2];
  std::atomic<int> ready{0};

  auto work = [&](int who) {
    const QString name = QStringLiteral("desk-%1-%2").arg(who).arg(QUuid::createUuid().toString());
    {
      QString msg;
      QSqlDatabase db = uxa::db::openDatabase(settings, name, &msg);
      if (!db.isOpen()) {
        errors[who] = msg;
        return;
      }
      ++ready;
      while (ready < 2) QThread::yieldCurrentThread();
      for (int i = 0; i < kDraws; ++i) {
        int n = 0;
        QString err;
        if (!uxa::db::drawCounter(db, "GERULTMAT", &n, &err)) {
          errors[who] = err;
          break;
        }
        drawn[who] << n;
      }
    }
    uxa::db::closeDatabase(name);
  };
  // No counter row yet: both desktops may try to create it at the same moment.

  QThread* t0 = QThread::create(work, 0);
  QThread* t1 = QThread::create(work, 1);
  t0->start();
  t1->start();
  t0->wait();
  t1->wait();
  delete t0;
  delete t1;
  ASSERT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
  ASSERT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
  QSet<int> all;
  for (const auto& list : drawn)
    for (int n : list) all.insert(n);
  EXPECT_EQ(all.size(), 2 * kDraws);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADGER").toInt(), 1);
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT GERULTMAT FROM UXADGER").toInt(), 2 * kDraws);
}
