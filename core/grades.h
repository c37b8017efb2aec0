#pragma once
// The school's rules for averaging grades and deciding results.
//
// Report cards, records, minutes and the final position call these routines
// with the grade texts they print ("7,5", "0,0", "-", "D", ""), so most of
// them take texts and return a text. All arithmetic is exact on the decimal
// values (see Decimal): the thresholds below compare exactly as written.
//
// Reading a grade text: blanks around it are removed and the rest is read as
// a number with the decimal comma. A number of zero or more is a grade;
// "0,0" is a real zero and counts as a grade of value 0 wherever grades are
// counted or averaged. "-", "", "D", a negative number (the -1 "no grade" of
// two entry screens) and any text that is not a number are no grade: neither
// summed nor counted, and never an error.
#include <QString>
#include <array>
#include <optional>

#include "core/formatting.h"  // lerNota
#include "core/numbers.h"
#include "core/values.h"

namespace uxa::core {

// Rounds to half points: with i the whole part (toward zero) and f the
// fraction, 0.25 <= f <= 0.4999 or 0.5 <= f <= 0.7499 give i + 0.5,
// 0.75 <= f <= 0.9999 give i + 1, any other fraction gives i (the narrow gaps
// just below 0.5, 0.75 and 1 included: 5.49995 gives 5.0). A real value is
// first taken to the nearest billionth, so 5.7499999999999991 is 5.75.
Decimal arredondaNota(Decimal valor);
double arredondaNota(double valor);

// Mean of the four bimesters, rounded to half points, "#0.0"; "-" when no
// bimester holds a grade. The bimester number and the subject code take no
// part.
QString mediaBimestres(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                       int bimestre = 0, const QString& materia = QString());

// Final mean after stage "4" (the four bimesters) or "5" (with the recovery
// exams r1 and r2). The four-bimester mean is taken to one decimal; four
// grades summing to 23.0 (a mean of 5.75) give 5,5. At stage "5" a first
// recovery grade averages with that mean and a second one replaces it. The
// result is rounded to half points, "#0.0"; "D" when the four texts are "D"
// and nothing else gives a mean; otherwise "-".
QString mediaFinal(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   const QString& r1, const QString& r2, const QString& estagio);

// As mediaFinal with one recovery grade (stage 4 or 5). At stage 5 the mean
// with the recovery grade is written "#0.0" without rounding to half points.
QString mediaFinalB(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                    const QString& recuperacao, int estagio);

// The grade, replaced by the recovery grade when there is one (even a lower
// one); rounded to half points, "#0.0"; "-" when neither holds a grade.
QString notaComRecuperacao(const QString& nota, const QString& recuperacao);

// Annual mean, not rounded: the mean of the bimesters that hold a grade
// (the texts "0,0" and "0,1" are real zeros), then averaged with the
// recovery grade when there is one. 0 when nothing holds a grade.
Decimal mediaAnual(const QString& b1, const QString& b2, const QString& b3, const QString& b4,
                   const QString& recuperacao);
// Sum of the four bimester grades divided by 4 (absent grades add nothing).
Decimal mediaAnual4(const QString& b1, const QString& b2, const QString& b3, const QString& b4);

// Result code of a student in a subject: "-" (no result), "AP" (approved),
// "RE" (to recovery), "RT" (retained) or "AC" (approved by the class
// council). `flag` is the subject's MATREPROV ("N": never retains) or "AC".
QString resultadoFinal(const QString& media, const QString& recuperacao, int estagio,
                       const QString& flag);
// The same with a pass mark of 5.0; the recovery grade and the flag take no
// part.
QString resultadoFinalB(const QString& media, const QString& recuperacao, int estagio,
                        const QString& flag);

// The same rules on typed grades, for the stores and documents that read
// grades as GradeValue. A grade counts with its worth (the stored real zero
// 0.1 is worth 0), an exemption and no grade are not counted; the results are
// those of the text routines above on the grades' printed texts.

// The four bimester grades of a subject, bimester 1 first.
using Bimestres = std::array<GradeValue, 4>;

// A computed mean: a value, no mean (printed "-"), or exempt (printed "D",
// when every bimester is exempt and nothing else gives a mean).
class Media {
 public:
  enum class Kind { None, Value, Exempt };
  Media() = default;
  static Media of(Decimal value);
  static Media exempt();

