#pragma once
// The declarations', certificates' and enrolment papers' entries of the document table (core/print/registry.h).
#include "core/print/registry.h"

namespace uxa::documents {

void registerDeclarationDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::documents
