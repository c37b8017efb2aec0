#include "app/programforms.h"

#include "academic/academicforms.h"
#include "academic/gradeentryforms.h"
#include "academic/occurrenceforms.h"
#include "academic/resultforms.h"
#include "academic/studentgradeforms.h"
#include "core/admin/adminforms.h"
#include "registers/registers.h"
#include "reportcards/basiccardforms.h"
#include "reportcards/chartcardforms.h"
#include "reportcards/councilforms.h"
#include "reportcards/doublematrixforms.h"
#include "reportcards/obsrecordforms.h"
#include "reportcards/recordforms.h"
#include "transcripts/yearentryform.h"
#include "transcripts/matrixform.h"

namespace uxa::app {

void registerProgramForms() {
  uxa::core::registerAdminForms();
  uxa::registers::registerForms();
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
  uxa::transcripts::registerTranscriptEntryForms();
  uxa::transcripts::registerTranscriptMatrixForms();
}

}  // namespace uxa::app
