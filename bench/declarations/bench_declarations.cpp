// Declaration benchmark on the large demo school: the declaration of
// attendance of every pupil of the busiest school year, class by class, read
// and built through the document table as the menu runs it, every page (one
// per pupil) written to one PDF. Goal: about 1 s.
// Run: build/bench/bench_declarations [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "documents/declarations.h"

using uxa::bench::ms;

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  uxa::bench::DemoSchoolOptions options;
  options.keepExisting = true;
  if (!demoSchool.open(options)) return 1;
  QSqlDatabase db = demoSchool.db;
  QString error;
  const QString year = uxa::bench::busiestYear(db);
  std::vector<uxa::bench::SchoolClass> classes;
  if (!uxa::bench::readSchoolClasses(db, year, &classes, &error)) return uxa::bench::fail(error);
  if (classes.empty()) return uxa::bench::fail(QStringLiteral("no class in year %1").arg(year));
  int enrolled = 0;
  for (const uxa::bench::SchoolClass& c : classes) enrolled += c.pupils;

  uxa::core::print::DocumentTable table;
  uxa::documents::registerDeclarationDocuments(table);
  QElapsedTimer all;
  all.start();
  const double cpu0 = uxa::bench::cpuSeconds();
  uxa::report::Document pages;
  uxa::bench::DocumentTally tally;
  if (!uxa::bench::runForEveryClass(db, table, QStringLiteral("declaracao-frequencia"), classes, year,
                                    QStringLiteral("1"), {}, &pages, &tally, &error))
    return uxa::bench::fail(error);
  double writeMs = 0;
  qint64 bytes = 0;
  if (!uxa::bench::writeDocuments(pages, demoSchool.dir, QStringLiteral("declaracoes.pdf"), &writeMs, &bytes, &error))
    return uxa::bench::fail(QStringLiteral("pdf: ") + error);
  std::printf(
      "declarations of attendance of every pupil of %s (%zu classes, %d enrolments, %d pages) to one PDF: %.2f s in "
      "all, %.2f s of processor time (read %.2f s, %.2f s of processor time; pages %.2f s, PDF %.2f s; %.1f MB; goal: "
      "about 1 s)\n",
      qPrintable(year), classes.size(), enrolled, tally.pages, ms(all) / 1000, uxa::bench::cpuSeconds() - cpu0,
      tally.readMs / 1000, tally.readCpuS, tally.renderMs / 1000, writeMs / 1000, bytes / 1e6);
  return 0;
}
