/*
 * Adds three entries to the print document table, each pairing a row reader with its builder: the
 * ID cards, the picked pupils' labels and the picked guardians' labels.
 */
#include "utilities/documents.h"

#include "utilities/idcards.h"
#include "utilities/pickedlabels.h"

namespace uxa::utilities {

using namespace uxa::core::print;

void registerUtilityDocuments(DocumentTable& table) {
  table.add(makeDocument<IdCards>(
      QStringLiteral("carteirinha"), QStringLiteral("CARTEIRINHA"),
      [](const uxa::core::Scope& scope, const Selection& selection, const DocumentOptions& options, IdCards* rows,
         QString* error) {
        // Without the option, the validity falls back to the blank date box, the same text an
        // untouched MKVAL gives.
        const QString validade = options.value(QStringLiteral("validade"), QStringLiteral("  /  /    ")).toString();
        return readIdCards(scope, selection, validade, rows, error);
      },
      buildIdCards));
  table.add(makeDocument<PickedLabels>(
      QStringLiteral("etiquetas-escolhidas-alunos"), QStringLiteral("Etiquetas"),
      [](const uxa::core::Scope& scope, const Selection&, const DocumentOptions&, PickedLabels* rows, QString* error) {
        // The school name comes from the scope; these label entries do not read the selection.
        rows->school = scope.unitName;
        return readPickedPupils(scope, &rows->pupils, error);
      },
      buildPupilLabels));
  table.add(makeDocument<PickedLabels>(
      QStringLiteral("etiquetas-escolhidas-responsaveis"), QStringLiteral("Etiquetas"),
      [](const uxa::core::Scope& scope, const Selection&, const DocumentOptions&, PickedLabels* rows, QString* error) {
        return readPickedGuardians(scope, &rows->pupils, error);
      },
      buildGuardianLabels));
}

}  // namespace uxa::utilities
