/*
 * Lays out a report's bands onto pages and hands each finished page to a PageSink. Renderer sorts
 * the report's bands by type once. run() then walks the master rows, printing the headers of
 * groups whose key changed, the details, the sub-details and the footers of groups that end.
 * printBand picks a position and a page break; place() has each element render into the current
 * Page through a RenderContext. A page goes to the sink when the next one starts, and "{pages}"
 * texts are rewritten through the sink after the last page, once the count is known.
 */
#include "platform/report/report.h"

#include <QFont>
#include <algorithm>

#include "platform/report/rendercontext.h"

namespace uxa::report {

namespace {
// Tolerance for the fit tests below, so a band that exactly fills the rest of the page is not
// pushed to the next one by rounding.
constexpr double kEpsilon = 0.01;  // mm: rounding of design sizes
}

// The static local's initializer runs once per process, so each Report constructor can call this
// at no cost after the first.
void installFontSubstitutions() {
  static const bool done = [] {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    return true;
  }();
  (void)done;
}

Report::Report(const QString& name, QObject* parent) : QObject(parent) {
  setObjectName(name);
  installFontSubstitutions();
  font_ = QFont(QStringLiteral("Arial"), 10);
}

Report::~Report() = default;

// A count below 1 becomes 1 and negative spacing becomes 0, so columnWidth() never divides by
// zero.
void Report::setColumns(int count, double spacingMm) {
  columns_ = std::max(1, count);
  columnSpacing_ = std::max(0.0, spacingMm);
}

// Example: a body 190 mm wide, 3 columns and 5 mm spacing give (190 - 2*5) / 3 = 60 mm per column.
double Report::columnWidth() const {
  const double body = page_.bodyMm().width();
  return (body - (columns_ - 1) * columnSpacing_) / columns_;
}

// Returns nullptr for group headers, sub-details and any other type, so callers must check the
// result.
Band* Report::addBand(BandType type, const QString& name, double heightMm) {
  switch (type) {
    case BandType::Title:
    case BandType::PageHeader:
    case BandType::ColumnHeader:
    case BandType::Detail:
    case BandType::Summary:
    case BandType::PageFooter:
      return new Band(type, name, heightMm, this);
    default:
      return nullptr;  // groups, sub-details and children have their own adders
  }
}

Band* Report::addGroup(const QString& name, double heightMm, GroupKey key) {
  auto* band = new Band(BandType::GroupHeader, name, heightMm, this);
  band->setGroupKey(std::move(key));
  return band;
}

// The field list is captured by value, so the key still works after the caller's list is gone.
GroupKey Report::fieldsKey(const QStringList& fields) {
  return [fields](const RowSource& rows) {
    QString key;
    for (const QString& f : fields) {
      key += rows.text(f);
      key += QChar(0x1F);  // keeps "1"+"23" apart from "12"+"3"
    }
    return key;
  };
}

Band* Report::addSubDetail(const QString& name, double heightMm, RowSource* rows) {
  auto* band = new Band(BandType::SubDetail, name, heightMm, this);
  band->setSource(rows);
  return band;
}

// Linear search in creation order: with duplicate names, the first band created wins.
Band* Report::band(const QString& name) const {
  for (Band* b : bands_) {
    if (b->objectName() == name) return b;
  }
  return nullptr;
}

// --- rendering ----------------------------------------------------------------

class Renderer {
 public:
  // Each list keeps the order of bands_, so groups_ nests outermost first as the groups were
  // added. firstPage_ is initialised from sink_, which must stay declared above it.
  Renderer(Report& report, const RenderOptions& options, PageSink& sink)
      : report_(report), options_(options), sink_(sink), setup_(report.page()), body_(setup_.bodyMm()) {
    for (Band* b : report.bands()) {
      switch (b->type()) {
        case BandType::Title:
          titles_.push_back(b);
          break;
        case BandType::PageHeader:
          pageHeaders_.push_back(b);
          break;
        case BandType::ColumnHeader:
          columnHeaders_.push_back(b);
          break;
        case BandType::GroupHeader:
          groups_.push_back(b);
          break;
        case BandType::Detail:
          details_.push_back(b);
          break;
        case BandType::SubDetail:
          subDetails_.push_back(b);
          break;
        case BandType::Summary:
          summaries_.push_back(b);
          break;
        case BandType::PageFooter:
          pageFooters_.push_back(b);
          break;
        default:
          break;  // linked to their owners
      }
    }
  }

