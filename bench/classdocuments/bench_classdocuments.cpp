// Class document benchmarks on the large demo school: the minutes of grades
// (mode "Média", 4th bimester), the minutes of final results and the grades,
// recoveries and absences sheets (4th bimester) of every class of the
// busiest school year, each read and built through the document table as the
// menu runs it, every page written to one PDF. Goal: under 3 s in all.
// Run: build/bench/bench_classdocuments [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "documents/classdocuments.h"

using uxa::bench::ms;
namespace print = uxa::core::print;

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

  print::DocumentTable table;
  uxa::documents::registerClassDocuments(table);
  const struct {
    const char* id;
    const char* what;
    print::DocumentOptions options;
  } kinds[] = {
      {"ata-notas", "minutes of grades (Média)", {{QStringLiteral("modo"), QStringLiteral("media")}}},
      {"ata-resultados", "minutes of final results", {}},
      {"mapa-notas", "grades sheet", {}},
      {"mapa-recuperacoes", "recoveries sheet", {}},
      {"mapa-faltas", "absences sheet", {}},
  };

  QElapsedTimer all;
  all.start();
  const double cpu0 = uxa::bench::cpuSeconds();
  uxa::report::Document pages;
  uxa::bench::DocumentTally total;
  for (const auto& kind : kinds) {
    QElapsedTimer t;
    t.start();
    uxa::bench::DocumentTally tally;
    if (!uxa::bench::runForEveryClass(db, table, QLatin1String(kind.id), classes, year, QStringLiteral("4"),
                                      kind.options, &pages, &tally, &error))
      return uxa::bench::fail(error);
    std::printf("%-26s %zu classes, %4d pages: %5.0f ms (read %.0f ms, %.2f s of processor time; pages %.0f ms)\n",
                kind.what, classes.size(), tally.pages, ms(t), tally.readMs, tally.readCpuS, tally.renderMs);
    total.add(tally);
  }
  double writeMs = 0;
  qint64 bytes = 0;
  if (!uxa::bench::writeDocuments(pages, demoSchool.dir, QStringLiteral("documentos-classe.pdf"), &writeMs, &bytes,
                                  &error))
    return uxa::bench::fail(QStringLiteral("pdf: ") + error);
  std::printf(
      "class documents of every class of %s (%zu classes, %d documents, %d pages) to one PDF: %.2f s in all, %.2f s of "
      "processor time (read %.2f s, %.2f s of processor time; pages %.2f s, PDF %.2f s; %.1f MB; goal: under 3 s)\n",
      qPrintable(year), classes.size(), total.documents, total.pages, ms(all) / 1000, uxa::bench::cpuSeconds() - cpu0,
      total.readMs / 1000, total.readCpuS, total.renderMs / 1000, writeMs / 1000, bytes / 1e6);
  return 0;
}
