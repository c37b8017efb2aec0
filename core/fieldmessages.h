#pragma once
// The messages that refuse a typed value, naming the box by its caption, and
// what a blank date box holds. Stores check rows with them before a save;
// the form kit shows them on the box itself (core/forms/formrules.h).
#include <QString>

namespace uxa::core {

// "Data inválida em "Nascimento": 31/02/2019."
QString invalidDateMessage(const QString& caption, const QString& typed);
// "Preencha o campo "Nome"."
QString requiredFieldMessage(const QString& caption);
// "Valor "9X" inválido em "Série"."
QString invalidChoiceMessage(const QString& caption, const QString& typed);
// "Valor "5SX" inválido em "Série": até 2 caracteres." ("até 1 caractere").
QString tooLongMessage(const QString& caption, const QString& typed, int maxLength);

// "Caractere "✓" não pode ser gravado em "Nome"."; a control character is
// named by its code: "Caractere de controle 0x01 não pode ser gravado em "Texto"."
QString unstorableCharacterMessage(const QString& caption, const QString& character);

// A date box with nothing typed in it: only its mask's separators and
// blanks ("  /  /    ", "__/__/____"). Such a box stores no date.
bool isBlankDate(const QString& text);

}  // namespace uxa::core
