#include "documents/classdocumentforms.h"

namespace uxa::documents {

void registerClassDocumentForms() {}

}  // namespace uxa::documents
