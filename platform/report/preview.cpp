/*
 * Shows a page source one page at a time as an image at 96 dpi scaled by the zoom, with buttons to
 * move between pages, print and save a PDF. The dialog reads pages only through PageSource, from
 * memory or from a PageSpool. The free functions run a report, print or write behind a modal
 * progress window whose Cancel, or a stop request, ends the work at the next row or page.
 * printReport renders into a PageSpool and then prints from it. The PDF name asker and page
 * watcher are process-wide hooks shared by every dialog.
 */
#include "platform/report/preview.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "platform/report/output.h"
#include "platform/report/pagespool.h"
#include "platform/report/report.h"

namespace uxa::report {

namespace {

QPushButton* toolButton(const QString& name, const QString& text, const QString& tip,
                        QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  // In a QDialog a push button is auto-default unless told otherwise, and Enter would then click
  // whichever tool button has focus.
  button->setAutoDefault(false);
  return button;
}

// This is a function-local static, so one hook is built on first use and shared by every dialog.
// While it is empty, askSavePdf uses the file dialog.
PreviewDialog::PdfAsker& pdfAsker() {
  static PreviewDialog::PdfAsker asker;
  return asker;
}

// When set, it is called with the index of each page as saveAsPdf writes it.
PreviewDialog::PdfPageWatcher& pdfPageWatcher() {
  static PreviewDialog::PdfPageWatcher watcher;
  return watcher;
}

// The page counter as wide as its widest text: a label that grew with
// "Página 10 de 12" would push the buttons after it away from the mouse.
void fixCounterWidth(QLabel* label) {
  const QFontMetrics metrics = label->fontMetrics();
  const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("Página 88888 de 88888")),
                              metrics.horizontalAdvance(QStringLiteral("Nenhuma página")));
  label->setFixedWidth(widest + 2 * metrics.averageCharWidth());
  label->setAlignment(Qt::AlignCenter);
}

// A document in memory, owned by the preview.
class OwnedDocument : public PageSource {
 public:
  explicit OwnedDocument(Document doc) : doc_(std::move(doc)) {}
  int pageCount() const override { return doc_.pageCount(); }
  // There is no bounds check here. refresh asks only for current_, which showPage keeps inside the
  // page count.
  const Page& pageAt(int index) const override { return doc_.pages[static_cast<std::size_t>(index)]; }

 private:
  Document doc_;
};

}  // namespace

void PreviewDialog::setPdfAsker(PdfAsker asker) { pdfAsker() = std::move(asker); }

void PreviewDialog::setPdfPageWatcher(PdfPageWatcher watcher) { pdfPageWatcher() = std::move(watcher); }

PreviewDialog::PreviewDialog(Document doc, QWidget* parent)
    : QDialog(parent), pages_(std::make_shared<OwnedDocument>(std::move(doc))) {
  build();
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PageSource> pages, QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)) {
  build();
}

// Every page is copied into memory. Pages from a spool are each read and decoded from disk first.
Document PreviewDialog::document() const {
  Document doc;
  for (int i = 0; i < pageCount(); ++i) doc.pages.push_back(pages_->pageAt(i));
  return doc;
}

