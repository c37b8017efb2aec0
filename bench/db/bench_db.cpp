// Database benchmarks: creating the large demo school, loading a unit's
// students into a row set, and saving one class's grades (50 rows) as one
// transaction, every saved row read back. Goals: the load under 200 ms, the
// save under 50 ms, each the first round.
// Run: build/bench/bench_db [folder]  (a temporary folder by default).
// With UXA_BENCH_SERVER="127.0.0.1/3051" the loads and saves go through a server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/db/connection.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"

using uxa::bench::ms;

// Runs seven load rounds and seven save rounds on the demo school; each round is checked against
// the database, and only the first round of each is held to its goal.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  uxa::bench::DemoSchoolOptions demoOptions;
  demoOptions.server = qEnvironmentVariable("UXA_BENCH_SERVER");
  if (!demoSchool.open(demoOptions)) return 1;
  const uxa::demo::Counts& counts = demoSchool.counts;
  std::printf("create large demo school: %.0f ms (%d students, %d grade rows, %d rows in all)\n", demoSchool.createMs,
              counts.students(), counts.grades(), counts.total());
  // A reference to the school's own handle, so that clearing it before closing "bench" leaves no
  // copy of the connection in use.
  QSqlDatabase& db = demoSchool.db;
  QString error;
  QElapsedTimer t;
  t.start();
  uxa::bench::Verdict verdict;
  // A failed check is recorded, but the run goes on, so every round still prints.
  verdict.check(counts.students() > 0, QStringLiteral("the demo school holds no student"));

  // A unit's students, as the student register loads them: every one of them.
  const int unitStudents = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ?"),
                                           {QStringLiteral("01")}).toInt();
  verdict.check(unitStudents > 0, QStringLiteral("unit 01 has no student"));
  uxa::bench::Rounds loads;
  int rows = 0;
  for (int i = 0; i < 7; ++i) {
    uxa::db::RowSet rs;
    // The timer covers the SELECT, building the name index and switching to it, which is the whole
    // load as the register sees it. Nanoseconds divided by 1e6 keep fractions of a millisecond, so
    // 1,234,567 ns gives 1.23 ms.
    t.restart();
    rs.open(db, QStringLiteral("SELECT * FROM UXADALU WHERE ALUNUMUNI = ?"), {QStringLiteral("01")});
    rs.addIndex(QStringLiteral("ALUNOMALU"), {QStringLiteral("ALUNOMALU")});
    rs.setIndex(QStringLiteral("ALUNOMALU"));
    loads.add(double(t.nsecsElapsed()) / 1e6);
    rows = rs.rowCount();
    verdict.check(rows == unitStudents,
                  QStringLiteral("load round %1: %2 rows of unit 01's %3 students").arg(i + 1).arg(rows).arg(unitStudents));
  }
  std::printf("load unit 01 students into a row set (indexed by name): %s (%d rows)\n", qPrintable(loads.text()), rows);

  // One class's grades of one subject and bimester: 50 rows in one transaction.
  uxa::bench::Rounds saves;
  for (int round = 0; round < 7; ++round) {
    uxa::db::RowSet rs;
    // Each round opens a fresh row set, so it sees the rows the round before committed. findKey
    // then finds those rows and edits them instead of appending.
    rs.open(db,
            QStringLiteral("SELECT * FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? "
                           "AND MEDTIPTUR = ? AND MEDCODMAT = ? AND MEDDATBIM = ?"),
            {QStringLiteral("01"), QStringLiteral("2026"), QStringLiteral("ZZ"), QStringLiteral("A"),
             QStringLiteral("999"), QStringLiteral("01")});
    // The seven key columns name one row when updating. Only MEDNUMCHA changes within the class.
    rs.setUpdateTable(QStringLiteral("UXADMED"),
                      {QStringLiteral("MEDNUMUNI"), QStringLiteral("MEDDATLET"), QStringLiteral("MEDNUMSER"),
                       QStringLiteral("MEDTIPTUR"), QStringLiteral("MEDNUMCHA"), QStringLiteral("MEDCODMAT"),
                       QStringLiteral("MEDDATBIM")});
    // The WHERE fixes every other key column, so an index on the roll number alone is enough for
    // findKey.
    rs.addIndex(QStringLiteral("CHA"), {QStringLiteral("MEDNUMCHA")});
    rs.setIndex(QStringLiteral("CHA"));
    t.restart();
    for (int n = 1; n <= 50; ++n) {
      // Roll numbers are zero-padded to two digits, so 7 becomes "07". The read-back turns the
      // text back into n with toInt.
      const QString roll = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
      if (rs.findKey({roll})) {
        rs.edit();
      } else {
        rs.append();
        rs.setValue(QStringLiteral("MEDNUMUNI"), QStringLiteral("01"));
        rs.setValue(QStringLiteral("MEDDATLET"), QStringLiteral("2026"));
        rs.setValue(QStringLiteral("MEDNUMSER"), QStringLiteral("ZZ"));
        rs.setValue(QStringLiteral("MEDTIPTUR"), QStringLiteral("A"));
        rs.setValue(QStringLiteral("MEDNUMCHA"), roll);
        rs.setValue(QStringLiteral("MEDCODMAT"), QStringLiteral("999"));
        rs.setValue(QStringLiteral("MEDDATBIM"), QStringLiteral("01"));
      }
      // The value depends on the round, so the read-back can tell an update from a stale row. For
      // n = 3 it is 5.3 in round 0 and 5.4 in round 1; for n = 50 in round 0, 50 % 50 is 0, giving
      // 5.0. Values run from 5.0 to 9.9.
      rs.setValue(QStringLiteral("MEDVALNOT"), 5.0 + (n + round) % 50 / 10.0);
      rs.post();
    }
    // All posted rows go to the database in one transaction. On failure the run stops with the
    // shortfall's exit code.
    if (!rs.applyUpdates(&error)) {
      verdict.shortfall(QStringLiteral("save round %1: %2").arg(round + 1).arg(error));
      return verdict.exitCode();
    }
    // The time is taken after applyUpdates returns, so the commit is counted in the save.
    saves.add(double(t.nsecsElapsed()) / 1e6);
    // Read back: the 50 rows, each with the value this round wrote.
    int same = 0, stored = 0;
    uxa::db::forEachRow(
        db,
        QStringLiteral("SELECT MEDNUMCHA, MEDVALNOT FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND "
                       "MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDCODMAT = ? AND MEDDATBIM = ?"),
        {QStringLiteral("01"), QStringLiteral("2026"), QStringLiteral("ZZ"), QStringLiteral("A"),
         QStringLiteral("999"), QStringLiteral("01")},
        [&](const uxa::db::RowReader& r) {
          ++stored;
          const int n = r.text(0).toInt();
          // Stored doubles are compared within 1e-6 rather than exactly.
          if (std::abs(r.value(1).toDouble() - (5.0 + (n + round) % 50 / 10.0)) < 1e-6) ++same;
        },
        &error);
    // stored must also equal 50, so a surplus row fails the check even when all 50 values match.
    verdict.check(stored == 50 && same == 50, QStringLiteral("save round %1 read back: %2 rows stored, %3 of 50 "
                                                             "with the value written")
                                                  .arg(round + 1).arg(stored).arg(same));
  }
  std::printf("save 50 grade rows in one transaction, read back: %s (first round inserts, later rounds update)\n",
              qPrintable(saves.text()));
  verdict.goal(QStringLiteral("load of unit 01, first round"), loads.first(), 200);
  verdict.goal(QStringLiteral("save of 50 rows, first round"), saves.first(), 50);
  // The handle is released before the named connection is closed.
  db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("bench"));
  return verdict.exitCode();
}
