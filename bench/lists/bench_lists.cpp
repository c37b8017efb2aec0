// List benchmarks on the large demo school: the class roll ("43 - Classes")
// of every class and the pupils' labels ("42 - Aluno") of every pupil of the
// busiest school year, class by class, read and built through the document
// table as the list window runs them, every page written to one PDF. Goal:
// under 1 s in all, the PDF included.
// Run: build/bench/bench_lists [folder]  (a temporary folder by default; a
// folder that already holds the demo school is used as it is).
#include "bench/support/documentrun.h"
#include "lists/documents.h"

int main(int argc, char** argv) {
  return uxa::bench::runSchoolDocuments(
      argc, argv, uxa::lists::registerListDocuments,
      {{"lista-classe", "class roll", QStringLiteral("1")}, {"etiqueta-aluno", "pupils' labels", QStringLiteral("1")}},
      QStringLiteral("listas.pdf"), "class rolls of every class and labels of every pupil", 1.0);
}
