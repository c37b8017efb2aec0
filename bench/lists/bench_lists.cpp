// List benchmarks on the large demo school: the class roll ("43 - Classes")
// of every class and the pupils' labels ("42 - Aluno") of every pupil of the
// busiest school year, class by class, read and built through the document
// table as the list window runs them, every page written to one PDF. Goal:
// about 1 s.
// Run: build/bench/bench_lists [folder]  (a temporary folder by default; a
// folder that already holds the demo school is used as it is).
#include <QApplication>

#include "bench/support/demoschool.h"
#include "bench/support/documentrun.h"
#include "lists/documents.h"

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  uxa::core::print::DocumentTable table;
  uxa::lists::registerListDocuments(table);
  uxa::bench::SchoolRun run(demoSchool.db);
  if (!run.ok()) return uxa::bench::fail(run.error());
  if (!run.run(table, "lista-classe", "class roll", QStringLiteral("1")) ||
      !run.run(table, "etiqueta-aluno", "pupils' labels", QStringLiteral("1")))
    return uxa::bench::fail(run.error());
  if (!run.finish(demoSchool.dir, QStringLiteral("listas.pdf"), "class rolls of every class and labels of every pupil",
                  "about 1 s"))
    return uxa::bench::fail(QStringLiteral("pdf: ") + run.error());
  return 0;
}
