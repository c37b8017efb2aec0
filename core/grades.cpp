#include "core/grades.h"

#include <initializer_list>

namespace uxa::core {

namespace {

const QString kSemNota = QStringLiteral("-");

constexpr Decimal dec(qint64 value, int decimals = 0) { return Decimal::fromParts(value, decimals); }

// Sum and count of the grades among some texts.
struct Soma {
  Decimal soma;
  int n = 0;
};

Soma somaNotas(std::initializer_list<const QString*> textos) {
  Soma s;
  for (const QString* t : textos) {
    if (const auto v = lerNota(*t)) {
      s.soma += *v;
      ++s.n;
    }
  }
  return s;
}

QString umaCasa(Decimal v) { return formatNumber(v, u"#0.0"); }

bool todasDispensadas(std::initializer_list<const QString*> textos) {
  for (const QString* t : textos)
    if (t->trimmed() != QLatin1String("D")) return false;
  return true;
}

// The mean of the four bimesters that the final means start from, to one
// decimal; four grades summing to 23.0 give 5.5. Nothing when no bimester
// holds a grade.
std::optional<Decimal> mediaBase(const QString& b1, const QString& b2, const QString& b3,
                                 const QString& b4) {
  const Soma s = somaNotas({&b1, &b2, &b3, &b4});
  if (s.n == 0) return std::nullopt;
  if (s.n == 4 && s.soma.rounded(1) == dec(23)) return dec(55, 1);
  return s.soma.dividedBy(s.n).rounded(1);
}

// Reading of the annual means: the text "0,1" is the stored mark of a real
// zero.
std::optional<Decimal> lerNotaAnual(const QString& texto) {
  if (texto == QLatin1String("0,1")) return Decimal();
  return lerNota(texto);
}

}  // namespace

std::optional<Decimal> lerNota(const QString& texto) {
  const auto v = Decimal::parse(texto);
  if (!v || v->isNegative()) return std::nullopt;
  return v;
}

Decimal arredondaNota(Decimal valor) {
  const Decimal i = valor.wholePart();
  const Decimal f = valor - i;
  if ((f >= dec(25, 2) && f <= dec(4999, 4)) || (f >= dec(5, 1) && f <= dec(7499, 4)))
    return i + dec(5, 1);
  if (f >= dec(75, 2) && f <= dec(9999, 4)) return i + dec(1);
  return i;
}

double arredondaNota(double valor) {
  return arredondaNota(Decimal::fromDouble(valor)).toDouble();
}

QString mediaBimestres(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                       int /*bimestre*/, const QString& /*materia*/) {
  const Soma s = somaNotas({&b1, &b2, &b3, &b4});
  if (s.n == 0) return kSemNota;
  return umaCasa(arredondaNota(s.soma.dividedBy(s.n)));
}

QString mediaFinal(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   const QString& r1, const QString& r2, const QString& estagio) {
  std::optional<Decimal> m;
  if (estagio == QLatin1String("4") || estagio == QLatin1String("5")) {
    m = mediaBase(b1, b2, b3, b4);
    if (estagio == QLatin1String("5")) {
      if (const auto r = lerNota(r1)) m = (m.value_or(Decimal()) + *r).dividedBy(2);
      if (const auto r = lerNota(r2)) m = *r;
    }
  }
  if (m) return umaCasa(arredondaNota(*m));
  return todasDispensadas({&b1, &b2, &b3, &b4}) ? QStringLiteral("D") : kSemNota;
}

QString mediaFinalB(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                    const QString& recuperacao, int estagio) {
  std::optional<Decimal> m;
  if (estagio == 4 || estagio == 5) {
    m = mediaBase(b1, b2, b3, b4);
    if (estagio == 5) {
      if (const auto r = lerNota(recuperacao)) m = (m.value_or(Decimal()) + *r).dividedBy(2);
    }
  }
  if (m) return umaCasa(estagio == 5 ? *m : arredondaNota(*m));
  return todasDispensadas({&b1, &b2, &b3, &b4}) ? QStringLiteral("D") : kSemNota;
}

QString notaComRecuperacao(const QString& nota, const QString& recuperacao) {
  std::optional<Decimal> v = lerNota(nota);
  if (const auto r = lerNota(recuperacao)) v = r;
  if (!v) return kSemNota;
  return umaCasa(arredondaNota(*v));
}

double mediaAnual(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                  const QString& recuperacao) {
  Decimal soma;
  int n = 0;
  for (const QString* t : {&b1, &b2, &b3, &b4}) {
    if (const auto v = lerNotaAnual(*t)) {
      soma += *v;
      ++n;
    }
  }
  Decimal m = n > 0 ? soma.dividedBy(n) : Decimal();
  if (const auto r = lerNotaAnual(recuperacao)) m = (m + *r).dividedBy(2);
  return m.toDouble();
}

double mediaAnual4(const QString& b1, const QString& b2, const QString& b3, const QString& b4) {
  Decimal soma;
  for (const QString* t : {&b1, &b2, &b3, &b4})
    if (const auto v = lerNotaAnual(*t)) soma += *v;
  return soma.dividedBy(4).toDouble();
}

QString resultadoFinal(const QString& media, const QString& recuperacao, int estagio,
                       const QString& flag) {
  QString codigo = kSemNota;
  std::optional<Decimal> v = lerNota(media);
  const auto r = lerNota(recuperacao);
  if (estagio == 5 && r && *r > dec(59999, 4)) v = r;
  if (v) {
    if (*v > dec(57599, 4) && *v <= dec(10)) codigo = QStringLiteral("AP");
    if (estagio == 4 && *v < dec(575, 2)) codigo = QStringLiteral("RE");
    if (estagio == 5 && *v < dec(6)) codigo = QStringLiteral("RT");
  }
  if (flag == QLatin1String("N")) codigo = QStringLiteral("AP");
  if (media == QLatin1String("D") || media == QLatin1String("-")) codigo = QStringLiteral("AP");
  if (flag == QLatin1String("AC")) codigo = QStringLiteral("AC");
  return codigo;
}

QString resultadoFinalB(const QString& media, const QString& /*recuperacao*/, int estagio,
                        const QString& /*flag*/) {
  QString codigo = kSemNota;
  if (const auto v = lerNota(media)) {
    const bool aprovado = *v >= dec(5) && *v <= dec(10);
    const bool abaixo = *v < dec(5);
    if (estagio == 4 && abaixo) codigo = QStringLiteral("RE");
    if (estagio == 5 && abaixo) codigo = QStringLiteral("RT");
    if ((estagio == 4 || estagio == 5) && aprovado) codigo = QStringLiteral("AP");
  }
  if (media == QLatin1String("D")) codigo = QStringLiteral("AP");
  return codigo;
}

QString textoConselho(const QString& ano, const QString& conselho) {
  static const char* const ordinais[] = {"Primeiro", "Segundo", "Terceiro", "Quarto", "Quinto"};
  const qint64 numeroAno = parseInteger(ano, 2005);
  const qint64 numero = parseInteger(conselho, 1);
  if (numero < 1 || numero > 5) return QString();
  const QChar cr(13);
  return QString::fromLatin1(ordinais[numero - 1]) + QStringLiteral(" Conselho no Ano ") + ano +
         QStringLiteral(" para avaliar, nos termos do artigo nº 47, Cap. 93") + cr +
         QStringLiteral(
             " Regimento Escolar, Alunos que não atingiram objetivos em determinado(s) "
             "componente(s) curricular(es) e que serão objetivos") +
         cr +
         (numeroAno < 2005 ? QStringLiteral(" de estudo por terem obtido média entre 4,5 e 4,9 .")
                           : QStringLiteral(" de estudo por terem obtido média entre 5,5 e 5,9 ."));
}

bool formataNota2(const QString& b1, const QString& b2, const QString& b3, const QString& b4) {
  const Soma s = somaNotas({&b1, &b2, &b3, &b4});
  if (s.n <= 2) return false;
  return s.soma.dividedBy(s.n).rounded(2) > dec(6);
}

}  // namespace uxa::core
