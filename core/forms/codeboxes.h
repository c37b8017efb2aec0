#pragma once
// The boxes where a secretary types a code (unit, school year, série, turma,
// roll number, student number, subject) hold no more characters than the
// column that keeps the code (core/codelengths.h), so a slip of the finger
// can never reach a search or a save.
//
// A box is known by its caption (fieldCaption: its label's text), as the
// screens name it: "Série", "SERIE:", "TURMA", "RGM", "ANO DESTINO",
// "Unidade"... The opener limits every box of a screen it creates; a box
// already shorter, one with an input mask and one that is read-only keep
// their own way. Captions that name a code only in part ("Nome do aluno",
// "Matéria" beside a name search) are not codes.
#include <QString>
#include <optional>

#include "core/codelengths.h"

class QWidget;

namespace uxa::core {

// The code a box of this caption holds, if any.
std::optional<CodeKind> codeOfCaption(const QString& caption);

// Limits every line edit and editable drop-down box under `form` whose
// caption names a code to that code's length.
void limitCodeBoxes(QWidget* form);

}  // namespace uxa::core