  Kind kind() const { return kind_; }
  std::optional<Decimal> value() const;
  // "#0.0", "-" or "D".
  QString printed() const;

  friend bool operator==(const Media& a, const Media& b) {
    return a.kind_ == b.kind_ && a.value_ == b.value_;
  }

 private:
  Kind kind_ = Kind::None;
  Decimal value_;
};

Media mediaBimestres(const Bimestres& notas);
// `estagio` 4 or 5; any other stage gives no mean (or exempt).
Media mediaFinal(const Bimestres& notas, const GradeValue& r1, const GradeValue& r2, int estagio);
Media mediaFinalB(const Bimestres& notas, const GradeValue& recuperacao, int estagio);
Media notaComRecuperacao(const GradeValue& nota, const GradeValue& recuperacao);
Decimal mediaAnual(const Bimestres& notas, const GradeValue& recuperacao);
Decimal mediaAnual4(const Bimestres& notas);
// The bimesters of a subject that hold a grade: their sum (each with its
// worth) and how many they are.
struct SomaBimestres {
  Decimal soma;
  int notas = 0;
};
SomaBimestres somaBimestres(const Bimestres& notas);

// The class-council sheet's mean of a subject: the mean of the bimesters
// that hold a grade, rounded to half points; four grades summing to 23.0
// (taken to one decimal) give 5,5. A first recovery grade `r1` averages with
// that mean before its rounding (5.5 under the 23.0 rule, 0 when no bimester
// holds a grade) and the result is rounded to half points; a second recovery
// grade `r2` replaces the mean as it stands, not rounded. No mean when
// nothing holds a grade.
Media mediaConselho(const Bimestres& notas, const GradeValue& r1, const GradeValue& r2);

// The class-council record's means of a subject (the layout with an annual
// and a final mean). The annual mean is the plain mean of the bimesters that
// hold a grade, taken to one decimal; no mean when none holds one. The final
// mean follows how many grades the subject holds, bimesters and recovery
// grade together: one gives no mean, two to four the annual mean, five (the
// four bimesters and the recovery grade) the mean of the recovery grade and
// the annual mean, taken to one decimal.
struct MediasFicha {
  Media anual;
  Media final;
};
MediasFicha mediasFichaConselho(const Bimestres& notas, const GradeValue& recuperacao);

// A mean that is no mean or exempt approves, as the texts "-" and "D" do.
QString resultadoFinal(const Media& media, const GradeValue& recuperacao, int estagio,
                       const QString& flag);
// Only an exempt mean approves without a value, as the text "D" does.
QString resultadoFinalB(const Media& media, int estagio);

// A bimester's grade after its recovery exam: a recovery grade above the
// grade replaces it (also when the bimester holds no grade); a lower or equal
// one leaves the grade as it is.
GradeValue notaComRecuperacaoMaior(const GradeValue& nota, const GradeValue& recuperacao);

// The yearly result of a subject at the year's end: "R" (retained) when the
// subject may retain a student (`reprova`) and the final mean is below 5,0;
// "A" (approved) otherwise. No mean counts as 0.
QString resultadoAnual(const Media& media, bool reprova);
// Whether a final mean keeps the student's year open: below 7,0 (no mean
// counts as 0).
bool abaixoDeSete(const Media& media);

// The class-council paragraph for council 1 to 5 of a school year (lines
// separated by a carriage return alone); empty for another council.
QString textoConselho(const QString& ano, const QString& conselho);

// Pass test of a student list: true when more than two bimesters hold a grade
// and their mean, to two decimals, is above 6.0.
bool formataNota2(const QString& b1, const QString& b2, const QString& b3, const QString& b4);

// The pass mark of a school year: 5,0 before 2005, 6,0 from 2005 on (a year
// text that is not a whole number counts as 2005).
Decimal notaDeAprovacao(const QString& ano);

}  // namespace uxa::core
