#pragma once
// Text pages in the preview window and on the printer, drawn from the same
// page model as their PDF (textoutput.h).
#include <QString>

#include "platform/textprint/textdocument.h"

class QPrinter;
class QWidget;

namespace uxa::textprint {

// Modal preview window; the user may print or save as PDF from it.
void preview(const TextDocument& doc, QWidget* parent = nullptr,
             const QString& title = QStringLiteral("Visualização de impressão"));
// Prints every page on `printer` (the default printer, with a progress window,
// when null). False when nothing could be printed.
bool print(const TextDocument& doc, QWidget* parent = nullptr, QPrinter* printer = nullptr);

}  // namespace uxa::textprint
