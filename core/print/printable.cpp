/*
 * Wraps either a banded report or text pages behind one interface. The factories fill one of the
 * two, and render, hasRows and dump choose by which is set, checking text first. Before a report
 * renders, its master rows are moved back to the first, so repeated renders start from the same
 * row.
 */
#include "core/print/printable.h"

#include "platform/report/pagedump.h"
#include "platform/report/output.h"
#include "platform/textprint/textoutput.h"

namespace uxa::core::print {

namespace {

// A report renders from its first master row, however far a run before walked it.
void rewind(const uxa::report::Report& report) {
  if (uxa::report::RowSource* rows = report.master(); rows && rows->rowCount() > 0) rows->moveTo(0);
}

}  // namespace

Printable Printable::banded(std::shared_ptr<uxa::report::Report> report, std::shared_ptr<void> owned) {
  Printable p;
  p.report_ = std::move(report);
  // owned_ is only held, so what it points to lives as long as any copy of this Printable.
  p.owned_ = std::move(owned);
  return p;
}

Printable Printable::text(uxa::textprint::TextDocument pages) {
  Printable p;
  p.text_ = std::move(pages);
  return p;
}

uxa::report::Document Printable::render(const uxa::report::RenderOptions& options) const {
  if (text_) return uxa::textprint::toPageModel(*text_);
  if (!report_) return {};
  rewind(*report_);
  return report_->render(options);
}

bool Printable::render(uxa::report::PageSink& pages, const uxa::report::RenderOptions& options) const {
  if (text_) {
    // Text pages are converted to the page model once and each page is moved into the sink; this
    // path has no cancel, so it returns true.
    for (uxa::report::Page& page : uxa::textprint::toPageModel(*text_).pages) pages.addPage(std::move(page));
    return true;
  }
  // Nothing to render counts as success, not as a cancel.
  if (!report_) return true;
  rewind(*report_);
  return report_->render(pages, options);
}

bool Printable::hasRows() const {
  if (text_) {
    // A page counts only if one of its runs has text other than whitespace, so a document of blank
    // pages has no rows.
    for (int i = 0; i < text_->pageCount(); ++i)
      for (const uxa::textprint::TextRun& run : text_->page(i).runs)
        if (!run.text.trimmed().isEmpty()) return true;
    return false;
  }
  if (!report_) return false;
  const uxa::report::RowSource* rows = report_->master();
  return rows && rows->rowCount() > 0;
}

QString Printable::pdfFileName() const {
  // Without a document name the lowercased title is used: the title "Boletim" gives "boletim".
  const QString name = documentName_.isEmpty() ? title_.toLower() : documentName_;
  return uxa::report::pdfFileName({name, serie_, turma_});
}

QString Printable::dump() const {
  if (text_) return uxa::textprint::dumpText(*text_);
  // A report is dumped through render() with default options, which also rewinds its rows.
  return uxa::report::dumpDocument(render());
}

}  // namespace uxa::core::print