void PreviewDialog::build() {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(QStringLiteral("Visualização"));
  setModal(true);

  first_ = toolButton(QStringLiteral("btnPrimeira"), QStringLiteral("|<"),
                      QStringLiteral("Primeira página"), this);
  previous_ = toolButton(QStringLiteral("btnAnterior"), QStringLiteral("<"),
                         QStringLiteral("Página anterior"), this);
  next_ = toolButton(QStringLiteral("btnProxima"), QStringLiteral(">"),
                     QStringLiteral("Próxima página"), this);
  last_ = toolButton(QStringLiteral("btnUltima"), QStringLiteral(">|"),
                     QStringLiteral("Última página"), this);
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("lblPagina"));
  fixCounterWidth(pageLabel_);
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("cbZoom"));
  // Each entry's data is the percent as an int, and setZoom looks entries up by that data.
  for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
  // Index 2 is the 100% entry. It is set before the signal is connected, so it does not call
  // setZoom.
  zoomBox_->setCurrentIndex(2);
  auto* print = toolButton(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"),
                           QStringLiteral("Imprimir"), this);
  auto* pdf = toolButton(QStringLiteral("btnSalvarPdf"), QStringLiteral("Salvar PDF"),
                         QStringLiteral("Salvar como PDF"), this);
  auto* close = toolButton(QStringLiteral("btnFechar"), QStringLiteral("Fechar"),
                           QStringLiteral("Fechar a visualização"), this);

  auto* bar = new QHBoxLayout();
  bar->addWidget(first_);
  bar->addWidget(previous_);
  bar->addWidget(pageLabel_);
  bar->addWidget(next_);
  bar->addWidget(last_);
  bar->addSpacing(12);
  bar->addWidget(zoomBox_);
  bar->addStretch();
  bar->addWidget(print);
  bar->addWidget(pdf);
  bar->addWidget(close);

  // There is no parent here, because setWidget gives the label to the scroll area.
  image_ = new QLabel();
  image_->setObjectName(QStringLiteral("lblImagem"));
  image_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(image_);
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  resize(900, 700);

  connect(first_, &QPushButton::clicked, this, &PreviewDialog::firstPage);
  connect(previous_, &QPushButton::clicked, this, &PreviewDialog::previousPage);
  connect(next_, &QPushButton::clicked, this, &PreviewDialog::nextPage);
  connect(last_, &QPushButton::clicked, this, &PreviewDialog::lastPage);
  connect(print, &QPushButton::clicked, this, &PreviewDialog::askPrint);
  connect(pdf, &QPushButton::clicked, this, &PreviewDialog::askSavePdf);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The signal gives only the index, so the percent is read from that entry's data.
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int) { setZoom(zoomBox_->currentData().toDouble()); });

  // With no pages, this leaves current_ at -1 and the label reads "Nenhuma página".
  showPage(0);
}

// For example, showPage(9) with 5 pages shows index 4. An empty source gives -1, which refresh
// treats as no page.
void PreviewDialog::showPage(int index) {
  if (pageCount() == 0) {
    current_ = -1;
  } else {
    current_ = std::clamp(index, 0, pageCount() - 1);
  }
  refresh();
}

void PreviewDialog::setZoom(double percent) {
  // A percent with no matching entry, such as 90, leaves the box as it was. Casting to int
  // truncates, so 100.7 selects the 100% entry while zoom_ stays 100.7.
  zoom_ = std::clamp(percent, 10.0, 400.0);
  const int i = zoomBox_->findData(static_cast<int>(zoom_));
  if (i >= 0 && i != zoomBox_->currentIndex()) {
    // Signals are blocked so that selecting the entry does not call setZoom again through
    // currentIndexChanged.
    const QSignalBlocker block(zoomBox_);
    zoomBox_->setCurrentIndex(i);
  }
  refresh();
}

// The current page is drawn again on every call, for example at 150% as 96 × 1.5 = 144 dpi. From a
// spool, pageAt may read the page from disk.
void PreviewDialog::refresh() {
  const int count = pageCount();
  if (current_ < 0) {
    pageLabel_->setText(QStringLiteral("Nenhuma página"));
    image_->setPixmap(QPixmap());
  } else {
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(count));
    const double dpi = 96.0 * zoom_ / 100.0;
    image_->setPixmap(QPixmap::fromImage(pageImage(pages_->pageAt(current_), dpi)));
  }
  first_->setEnabled(current_ > 0);
  previous_->setEnabled(current_ > 0);
  // Next and last are disabled on the last page and when there is no page. First and previous are
  // disabled on page 0.
  next_->setEnabled(current_ >= 0 && current_ < count - 1);
  last_->setEnabled(current_ >= 0 && current_ < count - 1);
}

