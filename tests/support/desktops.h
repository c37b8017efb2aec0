#pragma once
// Several desktops at work at the same moment: one thread and one connection
// each, all starting together.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "platform/db/connection.h"

namespace uxa::test {

// Runs `work(db, who)` for who = 0 .. count-1, each on its own thread with
// its own connection, once every connection is open. Returns each desktop's
// error (empty when its work succeeded); `work` returns its error text.
QStringList runDesktops(const uxa::db::ConnectionSettings& settings, int count,
                        const std::function<QString(QSqlDatabase db, int who)>& work);

// Another desktop in the middle of a save: on a thread of its own, with a
// connection of its own, it runs `sql` inside a transaction and keeps the
// rows it wrote held until release() (or `holdSeconds` have passed), then
// ends its transaction (rolled back unless `commit`).
class HeldRows {
 public:
  HeldRows(const uxa::db::ConnectionSettings& settings, const QString& sql, const QVariantList& values,
           double holdSeconds = 60, bool commit = false);
  ~HeldRows();  // releases and waits for the other desktop to end
  HeldRows(const HeldRows&) = delete;
  HeldRows& operator=(const HeldRows&) = delete;

  // Waits until the rows are held; false with the reason when they could not be.
  bool held(QString* error = nullptr);
  // Ends the other desktop's transaction now and waits for it.
  void release();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The pages the engine wrote to the database file of `db` since it opened
// it (the engine's own count, isc_info_writes); -1 when it cannot tell.
qint64 pageWrites(QSqlDatabase db);

// The same count once the engine has settled what earlier writes left: the
// garbage collector (a thread of the engine, woken by a read that meets old
// versions of a row) writes pages of its own a moment after them. Reads the
// whole of each table in `tables` once, then waits until the count stands
// still for 300 ms (at most 10 s).
qint64 settledPageWrites(QSqlDatabase db, const QStringList& tables);

}  // namespace uxa::test
