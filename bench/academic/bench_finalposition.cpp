// Final position benchmarks on the large demo school (about 2,000 pupils):
// the whole school year (every série of every unit, each run as the program
// runs it: read, average, write in one transaction), first over a year without
// transcript rows and then again over the rows it wrote, and the largest série
// on its own.
// Run: build/bench/bench_finalposition [folder]  (a temporary folder by default).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "academic/finalposition.h"
#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/db/sql.h"

using uxa::bench::median;
using uxa::bench::ms;

namespace {

struct Serie {
  QString unit;
  QString serie;
  int pupils = 0;
};

// Runs the final position of each série; false on the first failure.
bool runAll(const uxa::core::Scope& base, const std::vector<Serie>& series, int* pupils, int* subjects) {
  *pupils = 0;
  *subjects = 0;
  for (const Serie& s : series) {
    uxa::core::Scope scope = base;
    scope.unit = s.unit;
    const uxa::academic::FinalPositionResult r = uxa::academic::runFinalPosition(scope, {s.serie, {}, {}});
    if (!r.ok && r.message != uxa::academic::finalPositionNoGridMessage() &&
        r.message != uxa::academic::finalPositionNoPupilMessage()) {
      std::fprintf(stderr, "%s %s: %s %s\n", qPrintable(s.unit), qPrintable(s.serie), qPrintable(r.message),
                   qPrintable(r.error));
      return false;
    }
    *pupils += r.pupils;
    *subjects += r.subjects;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.open()) return 1;
  std::printf("large demo school created in %.0f ms: %d students, %d grade rows\n", demoSchool.createMs,
              demoSchool.counts.students(), demoSchool.counts.grades());
  QSqlDatabase db = demoSchool.db;
  QString error;
  QElapsedTimer t;
  t.start();

  // The school year with the most grade rows, and its séries by unit.
  const QString year = uxa::db::trimmedText(uxa::db::scalar(
      db, QStringLiteral("SELECT FIRST 1 MEDDATLET FROM UXADMED GROUP BY MEDDATLET ORDER BY COUNT(*) DESC")));
  std::vector<Serie> series;
  uxa::db::forEachRow(db,
                      QStringLiteral("SELECT HISNUMUNI, HISNUMSER, COUNT(*) FROM UXADHIS WHERE HISANOLET = ? "
                                     "GROUP BY HISNUMUNI, HISNUMSER ORDER BY HISNUMUNI, HISNUMSER"),
                      {year}, [&](const uxa::db::RowReader& r) {
                        series.push_back({r.text(0), r.text(1), r.value(2).toInt()});
                      });
  Serie largest;
  for (const Serie& s : series)
    if (s.pupils > largest.pupils) largest = s;
  // The year open for the final position, and none of its rows written yet.
  for (const char* sql : {"UPDATE UXADPAR SET PARSITRES = 'N' WHERE PARDATLET = ?",
                          "DELETE FROM UXADNOT WHERE NOTANOLET = ?", "DELETE FROM UXADOUT WHERE OUTANOLET = ?",
                          "DELETE FROM UXADATA WHERE ATADATLET = ? AND ATADATBIM = '00'"})
    if (!uxa::db::execute(db, QString::fromLatin1(sql), {year}, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }

  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.year = year;
  scope.user = QStringLiteral("BENCH");
  int pupils = 0, subjects = 0;
  t.restart();
  if (!runAll(scope, series, &pupils, &subjects)) return 1;
  std::printf("final position of year %s, %zu séries, first run: %.0f ms (%d pupils, %d subject rows)\n",
              qPrintable(year), series.size(), ms(t), pupils, subjects);
  std::vector<double> again;
  for (int i = 0; i < 3; ++i) {
    t.restart();
    if (!runAll(scope, series, &pupils, &subjects)) return 1;
    again.push_back(ms(t));
  }
  std::printf("final position of the whole year again, over its own rows: %.0f ms median of 3 (goal: under 3 s)\n",
              median(again));
  std::vector<double> one;
  for (int i = 0; i < 5; ++i) {
    t.restart();
    if (!runAll(scope, {largest}, &pupils, &subjects)) return 1;
    one.push_back(ms(t));
  }
  std::printf("final position of the largest série (%s %s, %d pupils): %.0f ms median of 5\n",
              qPrintable(largest.unit), qPrintable(largest.serie), pupils, median(one));
  return 0;
}
