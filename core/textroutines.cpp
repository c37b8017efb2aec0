#include "core/textroutines.h"

#include "core/numbers.h"

namespace uxa::core {

namespace {

enum class Curso { Nenhum, Infantil, Fundamental, Medio };

Curso cursoDaSerie(const QString& serie) {
  static const QStringList infantil = {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"),
                                       QStringLiteral("N4"), QStringLiteral("N5"), QStringLiteral("J1"),
                                       QStringLiteral("J2"), QStringLiteral("MT")};
  if (infantil.contains(serie)) return Curso::Infantil;
  if (serie.size() == 2 && serie[0] >= QLatin1Char('1') && serie[0] <= QLatin1Char('9') &&
      serie[1] == QLatin1Char('S'))
    return Curso::Fundamental;
  if (serie.size() == 2 && serie[0] >= QLatin1Char('1') && serie[0] <= QLatin1Char('3') &&
      serie[1] == QLatin1Char('C'))
    return Curso::Medio;
  return Curso::Nenhum;
}

}  // namespace

QString dataExtenso(const QDate& data) {
  static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",
                                      "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                                      "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
  if (!data.isValid()) return QString();
  return QStringLiteral("SÃO PAULO, %1 DE %2 DE %3")
      .arg(data.day())
      .arg(QString::fromUtf8(meses[data.month() - 1]))
      .arg(data.year());
}

QString dataExtenso(const QDateTime& data) { return dataExtenso(data.date()); }

QString nomeCurso(const QString& serie) {
  switch (cursoDaSerie(serie)) {
    case Curso::Infantil: return QStringLiteral("EDUCAÇÃO INFANTIL");
    case Curso::Fundamental: return QStringLiteral("ENS. FUND.");
    case Curso::Medio: return QStringLiteral("ENS. MÉDIO");
    case Curso::Nenhum: break;
  }
  return QString();
}

QString nomeCursoAbrev(const QString& serie) {
  switch (cursoDaSerie(serie)) {
    case Curso::Infantil: return QStringLiteral("E.I.");
    case Curso::Fundamental: return QStringLiteral("E.F.");
    case Curso::Medio: return QStringLiteral("E.M.");
    case Curso::Nenhum: break;
  }
  return QString();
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
