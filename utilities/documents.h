#pragma once
// The ID cards' and special labels' entries of the document table (core/print/registry.h).
#include "core/print/registry.h"

namespace uxa::utilities {

void registerUtilityDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::utilities
