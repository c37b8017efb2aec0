#pragma once
// The list report of the occurrence types, "RELAÇÃO DE OCORRÊNCIA": Letter
// paper, a page header with the date and the page number, one line per type
// with its code, description and subject flag.
#include <memory>

#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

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

}  // namespace uxa::registers
