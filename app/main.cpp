// UXA: the administration program of the school's secretary's office.
#include <QApplication>
#include <QLocale>

#include "academic/academicforms.h"
#include "academic/gradeentryforms.h"
#include "academic/occurrenceforms.h"
#include "academic/resultforms.h"
#include "academic/studentgradeforms.h"
#include "core/admin/adminforms.h"
#include "core/shell/mainwindow.h"
#include "core/shell/programs.h"
#include "core/shell/startup.h"
#include "core/shell/termination.h"
#include "registers/registers.h"
#include "reportcards/obsrecordforms.h"
#include "reportcards/doublematrixforms.h"
#include "reportcards/basiccardforms.h"
#include "reportcards/recordforms.h"
#include "reportcards/chartcardforms.h"
#include "reportcards/councilforms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("UXA - PARA AMBIENTE WINDOWS"));
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  uxa::core::installPortugueseTranslations();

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

  uxa::core::TMENU_REL window;
  if (!window.startUp()) return 1;
  uxa::core::endOnTerminationSignals(&window);
  window.showMaximized();
  return app.exec();
}
