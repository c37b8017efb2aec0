#pragma once
// The printed result of a report: pages of named, positioned items.
//
// A report is rendered once into a Document; the preview, the printer, PDF
// and PNG files are all drawn from it, and tests read it. Every item carries
// the name of the element that printed it, its rectangle in millimetres from
// the sheet's top-left corner, and what is needed to draw it again.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/pagesetup.h"

class QTextDocument;

namespace uxa::report {

// A chart prints as one Chart item (its rectangle and the values it was drawn
// from) followed by plain vector items of its own: grid and axis lines, one
// Bar per value, label texts and legend keys.
enum class ItemKind { Text, RichText, Image, Line, Frame, Shape, Chart, Bar };
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };

// The values a chart item was drawn from, one per series.
struct ChartSeriesValues {
  QString name;
  QList<double> values;
  QStringList labels;
};

struct PageItem {
  PageItem() = default;
  PageItem(const PageItem&) = default;
  PageItem& operator=(const PageItem&) = default;
  // Moves never throw (pages grow by moving their items, not copying them).
  PageItem(PageItem&& other) noexcept;
  PageItem& operator=(PageItem&& other) noexcept;

  ItemKind kind = ItemKind::Text;
  QString name;   // the element's name ("b1n1", "QRtitulo"...)
  QString text;   // text as printed; the plain text of rich text
  QRectF rect;    // mm on the sheet
  QFont font;
  bool bold = false;
  QColor color = Qt::black;  // text colour; pen colour of lines and shapes
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = false;  // memo: wrapped and clipped to `rect`
  QImage image;           // Image
  std::shared_ptr<QTextDocument> richText;  // RichText
  // Lines, frames, shapes and bars. A hatched fill (the diagonal, cross,
  // horizontal and vertical patterns) is drawn with lines a fixed number of
  // mm apart, so it reads the same on the screen, in a PDF and on paper.
  QLineF line;  // mm on the sheet (Line)
  double penWidthMm = 0.2;
  Qt::PenStyle penStyle = Qt::SolidLine;
  ShapeKind shape = ShapeKind::Rectangle;
  QColor fillColor;  // invalid: not filled
  Qt::BrushStyle fillStyle = Qt::SolidPattern;
  // Chart: the series as drawn, so the values can be read without drawing.
  QList<ChartSeriesValues> chartSeries;
  // Bar: the value the bar stands for; `text` holds its series' name.
  double value = 0;
};

struct Page {
  int number = 0;  // 1-based
  PageSetup setup;
  std::vector<PageItem> items;

  QSizeF sizeMm() const { return setup.sizeMm(); }
  // The first item printed by the element `name`, nullptr when none.
  const PageItem* item(const QString& name) const;
  // Every item printed by `name`, in print order.
  std::vector<const PageItem*> itemsNamed(const QString& name) const;
  // Text of the first item named `name`; empty when none.
  QString text(const QString& name) const;
  // The texts of every text, rich-text and system item, in print order.
  QStringList texts() const;
  bool containsText(const QString& text) const { return texts().contains(text); }
};

struct Document {
  std::vector<Page> pages;
  bool cancelled = false;

  int pageCount() const { return static_cast<int>(pages.size()); }
  // Every item printed by `name` on any page, in print order.
  std::vector<const PageItem*> itemsNamed(const QString& name) const;
  // Texts of every item named `name`, in print order.
  QStringList texts(const QString& name) const;
};

// Where a renderer hands its pages, each as soon as it is complete: a
// Document in memory, or a spool on disk (pagespool.h) so that a document of
// a whole school never holds more than the page being made.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Pages added so far.
  virtual int pageCount() const = 0;
  // Adds the next page.
  virtual void addPage(Page&& page) = 0;
  // Sets the text of item `item` of page `page` (0-based among the sink's
  // pages, one already added): the "Página 1 de {pages}" fields, known once
  // a report's last page is made.
  virtual void setItemText(int page, std::size_t item, const QString& text) = 0;
};

// Pages read one at a time, for drawing, printing and the preview: a Document
// in memory or a spool on disk.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int pageCount() const = 0;
  // Page `index` (0-based, within the count); the reference holds until the
  // next call.
  virtual const Page& pageAt(int index) const = 0;
  // Why a page could not be read (a spool's file); empty when all went well.
  virtual QString error() const { return QString(); }
};

// A Document read as a source of pages (it must outlive this view).
class DocumentPages : public PageSource {
 public:
  explicit DocumentPages(const Document& doc) : doc_(doc) {}
  int pageCount() const override { return doc_.pageCount(); }
  const Page& pageAt(int index) const override { return doc_.pages[static_cast<std::size_t>(index)]; }

 private:
  const Document& doc_;
};

// Keeps freed memory in the process for the next pages (see pagemodel.cpp);
// rendering and drawing pages call it.
void keepFreedMemory();

}  // namespace uxa::report
