/*
 * Turns stored grades, absence counts and attendance into the texts the documents print, and
 * decides which printed grades are bold. Each formatter returns an empty text for a value it does
 * not cover. The absence totals and the bold tests read texts back with parseInteger and
 * Decimal::parse, so they work on captions a report already shows.
 */
#include "core/formatting.h"

#include <initializer_list>

#include "core/numbers.h"

namespace uxa::core {

namespace {

constexpr Decimal dec(qint64 value, int decimals = 0) { return Decimal::fromParts(value, decimals); }

// A text that is not a whole number counts as 0, so "3", "-" and "2" total 5; a total of 0 or
// below prints "-".
QString somaFaltas(std::initializer_list<const QString*> textos) {
  qint64 total = 0;
  for (const QString* t : textos) total += parseInteger(*t, 0);
  if (total <= 0) return QStringLiteral("-");
  return formatNumber(total, u"##0");
}

bool destaque(qint64 ano, const QString& caption) {
  if (caption == QLatin1String("D")) return true;
  const Decimal v = Decimal::parse(caption).value_or(Decimal());
  // A caption that is no number reads as 0 and is never bold; a grade of 5.5 stays plain for ano
  // 2004 (not below 5) and is bold for 2005 (below 6).
  const Decimal limite = ano < 2005 ? dec(5) : dec(6);
  return v > Decimal() && v < limite;
}

}  // namespace

QString formataNota(Decimal v) {
  if (v.isZero()) return QStringLiteral("-");
  if (v > dec(1999, 4)) return formatNumber(v, u"#0.0");
  if (v > dec(19999, 6) && v < dec(12222, 5)) return QStringLiteral("0,0");
  return QString();
}

QString formataFaltas(int faltas) {
  if (faltas == 0) return QStringLiteral("-");
  if (faltas > 0) return formatNumber(faltas, u"##0");
  return QString();
}

QString formataPercentual(int faltas, int aulas) {
  // Example: 3 absences in 24 lessons give p = 12.5 and v = 87.5, printed "87,5%"; with no lessons
  // p stays 0, so v is 100 and prints "100%".
  const Decimal p = aulas == 0 ? Decimal() : Decimal::fromInt(qint64(faltas) * 100).dividedBy(aulas);
  const Decimal v = dec(100) - p;
  if (v.isZero()) return QStringLiteral("-");
  if (v > dec(9999, 2)) return formatNumber(v, u"##0%");
  if (v > Decimal()) return formatNumber(v, u"##0.0%");
  return QString();
}

std::optional<Decimal> lerNota(const QString& texto) {
  const auto v = Decimal::parse(texto);
  if (!v || v->isNegative()) return std::nullopt;
  return v;
}

QString somaFaltas6(const QString& f1, const QString& f2, const QString& f3, const QString& f4,
                    const QString& f5, const QString& f6) {
  return somaFaltas({&f1, &f2, &f3, &f4, &f5, &f6});
}

QString somaFaltas4(const QString& f1, const QString& f2, const QString& f3, const QString& f4) {
  return somaFaltas({&f1, &f2, &f3, &f4});
}

bool notaEmDestaque(const QString& caption) { return destaque(2005, caption); }

bool notaEmDestaqueAno(const QString& ano, const QString& caption) {
  return destaque(parseInteger(ano, 2005), caption);
}

void destacaNota(ReportLabel& label) {
  label.bold = notaEmDestaque(label.caption);
}

void destacaNotaAno(const QString& ano, ReportLabel& label) {
  label.bold = notaEmDestaqueAno(ano, label.caption);
}

}  // namespace uxa::core
