#pragma once
// The report cards' and student records' entries of the document table
// (core/print/registry.h). Every entry reads the selection (a série, a turma
// or one student number, and the bimester box's "1" to "5") in the scope's
// unit and year, and leaves out the pupils its form leaves out. Options:
//
//   "observacao"   the observation text printed on the cards and records
//                  (all but the horizontal and vertical cards, which have none,
//                  and the council sheets); absent prints none. The transfer
//                  records print it as their closing line.
//   "conselho"     true: "Aprovado pelo conselho" (Ujo records, matrix and
//                  Ujo cards).
//   "parcial"      true: subjects without any grade approve (Ujo records).
//   "anoTitulo"    the model-6 record's title year (its pass mark); absent:
//                  the scope's year.
//
// The ids: "boletim-horizontal", "boletim-vertical", "boletim-duplo",
// "boletim-matricial", "boletim-ujo", "boletim-media-classe",
// "ficha-individual", "ficha-individual-tavro", "ficha-individual-ujo",
// "ficha-transferencia", "ficha-transferencia-ujo", "conselho-ficha",
// "conselho-registro".
#include "core/print/registry.h"

namespace uxa::reportcards {

void registerReportCardDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::reportcards
