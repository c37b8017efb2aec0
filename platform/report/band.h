#pragma once
// A band: a horizontal strip of elements that prints as a whole.
//
// Which bands print when:
//   Title            once, on the first page, under the page header
//   PageHeader       at the top of every page (printOnFirstPage: also page 1)
//   ColumnHeader     on every page, under the page header and title
//   GroupHeader      when the group's key changes (first master row included)
//   Detail           once per master row
//   SubDetailHeader  once per master row, before the rows of a sub-detail
//   SubDetail        once per row of its own row source, per master row
//   SubDetailFooter  once per master row, after the rows of a sub-detail
//   GroupFooter      when the group's key is about to change, or at the end
//   Summary          once, after the last master row
//   PageFooter       at the foot of every page (printOnLastPage: also the last)
//   Child            right after its parent band, when the parent printed
//                    (page footers have none)
//
// Elements print where the band is placed; those that start below the band's
// bottom do not print, so a band whose event sets its height to 0 prints
// nothing and takes no room.
//
// A band event (setBeforePrint) runs before each print of the band and may
// change element texts, fonts, colours and enabled states, the band's height,
// enabled state and new-page flag, or cancel this print (event.print =
// false). The new-page flag and the height are read after the event.
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

#include "platform/report/elements.h"

namespace uxa::report {

class BarChart;
class Report;
class RowSource;

enum class BandType {
  Title,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  Detail,
  SubDetailHeader,
  SubDetail,
  SubDetailFooter,
  GroupFooter,
  Summary,
  PageFooter,
  Child,
};

class Band;

struct BandEvent {
  Report& report;
  Band& band;
  bool print = true;        // set false: this print of the band is skipped
  int page = 0;             // page being filled (0 before the first page)
  int masterRow = -1;       // current master row
  int subRow = -1;          // current row of the sub-detail (its own bands)
  bool masterDone = false;  // every master row has printed
};

using BeforePrint = std::function<void(BandEvent&)>;
// The group key of the master's current row; a new group starts when it changes.
using GroupKey = std::function<QString(const RowSource&)>;

class Band : public QObject {
  Q_OBJECT

 public:
  Band(BandType type, const QString& name, double heightMm, Report* report);

  BandType type() const { return type_; }
  QString name() const { return objectName(); }
  Report* report() const;

  double height() const { return height_; }
  void setHeight(double mm) { height_ = mm; }

  // A disabled band does not print (nor do its children).
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Body bands: start a new page before this band unless the page holds no
  // body band yet. On a group footer: start a new page after it, unless
  // nothing follows (so the last group leaves no blank page).
  bool forceNewPage() const { return forceNewPage_; }
  void setForceNewPage(bool force) { forceNewPage_ = force; }

  // The band prints at the foot of the page's body (above the page footer);
  // the next band starts a new page.
  bool alignToBottom() const { return alignToBottom_; }
  void setAlignToBottom(bool align) { alignToBottom_ = align; }

  // PageHeader: also on the first page (default true).
  bool printOnFirstPage() const { return printOnFirstPage_; }
  void setPrintOnFirstPage(bool print) { printOnFirstPage_ = print; }
  // PageFooter: also on the last page (default true).
  bool printOnLastPage() const { return printOnLastPage_; }
  void setPrintOnLastPage(bool print) { printOnLastPage_ = print; }

  // SubDetail: its header and footer print even when it has no rows
  // (default true).
  bool printIfEmpty() const { return printIfEmpty_; }
  void setPrintIfEmpty(bool print) { printIfEmpty_ = print; }

  void setBeforePrint(BeforePrint event) { beforePrint_ = std::move(event); }
  const BeforePrint& beforePrint() const { return beforePrint_; }

  // GroupHeader: the key that delimits the group (none: one group over all).
  void setGroupKey(GroupKey key) { groupKey_ = std::move(key); }
  const GroupKey& groupKey() const { return groupKey_; }

  // SubDetail: its rows, read afresh for every master row.
  RowSource* source() const { return source_; }
  void setSource(RowSource* source) { source_ = source; }

  // SubDetail: adds its header band. GroupHeader and SubDetail: adds the
  // footer band.
  Band* addHeader(const QString& name, double heightMm);
  Band* addFooter(const QString& name, double heightMm);
  Band* headerBand() const { return header_; }
  Band* footerBand() const { return footer_; }

  // A band printed right after this one.
  Band* addChild(const QString& name, double heightMm);
  const QList<Band*>& childBands() const { return children_; }

  // Elements, in print order (later ones print over earlier ones). New text
  // elements take the report's font.
  Label* addLabel(const QString& name, const QRectF& rectMm, const QString& text = QString());
  DataLabel* addDataLabel(const QString& name, const QRectF& rectMm, const QString& field,
                          RowSource* source = nullptr);
  Memo* addMemo(const QString& name, const QRectF& rectMm);
  SystemField* addSystemField(const QString& name, const QRectF& rectMm, const QString& pattern);
  RichText* addRichText(const QString& name, const QRectF& rectMm);
  Image* addImage(const QString& name, const QRectF& rectMm, const QImage& image = QImage());
  Line* addLine(const QString& name, const QPointF& from, const QPointF& to, double widthMm = 0.2);
  Frame* addFrame(const QString& name, const QRectF& rectMm, double widthMm = 0.2);
  Shape* addShape(const QString& name, const QRectF& rectMm, ShapeKind kind = ShapeKind::Rectangle);
  BarChart* addChart(const QString& name, const QRectF& rectMm);

  Element* element(const QString& name) const;
  QList<Element*> elements() const;

 private:
  BandType type_;
  double height_;
  bool enabled_ = true;
  bool forceNewPage_ = false;
  bool alignToBottom_ = false;
  bool printOnFirstPage_ = true;
  bool printOnLastPage_ = true;
  bool printIfEmpty_ = true;
  BeforePrint beforePrint_;
  GroupKey groupKey_;
  RowSource* source_ = nullptr;
  Band* header_ = nullptr;
  Band* footer_ = nullptr;
  QList<Band*> children_;
};

}  // namespace uxa::report
