#pragma once
// What the transcript saves accept from a box or a grid cell, as plain rules
// that the stores apply before writing and that a screen may apply while the
// user types. Each refusal names the box ("Ano") or the place of the cell
// ("linha 3", "Disciplina 012, série 5S") and the value typed.
//
// Numbers are written with the decimal comma; a point is read as a comma (the
// entry grids turn a typed "." into ","). "-" and an empty text are the grid's
// "nothing typed".
#include <QString>
#include <optional>

#include "core/numbers.h"
#include "core/values.h"

namespace uxa::transcripts {

// The grid's "nothing typed": an empty text or "-", blanks around it allowed.
bool isBlankCell(const QString& text);

// A grade as typed: nothing for a blank cell; the value for a number from 0
// to 10 with at most one decimal ("7,50" is 7,5); otherwise `message` says why
// it is refused. `acceptText`: a text that is no number is no refusal either
// (the matrix reads it as a concept) and gives nothing.
struct TypedNumber {
  std::optional<uxa::core::Decimal> value;
  bool isText = false;  // a text that is no number (accepted only where allowed)
  QString message;      // empty when accepted

  // The whole part of the value; 0 when there is none.
  int whole() const { return value ? int(value->wholePart().units() / uxa::core::Decimal::kScale) : 0; }
};
TypedNumber readGradeText(const QString& text, const QString& where, bool acceptText);

// A workload as typed: nothing for a blank cell; whole hours from 0 to 9999
// (9999 is "no workload"); a decimal part, a value above 9999, a negative one
// or a text that is no number is refused.
TypedNumber readWorkloadText(const QString& text, const QString& where);

// A grade or a workload read from its cell, checked again where a store is
// handed it: the message readGradeText or readWorkloadText gives the value
// written as a cell shows it ("D" for an exemption, which no transcript cell
// takes); empty when it is in range. Nothing (a blank cell) is in range.
QString checkGradeValue(const uxa::core::GradeValue& grade, const QString& where);
QString checkWorkloadHours(const std::optional<int>& hours, const QString& where);

// A school year typed in a box or a column: a whole number from `first` to
// 2100; the message refusing it otherwise (naming `caption`).
QString checkYearText(const QString& year, int first, const QString& caption = QStringLiteral("Ano"));

// A known série code (a série of the school, core/courses.h); the message
// refusing an empty or unknown one otherwise.
QString checkSerieText(const QString& serie, const QString& caption = QStringLiteral("Série"));

// The situation of a year: "A", "R", "T", "C" or empty.
QString checkSituationText(const QString& situation, const QString& caption = QStringLiteral("Situação"));

// A text box of at most `maxLength` characters that Windows-1252 can store
// (`multiline`: line breaks allowed); the message refusing it otherwise.
QString checkTextBox(const QString& text, const QString& caption, int maxLength, bool multiline = false);

// A concept cell (NOTLETNOT, up to four characters).
QString checkConceptText(const QString& concept, const QString& where);

// How a message names a row of the grade grid ("linha 3") and a cell of the
// matrix ("Disciplina 012, série 5S").
QString gridRowPlace(int row);
QString matrixCellPlace(const QString& subject, const QString& serie);

}  // namespace uxa::transcripts
