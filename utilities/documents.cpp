#include "utilities/documents.h"

#include "utilities/idcards.h"

namespace uxa::utilities {

using namespace uxa::core::print;

void registerUtilityDocuments(DocumentTable& table) {
  table.add(makeDocument<IdCards>(
      QStringLiteral("carteirinha"), QStringLiteral("CARTEIRINHA"),
      [](const uxa::core::Scope& scope, const Selection& selection, const DocumentOptions& options, IdCards* rows,
         QString* error) {
        const QString validade = options.value(QStringLiteral("validade"), QStringLiteral("  /  /    ")).toString();
        return readIdCards(scope, selection, validade, rows, error);
      },
      buildIdCards));
}

}  // namespace uxa::utilities