  // False when the progress callback cancelled the rendering.
  bool run() {
    // Fixed once per run, so every page shows the same time.
    printTime_ = report_.printTime().isValid() ? report_.printTime()
                                               : QDateTime::currentDateTime();
    // Runs before the row count is read, so the event may still fill or change the master.
    if (report_.beforePrint_) report_.beforePrint_(report_);

    RowSource* master = report_.master();
    const int rows = master ? master->rowCount() : 0;
    // An empty master without printIfEmpty sends no pages at all and is not a cancellation.
    if (rows == 0 && !report_.printIfEmpty()) return true;

    std::vector<QString> previousKeys;
    for (int i = 0; i < rows; ++i) {
      master->moveTo(i);
      masterRow_ = i;
      const std::vector<QString> keys = groupKeys(*master);
      // Example: keys [A,X] then [A,Y] give 1, so only the inner header reprints; a change in the
      // outer key reprints every inner header too.
      const std::size_t firstChanged = i == 0 ? 0 : firstDifference(previousKeys, keys);
      for (std::size_t g = firstChanged; g < groups_.size(); ++g) printBand(groups_[g]);
      for (Band* detail : details_) printBand(detail);
      for (Band* sub : subDetails_) printSubDetail(sub);

      // Footers of the groups that end with this row, innermost first, with
      // the cursor still on the group's last row.
      std::size_t firstEnding = 0;
      // Looks one row ahead to find which groups end here, then moves back so the footers read row
      // i. On the last row firstEnding stays 0 and every group footer prints.
      if (i + 1 < rows && !groups_.empty()) {
        master->moveTo(i + 1);
        const std::vector<QString> next = groupKeys(*master);
        master->moveTo(i);
        firstEnding = firstDifference(keys, next);
      }
      for (std::size_t g = groups_.size(); g > firstEnding; --g) {
        if (Band* footer = groups_[g - 1]->footerBand()) printBand(footer);
      }
      previousKeys = keys;

      // Cancelling skips the summary, but the page being made still goes to the sink below.
      if (options_.progress &&
          !options_.progress(RenderProgress{i + 1, rows, pages_})) {
        cancelled_ = true;
        break;
      }
    }

    masterDone_ = true;
    if (!cancelled_) {
      for (Band* summary : summaries_) printBand(summary);
      // Reached when nothing has printed yet; the page alone carries the page bands.
      if (pages_ == 0 && report_.printIfEmpty()) startPage();
    }
    if (pages_ > 0) {
      // The last page's footers skip those with printOnLastPage false.
      endPage(true);
      sink_.addPage(std::move(page_));
    }
    // Runs even when cancelled, with the count of the pages actually made.
    resolvePageCounts();
    return !cancelled_;
  }

 private:
  std::vector<QString> groupKeys(const RowSource& rows) const {
    std::vector<QString> keys;
    keys.reserve(groups_.size());
    // A group with no key always gets an empty key, so its header prints only on the first row or
    // when an outer group changes.
    for (Band* g : groups_) keys.push_back(g->groupKey() ? g->groupKey()(rows) : QString());
    return keys;
  }

  // Index of the first unequal key; equal vectors give their size, meaning no group changed.
  static std::size_t firstDifference(const std::vector<QString>& a, const std::vector<QString>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
  }

  // A disabled band is skipped without its event; with no event the band prints. The event may set
  // print to false or disable the band, and both stop it.
  bool runEvent(Band* band) {
    if (!band->isEnabled()) return false;
    if (!band->beforePrint()) return true;
    BandEvent event{report_, *band};
    event.page = currentPageNumber();
    event.masterRow = masterRow_;
    event.subRow = subRow_;
    event.masterDone = masterDone_;
    band->beforePrint()(event);
    return event.print && band->isEnabled();
  }

  // pages_ counts the pages started, so it is the current page's 1-based number.
  int currentPageNumber() const { return pages_; }

  // The page a body band goes on: the first page, or the next one after a
  // group footer that asked for a new page.
  void ensurePage() {
    // A group footer's break is only marked pending, so the new page starts when another body band
    // needs it and no empty page follows the report's last footer.
    if (pages_ == 0) {
      startPage();
    } else if (breakPending_) {
      newPage();
    }
    breakPending_ = false;
  }

