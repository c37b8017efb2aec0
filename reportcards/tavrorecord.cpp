/*
 * Checks the Tavro title year and builds the Tavro record by forcing its layout onto the shared
 * individual-record builder.
 */
#include "reportcards/tavrorecord.h"

#include "core/numbers.h"

namespace uxa::reportcards {

QString tavroTitleYearMessage() {
  return QStringLiteral("O ano letivo do título deve ser um número (por exemplo 2026).");
}

std::optional<int> tavroTitleYear(const QString& text, QString* message) {
  const auto year = uxa::core::parseInteger(text.trimmed());
  // Accepts 1 to 9999: "2003" gives 2003, while "0", "-5" or "abc" give nothing and set the
  // message when one is passed.
  if (year && *year > 0 && *year <= 9999) return int(*year);
  if (message) *message = tavroTitleYearMessage();
  return std::nullopt;
}

uxa::core::print::Printable tavroRecordDocument(const RecordRun& run, RecordRules rules, const QString& observation,
                                                const QString& dateLine, const QDate& printDate) {
  rules.layout = RecordLayout::Tavro;
  return individualRecordDocument(run, rules, observation, dateLine, printDate);
}

}  // namespace uxa::reportcards
