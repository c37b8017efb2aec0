/*
 * Brings a typed student number to five characters: formataRgm pads the whole number it holds,
 * completaRgm the trimmed text as it stands, a longer text handled as the caller's reading says.
 */
#include "transcripts/rgm.h"

#include "core/numbers.h"

namespace uxa::transcripts {

QString formataRgm(const QString& text) {
  const auto number = uxa::core::parseInteger(text);
  if (!number || *number < 0) return QStringLiteral("00000");
  return uxa::core::formatNumber(*number, u"00000");
}

QString completaRgm(const QString& text, RgmReading reading) {
  QString rgm = text.trimmed();
  if (rgm.size() > 5) {
    if (reading == RgmReading::LongerGivesEmpty) return QString();
    rgm.truncate(5);
  }
  return rgm.rightJustified(5, QLatin1Char('0'));
}

}  // namespace uxa::transcripts
