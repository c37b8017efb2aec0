#include "core/print/selection.h"

#include "core/numbers.h"
#include "platform/db/sql.h"

namespace uxa::core::print {

QString selectionRgm(const QString& typed, RgmReading reading) {
  if (reading == RgmReading::AsTyped) return typed.trimmed();
  const auto number = parseInteger(typed.trimmed());
  return formatNumber(number && *number >= 0 ? *number : 0, u"00000");
}

bool rgmFits(const QString& typed, RgmReading reading) {
  return selectionRgm(typed, reading).size() <= kRgmLength;
}

QString rgmTooLongMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("%1 \"%2\" inválido: o RGM tem até cinco dígitos.").arg(caption, typed.trimmed());
}

bool readSeries(const Scope& scope, SerieList which, QStringList* series, QString* error) {
  series->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT CLACODSER, CLACODGRA FROM UXADCLA WHERE CLANUMUNI = ? ORDER BY CLANUMSEQ, CLACODSER"),
      {scope.unit},
      [&](const db::RowReader& r) {
        const QString grade = r.text(1);
        if (which == SerieList::All || grade == QLatin1String("1") || grade == QLatin1String("2"))
          *series << r.text(0);
      },
      error);
}

}  // namespace uxa::core::print
