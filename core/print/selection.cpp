/*
 * Reads a typed student number either as typed or as a zero-padded number, checks it against the
 * stored length, and lists the unit's série codes.
 */
#include "core/print/selection.h"

#include "core/numbers.h"
#include "core/school/series.h"

namespace uxa::core::print {

QString selectionRgm(const QString& typed, RgmReading reading) {
  if (reading == RgmReading::AsTyped) return typed.trimmed();
  const auto number = parseInteger(typed.trimmed());
  // Anything that is not a non-negative integer becomes 0: "abc" or "-3" gives "00000", " 42 "
  // gives "00042", and 123456 keeps six digits, which rgmFits then refuses.
  return formatNumber(number && *number >= 0 ? *number : 0, u"00000");
}

bool rgmFits(const QString& typed, RgmReading reading) {
  return selectionRgm(typed, reading).size() <= kRgmLength;
}

QString rgmTooLongMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("%1 \"%2\" inválido: o RGM tem até cinco dígitos.").arg(caption, typed.trimmed());
}

bool readSeries(const Scope& scope, SerieList which, QStringList* series, QString* error) {
  // The list is cleared first, so a failed read leaves it empty.
  series->clear();
  SchoolSeries unit;
  if (!readSchoolSeries(scope, &unit, error)) return false;
  for (const SchoolSerie& s : unit.rows())
    if (which == SerieList::All || s.primaryOrSecondary()) *series << s.code;
  return true;
}

}  // namespace uxa::core::print
