#include "documents/declarationforms.h"

namespace uxa::documents {

void registerDeclarationForms() {}

}  // namespace uxa::documents
