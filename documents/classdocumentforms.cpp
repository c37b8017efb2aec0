/*
 * Registers every class document form by calling each group's registration: grade sheets, minutes,
 * bimester sheet.
 */
#include "documents/classdocumentforms.h"

#include "documents/bimestersheetform.h"
#include "documents/gradesheetforms.h"
#include "documents/minutesforms.h"

namespace uxa::documents {

void registerClassDocumentForms() {
  registerGradeSheetForms();
  registerMinutesForms();
  registerBimesterSheetForm();
}

}  // namespace uxa::documents
