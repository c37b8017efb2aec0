#pragma once
// What the report forms select (a whole série, one class or one student of
// the school year, and a bimester: the roster kit's Selection), how they read
// the student number typed, and the séries the série box offers. The pupils
// a selection finds are read by the roster kit (core/roster/roster.h).
#include <QList>
#include <QString>
#include <QStringList>

#include "core/roster/roster.h"
#include "core/scope.h"

namespace uxa::core::print {

using Choice = uxa::roster::Choice;
using Selection = uxa::roster::Selection;

// How a form reads the student number typed in the selection.
enum class RgmReading {
  AsTyped,   // used as typed (trimmed)
  AsNumber,  // a whole number written "00000"; a text that is no number gives "00000"
};

QString selectionRgm(const QString& typed, RgmReading reading);

// A student number is stored in five characters (ALUNUMMAT and every column
// that repeats it): a longer one is refused before any statement runs, or
// the database would answer with its own truncation error.
constexpr int kRgmLength = 5;
// Whether `typed`, read as the form reads it, fits in those five characters.
bool rgmFits(const QString& typed, RgmReading reading);
// "RGM "123456" inválido: o RGM tem até cinco dígitos.", naming the box by
// its caption.
QString rgmTooLongMessage(const QString& caption, const QString& typed);

// What a form configures of the student statement.
struct StudentFilter {
  QStringList excludedTypes;  // enrolment types (HISTIPMAT) left out: "T" transferred, "A"...
};

// Which séries the série box offers.
enum class SerieList {
  All,                 // every série of the unit
  PrimaryAndSecondary, // only séries of grade "1" and "2" (no infant school)
};

// The unit's série codes in the unit's order (CLANUMSEQ).
bool readSeries(const Scope& scope, SerieList which, QStringList* series, QString* error = nullptr);

}  // namespace uxa::core::print
