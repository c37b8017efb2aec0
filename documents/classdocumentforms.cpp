#include "documents/classdocumentforms.h"

#include "documents/gradesheetforms.h"

namespace uxa::documents {

void registerClassDocumentForms() { registerGradeSheetForms(); }

}  // namespace uxa::documents
