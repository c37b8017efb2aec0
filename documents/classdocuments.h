#pragma once
// The class documents' entries of the document table (core/print/registry.h): grade sheets, minutes, bimester sheet.
#include "core/print/registry.h"

namespace uxa::documents {

void registerClassDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::documents
