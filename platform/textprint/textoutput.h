#pragma once
// Text pages drawn as the page model and written as PDF; their preview and
// printer are in textpreview.h.
//
// The pages are drawn on continuous-form paper (8.5 x 11 inches, 66 lines at
// six lines per inch) in a monospace font whose advance matches the pitch of
// each text exactly; every text starts at its column of the 10-cpi grid.
#include <QString>

#include "platform/report/pagemodel.h"
#include "platform/textprint/textdocument.h"

namespace uxa::textprint {

// Left edge of column 1 on the sheet, mm.
constexpr double kLeftMarginMm = 6.35;

// The pages as a report page model (one text item per run, named
// "L<line>C<column>", one line item per vertical line).
uxa::report::Document toPageModel(const TextDocument& doc);

bool writePdf(const TextDocument& doc, const QString& path, QString* error = nullptr);

}  // namespace uxa::textprint
