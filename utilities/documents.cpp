#include "utilities/documents.h"

namespace uxa::utilities {

void registerUtilityDocuments(uxa::core::print::DocumentTable& table) { (void)table; }

}  // namespace uxa::utilities
