/*
 * Hands every module's form classes to the opener through one function, which calls each module's
 * own registration function in turn.
 */
#include "app/programforms.h"

#include "academic/academicforms.h"
#include "academic/gradeentryforms.h"
#include "academic/occurrenceforms.h"
#include "academic/resultforms.h"
#include "academic/studentgradeforms.h"
#include "core/admin/adminforms.h"
#include "documents/classdocumentforms.h"
#include "documents/declarationforms.h"
#include "lists/listforms.h"
#include "registers/registers.h"
#include "reportcards/basiccardforms.h"
#include "reportcards/chartcardforms.h"
#include "reportcards/councilforms.h"
#include "reportcards/doublematrixforms.h"
#include "reportcards/obsrecordforms.h"
#include "reportcards/recordforms.h"
#include "transcripts/matrixform.h"
#include "transcripts/printforms.h"
#include "transcripts/yearentryform.h"
#include "utilities/transferforms.h"
#include "utilities/utilityforms.h"

namespace uxa::app {

// Each module registers its own forms, and this function only calls them one after another. A new
// module's forms reach the menu, and the tests that walk it, only once its registration call is
// added here.
void registerProgramForms() {
  uxa::core::registerAdminForms();
  uxa::registers::registerForms();
  // The academic forms come from five separate calls spread over this list, not grouped together.
  // Each is still called once.
  uxa::academic::registerStudentGradeForms();
  uxa::academic::registerForms();
  uxa::academic::registerGradeEntryForms();
  uxa::reportcards::registerObservationRecordForms();
  uxa::reportcards::registerDoubleAndMatrixCardForms();
  uxa::academic::registerOccurrenceForms();
  uxa::reportcards::registerBasicCardForms();
  uxa::reportcards::registerIndividualRecordForms();
  uxa::academic::registerResultForms();
  uxa::reportcards::registerChartCardForms();
  uxa::reportcards::registerCouncilForms();
  // The transcript screens take three calls: entry, matrix and print forms.
  uxa::transcripts::registerTranscriptEntryForms();
  uxa::transcripts::registerTranscriptMatrixForms();
  uxa::transcripts::registerTranscriptPrintForms();
  uxa::documents::registerClassDocumentForms();
  uxa::documents::registerDeclarationForms();
  uxa::lists::registerListForms();
  uxa::utilities::registerUtilityForms();
  uxa::utilities::registerTransferForms();
}

}  // namespace uxa::app
