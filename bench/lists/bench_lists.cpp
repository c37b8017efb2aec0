// List benchmarks on the large demo school: the class roll ("43 - Classes")
// of every class and the pupils' labels ("42 - Aluno") of every pupil of the
// busiest school year, class by class, read and built through the document
// table as the list window runs them, every page written to one PDF. Goal:
// about 1 s.
// Run: build/bench/bench_lists [folder]  (a temporary folder by default; a
// folder that already holds the demo school is used as it is).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "lists/documents.h"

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
  uxa::lists::registerListDocuments(table);
  QElapsedTimer all;
  all.start();
  const double cpu0 = uxa::bench::cpuSeconds();
  uxa::report::Document pages;
  uxa::bench::DocumentTally total;
  for (const char* id : {"lista-classe", "etiqueta-aluno"}) {
    QElapsedTimer t;
    t.start();
    uxa::bench::DocumentTally tally;
    if (!uxa::bench::runForEveryClass(db, table, QLatin1String(id), classes, year, QStringLiteral("1"), {}, &pages,
                                      &tally, &error))
      return uxa::bench::fail(error);
    std::printf("%-15s %zu classes, %4d pages: %5.0f ms (read %.0f ms, %.2f s of processor time; pages %.0f ms)\n", id,
                classes.size(), tally.pages, ms(t), tally.readMs, tally.readCpuS, tally.renderMs);
    total.add(tally);
  }
  double writeMs = 0;
  qint64 bytes = 0;
  if (!uxa::bench::writeDocuments(pages, demoSchool.dir, QStringLiteral("listas.pdf"), &writeMs, &bytes, &error))
    return uxa::bench::fail(QStringLiteral("pdf: ") + error);
  std::printf(
      "class rolls of every class and labels of every pupil of %s (%zu classes, %d enrolments, %d pages) to one PDF: "
      "%.2f s in all, %.2f s of processor time (read %.2f s, %.2f s of processor time; pages %.2f s, PDF %.2f s; %.1f "
      "MB; goal: about 1 s)\n",
      qPrintable(year), classes.size(), enrolled, total.pages, ms(all) / 1000, uxa::bench::cpuSeconds() - cpu0,
      total.readMs / 1000, total.readCpuS, total.renderMs / 1000, writeMs / 1000, bytes / 1e6);
  return 0;
}
