#pragma once
// The declarations', certificates' and enrolment papers' entries of the
// document table (core/print/registry.h). The options their reads take:
//   "anoAtual"      (bool) the transfers name the pupil's own série
//   "pagina"        (int)  certificate 1 (front) or 2 (back); medical record 1 or 2
//   "termo", "livro", "folha", "dataTermo"   the certificate's registration note
//   "expedido", "orgao1", "orgao2", "dataLinha"   the certificate's front page
//   "geral"         (bool) the register and the request: every pupil of the year
//   "proximoAno"    (bool) the enrolment record's title names the next year
//   "anoLetivo"     the working school year the request letter prints (its
//                   pupils may be read for the year of its year box)
// An absent option reads as false, empty, or page 1.
#include "core/print/registry.h"

namespace uxa::documents {

void registerDeclarationDocuments(uxa::core::print::DocumentTable& table);

// The entries above, registered once (the report forms run them by id).
const uxa::core::print::DocumentTable& declarationDocuments();

}  // namespace uxa::documents
