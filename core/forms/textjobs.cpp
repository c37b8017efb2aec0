/*
 * Wraps a text document as a Printable and hands it to the shared show step in preview or print
 * mode, and installs the text printer that step uses.
 */
#include "core/forms/textjobs.h"

#include "core/print/show.h"

namespace uxa::core {

void previewText(const textprint::TextDocument& doc, QWidget* parent, const QString& title) {
  print::showDocument(print::Printable::text(doc).setTitle(title), print::ShowMode::Preview, parent);
}

void setTextPrinter(TextPrinter printer) { print::setTextPrinter(std::move(printer)); }

bool printText(const textprint::TextDocument& doc, QWidget* parent) {
  return print::showDocument(print::Printable::text(doc), print::ShowMode::Print, parent);
}

}  // namespace uxa::core
