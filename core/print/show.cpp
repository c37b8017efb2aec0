#include "core/print/show.h"

#include "platform/messages/messages.h"
#include "platform/report/output.h"
#include "platform/report/pagespool.h"
#include "platform/report/preview.h"
#include "platform/textprint/textoutput.h"
#include "platform/textprint/textpreview.h"

namespace uxa::core::print {

QString noRowsMessage() { return QStringLiteral("Nenhum registro encontrado."); }

namespace {

TextPrinter& installedPrinter() {
  static TextPrinter printer;
  return printer;
}

template <class Pages>
void preview(Pages pages, const Printable& doc, QWidget* parent, const QString& defaultName) {
  uxa::report::PreviewDialog dialog(std::move(pages), parent);
  dialog.setObjectName(doc.previewName().isEmpty() ? defaultName : doc.previewName());
  dialog.setWindowTitle(doc.title().isEmpty() ? QStringLiteral("Visualização de impressão") : doc.title());
  dialog.setPdfName(doc.pdfFileName());
  uxa::runModal(&dialog);
}

bool showText(const Printable& doc, ShowMode mode, QWidget* parent, const QString& pdfPath) {
  const uxa::textprint::TextDocument& pages = *doc.textPages();
  switch (mode) {
    case ShowMode::Preview:
      preview(uxa::textprint::toPageModel(pages), doc, parent, QStringLiteral("textPreview"));
      return true;
    case ShowMode::Print:
      if (installedPrinter()) return installedPrinter()(pages);
      return uxa::textprint::print(pages, parent);
    case ShowMode::Pdf:
      return uxa::textprint::writePdf(pages, pdfPath);
  }
  return false;
}

bool showBanded(const Printable& doc, ShowMode mode, QWidget* parent, const QString& pdfPath) {
  uxa::report::Report& report = *doc.report();
  if (mode == ShowMode::Print) return uxa::report::printReport(report, parent);
  // The pages go to a spool on disk as they are made: the documents of a
  // whole school would not fit in a school desktop's memory at once.
  auto pages = std::make_shared<uxa::report::PageSpool>();
  if (!uxa::report::renderWithProgress(report, *pages, parent)) return false;
  if (!pages->ok()) {
    uxa::showError(pages->error());
    return false;
  }
  // Rows whose bands all declined to print leave nothing to show either.
  if (pages->pageCount() == 0) {
    uxa::showInfo(noRowsMessage());
    return false;
  }
  if (mode == ShowMode::Pdf) return uxa::report::writePdf(*pages, pdfPath);
  preview(std::shared_ptr<const uxa::report::PageSource>(std::move(pages)), doc, parent,
          QStringLiteral("reportPreview"));
  return true;
}

}  // namespace

void setTextPrinter(TextPrinter printer) { installedPrinter() = std::move(printer); }

bool showDocument(const Printable& doc, ShowMode mode, QWidget* parent, const QString& pdfPath) {
  if (doc.isEmpty()) return false;
  // An empty preview reads as a fault of the program; the message says the selection found nothing.
  if (!doc.hasRows()) {
    uxa::showInfo(noRowsMessage());
    return false;
  }
  if (doc.isText()) return showText(doc, mode, parent, pdfPath);
  if (doc.isBanded()) return showBanded(doc, mode, parent, pdfPath);
  return false;
}

}  // namespace uxa::core::print