  void printSubDetail(Band* sub) {
    RowSource* rows = sub->source();
    // Without rows the header and footer still print when printIfEmpty is set; the header sees the
    // first row, and subRow_ is -1 again for the footer.
    if ((!rows || rows->rowCount() == 0) && !sub->printIfEmpty()) return;
    if (rows && rows->rowCount() > 0) rows->moveTo(0);
    if (Band* header = sub->headerBand()) printBand(header);
    for (int r = 0; rows && r < rows->rowCount(); ++r) {
      rows->moveTo(r);
      subRow_ = r;
      printBand(sub);
    }
    subRow_ = -1;
    if (Band* footer = sub->footerBand()) printBand(footer);
  }

  // Prints a body band (with its children) where it fits.
  void printBand(Band* band) {
    // The page is only created once the event lets the band print.
    if (!runEvent(band)) return;
    ensurePage();
    const double height = band->height();
    const bool inColumns = band->type() == BandType::Detail && report_.columns() > 1;
    // Any band that does not go in columns first closes the current row of labels.
    if (!inColumns) closeColumnRow();

    // Not on a page with no body yet; a group footer breaks after itself instead (see below).
    if (band->forceNewPage() && band->type() != BandType::GroupFooter && pageHasBody_) newPage();

    if (band->alignToBottom()) {
      // Placed so its bottom meets the footers' limit, or at y_ if already lower; y_ is pushed to
      // at least limit_, so the next band starts a new page. Example: limit 270, height 20, y_
      // 100: placed at 250, y_ becomes 270.
      if (y_ > limit_ - height + kEpsilon && pageHasBody_) newPage();
      place(band, QPointF(body_.left(), std::max(y_, limit_ - height)));
      y_ = std::max(limit_, y_ + height);
    } else if (inColumns) {
      // Only the first column checks the room; the other columns share the row's top.
      if (column_ == 0 && y_ + height > limit_ + kEpsilon && pageHasBody_) newPage();
      // Example: column 2 with width 60 and spacing 5 starts 130 mm from the body's left.
      const double x = body_.left() + column_ * (report_.columnWidth() + report_.columnSpacing());
      place(band, QPointF(x, y_));
      columnRowHeight_ = std::max(columnRowHeight_, height);
      if (++column_ >= report_.columns()) closeColumnRow();
    } else {
      // With no body yet the band is placed anyway, so a band taller than an empty page does not
      // start page after page.
      if (y_ + height > limit_ + kEpsilon && pageHasBody_) newPage();
      place(band, QPointF(body_.left(), y_));
      y_ += height;
    }
    pageHasBody_ = true;

    // Children go through the same rules after their parent, so they may land on the next page.
    for (Band* child : band->childBands()) printBand(child);
    if (band->type() == BandType::GroupFooter && band->forceNewPage()) breakPending_ = true;
  }

  void closeColumnRow() {
    if (column_ == 0) return;
    y_ += columnRowHeight_;
    column_ = 0;
    columnRowHeight_ = 0;
  }

  void place(Band* band, const QPointF& origin) {
    Page& page = page_;
    // Elements report here the items holding "{pages}"; each is recorded with this report's
    // 0-based page index.
    std::vector<std::pair<std::size_t, QString>> pending;
    RenderContext ctx;
    ctx.origin = origin;
    ctx.page = page.number;
    ctx.printTime = printTime_;
    ctx.report = &report_;
    ctx.items = &page.items;
    ctx.pageCountItems = &pending;
    // Elements below the band's bottom do not print: a band of no height
    // prints nothing.
    const double height = band->height();
    // Room for the band's items at once (an element prints one or more): a
    // page's items are moved as few times as it grows, not once per doubling
    // of its first page (some pages hold hundreds of items).
    const std::size_t wanted = page.items.size() + std::size_t(band->children().size());
    // Grows at least geometrically, so reserving band by band never degrades into one reallocation
    // per band.
    if (wanted > page.items.capacity()) page.items.reserve(std::max(wanted, 2 * page.items.capacity()));
    for (QObject* child : band->children()) {
      auto* element = qobject_cast<Element*>(child);
      if (!element || !element->isEnabled()) continue;
      // An element starting below the band's height (beyond the tolerance) is skipped.
      if (height <= 0 || element->rect().top() > height + kEpsilon) continue;
      element->render(ctx);
    }
    for (auto& p : pending)
      pageCounts_.push_back({pages_ - 1, p.first, std::move(p.second)});
  }

  // Counts every enabled page footer, whether or not its event later prints it, so the room left
  // for them is the same on each page.
  double footerHeight() const {
    double total = 0;
    for (Band* f : pageFooters_) {
      if (f->isEnabled()) total += f->height();
    }
    return total;
  }

