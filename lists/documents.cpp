#include "lists/documents.h"

namespace uxa::lists {

void registerListDocuments(uxa::core::print::DocumentTable& table) { (void)table; }

}  // namespace uxa::lists
