#pragma once
// The lists' and label layouts' entries of the document table (core/print/registry.h).
#include "core/print/registry.h"

namespace uxa::lists {

void registerListDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::lists