bool PreviewDialog::saveAsPdf(const QString& path) {
  // When workMayBegin refuses, nothing is written and no message is shown.
  if (!uxa::workMayBegin()) return false;
  const QString name = QFileInfo(path).fileName();
  QProgressDialog progress(QStringLiteral("Gravando %1...").arg(name), QStringLiteral("Cancelar"), 0, pageCount(),
                           this);
  progress.setObjectName(QStringLiteral("ProgressoPdf"));
  progress.setWindowTitle(QStringLiteral("Aguarde"));
  progress.setWindowModality(Qt::WindowModal);
  // Writes shorter than 500 ms never show the window.
  progress.setMinimumDuration(500);
  // Named for the end's last line, should the end not wait for it.
  const uxa::RunningWork work(QStringLiteral("a gravação do PDF \"%1\"").arg(path));
  QString error;
  const bool written = writePdf(*pages_, path, &error, [&progress](int page, int count) {
    progress.setValue(page);
    progress.setLabelText(QStringLiteral("Gravando a página %1 de %2...").arg(page + 1).arg(count));
    if (pdfPageWatcher()) pdfPageWatcher()(page);
    // The end of the program stops the write at its next page as "Cancelar"
    // does; the file under the name stays as it was.
    return !progress.wasCanceled() && !uxa::stopRequested();
  });
  // The window closes before any error message appears.
  progress.reset();
  if (written) return true;
  // After the end's request no message shows (runningwork.h).
  uxa::showError(error);
  return false;
}

void PreviewDialog::askPrint() {
  if (pageCount() == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  printDocumentWithProgress(*pages_, this, &printer);
}

QString PreviewDialog::pdfName() const {
  // With no name set, the name is built from the window title.
  return pdfName_.isEmpty() ? pdfFileName({windowTitle()}) : pdfName_;
}

void PreviewDialog::askSavePdf() {
  if (pageCount() == 0) return;
  // The proposed name is a bare file name: the dialog starts in its own folder.
  const QString chosen = pdfAsker() ? pdfAsker()(this, pdfName())
                                    : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), pdfName(),
                                                                   QStringLiteral("PDF (*.pdf)"), nullptr,
                                                                   QFileDialog::DontConfirmOverwrite);
  const QString path = uxa::confirmedSavePath(chosen, QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  saveAsPdf(path);
}

bool printDocument(const Document& doc, QPrinter& printer, const PageProgress& progress) {
  // The Document is read through a DocumentPages view of it.
  return printDocument(DocumentPages(doc), printer, progress);
}

bool printDocument(const PageSource& pages, QPrinter& printer, const PageProgress& progress) {
  const int count = pages.pageCount();
  if (count == 0) return false;
  keepFreedMemory();
  PageSetup setup = pages.pageAt(0).setup;
  // Full-page mode places the painter's origin at the sheet's corner, which matches the zero
  // margins of pageLayout.
  printer.setFullPage(true);
  printer.setPageLayout(setup.pageLayout());
  // Only the first page's setup decides the paper bin.
  if (setup.firstPaperBin) printer.setPaperSource(QPrinter::Upper);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double dpi = printer.resolution();
  for (int i = 0; i < count; ++i) {
    // Progress is asked before each page with its index. A refusal aborts the print job and
    // returns false.
    if (progress && !progress(i, count)) {
      printer.abort();
      painter.end();
      return false;
    }
    const Page& page = pages.pageAt(i);
    if (i > 0) {
      // The layout changes only when the setup differs, and before newPage, so the new sheet gets
      // it.
      if (page.setup != setup) printer.setPageLayout(page.setup.pageLayout());
      printer.newPage();
    }
    setup = page.setup;
    paintPage(painter, page, dpi);
  }
  // An error the source reports, such as a spool page that could not be read, also makes the print
  // count as failed.
  return painter.end() && pages.error().isEmpty();
}

// --- running a report -------------------------------------------------------

