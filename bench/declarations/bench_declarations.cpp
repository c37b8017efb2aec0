// Declaration benchmark on the large demo school: the declaration of
// attendance of every pupil of the busiest school year, class by class, read
// and built through the document table as the menu runs it, every page (one
// per pupil) written to one PDF. Goal: under 1 s.
// Run: build/bench/bench_declarations [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include "bench/support/documentrun.h"
#include "documents/declarations.h"

int main(int argc, char** argv) {
  return uxa::bench::runSchoolDocuments(
      argc, argv, uxa::documents::registerDeclarationDocuments,
      {{"declaracao-frequencia", "declaration of attendance", QStringLiteral("1")}},
      QStringLiteral("declaracoes.pdf"), "declarations of attendance of every pupil", 1.0);
}
