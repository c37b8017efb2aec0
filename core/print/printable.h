#pragma once
// Every printed document (report cards, records, transcripts, class
// documents, lists, labels) is made in three steps, each testable alone:
//
//   read   a Scope (core/scope.h) and the user's selection give typed rows;
//          no window, no message: failures come back as text;
//   build  the rows and the print date give a Printable; the date is an
//          input, never "today" read inside, so a build is repeatable;
//   show   showDocument (show.h) previews, prints or writes it as PDF, with
//          progress and cancel on long runs.
//
// A Printable is what build gives: a banded report not yet rendered (the
// show step renders it with its progress window) or plain-text pages for the
// dot-matrix printer. Both render to the same page model.
//
// A document whose read found no rows (a report without master rows, text
// pages without a text) is never shown: the show step says so instead.
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

#include "platform/report/pagemodel.h"
#include "platform/report/report.h"
#include "platform/textprint/textdocument.h"

namespace uxa::core::print {

class Printable {
 public:
  Printable() = default;
  // A banded report; `owned` keeps alive whatever the report reads while it
  // renders (its row sources, the rows they walk).
  static Printable banded(std::shared_ptr<uxa::report::Report> report, std::shared_ptr<void> owned = {});
  static Printable text(uxa::textprint::TextDocument pages);

  bool isBanded() const { return report_ != nullptr; }
  bool isText() const { return text_.has_value(); }
  bool isEmpty() const { return !isBanded() && !isText(); }
  // False when the read gave nothing to print: no master row, or no text on
  // any page.
  bool hasRows() const;

  uxa::report::Report* report() const { return report_.get(); }
  const uxa::textprint::TextDocument* textPages() const { return text_ ? &*text_ : nullptr; }

  // The page model: the report rendered with `options` (from its first
  // master row), or the text pages as items. Empty when there is nothing.
  uxa::report::Document render(const uxa::report::RenderOptions& options = {}) const;
  // The same, each page handed to `pages` as it is made (a spool on disk for
  // a long run); false when cancelled.
  bool render(uxa::report::PageSink& pages, const uxa::report::RenderOptions& options = {}) const;
  // The pages as text for golden files: the page-model dump of a report,
  // the text dump of text pages.
  QString dump() const;

  // The preview window's title and object name (tests find it by name).
  QString title() const { return title_; }
  QString previewName() const { return previewName_; }
  Printable& setTitle(const QString& title) {
    title_ = title;
    return *this;
  }
  Printable& setPreviewName(const QString& name) {
    previewName_ = name;
    return *this;
  }

  // The file name "Salvar PDF" proposes: the document's name (its title when
  // it has none, in small letters), then the série and class it was run
  // for, as a plain file name: "boletim-vertical-1S-B.pdf".
  Printable& setDocumentName(const QString& name) {
    documentName_ = name;
    return *this;
  }
  Printable& setClassOf(const QString& serie, const QString& turma) {
    serie_ = serie;
    turma_ = turma;
    return *this;
  }
  QString pdfFileName() const;

 private:
  std::shared_ptr<uxa::report::Report> report_;
  std::shared_ptr<void> owned_;
  std::optional<uxa::textprint::TextDocument> text_;
  QString title_;
  QString previewName_;
  QString documentName_;
  QString serie_;
  QString turma_;
};

}  // namespace uxa::core::print
