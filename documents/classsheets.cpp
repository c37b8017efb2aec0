#include "documents/classsheets.h"

#include <QStringList>

namespace uxa::documents {

QString classCourse(const QString& serie) {
  static const QStringList infant{"N1", "N2", "N3", "M1"};
  static const QStringList primary{"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S"};
  static const QStringList secondary{"1C", "2C", "3C"};
  if (infant.contains(serie)) return QStringLiteral("EDUCAÇÃO INFANTIL");
  if (primary.contains(serie)) return QStringLiteral("ENSINO FUNDAMENTAL");
  if (secondary.contains(serie)) return QStringLiteral("ENSINO MÉDIO");
  return QString();
}

QString classPeriod(const QString& periodo, const QString& afternoon) {
  if (periodo == QLatin1String("M")) return QStringLiteral("MATUTINO");
  if (periodo == QLatin1String("V")) return afternoon;
  if (periodo == QLatin1String("N")) return QStringLiteral("NOTURNO");
  return QString();
}

QString headingName(int k) {
  const bool small = k == 14 || k == 15 || (k >= 21 && k <= 26);
  return (small ? QStringLiteral("mat%1") : QStringLiteral("MAT%1")).arg(k);
}

QString cellName(int k) { return (k <= 13 ? QStringLiteral("B1M%1") : QStringLiteral("b1m%1")).arg(k); }

}  // namespace uxa::documents
