#pragma once
// Showing a built document: one call for banded and text documents alike.
//
// Preview: a banded report renders with a progress window that can cancel,
// then the preview window opens modally (through uxa::runModal), from which
// the user prints or saves a PDF. Print: the default printer, no dialog,
// with progress (a report renders first); text pages go to the installed
// text printer when one is set (tests keep the pages that way). Pdf: the
// pages written to a file.
//
// A document whose read found no rows (Printable::hasRows) is neither
// previewed, printed nor written: noRowsMessage() says why. The preview's
// "Salvar PDF" proposes the document's pdfFileName().
#include <QString>
#include <functional>

#include "core/print/printable.h"

class QWidget;

namespace uxa::core::print {

enum class ShowMode { Preview, Print, Pdf };

// False when the user cancelled, when there was nothing to show, when no
// printer was available or the file could not be written.
bool showDocument(const Printable& doc, ShowMode mode, QWidget* parent = nullptr,
                  const QString& pdfPath = QString());

// "Nenhum registro encontrado."
QString noRowsMessage();

// How text pages are printed without a preview: the default printer unless
// a printer was installed (empty: the default printer again).
using TextPrinter = std::function<bool(const uxa::textprint::TextDocument& doc)>;
void setTextPrinter(TextPrinter printer);

}  // namespace uxa::core::print
