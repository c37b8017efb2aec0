#include "documents/classdocuments.h"

namespace uxa::documents {

void registerClassDocuments(uxa::core::print::DocumentTable& table) { (void)table; }

}  // namespace uxa::documents
