// Final position benchmarks on the large demo school (about 2,000 pupils):
// the whole school year (every série of every unit, each run as the program
// runs it: read, average, write in one transaction), first over a year without
// transcript rows and then again over the rows it wrote, and the largest série
// on its own. A série refused ("no grid", "no pupil") is counted and named;
// only the séries that take no grades (the infantil levels) may be refused,
// every other série writes its pupils, and the rows are read back.
// Goals (the first round): the whole year under 3 s, the largest série
// under 0.5 s.
// Run: build/bench/bench_finalposition [folder]  (a temporary folder by default).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "academic/finalposition.h"
#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "core/school/series.h"
#include "platform/db/sql.h"

using uxa::bench::ms;

namespace {

struct Serie {
  QString unit;
  QString serie;
  int pupils = 0;
  bool takesGrades = true;  // the série's level has grades (not infantil)
};

struct Tally {
  int pupils = 0;
  int skipped = 0;
  int subjects = 0;
  QStringList refused;  // "unit série: message" of a série that takes grades
  int refusedInfantil = 0;
};

// Runs the final position of each série; false on the first failure.
bool runAll(const uxa::core::Scope& base, const std::vector<Serie>& series, Tally* tally) {
  *tally = Tally();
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
    if (!r.ok && !s.takesGrades) ++tally->refusedInfantil;
    if ((!r.ok || r.pupils == 0) && s.takesGrades)
      tally->refused << QStringLiteral("%1 %2 (%3 enrolments): %4").arg(s.unit, s.serie).arg(s.pupils).arg(r.message);
    tally->pupils += r.pupils;
    tally->skipped += r.skipped;
    tally->subjects += r.subjectRowsWritten;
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
  // Which séries take grades, by unit.
  for (Serie& s : series) {
    uxa::core::Scope unitScope;
    unitScope.connectionName = db.connectionName();
    unitScope.unit = s.unit;
    uxa::core::SchoolSeries registered;
    if (uxa::core::readSchoolSeries(unitScope, &registered, &error)) s.takesGrades = registered.find(s.serie).takesGrades();
  }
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
  uxa::bench::Verdict verdict;
  Tally tally;
  t.restart();
  if (!runAll(scope, series, &tally)) return 1;
  const double firstMs = ms(t);
  std::printf("final position of year %s, %zu séries, first run: %.0f ms (%d pupils, %d left out without grades, %d "
              "subject rows; %d infantil séries refused, as they take no grades)\n",
              qPrintable(year), series.size(), firstMs, tally.pupils, tally.skipped, tally.subjects,
              tally.refusedInfantil);
  for (const QString& r : tally.refused) verdict.shortfall(QStringLiteral("série refused or without a pupil: ") + r);
  verdict.check(tally.pupils > 0 && tally.subjects > 0, QStringLiteral("the whole year wrote no pupil"));
  // Read back: each pupil written has his subject rows in the transcript rows.
  const int written = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADNOT WHERE NOTANOLET = ?"), {year}).toInt();
  verdict.check(written == tally.subjects,
                QStringLiteral("%1 subject rows written, %2 read back").arg(tally.subjects).arg(written));
  uxa::bench::Rounds again;
  again.add(firstMs);
  for (int i = 0; i < 3; ++i) {
    t.restart();
    Tally next;
    if (!runAll(scope, series, &next)) return 1;
    again.add(ms(t));
    verdict.check(next.pupils == tally.pupils,
                  QStringLiteral("run %1 again: %2 pupils where the first run wrote %3").arg(i + 2).arg(next.pupils).arg(tally.pupils));
  }
  std::printf("final position of the whole year, then again over its own rows: %s (goal: under 3 s)\n",
              qPrintable(again.text()));
  uxa::bench::Rounds one;
  for (int i = 0; i < 5; ++i) {
    t.restart();
    Tally single;
    if (!runAll(scope, {largest}, &single)) return 1;
    one.add(ms(t));
    verdict.check(single.pupils > 0 && single.refused.isEmpty(),
                  QStringLiteral("the largest série wrote %1 pupils").arg(single.pupils));
    tally = single;
  }
  std::printf("final position of the largest série (%s %s, %d pupils): %s\n", qPrintable(largest.unit),
              qPrintable(largest.serie), tally.pupils, qPrintable(one.text()));
  verdict.goal(QStringLiteral("whole year, first run"), firstMs / 1000, 3, QStringLiteral("s"));
  verdict.goal(QStringLiteral("largest série, first round"), one.first() / 1000, 0.5, QStringLiteral("s"));
  return verdict.exitCode();
}
