#pragma once
// The codes of the unit's registers as they are stored (subjects, teachers):
// a code is kept in its three-digit form, so that "7" typed on a screen and
// "007" read from a register are the same code.
//
// threeDigitCode: blanks around removed, cut to the first three characters,
// zeros put in front ("7" is "007", "12" is "012", "00" is "000"); an empty
// text stays empty.
#include <QString>

namespace uxa::core {

QString threeDigitCode(const QString& text);

}  // namespace uxa::core
