// Yearly run benchmarks on the large demo school, each on a fresh copy of
// the database file so that every run starts from the school as the demo
// made it: the copy of every unit's curriculum grid of the school's last year
// into the next, the automatic enrolment of every unit's pupils into the next
// year, and the alphabetical renumbering of every class of that next year,
// where a school runs it: after the enrolment, before the year's first grade
// (the next year's classes are formed on its copy first, untimed).
// The demo school marks its years' grids and classes as formed; each copy
// clears the run's own mark for the year first, as the school does in the
// school-year parameters before running it again.
// Each runs three times, each time on a copy of its own; the goal (under 2 s)
// holds for the first.
// Run: build/bench/bench_yearlyruns [folder]  (a temporary folder by default;
// a folder that already holds the demo school is used as it is).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "utilities/autoenrolment.h"
#include "utilities/gridcopy.h"
#include "utilities/renumbering.h"
#include "utilities/yearlyguard.h"

using uxa::academic::YearlyRunResult;
using uxa::bench::ms;

namespace {

const QStringList kUnits = {QStringLiteral("01"), QStringLiteral("02")};

// What one run did over the whole year: rows it wrote, and a line saying so.
struct RunReport {
  int rows = 0;
  QString what;
};

// A refused or failed run, with the message the form would show.
QString refusal(const YearlyRunResult& r) { return (r.message + QLatin1Char(' ') + r.error).trimmed(); }

// Opens a fresh copy of the school's database file as connection `name`,
// with the mark of `operation` for `year` cleared.
QSqlDatabase openCopy(const QString& dir, const QString& copyDir, const QString& name, const QString& year,
                      const uxa::utilities::YearlyOperation& operation, QString* error) {
  QSqlDatabase db = uxa::bench::openCopy(dir, copyDir, name, error);
  if (!db.isOpen()) return QSqlDatabase();
  if (!uxa::db::execute(db,
                        QStringLiteral("UPDATE UXADPAR SET %1 = 'N' WHERE PARDATLET = ?")
                            .arg(uxa::academic::yearFlagColumn(operation.flag)),
                        {year}, error))
    return QSqlDatabase();
  return db;
}

uxa::core::Scope scopeOf(QSqlDatabase db, const QString& unit, const QString& year, const QString& workDir) {
  uxa::core::Scope scope = uxa::bench::schoolScope(db, unit, year);
  scope.workDir = workDir;
  return scope;
}

int count(QSqlDatabase db, const QString& sql, const QString& year) { return uxa::db::scalar(db, sql, {year}).toInt(); }

// The copy of every unit's grid of `year` into the next year.
bool copyGrids(QSqlDatabase db, const QString& year, const QString& workDir, RunReport* report, QString* error) {
  const QString next = uxa::utilities::nextSchoolYear(year);
  int origin = 0;
  for (const QString& unit : kUnits) {
    const uxa::core::Scope scope = scopeOf(db, unit, year, workDir);
    QList<uxa::utilities::GridOriginRow> rows;
    if (!uxa::utilities::readGridOrigin(scope, year, QString(), QString(), &rows, error)) return false;
    const YearlyRunResult r = uxa::utilities::copyGrid(scope, rows, {next, QString(), QString()});
    if (!r.ok) {
      *error = QStringLiteral("grid copy of unit %1: %2").arg(unit, refusal(r));
      return false;
    }
    origin += rows.size();
  }
  const QString inNext = QStringLiteral("SELECT COUNT(*) FROM UXADGRD WHERE GRDANOLET = ?");
  report->rows = count(db, inNext, next);
  report->what = QStringLiteral("%1 grid rows of %2 copied: %3 grid rows and %4 workloads in %5")
                     .arg(origin)
                     .arg(year)
                     .arg(report->rows)
                     .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM UXADCHO WHERE CHOANOLET = ?"), next))
                     .arg(next);
  return true;
}

// The automatic enrolment of every unit's pupils of `year` into the next year.
bool enrolAll(QSqlDatabase db, const QString& year, const QString& workDir, RunReport* report, QString* error) {
  int already = 0;
  for (const QString& unit : kUnits) {
    uxa::utilities::AutoEnrolmentCounts counts;
    const YearlyRunResult r = uxa::utilities::enrolIntoNextYear(scopeOf(db, unit, year, workDir), {}, &counts);
    if (!r.ok) {
      *error = QStringLiteral("automatic enrolment of unit %1: %2").arg(unit, refusal(r));
      return false;
    }
    report->rows += counts.enrolled;
    already += counts.alreadyEnrolled;
  }
  report->what = QStringLiteral("%1 enrolments written in %2 (%3 pupils already enrolled)")
                     .arg(report->rows)
                     .arg(uxa::utilities::nextSchoolYear(year))
                     .arg(already);
  return true;
}

// The renumbering by name of every class of `year`.
bool renumberClasses(QSqlDatabase db, const QString& year, const QString& workDir, RunReport* report, QString* error) {
  std::vector<uxa::bench::SchoolClass> classes;
  if (!uxa::bench::readSchoolClasses(db, year, &classes, error)) return false;
  for (const uxa::bench::SchoolClass& c : classes) {
    const YearlyRunResult r = uxa::utilities::renumberClass(scopeOf(db, c.unit, year, workDir), c.serie, c.turma,
                                                            uxa::utilities::RollOrder::Name);
    if (!r.ok) {
      *error = QStringLiteral("renumbering of %1 %2 %3: %4").arg(c.unit, c.serie, c.turma, refusal(r));
      return false;
    }
    report->rows += r.auditLines.size();  // one line per pupil renumbered
  }
  report->what = QStringLiteral("%1 classes of %2 renumbered: %3 pupils got a new number")
                     .arg(classes.size())
                     .arg(year)
                     .arg(report->rows);
  return true;
}

// The next year's classes as the automatic enrolment forms them, and its
// parameter rows, classes not yet formed.
bool formNextYear(QSqlDatabase db, const QString& year, const QString& workDir, QString* error) {
  RunReport enrolled;
  if (!enrolAll(db, year, workDir, &enrolled, error)) return false;
  for (const QString& unit : kUnits)
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITFOR) VALUES (?, ?, 'N')"),
                          {unit, uxa::utilities::nextSchoolYear(year)}, error))
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  const QString year =
      uxa::db::trimmedText(uxa::db::scalar(demoSchool.db, QStringLiteral("SELECT MAX(PARDATLET) FROM UXADPAR")));
  // The copies are made from the file at rest.
  demoSchool.db.close();
  QTemporaryDir copies;

  using Run = std::function<bool(QSqlDatabase, const QString&, const QString&, RunReport*, QString*)>;
  using Prepare = std::function<bool(QSqlDatabase, const QString&, const QString&, QString*)>;
  const QString next = uxa::utilities::nextSchoolYear(year);
  const struct {
    const char* name;
    uxa::utilities::YearlyOperation operation;
    QString year;     // the year the run covers
    Prepare prepare;  // untimed, on the copy
    Run run;
  } runs[] = {
      {"copia-grade", uxa::utilities::gridCopyOperation(), year, {}, copyGrids},
      {"matricula-automatica", uxa::utilities::autoEnrolmentOperation(), year, {}, enrolAll},
      {"ordenacao", uxa::utilities::renumberingOperation(), next, formNextYear, renumberClasses},
  };
  uxa::bench::Verdict verdict;
  for (const auto& r : runs) {
    const QString name = QLatin1String(r.name);
    uxa::bench::Rounds rounds;
    RunReport report;
    for (int round = 1; round <= 3; ++round) {
      QString error;
      QSqlDatabase db = openCopy(demoSchool.dir, copies.path(), name, year, r.operation, &error);
      if (!db.isOpen() || (r.prepare && !r.prepare(db, year, copies.path(), &error)))
        return uxa::bench::fail(name + QStringLiteral(": ") + error);
      QElapsedTimer t;
      t.start();
      report = RunReport();
      const bool ok = r.run(db, r.year, copies.path(), &report, &error);
      rounds.add(ms(t));
      db = QSqlDatabase();
      uxa::db::closeDatabase(name);
      if (!ok) return uxa::bench::fail(name + QStringLiteral(": ") + error);
      if (report.rows == 0) return uxa::bench::fail(name + QStringLiteral(" wrote nothing"));
    }
    std::printf("%-21s %s: %s (goal: under 2 s, the first round)\n", r.name, qPrintable(report.what),
                qPrintable(rounds.text()));
    verdict.goal(name + QStringLiteral(", first round"), rounds.first() / 1000, 2, QStringLiteral("s"));
  }
  return verdict.exitCode();
}
