#pragma once
// The list report of the occurrence types, "RELAÇÃO DE OCORRÊNCIA": Letter
// paper, a page header with the date and the page number, one line per type
// with its code, description and subject flag.
#include <QDate>
#include <memory>

#include "core/print/printable.h"
#include "core/scope.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

// The unit's occurrence types (UXADOCO rows) in code order.
bool readOccurrenceTypes(const uxa::core::Scope& scope, uxa::db::RowSet* types, QString* error = nullptr);

class OccurrenceReport {
 public:
  // Walks the rows of `types` (UXADOCO rows), from the first.
  explicit OccurrenceReport(uxa::db::RowSet& types);
  ~OccurrenceReport();
  uxa::report::Report& report() { return *report_; }
  uxa::report::Document render();

 private:
  std::unique_ptr<uxa::report::RowSourceOf<uxa::db::RowSet>> rows_;
  std::unique_ptr<uxa::report::Report> report_;
};

// The list of `types`, dated `printDate`; `types` must outlive the result.
uxa::core::print::Printable occurrenceTypesDocument(uxa::db::RowSet& types, const QDate& printDate);

}  // namespace uxa::registers
