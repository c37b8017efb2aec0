#include "core/forms/textjobs.h"

#include "platform/messages/messages.h"
#include "platform/report/preview.h"
#include "platform/textprint/textoutput.h"

namespace uxa::core {

namespace {
TextPrinter& installedPrinter() {
  static TextPrinter printer;
  return printer;
}
}  // namespace

void previewText(const textprint::TextDocument& doc, QWidget* parent, const QString& title) {
  uxa::report::PreviewDialog dialog(textprint::toPageModel(doc), parent);
  dialog.setObjectName(QStringLiteral("textPreview"));
  dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização de impressão") : title);
  uxa::runModal(&dialog);
}

void setTextPrinter(TextPrinter printer) { installedPrinter() = std::move(printer); }

bool printText(const textprint::TextDocument& doc, QWidget* parent) {
  if (installedPrinter()) return installedPrinter()(doc);
  return textprint::print(doc, parent);
}

}  // namespace uxa::core
