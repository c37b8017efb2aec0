#pragma once
// A bar chart element, drawn as vector items of the page model.
//
// Band events fill its series; when its band prints, the chart adds its items
// to the page (a Chart item with the values it was drawn from, then grid and
// axis lines, one Bar item per value, labels, title and legend), so later
// changes to the series (the next student's values) do not alter pages
// already made.
//
// Layout: the title on top, the legend under it, the value axis on the left
// with a grid line per step, the categories (the labels of the longest
// series) along the bottom. Within a category the series' bars stand side by
// side, together `barWidth` of the category, centred. A bar's height is its
// value on the value axis, kept within the plot area (a value past the axis
// ends at its top, one below it has no height); a series shorter than the
// categories, or a value that is not a number, has no bar there.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/elements.h"

namespace uxa::report {

struct BarSeries {
  QString name;
  QList<double> values;
  QStringList labels;  // one per point; the category under the bar
  // Colour and pattern of the bars; a hatched pattern tells the series apart
  // in black-and-white printing.
  QBrush brush = QBrush(Qt::black, Qt::SolidPattern);
  // The bars' outline; its width in screen pixels (1/96 inch).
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
  // Fixed value axis; with min == max the axis runs from 0 to the highest
  // value rounded up to a step (at least 1).
  void setValueAxis(double min, double max, double step);
  void setLegendVisible(bool visible) { legend_ = visible; }
  // Font of the title (in bold), the axis labels and the legend.
  void setFont(const QFont& font) { font_ = font; }
  QFont font() const { return font_; }

  // The page items of the chart with the series as they are now, the chart's
  // top-left corner at `origin` (mm on the sheet).
  std::vector<PageItem> items(const QPointF& origin) const;
  void render(RenderContext& ctx) const override;

 private:
  QString title_;
  std::vector<BarSeries> series_;
  double barWidth_ = 0.5;
  double min_ = 0;
  double max_ = 0;
  double step_ = 1;
  bool legend_ = false;
  QFont font_;
};

}  // namespace uxa::report
