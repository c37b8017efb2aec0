#include "documents/declarations.h"

namespace uxa::documents {

void registerDeclarationDocuments(uxa::core::print::DocumentTable& table) { (void)table; }

}  // namespace uxa::documents
