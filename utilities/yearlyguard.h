#pragma once
// The once-a-year utilities (the copy of the curriculum grid, the
// alphabetical renumbering and the automatic enrolment) and the flag of the
// school year's parameter row that guards each of them.
//
// A form reads its flag when it opens: "S" shows the operation's message and
// keeps its working panel disabled. The run checks the flag again inside its
// own transaction (academic/yearlyrun.h), so a second desktop that opened the
// form before the flag was set is refused too. None of the runs sets its
// flag: the school sets it in the school-year parameters.
#include <QString>

#include "academic/yearlyrun.h"
#include "core/scope.h"

namespace uxa::utilities {

struct YearlyOperation {
  uxa::academic::YearFlag flag;
  QString doneMessage;     // the flag says the operation was done this year
  QString successMessage;  // the run committed
};

// PARSITHOR, "A CÓPIA DA GRADE JÁ FOI REALIZADA PARA ESTE ANO LETIVO", "Cópia Finalizada".
YearlyOperation gridCopyOperation();
// PARSITFOR, "ORDENAÇÃO ALFABETICA JÁ FOI REALIZADA PARA ESTE ANO LETIVO", "Ordenação Terminada".
YearlyOperation renumberingOperation();
// PARSITMAT, "MATRÍCULAS AUTOMÁTICAS JÁ FORAM REALIZADA PARA ESTE ANO LETIVO",
// "Transferência realizada com sucesso...".
YearlyOperation autoEnrolmentOperation();

// Whether the flag of `operation` holds "S" in the parameter row of the
// scope's unit and year (a year without that row: not done). False with the
// database's reason when the row cannot be read.
bool yearlyOperationDone(const uxa::core::Scope& scope, const YearlyOperation& operation, bool* done,
                         QString* error = nullptr);

// The options of runYearly for the operation: its flag, read and never set.
uxa::academic::YearlyRunOptions yearlyRunOptions(const YearlyOperation& operation);

}  // namespace uxa::utilities
