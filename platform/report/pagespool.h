#pragma once
// A page store on disk: the pages of a long document (the transcripts, report
// cards or class documents of a whole school) kept in a temporary file as
// they are made, so that memory holds the page being made or read and not
// the document. The PDF writer, the printer and the preview read the pages
// back one at a time (PageSource); a renderer or a run of many documents
// appends them (PageSink).
//
// What many pages share stays in memory once: fonts, page setups, element
// names, images (by their Qt cache key, so a logo printed on every page is
// one image, and the PDF embeds it once) and letterheads (rich text, by its
// content). A page read back equals the page appended, item by item.
//
// The file is removed when the spool is destroyed. A write that fails (disk
// full) is reported by ok() and error(), in Portuguese (a full disk as the
// backup says it, "Espaço insuficiente no disco..."; a missing temporary
// folder or one that may not be written by name; the system's text on a
// second line); the pages added after it are lost, so a caller checks ok()
// before it writes the output.
#include <QHash>
#include <QString>
#include <QTemporaryFile>
#include <map>
#include <memory>
#include <vector>

#include "platform/report/pagemodel.h"

namespace uxa::report {

class PageSpool : public PageSink, public PageSource {
 public:
  PageSpool();
  ~PageSpool() override;
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  void addPage(Page&& page) override;
  void setItemText(int page, std::size_t item, const QString& text) override;
  // Every page of `doc`, in order.
  void addDocument(Document&& doc);

  int pageCount() const override { return static_cast<int>(index_.size()); }
  const Page& pageAt(int index) const override;

  // False once a page could not be written or read; error() says why.
  bool ok() const { return error_.isEmpty(); }
  QString error() const override { return error_; }
  // The bytes the pages take on disk.
  qint64 bytesOnDisk() const { return end_; }

  // Every page in memory: for tests and small documents only.
  Document toDocument() const;

 private:
  struct Place {
    qint64 offset;
    qint64 size;
  };
  QByteArray encode(const Page& page);
  Page decode(const QByteArray& bytes) const;
  bool openFile();
  // The temporary folder the file is made in, and the message of a write
  // that failed there with the system's `systemError`.
  QString folder() const;
  QString writeFailure(int systemError) const;
  int nameIndex(const QString& name);
  int fontIndex(const QFont& font);
  int setupIndex(const PageSetup& setup);
  int imageIndex(const QImage& image);
  int richTextIndex(const std::shared_ptr<QTextDocument>& doc);

  mutable QTemporaryFile file_;
  mutable bool unflushed_ = false;
  std::vector<Place> index_;
  qint64 end_ = 0;
  mutable QString error_;
  // What many pages share, each kept once; the file holds their index.
  std::vector<QString> names_;
  QHash<QString, int> nameByText_;
  std::vector<QFont> fonts_;
  int lastFont_ = -1;
  std::vector<PageSetup> setups_;
  std::vector<QImage> images_;
  QHash<qint64, int> imageByKey_;
  std::vector<std::shared_ptr<QTextDocument>> richTexts_;
  QHash<QString, int> richTextByContent_;
  // Texts set after their page was written, by page and item.
  std::map<int, std::map<std::size_t, QString>> texts_;
  mutable Page current_;
  mutable int currentIndex_ = -1;
};

}  // namespace uxa::report
