#include "tests/support/desktops.h"

#include <QThread>
#include <QUuid>
#include <atomic>
#include <memory>
#include <vector>

namespace uxa::test {

QStringList runDesktops(const uxa::db::ConnectionSettings& settings, int count,
                        const std::function<QString(QSqlDatabase, int)>& work) {
  QStringList errors;
  for (int i = 0; i < count; ++i) errors << QString();
  std::atomic<int> ready{0};
  std::atomic<int> failed{0};
  auto desk = [&](int who) {
    const QString name = QStringLiteral("desk-%1-%2").arg(who).arg(QUuid::createUuid().toString());
    {
      QString msg;
      QSqlDatabase db = uxa::db::openDatabase(settings, name, &msg);
      if (!db.isOpen()) {
        errors[who] = msg;
        ++failed;
      }
      ++ready;
      while (ready < count) QThread::yieldCurrentThread();
      if (db.isOpen()) errors[who] = work(db, who);
    }
    uxa::db::closeDatabase(name);
  };
  std::vector<std::unique_ptr<QThread>> threads;
  for (int who = 0; who < count; ++who) threads.emplace_back(QThread::create(desk, who));
  for (auto& t : threads) t->start();
  for (auto& t : threads) t->wait();
  return errors;
}

}  // namespace uxa::test
