#pragma once
// The preview window and the two ways a report form runs its report: preview
// (modal window with page navigation, zoom, print and "save as PDF") and
// direct print on the default printer. Both render with a progress window
// that can cancel.
//
// The toolbar keeps its buttons in one place whatever the page counter says
// and whichever document is shown, so a button clicked twice in a row (">"
// through the pages, or "Salvar PDF" in the next preview) is still under the
// mouse. "Salvar PDF" proposes a plain file name that the document gives
// (pdfFileName in output.h); a cancelled dialog writes nothing.
#include <QDialog>
#include <functional>
#include <memory>

#include "platform/report/output.h"
#include "platform/report/pagemodel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QPrinter;
class QScrollArea;

namespace uxa::report {

class Report;

class PreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewDialog(Document doc, QWidget* parent = nullptr);
  // Pages read as they are shown: a spool on disk (pagespool.h) for a
  // document of a whole school.
  explicit PreviewDialog(std::shared_ptr<const PageSource> pages, QWidget* parent = nullptr);

  int pageCount() const { return pages_->pageCount(); }
  // Every page in memory (a spool's pages read back): for tests.
  Document document() const;
  int currentPage() const { return current_; }  // 0-based; -1 with no pages
  void showPage(int index);
  double zoom() const { return zoom_; }  // percent
  void setZoom(double percent);

  // The actions of the window's buttons (also for tests).
  void firstPage() { showPage(0); }
  void previousPage() { showPage(current_ - 1); }
  void nextPage() { showPage(current_ + 1); }
  void lastPage() { showPage(pageCount() - 1); }
  // Writes the PDF with a progress window whose "Cancelar" (or the end's
  // request) stops it at its next page; the file under `path` is the whole
  // new PDF or what was there before (writePdf). False, with a message, when
  // not written.
  bool saveAsPdf(const QString& path);
  // "Salvar PDF": asks where, proposing pdfName(); a name without extension
  // gets ".pdf" before the question whether to replace a file of that name;
  // then writes the file.
  void askSavePdf();

  // The file name "Salvar PDF" proposes; pdfFileName() of the window title
  // unless set.
  void setPdfName(const QString& name) { pdfName_ = name; }
  QString pdfName() const;

  // How "Salvar PDF" asks for the file: the proposed name in, the chosen
  // path out (empty: cancelled). Tests answer without a dialog; an empty
  // asker goes back to the file dialog.
  using PdfAsker = std::function<QString(QWidget* parent, const QString& proposedName)>;
  static void setPdfAsker(PdfAsker asker);
  // Called at each page saveAsPdf is about to write, before it looks whether
  // to stop: a test presses "Cancelar" or asks for the end at the page it
  // chooses, however fast the machine writes. Empty: none.
  using PdfPageWatcher = std::function<void(int page)>;
  static void setPdfPageWatcher(PdfPageWatcher watcher);

 private:
  void build();
  void askPrint();
  void refresh();

  std::shared_ptr<const PageSource> pages_;
  int current_ = -1;
  double zoom_ = 100;
  QString pdfName_;
  QLabel* pageLabel_;
  QLabel* image_;
  QScrollArea* scroll_;
  QComboBox* zoomBox_;
  QPushButton* first_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* last_;
};

// Renders `report` with a progress window; `*cancelled` tells whether the
// user cancelled it.
Document renderWithProgress(Report& report, QWidget* parent, bool* cancelled = nullptr);
// The same, each page handed to `pages` as it is made; false when cancelled.
bool renderWithProgress(Report& report, PageSink& pages, QWidget* parent);

// Renders and shows the preview modally (returns when the window closes).
// False when the rendering was cancelled.
bool previewReport(Report& report, QWidget* parent = nullptr,
                   const QString& title = QString());
void previewDocument(const Document& doc, QWidget* parent = nullptr,
                     const QString& title = QString());

// Renders and prints on the default printer, without a print dialog, with a
// progress window. False when cancelled, when there is nothing to print or
// when no printer is available (a message says which).
bool printReport(Report& report, QWidget* parent = nullptr);
// Prints `doc` on `printer` (the default printer when null).
bool printDocumentWithProgress(const Document& doc, QWidget* parent = nullptr,
                               QPrinter* printer = nullptr);
bool printDocumentWithProgress(const PageSource& pages, QWidget* parent = nullptr,
                               QPrinter* printer = nullptr);

// Prints every page on `printer` (set up by the caller: printer name,
// copies); paper size and orientation follow each page. False when the
// printer cannot start or the output was stopped.
bool printDocument(const Document& doc, QPrinter& printer,
                   const PageProgress& progress = PageProgress());
bool printDocument(const PageSource& pages, QPrinter& printer,
                   const PageProgress& progress = PageProgress());

}  // namespace uxa::report
