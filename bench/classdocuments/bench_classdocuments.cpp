// Class document benchmarks on the large demo school: the minutes of grades
// (mode "Média", 4th bimester), the minutes of final results and the grades,
// recoveries and absences sheets (4th bimester) of every class of the
// busiest school year, each read and built through the document table as the
// menu runs it, every page written to one PDF. Goal: under 3 s each, under
// 10 s for all five to one PDF.
// Run: build/bench/bench_classdocuments [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include "bench/support/documentrun.h"
#include "documents/classdocuments.h"

int main(int argc, char** argv) {
  const QString fourth = QStringLiteral("4");
  return uxa::bench::runSchoolDocuments(
      argc, argv, uxa::documents::registerClassDocuments,
      {
          {"ata-notas", "minutes of grades (Média)", fourth, {{QStringLiteral("modo"), QStringLiteral("media")}}, 3},
          {"ata-resultados", "minutes of final results", fourth, {}, 3},
          {"mapa-notas", "grades sheet", fourth, {}, 3},
          {"mapa-recuperacoes", "recoveries sheet", fourth, {}, 3},
          {"mapa-faltas", "absences sheet", fourth, {}, 3},
      },
      QStringLiteral("documentos-classe.pdf"), "class documents of every class", 10.0);
}
