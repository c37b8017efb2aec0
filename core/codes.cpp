/*
 * Pads a trimmed code of up to three characters with leading zeros.
 */
#include "core/codes.h"

namespace uxa::core {

QString threeDigitCode(const QString& text) {
  const QString t = text.trimmed().left(3);
  if (t.isEmpty()) return t;
  return QString(3 - t.size(), QLatin1Char('0')) + t;
}

}  // namespace uxa::core
