// Class document benchmarks on the large demo school: the minutes of grades
// (mode "Média", 4th bimester), the minutes of final results and the grades,
// recoveries and absences sheets (4th bimester) of every class of the
// busiest school year, each read and built through the document table as the
// menu runs it, every page written to one PDF. Goal: under 3 s in all.
// Run: build/bench/bench_classdocuments [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include "bench/support/documentrun.h"
#include "documents/classdocuments.h"

int main(int argc, char** argv) {
  const QString fourth = QStringLiteral("4");
  return uxa::bench::runSchoolDocuments(
      argc, argv, uxa::documents::registerClassDocuments,
      {
          {"ata-notas", "minutes of grades (Média)", fourth, {{QStringLiteral("modo"), QStringLiteral("media")}}},
          {"ata-resultados", "minutes of final results", fourth},
          {"mapa-notas", "grades sheet", fourth},
          {"mapa-recuperacoes", "recoveries sheet", fourth},
          {"mapa-faltas", "absences sheet", fourth},
      },
      QStringLiteral("documentos-classe.pdf"), "class documents of every class", "under 3 s");
}
