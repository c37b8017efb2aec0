// The class documents: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

namespace {

const DocumentOptions kDateLine = option("data", "SÃO PAULO, 1 DE DEZEMBRO DE 2026");
const DocumentOptions kDash = {{QStringLiteral("usarTraco"), true}};
const DocumentOptions kFinalRecovery = {{QStringLiteral("recuperacaoFinal"), true},
                                        {QStringLiteral("data"), QStringLiteral("SÃO PAULO, 1 DE DEZEMBRO DE 2026")}};

}  // namespace

std::vector<GoldenCase> classDocumentCases() {
  return {
      // A class of the finished year, a bimester with recovery grades.
      {"grade-sheet", "mapa-notas", "2025", classOf("1C", "A", "2"), kDateLine},
      // The year-end recovery exam for the council.
      {"grade-sheet-final-recovery", "mapa-notas", "2025", classOf("1C", "A", "5"), kFinalRecovery},
      {"recovery-sheet", "mapa-recuperacoes", "2025", classOf("1C", "A", "2"), kDateLine},
      {"absence-sheet", "mapa-faltas", "2025", classOf("1C", "A", "2")},
      // Model 6: the council list, the pass mark of the year, "Usar Traço".
      {"grade-sheet-tavro", "mapa-notas-tavro", "2025", classOf("1C", "A", "2"), kDateLine},
      {"recovery-sheet-tavro", "mapa-recuperacoes-tavro", "2025", classOf("1C", "A", "2"), kDash},
      {"absence-sheet-tavro", "mapa-faltas-tavro", "2025", classOf("1C", "A", "2")},
      // The minutes of grades in three of their modes.
      {"grade-minutes", "ata-notas", "2025", classOf("1C", "A", "2"), option("modo", "media")},
      {"grade-minutes-recovery", "ata-notas", "2025", classOf("1C", "A", "2"), option("modo", "recuperacao")},
      {"grade-minutes-without-grade", "ata-notas", "2026", classOf("1S", "A", "3"), option("modo", "semnota")},
      {"grade-minutes-needed", "ata-notas", "2026", classOf("1C", "A", "4"), option("modo", "aprovacao")},
      // The minutes of final results of a finished year with transferred
      // pupils, front and back.
      {"final-minutes", "ata-resultados", "2025", classOf("1C", "A")},
      {"final-minutes-back", "ata-resultados", "2025", classOf("1C", "A"), {{QStringLiteral("verso"), true}}},
      // A primary class: ENSINO RELIGIOSO takes no grades, ARTE and
      // EDUCAÇÃO FÍSICA never retain.
      {"final-minutes-primary", "ata-resultados", "2025", classOf("1S", "A")},
      // The bimester sheets of a turma, and of one pupil with recovery grades.
      {"bimester-sheet", "ficha-bimestre", "2025", classOf("1S", "A", "3")},
      {"bimester-sheet-pupil", "ficha-bimestre", "2025", pupil("00027", "2")},
  };
}

}  // namespace uxa::golden
