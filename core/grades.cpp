/*
 * Computes bimester means, final and recovery means and result codes, from grade texts or from
 * GradeValue records. Both inputs reduce to a Bimestral of four optional decimals plus an
 * all-exempt flag, then go through the same private rule functions, so the text and value versions
 * agree. Each mean is a Media that is empty, exempt or a number kept at one decimal, printed as
 * "-", "D" or "#0.0". arredondaNota rounds to half points by its own bands, and the stage (4 or 5)
 * chooses which rules apply.
 */
#include "core/grades.h"

#include <initializer_list>

namespace uxa::core {

namespace {

// The printed mark of a missing grade and also the code of a missing result.
const QString kSemNota = QStringLiteral("-");

// A decimal from an integer and a count of decimals: dec(55, 1) is 5.5, as the 23-sum case below
// shows.
constexpr Decimal dec(qint64 value, int decimals = 0) { return Decimal::fromParts(value, decimals); }

// The grades of the four bimesters as the means count them, and whether all
// four are exemptions.
using Notas = std::array<std::optional<Decimal>, 4>;
struct Bimestral {
  Notas notas;
  bool dispensadas = false;
};

// From grade texts: lerNota reads them (or `ler` for the annual means).
Bimestral deTextos(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   std::optional<Decimal> (*ler)(const QString&) = lerNota) {
  // The flag starts set and clears at the first text that is not "D" after trimming, so only four
  // "D"s make it exempt; the grades themselves come from `ler` independently of the flag.
  Bimestral b;
  b.dispensadas = true;
  int i = 0;
  for (const QString* t : {&b1, &b2, &b3, &b4}) {
    b.notas[i++] = ler(*t);
    if (t->trimmed() != QLatin1String("D")) b.dispensadas = false;
  }
  return b;
}

Bimestral deValores(const Bimestres& valores) {
  Bimestral b;
  b.dispensadas = true;
  for (int i = 0; i < 4; ++i) {
    // worth() gives the grade the means count, and isExempt() alone decides the flag.
    b.notas[i] = valores[i].worth();
    if (!valores[i].isExempt()) b.dispensadas = false;
  }
  return b;
}

// Sum and count of the grades present.
struct Soma {
  Decimal soma;
  int n = 0;
};

// Absent grades are skipped rather than counted as zero: 6, none, 8, none give a sum of 14 with n
// of 2.
Soma somaNotas(const Notas& notas) {
  Soma s;
  for (const auto& v : notas) {
    if (v) {
      s.soma += *v;
      ++s.n;
    }
  }
  return s;
}

// The mean of the four bimesters that the final means start from, to one
// decimal; four grades summing to 23.0 give 5.5. Nothing when no bimester
// holds a grade.
std::optional<Decimal> mediaBase(const Notas& notas) {
  const Soma s = somaNotas(notas);
  if (s.n == 0) return std::nullopt;
  // Four grades whose sum rounds to 23.0 give 5.5 directly instead of 23 / 4 = 5.75 rounded to one
  // decimal.
  if (s.n == 4 && s.soma.rounded(1) == dec(23)) return dec(55, 1);
  // Otherwise the mean covers only the grades present, so 7 and 8 give 7.5.
  return s.soma.dividedBy(s.n).rounded(1);
}

// When there is no mean, the result is exempt if all four bimesters were exemptions and empty
// otherwise.
Media semMedia(const Bimestral& b) { return b.dispensadas ? Media::exempt() : Media(); }

// Never exempt: four exemptions give no mean.
Media mediaBimestresDe(const Bimestral& b) {
  const Soma s = somaNotas(b.notas);
  if (s.n == 0) return Media();
  // The mean of the grades present is rounded to half points: 6, 7, 7, 7 give 6.75, whose fraction
  // .75 rounds up to 7.0.
  return Media::of(arredondaNota(s.soma.dividedBy(s.n)));
}

Media mediaFinalDe(const Bimestral& b, std::optional<Decimal> r1, std::optional<Decimal> r2,
                   int estagio) {
  std::optional<Decimal> m;
  // Only stages 4 and 5 produce a final mean; any other stage falls back to semMedia.
  if (estagio == 4 || estagio == 5) {
    m = mediaBase(b.notas);
    if (estagio == 5) {
      // At stage 5 a first recovery averages with the base mean, a missing base counting as zero
      // (5.0 and 7.0 give 6.0); a second recovery then replaces the result outright.
      if (r1) m = (m.value_or(Decimal()) + *r1).dividedBy(2);
      if (r2) m = *r2;
    }
  }
  if (m) return Media::of(arredondaNota(*m));
  return semMedia(b);
}

Media mediaFinalBDe(const Bimestral& b, std::optional<Decimal> recuperacao, int estagio) {
  std::optional<Decimal> m;
  if (estagio == 4 || estagio == 5) {
    m = mediaBase(b.notas);
    if (estagio == 5 && recuperacao) m = (m.value_or(Decimal()) + *recuperacao).dividedBy(2);
  }
  // The stage-5 average skips half-point rounding and keeps only Media::of's one decimal: 5.0 and
  // 6.4 give 5.7. Stage 4 is rounded to half points.
  if (m) return Media::of(estagio == 5 ? *m : arredondaNota(*m));
  return semMedia(b);
}

Media notaComRecuperacaoDe(std::optional<Decimal> nota, std::optional<Decimal> recuperacao) {
  // A recovery replaces the grade whatever its value; with neither a grade nor a recovery there is
  // no mean.
  if (recuperacao) nota = recuperacao;
  if (!nota) return Media();
  return Media::of(arredondaNota(*nota));
}

Decimal mediaAnualDe(const Notas& notas, std::optional<Decimal> recuperacao) {
  const Soma s = somaNotas(notas);
  // No grade gives zero rather than nothing, and a recovery still averages with it: no grades and
  // a recovery of 7 give 3.5.
  Decimal m = s.n > 0 ? s.soma.dividedBy(s.n) : Decimal();
  if (recuperacao) m = (m + *recuperacao).dividedBy(2);
  return m;
}

// The sum is divided by four whatever the count, so missing grades weigh as zero: 8, 8, none, none
// give 4.
Decimal mediaAnual4De(const Notas& notas) { return somaNotas(notas).soma.dividedBy(4); }

// Reading of the annual means: the text "0,1" is the stored mark of a real
// zero.
std::optional<Decimal> lerNotaAnual(const QString& texto) {
  // The exact text is matched before lerNota sees it.
  if (texto == QLatin1String("0,1")) return Decimal();
  return lerNota(texto);
}

// `semValorAprova`: the mean is "-" or "D" (no value), which approves.
QString resultadoDe(std::optional<Decimal> v, bool semValorAprova, std::optional<Decimal> r,
                    int estagio, const QString& flag) {
  QString codigo = kSemNota;
  // At stage 5, a recovery above 5.9999 replaces the mean when choosing the code.
  if (estagio == 5 && r && *r > dec(59999, 4)) v = r;
  if (v) {
    // The bands are checked in order and later ones overwrite earlier ones: above 5.7599 up to 10
    // is AP, then below 5.75 is RE at stage 4 and below 6 is RT at stage 5. So 5.8 at stage 5
    // becomes AP and then RT.
    if (*v > dec(57599, 4) && *v <= dec(10)) codigo = QStringLiteral("AP");
    if (estagio == 4 && *v < dec(575, 2)) codigo = QStringLiteral("RE");
    if (estagio == 5 && *v < dec(6)) codigo = QStringLiteral("RT");
  }
  // The overrides run last, in this order: flag "N" and a valueless mean force AP, and flag "AC"
  // beats both.
  if (flag == QLatin1String("N")) codigo = QStringLiteral("AP");
  if (semValorAprova) codigo = QStringLiteral("AP");
  if (flag == QLatin1String("AC")) codigo = QStringLiteral("AC");
  return codigo;
}

QString resultadoBDe(std::optional<Decimal> v, bool dispensada, int estagio) {
  QString codigo = kSemNota;
  if (v) {
    // Here the line sits at 5: from 5 to 10 is AP at stages 4 and 5, below 5 is RE at stage 4 and
    // RT at stage 5, and other stages leave "-"; an exempt mean ends as AP regardless.
    const bool aprovado = *v >= dec(5) && *v <= dec(10);
    const bool abaixo = *v < dec(5);
    if (estagio == 4 && abaixo) codigo = QStringLiteral("RE");
    if (estagio == 5 && abaixo) codigo = QStringLiteral("RT");
    if ((estagio == 4 || estagio == 5) && aprovado) codigo = QStringLiteral("AP");
  }
  if (dispensada) codigo = QStringLiteral("AP");
  return codigo;
}

// Only the exact texts "4" and "5" map to stages; anything else becomes 0, which no rule here acts
// on.
int estagioDe(const QString& estagio) {
  if (estagio == QLatin1String("4")) return 4;
  if (estagio == QLatin1String("5")) return 5;
  return 0;
}

}  // namespace

// Rounds by the fraction alone: .25 to .4999 and .5 to .7499 become .5, .75 to .9999 go up to the
// next whole, and the rest go down. So 6.3 gives 6.5, 6.8 gives 7 and 6.2 gives 6.
Decimal arredondaNota(Decimal valor) {
  const Decimal i = valor.wholePart();
  const Decimal f = valor - i;
  if ((f >= dec(25, 2) && f <= dec(4999, 4)) || (f >= dec(5, 1) && f <= dec(7499, 4)))
    return i + dec(5, 1);
  if (f >= dec(75, 2) && f <= dec(9999, 4)) return i + dec(1);
  return i;
}

double arredondaNota(double valor) {
  // The value goes through Decimal so the double version follows exactly the same bands.
  return arredondaNota(Decimal::fromDouble(valor)).toDouble();
}

Media Media::of(Decimal value) {
  Media m;
  m.kind_ = Kind::Value;
  // The value is stored already rounded to one decimal, so value() and printed() agree.
  m.value_ = value.rounded(1);
  return m;
}

Media Media::exempt() {
  Media m;
  m.kind_ = Kind::Exempt;
  return m;
}

std::optional<Decimal> Media::value() const {
  if (kind_ != Kind::Value) return std::nullopt;
  return value_;
}

QString Media::printed() const {
  switch (kind_) {
    case Kind::None: return kSemNota;
    case Kind::Exempt: return QStringLiteral("D");
    case Kind::Value: break;
  }
  return formatNumber(value_, u"#0.0");
}

QString mediaBimestres(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                       int /*bimestre*/, const QString& /*materia*/) {
  // The bimester and subject arguments play no part in the result.
  return mediaBimestresDe(deTextos(b1, b2, b3, b4)).printed();
}

QString mediaFinal(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   const QString& r1, const QString& r2, const QString& estagio) {
  return mediaFinalDe(deTextos(b1, b2, b3, b4), lerNota(r1), lerNota(r2), estagioDe(estagio)).printed();
}

QString mediaFinalB(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                    const QString& recuperacao, int estagio) {
  return mediaFinalBDe(deTextos(b1, b2, b3, b4), lerNota(recuperacao), estagio).printed();
}

QString notaComRecuperacao(const QString& nota, const QString& recuperacao) {
  return notaComRecuperacaoDe(lerNota(nota), lerNota(recuperacao)).printed();
}

Decimal mediaAnual(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   const QString& recuperacao) {
  // The annual means read "0,1" as a real zero, both in the bimesters and in the recovery.
  return mediaAnualDe(deTextos(b1, b2, b3, b4, lerNotaAnual).notas, lerNotaAnual(recuperacao));
}

Decimal mediaAnual4(const QString& b1, const QString& b2, const QString& b3, const QString& b4) {
  return mediaAnual4De(deTextos(b1, b2, b3, b4, lerNotaAnual).notas);
}

QString resultadoFinal(const QString& media, const QString& recuperacao, int estagio,
                       const QString& flag) {
  // Both "D" and "-" count as having no value, which forces AP.
  const bool semValor = media == QLatin1String("D") || media == QLatin1String("-");
  return resultadoDe(lerNota(media), semValor, lerNota(recuperacao), estagio, flag);
}

QString resultadoFinalB(const QString& media, const QString& /*recuperacao*/, int estagio,
                        const QString& /*flag*/) {
  // Only "D" counts as exempt here; the recovery and the flag do not affect the result.
  return resultadoBDe(lerNota(media), media == QLatin1String("D"), estagio);
}

Media mediaBimestres(const Bimestres& notas) { return mediaBimestresDe(deValores(notas)); }

Media mediaFinal(const Bimestres& notas, const GradeValue& r1, const GradeValue& r2, int estagio) {
  return mediaFinalDe(deValores(notas), r1.worth(), r2.worth(), estagio);
}

Media mediaFinalB(const Bimestres& notas, const GradeValue& recuperacao, int estagio) {
  return mediaFinalBDe(deValores(notas), recuperacao.worth(), estagio);
}

Media notaComRecuperacao(const GradeValue& nota, const GradeValue& recuperacao) {
  return notaComRecuperacaoDe(nota.worth(), recuperacao.worth());
}

Decimal mediaAnual(const Bimestres& notas, const GradeValue& recuperacao) {
  return mediaAnualDe(deValores(notas).notas, recuperacao.worth());
}

Decimal mediaAnual4(const Bimestres& notas) { return mediaAnual4De(deValores(notas).notas); }

SomaBimestres somaBimestres(const Bimestres& notas) {
  const Soma s = somaNotas(deValores(notas).notas);
  return {s.soma, s.n};
}

Media mediaConselho(const Bimestres& notas, const GradeValue& r1, const GradeValue& r2) {
  // When a second recovery is present, it becomes the mean directly, without half-point rounding.
  if (const auto segunda = r2.worth()) return Media::of(*segunda);
  const SomaBimestres s = somaBimestres(notas);
  std::optional<Decimal> media;
  // The same 23-to-5.5 case as mediaBase applies, but otherwise the plain mean is not rounded to
  // one decimal before a first recovery averages with it, a missing mean counting as zero.
  if (s.notas == 4 && s.soma.rounded(1) == dec(23))
    media = dec(55, 1);
  else if (s.notas > 0)
    media = s.soma.dividedBy(s.notas);
  if (const auto primeira = r1.worth()) media = (media.value_or(Decimal()) + *primeira).dividedBy(2);
  if (!media) return Media();
  return Media::of(arredondaNota(*media));
}

MediasFicha mediasFichaConselho(const Bimestres& notas, const GradeValue& recuperacao) {
  const SomaBimestres s = somaBimestres(notas);
  MediasFicha m;
  // The annual mean gets one-decimal rounding only, not half-point rounding.
  if (s.notas > 0) m.anual = Media::of(s.soma.dividedBy(s.notas).rounded(1));
  const auto rec = recuperacao.worth();
  const int contadas = s.notas + (rec ? 1 : 0);
  // Five counted means four grades plus a recovery, so anual holds a value and is averaged with
  // the recovery; with two to four counted, the final equals the annual; with one or none counted,
  // the final stays empty.
  if (contadas == 5)
    m.final = Media::of((*m.anual.value() + *rec).dividedBy(2).rounded(1));
  else if (contadas > 1)
    m.final = m.anual;
  return m;
}

QString resultadoFinal(const Media& media, const GradeValue& recuperacao, int estagio,
                       const QString& flag) {
  // Any mean without a value, exempt or empty, makes the result AP.
  return resultadoDe(media.value(), media.kind() != Media::Kind::Value, recuperacao.worth(), estagio,
                     flag);
}

QString resultadoFinalB(const Media& media, int estagio) {
  return resultadoBDe(media.value(), media.kind() == Media::Kind::Exempt, estagio);
}

GradeValue notaComRecuperacaoMaior(const GradeValue& nota, const GradeValue& recuperacao) {
  // No stored recovery keeps the grade; the recovery wins when the grade has no stored value or
  // the recovery is strictly higher, so a tie keeps the grade.
  const std::optional<Decimal> r = recuperacao.storedValue();
  if (!r) return nota;
  const std::optional<Decimal> n = nota.storedValue();
  return !n || *r > *n ? recuperacao : nota;
}

QString resultadoAnual(const Media& media, bool reprova) {
  // Failing needs both `reprova` and a mean below 5; an empty or exempt mean counts as zero.
  return reprova && media.value().value_or(Decimal()) < dec(5) ? QStringLiteral("R") : QStringLiteral("A");
}

// An empty or exempt mean counts as zero here, so it is reported as below seven.
bool abaixoDeSete(const Media& media) { return media.value().value_or(Decimal()) < dec(7); }

QString textoConselho(const QString& ano, const QString& conselho) {
  static const char* const ordinais[] = {"Primeiro", "Segundo", "Terceiro", "Quarto", "Quinto"};
  const qint64 numeroAno = parseInteger(ano, 2005);
  const qint64 numero = parseInteger(conselho, 1);
  // Councils 1 to 5 give a text and any other number gives an empty string; the lines are
  // separated by a carriage return alone, and years before 2005 name the 4,5–4,9 band.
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
  const Soma s = somaNotas(deTextos(b1, b2, b3, b4).notas);
  // At least three grades are needed, and their mean rounded to two decimals must exceed 6: 6, 6
  // and 6.1 give 6.03, which is true.
  if (s.n <= 2) return false;
  return s.soma.dividedBy(s.n).rounded(2) > dec(6);
}

Decimal notaDeAprovacao(const QString& ano) {
  // Years before 2005 pass at 5, and later years at 6.
  return parseInteger(ano, 2005) < 2005 ? dec(5) : dec(6);
}

}  // namespace uxa::core
