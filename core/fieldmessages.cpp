/*
 * Builds the Portuguese messages the screens show for a bad field. Each message names the box by
 * its caption and quotes the typed text with surrounding blanks removed. isBlankDate tells whether
 * a date box holds only slashes, blanks or underscores.
 */
#include "core/fieldmessages.h"

namespace uxa::core {

QString invalidDateMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("Data inválida em \"%1\": %2.").arg(caption, typed.trimmed());
}

QString requiredFieldMessage(const QString& caption) {
  return QStringLiteral("Preencha o campo \"%1\".").arg(caption);
}

QString invalidChoiceMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("Valor \"%1\" inválido em \"%2\".").arg(typed.trimmed(), caption);
}

QString tooLongMessage(const QString& caption, const QString& typed, int maxLength) {
  // The singular "caractere" is used only for a limit of 1, as for Turma.
  return QStringLiteral("Valor \"%1\" inválido em \"%2\": até %3 %4.")
      .arg(typed.trimmed(), caption, QString::number(maxLength),
           maxLength == 1 ? QStringLiteral("caractere") : QStringLiteral("caracteres"));
}

QString unstorableCharacterMessage(const QString& caption, const QString& character) {
  const ushort u = character.isEmpty() ? 0 : character.at(0).unicode();
  // A single C0 or C1 control character is shown by its code as at least two upper-case hex
  // digits, so a tab (9) becomes 0x09. An empty text or anything else is quoted as given.
  if (character.size() == 1 && (u < 0x20 || (u >= 0x7F && u <= 0x9F)))
    return QStringLiteral("Caractere de controle 0x%1 não pode ser gravado em \"%2\".")
        .arg(QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0')), caption);
  return QStringLiteral("Caractere \"%1\" não pode ser gravado em \"%2\".").arg(character, caption);
}

// An empty text counts as blank.
bool isBlankDate(const QString& text) {
  for (const QChar c : text)
    if (c != QLatin1Char('/') && !c.isSpace() && c != QLatin1Char('_')) return false;
  return true;
}

}  // namespace uxa::core
