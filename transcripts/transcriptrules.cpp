/*
 * Turns what a box or a grid cell holds into an accepted value or a refusal message, and also
 * checks values already read when a store is handed them. numberOf reads a point as a comma and
 * parses a Decimal. readGradeText and readWorkloadText build a TypedNumber from that.
 * checkGradeValue and checkWorkloadHours write a stored value back as text and run it through the
 * same readers, so a store refuses with the same wording a screen shows. Each check returns an
 * empty string when it accepts.
 */
#include "transcripts/transcriptrules.h"

#include "core/courses.h"
#include "core/fieldmessages.h"
#include "core/textfiles.h"

namespace uxa::transcripts {

using uxa::core::Decimal;

namespace {

// Trims first, then turns every point into a comma, so "7.5" and "7,5" read alike; a parse that
// gives nothing marks text that is no number.
std::optional<Decimal> numberOf(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return Decimal::parse(t);
}

QString quoted(const QString& text) { return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\""); }

}  // namespace

bool isBlankCell(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QLatin1String("-");
}

// A blank cell returns with no value and no message. Text that is no number sets isText, and it is
// refused only when acceptText is false. The range check compares the value with itself rounded to
// one decimal: "7,55" rounds to 7,6 and is refused, while "7,50" equals 7,5 and is accepted.
TypedNumber readGradeText(const QString& text, const QString& where, bool acceptText) {
  TypedNumber r;
  if (isBlankCell(text)) return r;
  const auto value = numberOf(text);
  if (!value) {
    r.isText = true;
    if (!acceptText) r.message = QStringLiteral("Nota %1 inválida em %2: digite um número.").arg(quoted(text), where);
    return r;
  }
  if (value->isNegative() || *value > Decimal::fromInt(10) || value->rounded(1) != *value) {
    r.message = QStringLiteral("Nota %1 inválida em %2: a nota vai de 0 a 10, com uma casa decimal.")
                    .arg(quoted(text), where);
    return r;
  }
  r.value = *value;
  return r;
}

TypedNumber readWorkloadText(const QString& text, const QString& where) {
  TypedNumber r;
  if (isBlankCell(text)) return r;
  const auto value = numberOf(text);
  // isText is set only when the text is no number. "12,5" is refused for its fraction part; 9999
  // itself passes as the "no workload" value.
  if (!value || value->isNegative() || !value->fractionPart().isZero() || *value > Decimal::fromInt(9999)) {
    r.isText = !value;
    r.message = QStringLiteral("Carga horária %1 inválida em %2: digite horas inteiras, até 9999.")
                    .arg(quoted(text), where);
    return r;
  }
  r.value = *value;
  return r;
}

QString checkGradeValue(const uxa::core::GradeValue& grade, const QString& where) {
  // An exemption is checked as the text "D", which is no number and is read with acceptText false,
  // so it always yields a refusal.
  if (grade.isExempt()) return readGradeText(QStringLiteral("D"), where, false).message;
  const auto value = grade.storedValue();
  // Written with up to nine decimals so that a stored 7,25 reaches the reader as "7,25" and is
  // refused for its second decimal instead of being rounded into range.
  return value ? readGradeText(uxa::core::formatNumber(*value, u"#0.#########"), where, false).message : QString();
}

QString checkWorkloadHours(const std::optional<int>& hours, const QString& where) {
  return hours ? readWorkloadText(QString::number(*hours), where).message : QString();
}

QString checkYearText(const QString& year, int first, const QString& caption) {
  const auto n = uxa::core::parseInteger(year);
  // Both text that is no integer and a year outside first..2100 give the same invalid-choice
  // message, naming the trimmed text.
  if (!n || *n < first || *n > 2100) return uxa::core::invalidChoiceMessage(caption, year.trimmed());
  return QString();
}

QString checkSerieText(const QString& serie, const QString& caption) {
  // Trimmed and upper-cased first, so "5s" is looked up as "5S".
  const QString s = serie.trimmed().toUpper();
  if (s.isEmpty()) return uxa::core::requiredFieldMessage(caption);
  if (!uxa::core::serieRow(s)) return uxa::core::invalidChoiceMessage(caption, s);
  return QString();
}

QString checkSituationText(const QString& situation, const QString& caption) {
  const QString s = situation.trimmed().toUpper();
  // An empty situation is accepted as "none decided".
  if (s.isEmpty() || s == QLatin1String("A") || s == QLatin1String("R") || s == QLatin1String("T") ||
      s == QLatin1String("C"))
    return QString();
  return uxa::core::invalidChoiceMessage(caption, s);
}

QString checkTextBox(const QString& text, const QString& caption, int maxLength, bool multiline) {
  const QString bad = uxa::core::firstUnstorableCharacter(text, multiline);
  if (!bad.isEmpty()) return uxa::core::unstorableCharacterMessage(caption, bad);
  // A maxLength of 0 turns the length check off; the length is counted after trimming.
  if (maxLength > 0 && text.trimmed().size() > maxLength)
    return QStringLiteral("O campo \"%1\" aceita até %2 caracteres.").arg(caption).arg(maxLength);
  return QString();
}

QString checkConceptText(const QString& concept, const QString& where) {
  const QString bad = uxa::core::firstUnstorableCharacter(concept);
  if (!bad.isEmpty()) return uxa::core::unstorableCharacterMessage(QStringLiteral("Conceito"), bad);
  if (concept.trimmed().size() > 4)
    return QStringLiteral("Conceito %1 inválido em %2: até 4 caracteres.").arg(quoted(concept), where);
  return QString();
}

QString gridRowPlace(int row) { return QStringLiteral("linha %1").arg(row); }

QString matrixCellPlace(const QString& subject, const QString& serie) {
  return QStringLiteral("Disciplina %1, série %2").arg(subject, serie);
}

}  // namespace uxa::transcripts
