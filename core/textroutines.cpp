#include "core/textroutines.h"

#include "core/courses.h"
#include "core/numbers.h"

namespace uxa::core {

QString nomeCurso(const QString& serie) {
  return courseText(serie, SerieList::Names, CourseStyle::Name);
}

QString nomeCursoAbrev(const QString& serie) {
  return courseText(serie, SerieList::Names, CourseStyle::Abbreviation);
}

QString formataCPF(const QString& cpf) {
  QString mantido;
  for (QChar c : QStringView(cpf).left(16))
    if (c != QLatin1Char('.') && c != QLatin1Char('-')) mantido += c;
  if (mantido.trimmed().isEmpty()) mantido = QStringLiteral("00000000000");
  // Whole digits are written as they are, so any length fits; a number with
  // a decimal comma is rounded to a whole number first.
  if (const auto inteiro = parseInteger(mantido)) return formatNumber(*inteiro, u"00000000000");
  if (const auto numero = Decimal::parse(mantido)) return formatNumber(*numero, u"00000000000");
  return cpf;
}

}  // namespace uxa::core
