#pragma once
// The ID cards' and picked labels' entries of the document table (core/print/registry.h).
//
//   "carteirinha"   the student ID cards of a série, class or student number;
//                   option "validade": the validity printed as typed (absent:
//                   the empty date box, "  /  /    ").
//   "etiquetas-escolhidas-alunos"       the scope's user's picked pupils'
//   "etiquetas-escolhidas-responsaveis" labels and guardians' address labels
//                   (pickedlabels.h); the selection is not read.
#include "core/print/registry.h"

namespace uxa::utilities {

void registerUtilityDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::utilities
