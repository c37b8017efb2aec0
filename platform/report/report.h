#pragma once
// A banded report: a master row source, bands and their elements.
//
// A document is described as data (page setup, bands, elements) plus band
// events that compute the printed texts. render() walks the master rows once
// and produces the page model; the preview, printing and PDF are drawn from
// that model (see output.h and preview.h).
//
// Walk, per master row: the headers of the groups whose key changed, the
// detail bands, each sub-detail (header, one band per row, footer), then the
// footers of the groups that end with this row. After the last row: the
// summary. Bands move whole to the next page when they do not fit in the
// rest of the page; a band taller than an empty page prints from the page's
// top and is cut at the sheet's edge.
//
// Pages are started only when a band prints: with no master rows (or every
// band cancelled by its event) there are no pages, unless printIfEmpty is
// set, which gives one page with the page bands and the summary.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/report/band.h"
#include "platform/report/chart.h"
#include "platform/report/elements.h"
#include "platform/report/pagemodel.h"
#include "platform/report/pagesetup.h"
#include "platform/report/rowsource.h"

namespace uxa::report {

struct RenderProgress {
  int row = 0;       // master rows done
  int rowCount = 0;  // master rows in all
  int pages = 0;     // pages so far
};

struct RenderOptions {
  // Called after each master row; returning false cancels the rendering
  // (the document comes back with cancelled set and the pages made so far).
  std::function<bool(const RenderProgress&)> progress;
};

class Report : public QObject {
  Q_OBJECT

 public:
  explicit Report(const QString& name = QStringLiteral("QuickRep1"), QObject* parent = nullptr);
  ~Report() override;

  // --- page ---------------------------------------------------------------
  void setPage(const PageSetup& setup) { page_ = setup; }
  const PageSetup& page() const { return page_; }

  // Zoom of the design pixels (px() converts them to mm).
  void setZoom(double percent) { zoom_ = percent; }
  double zoom() const { return zoom_; }
  double px(double pixels) const { return pxToMm(pixels, zoom_); }
  QRectF pxRect(double x, double y, double w, double h) const {
    return pxRectToMm(x, y, w, h, zoom_);
  }

  // The font that new text elements take (Arial 10 unless set).
  void setFont(const QFont& font) { font_ = font; }
  QFont font() const { return font_; }

  // Detail bands in `count` columns across the page (labels), filled across
  // then down, `spacingMm` between columns.
  void setColumns(int count, double spacingMm = 0);
  int columns() const { return columns_; }
  double columnSpacing() const { return columnSpacing_; }
  double columnWidth() const;

  // --- data ---------------------------------------------------------------
  void setMaster(RowSource* rows) { master_ = rows; }
  RowSource* master() const { return master_; }
  // With no master rows: one page with the page bands (true) or none (false).
  void setPrintIfEmpty(bool print) { printIfEmpty_ = print; }
  bool printIfEmpty() const { return printIfEmpty_; }

  // The date and time printed by system fields (now, when not set).
  void setPrintTime(const QDateTime& time) { printTime_ = time; }
  QDateTime printTime() const { return printTime_; }

  // Runs once before each rendering (resets the run's counters).
  void setBeforePrint(std::function<void(Report&)> event) { beforePrint_ = std::move(event); }

  // --- bands --------------------------------------------------------------
  // Title, PageHeader, ColumnHeader, Detail, Summary or PageFooter.
  Band* addBand(BandType type, const QString& name, double heightMm);
  // A group header on `key`; add its footer with addFooter(). Groups nest in
  // the order they are added (outermost first).
  Band* addGroup(const QString& name, double heightMm, GroupKey key = GroupKey());
  // Key on fields of the master row, joined.
  static GroupKey fieldsKey(const QStringList& fields);
  // A sub-detail over `rows`; add its header and footer with addHeader()
  // and addFooter(). Sub-details print in the order they are added.
  Band* addSubDetail(const QString& name, double heightMm, RowSource* rows);

  Band* band(const QString& name) const;
  QList<Band*> bands() const { return bands_; }

  // An element of any band by name (nullptr when none or of another class).
  template <class T = Element>
  T* element(const QString& name) const {
    return findChild<T*>(name);
  }
  Label* label(const QString& name) const { return element<Label>(name); }

  // --- output -------------------------------------------------------------
  Document render(const RenderOptions& options = RenderOptions());
  // The same, each page handed to `pages` as soon as it is complete (a
  // whole-school run to a spool on disk); false when cancelled, with the
  // pages made so far handed on.
  bool render(PageSink& pages, const RenderOptions& options = RenderOptions());

 private:
  friend class Band;
  friend class Renderer;
  void registerBand(Band* band) { bands_.append(band); }

  PageSetup page_;
  double zoom_ = 100;
  QFont font_;
  int columns_ = 1;
  double columnSpacing_ = 0;
  RowSource* master_ = nullptr;
  bool printIfEmpty_ = false;
  QDateTime printTime_;
  std::function<void(Report&)> beforePrint_;
  QList<Band*> bands_;  // every band, children included, in creation order
};

// Installs the font substitutions of the program (Arial -> Liberation Sans,
// Verdana and Tahoma -> DejaVu Sans); the report does it when created.
void installFontSubstitutions();

}  // namespace uxa::report
