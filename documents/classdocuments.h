#pragma once
// The class documents' entries of the document table (core/print/registry.h):
// grade sheets, minutes, bimester sheet. Every entry reads the selection's
// série, turma and bimester ("1" to "5") in the scope's unit and year: the
// sheets and minutes always one turma, the bimester sheet also a whole série
// or one student number. Options:
//
//   "recuperacaoFinal"  true: the grades sheet reads the year-end recovery
//                       ("Recuperação Final", period "05").
//   "usarTraco"         true: the model-6 sheets print "-" in empty cells.
//   "data"              the date line typed on the form (grades and
//                       recoveries sheets); absent: the print date in words.
//   "modo"              the minutes of grades' cells: "media", "recuperacao",
//                       "semnota" or "aprovacao"; absent: empty cells.
//   "verso"             true: the back of the minutes of final results.
//   "anoCorte"          the year of the transfer cut-off (20 December) of
//                       the minutes of final results; absent: the scope's.
//
// The ids: "mapa-notas", "mapa-recuperacoes", "mapa-faltas" and their model-6
// layouts "mapa-notas-tavro", "mapa-recuperacoes-tavro", "mapa-faltas-tavro";
// "ata-notas", "ata-resultados", "ficha-bimestre".
#include "core/print/registry.h"

namespace uxa::documents {

void registerClassDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::documents
