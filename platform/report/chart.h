#pragma once
// A bar chart element, drawn with QtCharts.
//
// Band events fill its series; when its band prints, the chart is drawn into
// an image that goes into the page model, so later changes to the series (the
// next student's values) do not alter pages already made.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/elements.h"

namespace uxa::report {

struct BarSeries {
  QString name;
  QList<double> values;
  QStringList labels;  // one per point; the category under the bar
  QBrush brush = QBrush(Qt::black, Qt::SolidPattern);
  QPen outline = QPen(Qt::black, 1);

  void clear() {
    values.clear();
    labels.clear();
  }
  void addPoint(double value, const QString& label) {
    values.append(value);
    labels.append(label);
  }
};

class BarChart : public Element {
  Q_OBJECT

 public:
  BarChart(const QString& name, const QRectF& rectMm, Band* band);

  void setTitle(const QString& title) { title_ = title; }
  QString title() const { return title_; }

  // The i-th series, created (empty) when missing. Points of the series line
  // up by position; the categories are the labels of the longest series.
  BarSeries& series(int i);
  int seriesCount() const { return static_cast<int>(series_.size()); }
  void clearSeries() { series_.clear(); }

  // Bar width as a fraction of a category (0.4 = 40 %).
  void setBarWidth(double fraction) { barWidth_ = fraction; }
  // Fixed value axis; with min == max the axis follows the values.
  void setValueAxis(double min, double max, double step);
  void setLegendVisible(bool visible) { legend_ = visible; }
  // Font of the title and axis labels.
  void setFont(const QFont& font) { font_ = font; }
  QFont font() const { return font_; }

  // The resolution of the image that goes into the page model (200 dpi
  // unless set), and whether it is kept in shades of grey (a quarter of
  // the memory and of the PDF's image data; for black-and-white charts).
  void setResolution(double dpi, bool grey = false) {
    dpi_ = dpi;
    grey_ = grey;
  }

  // The chart as an image of the element's size at `dpi`.
  QImage snapshot(double dpi = 200) const;
  void render(RenderContext& ctx) const override;

  ~BarChart() override;

 private:
  // The drawn chart is kept between snapshots: a report prints the same
  // chart once per student with other values, and building the chart's
  // items costs far more than moving its bars.
  struct Scene;
  QString layoutKey() const;
  mutable std::unique_ptr<Scene> scene_;

  QString title_;
  std::vector<BarSeries> series_;
  double barWidth_ = 0.5;
  double min_ = 0;
  double max_ = 0;
  double step_ = 1;
  bool legend_ = false;
  QFont font_;
  double dpi_ = 200;
  bool grey_ = false;
};

}  // namespace uxa::report
