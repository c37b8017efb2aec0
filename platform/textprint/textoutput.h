#pragma once
// Printing text pages: preview window, printer and PDF.
//
// The pages are drawn on continuous-form paper (8.5 x 11 inches, 66 lines at
// six lines per inch) in a monospace font whose advance matches the pitch of
// each text exactly; every text starts at its column of the 10-cpi grid.
#include <QString>

#include "platform/report/pagemodel.h"
#include "platform/textprint/textdocument.h"

class QPrinter;
class QWidget;

namespace uxa::textprint {

// Left edge of column 1 on the sheet, mm.
constexpr double kLeftMarginMm = 6.35;

// The pages as a report page model (one text item per run, named
// "L<line>C<column>", one line item per vertical line).
uxa::report::Document toPageModel(const TextDocument& doc);

// Modal preview window; the user may print or save as PDF from it.
void preview(const TextDocument& doc, QWidget* parent = nullptr,
             const QString& title = QStringLiteral("Visualização de impressão"));
// Prints every page on `printer` (the default printer, with a progress window,
// when null). False when nothing could be printed.
bool print(const TextDocument& doc, QWidget* parent = nullptr, QPrinter* printer = nullptr);
bool writePdf(const TextDocument& doc, const QString& path, QString* error = nullptr);

}  // namespace uxa::textprint