namespace {

// Runs `render` with the options of a progress window that can cancel; false when cancelled.
bool withProgress(Report& report, QWidget* parent, const std::function<bool(const RenderOptions&)>& render) {
  if (!uxa::workMayBegin()) return false;
  const int rows = report.master() ? report.master()->rowCount() : 0;
  QProgressDialog progress(QStringLiteral("Gerando relatório..."), QStringLiteral("Cancelar"), 0,
                           std::max(rows, 1), parent);
  progress.setWindowTitle(QStringLiteral("Aguarde"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const uxa::RunningWork work(QStringLiteral("a montagem do relatório"));
  RenderOptions options;
  options.progress = [&progress](const RenderProgress& p) {
    // The bar follows master rows, and the label shows the pages made so far.
    progress.setValue(p.row);
    progress.setLabelText(QStringLiteral("Gerando relatório... página %1").arg(p.pages));
    // The end of the program stops the report as "Cancelar" does.
    return !progress.wasCanceled() && !uxa::stopRequested();
  };
  const bool done = render(options);
  progress.reset();
  return done;
}

}  // namespace

Document renderWithProgress(Report& report, QWidget* parent, bool* cancelled) {
  Document doc;
  // The result of withProgress is not used. Cancellation comes from doc.cancelled, and when work
  // may not begin the render never runs.
  withProgress(report, parent, [&](const RenderOptions& options) {
    doc = report.render(options);
    return !doc.cancelled;
  });
  if (cancelled) *cancelled = doc.cancelled;
  return doc;
}

bool renderWithProgress(Report& report, PageSink& pages, QWidget* parent) {
  // Pages go into the sink as they are made. The result is false on cancel, on a stop, or when
  // work may not begin.
  return withProgress(report, parent, [&](const RenderOptions& options) { return report.render(pages, options); });
}

void previewDocument(const Document& doc, QWidget* parent, const QString& title) {
  // The dialog takes the Document by value, so the caller's pages are copied.
  PreviewDialog dialog(doc, parent);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  uxa::runModal(&dialog);
}

bool previewReport(Report& report, QWidget* parent, const QString& title) {
  bool cancelled = false;
  Document doc = renderWithProgress(report, parent, &cancelled);
  // A cancelled render shows no preview and returns false.
  if (cancelled) return false;
  previewDocument(doc, parent, title);
  return true;
}

bool printDocumentWithProgress(const Document& doc, QWidget* parent, QPrinter* chosen) {
  return printDocumentWithProgress(DocumentPages(doc), parent, chosen);
}

bool printDocumentWithProgress(const PageSource& pages, QWidget* parent, QPrinter* chosen) {
  if (pages.pageCount() == 0) {
    uxa::showInfo(QStringLiteral("Não há páginas para imprimir."));
    return false;
  }
  // A printer chosen by the caller skips the check for installed printers.
  if (!chosen && QPrinterInfo::defaultPrinter().isNull() &&
      QPrinterInfo::availablePrinters().isEmpty()) {
    uxa::showError(QStringLiteral("Nenhuma impressora disponível."));
    return false;
  }
  // When no printer is given, this QPrinter is used, which starts on the system's default printer.
  QPrinter defaultPrinter(QPrinter::HighResolution);
  QPrinter& printer = chosen ? *chosen : defaultPrinter;
  QProgressDialog progress(QStringLiteral("Imprimindo..."), QStringLiteral("Cancelar"), 0,
                           pages.pageCount(), parent);
  progress.setWindowTitle(QStringLiteral("Aguarde"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const uxa::RunningWork work(QStringLiteral("a impressão do relatório"));
  const bool ok = printDocument(pages, printer, [&progress](int page, int count) {
    progress.setValue(page);
    progress.setLabelText(QStringLiteral("Imprimindo página %1 de %2").arg(page + 1).arg(count));
    return !progress.wasCanceled() && !uxa::stopRequested();
  });
  // This is read before reset, which clears the cancelled flag. A cancel or stop ends without an
  // error message.
  const bool stopped = progress.wasCanceled() || uxa::stopRequested();
  progress.reset();
  if (!ok && !stopped)
    uxa::showError(QStringLiteral("Não foi possível imprimir o relatório."));
  return ok;
}

bool printReport(Report& report, QWidget* parent) {
  // The pages are kept on disk, so memory holds about one page at a time. The spool and its file
  // go away when this function returns.
  PageSpool pages;
  if (!renderWithProgress(report, pages, parent)) return false;
  // A page that could not be written shows the spool's own message, and nothing is printed.
  if (!pages.ok()) {
    uxa::showError(pages.error());
    return false;
  }
  return printDocumentWithProgress(pages, parent);
}

}  // namespace uxa::report
