#include "documents/classdocumentforms.h"

#include "documents/gradesheetforms.h"
#include "documents/minutesforms.h"

namespace uxa::documents {

void registerClassDocumentForms() {
  registerGradeSheetForms();
  registerMinutesForms();
}

}  // namespace uxa::documents
