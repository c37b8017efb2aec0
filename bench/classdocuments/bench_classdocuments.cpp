// Class document benchmarks on the large demo school: the minutes of grades
// (mode "Média", 4th bimester), the minutes of final results and the grades,
// recoveries and absences sheets (4th bimester) of every class of the
// busiest school year, each read and built through the document table as the
// menu runs it, every page written to one PDF. Goal: under 3 s in all.
// Run: build/bench/bench_classdocuments [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include <QApplication>

#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "documents/classdocuments.h"

namespace print = uxa::core::print;

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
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
  uxa::bench::SchoolRun run(demoSchool.db);
  if (!run.ok()) return uxa::bench::fail(run.error());
  for (const auto& kind : kinds)
    if (!run.run(table, kind.id, kind.what, QStringLiteral("4"), kind.options)) return uxa::bench::fail(run.error());
  if (!run.finish(demoSchool.dir, QStringLiteral("documentos-classe.pdf"), "class documents of every class",
                  "under 3 s"))
    return uxa::bench::fail(QStringLiteral("pdf: ") + run.error());
  return 0;
}
