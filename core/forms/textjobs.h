#pragma once
// Showing and printing the plain-text pages of the dot-matrix reports.
#include <QString>
#include <functional>

#include "platform/textprint/textdocument.h"

class QWidget;

namespace uxa::core {

// Shows the pages in the preview window, modally (through uxa::runModal), from
// which the user prints or saves a PDF.
void previewText(const textprint::TextDocument& doc, QWidget* parent = nullptr,
                 const QString& title = QString());

// How pages are printed without a preview: the default printer unless a
// printer was installed (tests install one that keeps the pages). The same
// printer serves every text document shown through core/print/show.h.
using TextPrinter = std::function<bool(const textprint::TextDocument& doc)>;
void setTextPrinter(TextPrinter printer);  // empty: the default printer

// Prints the pages on the default printer (or the installed printer).
bool printText(const textprint::TextDocument& doc, QWidget* parent = nullptr);

}  // namespace uxa::core
