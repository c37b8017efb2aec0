#include "registers/documents.h"

#include "platform/db/rowset.h"
#include "registers/occurrencereport.h"

namespace uxa::registers {

namespace print = uxa::core::print;

void registerRegisterDocuments(print::DocumentTable& table) {
  // The report walks the row set itself, so the rows are the set, shared.
  using Types = std::shared_ptr<uxa::db::RowSet>;
  table.add(print::makeDocument<Types>(
      QStringLiteral("tipos-ocorrencia"), QStringLiteral("Relação de ocorrências"),
      [](const uxa::core::Scope& scope, const print::Selection&, const print::DocumentOptions&, Types* rows,
         QString* error) {
        *rows = std::make_shared<uxa::db::RowSet>();
        return readOccurrenceTypes(scope, rows->get(), error);
      },
      [](const Types& rows, const QDate& printDate) { return occurrenceTypesDocument(*rows, printDate); }));
}

}  // namespace uxa::registers
