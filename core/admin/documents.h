#pragma once
// The administration's entries of the document table (core/print/registry.h).
//
// registerAdminDocuments (uxa_admin_docs):
//   "boletim-consulta"       the plain-text report card of the student at a
//                            class position: the selection's série and turma,
//                            the option "chamada" (the roll number, "02").
//   "protocolo-professores"  the teachers' protocol list of the selection's
//                            bimestre as the screen's box writes it ("01").
//   "log-execucao"           the run log: options "usuario" (the user whose
//                            runs print), "de" and "ate" (QDate, the days).
#include "core/print/registry.h"

namespace uxa::core {

void registerAdminDocuments(print::DocumentTable& table);

}  // namespace uxa::core
