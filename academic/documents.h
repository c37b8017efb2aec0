#pragma once
// The academic entries of the document table (core/print/registry.h).
//
// registerAcademicDocuments (uxa_occurrences):
//   "lista-recuperacao"  the pupils in recovery of the selection's série (and
//                        turma, when given) in its bimestre; options
//                        "disciplina" (the subject box's text, "002-MATEMÁTICA")
//                        or "geral" (true: any subject of the grid).
//   "ocorrencias"        the occurrence report of the selection: a student
//                        number (every school year), a série or a turma.
#include "core/print/registry.h"

namespace uxa::academic {

void registerAcademicDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::academic
