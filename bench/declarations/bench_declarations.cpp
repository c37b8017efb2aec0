// Declaration benchmark on the large demo school: the declaration of
// attendance of every pupil of the busiest school year, class by class, read
// and built through the document table as the menu runs it, every page (one
// per pupil) written to one PDF. Goal: about 1 s.
// Run: build/bench/bench_declarations [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include <QApplication>

#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "documents/declarations.h"

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  uxa::core::print::DocumentTable table;
  uxa::documents::registerDeclarationDocuments(table);
  uxa::bench::SchoolRun run(demoSchool.db);
  if (!run.ok()) return uxa::bench::fail(run.error());
  if (!run.run(table, "declaracao-frequencia", "declaration of attendance", QStringLiteral("1")))
    return uxa::bench::fail(run.error());
  if (!run.finish(demoSchool.dir, QStringLiteral("declaracoes.pdf"), "declarations of attendance of every pupil",
                  "about 1 s"))
    return uxa::bench::fail(QStringLiteral("pdf: ") + run.error());
  return 0;
}