  // The page being made; the one before it has gone to the sink.
  void startPage() {
    Page page;
    page.number = ++pages_;
    page.setup = setup_;
    // Pages of a report are alike: room for as many items as the last one.
    page.items.reserve(lastItemCount_);
    page_ = std::move(page);
    y_ = body_.top();
    // The body ends above the footers, so body bands never cover them.
    limit_ = body_.bottom() - footerHeight();
    pageHasBody_ = false;
    column_ = 0;
    columnRowHeight_ = 0;

    // Page headers come first (the first page skips those not marked for it), then the titles on
    // page one only, then the column headers on every page.
    const bool first = pages_ == 1;
    for (Band* header : pageHeaders_) {
      if (first && !header->printOnFirstPage()) continue;
      printFixed(header);
    }
    if (first) {
      for (Band* title : titles_) printFixed(title);
    }
    for (Band* header : columnHeaders_) printFixed(header);
  }

  // Page header, title and column header: stacked at the page's top.
  void printFixed(Band* band) {
    // Fixed bands ignore limit_; only their direct children follow, each after its own event.
    if (!runEvent(band)) return;
    place(band, QPointF(body_.left(), y_));
    y_ += band->height();
    for (Band* child : band->childBands()) {
      if (!runEvent(child)) continue;
      place(child, QPointF(body_.left(), y_));
      y_ += child->height();
    }
  }

  // The footers that print are stacked downward so the last one ends at the body's bottom.
  void endPage(bool last) {
    closeColumnRow();
    std::vector<Band*> printing;
    for (Band* footer : pageFooters_) {
      if (last && !footer->printOnLastPage()) continue;
      if (runEvent(footer)) printing.push_back(footer);
    }
    double total = 0;
    for (Band* f : printing) total += f->height();
    double top = body_.bottom() - total;
    for (Band* f : printing) {
      place(f, QPointF(body_.left(), top));
      top += f->height();
    }
  }

  void newPage() {
    endPage(false);
    // Read before the page is moved away; the next page reserves that many items.
    lastItemCount_ = page_.items.size();
    sink_.addPage(std::move(page_));
    startPage();
  }

  void resolvePageCounts() {
    const QString count = QString::number(pages_);
    for (const PendingCount& p : pageCounts_)
      sink_.setItemText(firstPage_ + p.page, p.item, QString(p.text).replace(QLatin1String("{pages}"), count));
  }

  struct PendingCount {
    int page;
    std::size_t item;
    QString text;
  };

  Report& report_;
  const RenderOptions& options_;
  PageSink& sink_;
  // Read at construction, before this report adds any page.
  const int firstPage_ = sink_.pageCount();  // the sink's pages before this report's
  PageSetup setup_;
  QRectF body_;
  std::vector<Band*> titles_, pageHeaders_, columnHeaders_, groups_, details_, subDetails_,
      summaries_, pageFooters_;

  Page page_;
  int pages_ = 0;  // pages started, the one being made included
  std::size_t lastItemCount_ = 0;
  bool cancelled_ = false;
  QDateTime printTime_;
  double y_ = 0;
  double limit_ = 0;
  bool pageHasBody_ = false;
  bool breakPending_ = false;
  bool masterDone_ = false;
  int masterRow_ = -1;
  int subRow_ = -1;
  int column_ = 0;
  double columnRowHeight_ = 0;
  std::vector<PendingCount> pageCounts_;
};

namespace {

// Appends to a Document in memory.
class DocumentSink : public PageSink {
 public:
  // Does not own the document; it must outlive the sink.
  explicit DocumentSink(Document* doc) : doc_(doc) {}
  int pageCount() const override { return doc_->pageCount(); }
  void addPage(Page&& page) override { doc_->pages.push_back(std::move(page)); }
  // Page and item indexes are used unchecked.
  void setItemText(int page, std::size_t item, const QString& text) override {
    doc_->pages[static_cast<std::size_t>(page)].items[item].text = text;
  }

 private:
  Document* doc_;
};

}  // namespace

Document Report::render(const RenderOptions& options) {
  Document doc;
  DocumentSink sink(&doc);
  // Pages made before a cancellation stay in the document.
  doc.cancelled = !render(sink, options);
  return doc;
}

bool Report::render(PageSink& pages, const RenderOptions& options) {
  keepFreedMemory();
  Renderer renderer(*this, options, pages);
  return renderer.run();
}

}  // namespace uxa::report
