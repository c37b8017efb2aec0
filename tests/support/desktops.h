#pragma once
// Several desktops at work at the same moment: one thread and one connection
// each, all starting together.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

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
// ends its transaction (rolled back unless `commit`). With `resaveSeconds`,
// a desktop that keeps saving the rows: every `resaveSeconds` it commits and
// at once runs `sql` again in a new transaction, so that the rows are free
// only for a moment each time.
class HeldRows {
 public:
  HeldRows(const uxa::db::ConnectionSettings& settings, const QString& sql, const QVariantList& values,
           double holdSeconds = 60, bool commit = false, double resaveSeconds = 0);
  ~HeldRows();  // releases and waits for the other desktop to end
  HeldRows(const HeldRows&) = delete;
  HeldRows& operator=(const HeldRows&) = delete;

  // Waits until the rows are held; false with the reason when they could not be.
  bool held(QString* error = nullptr);
  // Ends the other desktop's transaction now and waits for it.
  void release();
  // How many times the rows were saved again so far.
  int resaves() const;
  // When the other desktop committed so far: each save again and, with
  // `commit`, the last one that let the rows go once `holdSeconds` passed
  // (not one release() asked for).
  std::vector<std::chrono::steady_clock::time_point> commits() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// How another desktop keeps a row in the tests of a save's answer: saved
// again and again (every `everySeconds`) for longer than the lock time-out,
// which refuses the save within it, or for less (`freeInTime`), after which
// the save goes through.
struct Resaving {
  const char* name;
  double everySeconds;
  double forSeconds;
  bool freeInTime;
};
inline constexpr Resaving kResavings[] = {
    {"re-saved every 0.5 s", 0.5, 30, false},
    {"re-saved every 3 s", 3, 30, false},
    {"re-saved every 4.9 s", 4.9, 30, false},
    {"re-saved every second, free after 2.5 s", 1, 2.5, true},
};

// A save's answer while another desktop re-saves its row as `how` says,
// writing it with `sql`: the message `save` returns (empty when it saved)
// and the time from the save's start to its answer, printed on the test's
// output under `what`, beside what the other desktop did meanwhile.
struct SaveAnswer {
  QString failure;  // why the other desktop could not take the row
  QString message;
  qint64 ms = 0;
  int resaves = 0;  // how often the other desktop saved the row meanwhile
  // When the other desktop committed, in ms from the save's start.
  std::vector<qint64> otherCommitsMs;

  // The latest the answer may come with a lock time-out of `timeoutSeconds`.
  // The engine counts a lock's wait in whole seconds (a second past the
  // time-out) and on a loaded machine may end it late, but never after the
  // other desktop's next commit, which ends any wait for its row; the save's
  // own statements are given the room a loaded single core needs. An answer
  // only when the other desktop stops saving is far past it.
  qint64 dueMs(int timeoutSeconds) const;
  // Whether the other desktop let the row go for good early enough that a
  // retry within the time-out finds it free: `how` frees it in time and it
  // did so a second before the time-out.
  bool freedInTime(const Resaving& how, int timeoutSeconds) const;
};
SaveAnswer answerWhileResaved(const uxa::db::ConnectionSettings& settings, const QString& sql,
                              const QVariantList& values, const Resaving& how, const char* what,
                              const std::function<QString()>& save);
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
