/*
 * Describes each once-a-year operation by its flag and two messages, reads whether that flag is
 * set for the scope's unit and year, and turns an operation into run options that read the flag
 * and never set it.
 */
#include "utilities/yearlyguard.h"

#include "platform/db/sql.h"

namespace uxa::utilities {

using uxa::academic::YearFlag;

YearlyOperation gridCopyOperation() {
  return {YearFlag::TimetableFormed, QStringLiteral("A CÓPIA DA GRADE JÁ FOI REALIZADA PARA ESTE ANO LETIVO"),
          QStringLiteral("Cópia Finalizada")};
}

YearlyOperation renumberingOperation() {
  return {YearFlag::ClassesFormed, QStringLiteral("ORDENAÇÃO ALFABETICA JÁ FOI REALIZADA PARA ESTE ANO LETIVO"),
          QStringLiteral("Ordenação Terminada")};
}

YearlyOperation autoEnrolmentOperation() {
  return {YearFlag::EnrolmentsDone, QStringLiteral("MATRÍCULAS AUTOMÁTICAS JÁ FORAM REALIZADA PARA ESTE ANO LETIVO"),
          QStringLiteral("Transferência realizada com sucesso...")};
}

// done is cleared first, so a missing row and a failed read both leave it false. Only the failed
// read returns false.
bool yearlyOperationDone(const uxa::core::Scope& scope, const YearlyOperation& operation, bool* done,
                         QString* error) {
  *done = false;
  QString flag;
  QString e;
  // The column is one of yearFlagColumn's names, never typed text.
  uxa::db::firstRow(scope.db(),
                    QStringLiteral("SELECT ") + uxa::academic::yearFlagColumn(operation.flag) +
                        QStringLiteral(" FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                    {scope.unit, scope.year.trimmed()}, [&](const uxa::db::RowReader& row) { flag = row.text(0); }, &e);
  // Failure is judged by firstRow's error text rather than its return value. When error is null,
  // the reason is dropped.
  if (!e.isEmpty()) {
    if (error) *error = e;
    return false;
  }
  *done = flag == QLatin1String("S");
  return true;
}

uxa::academic::YearlyRunOptions yearlyRunOptions(const YearlyOperation& operation) {
  uxa::academic::YearlyRunOptions options;
  options.flag = operation.flag;
  options.doneMessage = operation.doneMessage;
  options.successMessage = operation.successMessage;
  options.setFlag = false;
  return options;
}

}  // namespace uxa::utilities
