/*
 * Builds the report page model of a text document and hands it either to the report preview or to
 * printing with a progress window.
 */
#include "platform/textprint/textpreview.h"

#include "platform/report/preview.h"
#include "platform/textprint/textoutput.h"

namespace uxa::textprint {

void preview(const TextDocument& doc, QWidget* parent, const QString& title) {
  uxa::report::previewDocument(toPageModel(doc), parent, title);
}

bool print(const TextDocument& doc, QWidget* parent, QPrinter* printer) {
  return uxa::report::printDocumentWithProgress(toPageModel(doc), parent, printer);
}

}  // namespace uxa::textprint
