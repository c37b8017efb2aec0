#include "platform/report/chart.h"

#include <algorithm>
#include <cmath>

#include "platform/report/band.h"
#include "platform/report/rendercontext.h"
#include "platform/report/report.h"

namespace uxa::report {

namespace {

constexpr double kPad = 1.0;             // mm left free around the chart
constexpr double kTick = 1.0;            // grid lines reach past the axes by this, as ticks
constexpr double kGap = 1.0;             // between a label and its axis
constexpr double kScreenPixel = 25.4 / 96;  // mm; outline widths are given in screen pixels
const QColor kGridColor(0xc0, 0xc0, 0xc0);

double points(const QFont& font) { return font.pointSizeF() > 0 ? font.pointSizeF() : 8; }

// Height of a line of text, mm.
double lineHeight(const QFont& font) { return points(font) * 25.4 / 72 * 1.3; }

// A generous width of `text`, mm: the room kept beside the axis for it. The
// page model has no device to measure text on; labels are short numbers.
double textWidth(const QString& text, const QFont& font) {
  return static_cast<double>(text.size()) * points(font) * 25.4 / 72 * 0.62;
}

PageItem textItem(const QString& name, const QRectF& rect, const QString& text, const QFont& font,
                  Qt::Alignment alignment) {
  PageItem item;
  item.kind = ItemKind::Text;
  item.name = name;
  item.rect = rect;
  item.text = text;
  item.font = font;
  item.bold = font.bold();
  item.alignment = alignment;
  return item;
}

PageItem lineItem(const QString& name, const QLineF& line, const QColor& color, double widthMm) {
  PageItem item;
  item.kind = ItemKind::Line;
  item.name = name;
  item.line = line;
  item.rect = QRectF(line.p1(), line.p2()).normalized();
  item.color = color;
  item.penWidthMm = widthMm;
  return item;
}

// The bars' look of `series` on an item of kind Bar or Shape.
void paintLike(PageItem& item, const BarSeries& series) {
  if (series.brush.style() != Qt::NoBrush) {
    item.fillColor = series.brush.color();
    item.fillStyle = series.brush.style();
  }
  item.color = series.outline.color();
  item.penStyle = series.outline.style();
  item.penWidthMm = series.outline.widthF() > 0 ? series.outline.widthF() * kScreenPixel : 0.1;
}

}  // namespace

BarChart::BarChart(const QString& name, const QRectF& rectMm, Band* band)
    : Element(name, rectMm, band) {
  font_ = band && band->report() ? band->report()->font() : QFont(QStringLiteral("Arial"), 8);
}

BarSeries& BarChart::series(int i) {
  if (i < 0) i = 0;
  while (static_cast<int>(series_.size()) <= i) series_.emplace_back();
  return series_[static_cast<std::size_t>(i)];
}

void BarChart::setValueAxis(double min, double max, double step) {
  min_ = min;
  max_ = max;
  step_ = step > 0 ? step : 1;
}

std::vector<PageItem> BarChart::items(const QPointF& origin) const {
  const QRectF area(origin, rect().size());
  std::vector<PageItem> out;

  PageItem chart;
  chart.kind = ItemKind::Chart;
  chart.name = name();
  chart.text = title_;
  chart.rect = area;
  QStringList categories;
  for (const BarSeries& s : series_) {
    chart.chartSeries.append({s.name, s.values, s.labels});
    if (s.labels.size() > categories.size()) categories = s.labels;
  }
  out.push_back(std::move(chart));

  // The value axis.
  double min = min_;
  double max = max_;
  if (max <= min) {
    double highest = 0;
    for (const BarSeries& s : series_)
      for (double v : s.values)
        if (std::isfinite(v)) highest = std::max(highest, v);
    min = 0;
    max = std::max(1.0, std::ceil(highest / step_) * step_);
  }
  const int steps = std::max(1, static_cast<int>(std::lround((max - min) / step_)));
  const int decimals = step_ == std::floor(step_) ? 0 : 2;
  QStringList valueLabels;
  double labelWidth = 0;
  for (int i = 0; i <= steps; ++i) {
    valueLabels << QString::number(min + i * step_, 'f', decimals);
    labelWidth = std::max(labelWidth, textWidth(valueLabels.last(), font_));
  }

  // Title and legend on top, the value labels on the left, the categories
  // below; the plot takes the rest. Half a line above the plot leaves room
  // for the top value label, centred on its grid line.
  const double line = lineHeight(font_);
  QFont titleFont = font_;
  titleFont.setBold(true);
  double top = area.top() + kPad;
  if (!title_.isEmpty()) {
    out.push_back(textItem(name() + QStringLiteral(".title"), QRectF(area.left(), top, area.width(), lineHeight(titleFont)),
                           title_, titleFont, Qt::AlignHCenter | Qt::AlignTop));
    top += lineHeight(titleFont);
  }
  if (legend_ && !series_.empty()) {
    const double key = 3.0;
    double width = 0;
    for (const BarSeries& s : series_) width += key + kGap + textWidth(s.name, font_) + 2 * kGap;
    double x = area.center().x() - width / 2;
    for (const BarSeries& s : series_) {
      PageItem swatch;
      swatch.kind = ItemKind::Shape;
      swatch.name = name() + QStringLiteral(".legend");
      swatch.rect = QRectF(x, top + (line - 2.0) / 2, key, 2.0);
      paintLike(swatch, s);
      out.push_back(std::move(swatch));
      x += key + kGap;
      const double w = textWidth(s.name, font_);
      out.push_back(textItem(name() + QStringLiteral(".legend"), QRectF(x, top, w, line), s.name, font_,
                             Qt::AlignLeft | Qt::AlignVCenter));
      x += w + 2 * kGap;
    }
    top += line;
  }
  const QRectF plot(QPointF(area.left() + kPad + labelWidth + kGap + kTick, top + line / 2),
                    QPointF(area.right() - kPad - labelWidth / 2, area.bottom() - kPad - line - kTick));
  if (plot.width() <= 0 || plot.height() <= 0) return out;

  // Grid: a line per value step, reaching left of the axis as its tick, and
  // a line between categories, reaching below it.
  const QString gridName = name() + QStringLiteral(".grid");
  const auto yOf = [&](double v) {
    const double share = std::clamp((v - min) / (max - min), 0.0, 1.0);
    return plot.bottom() - share * plot.height();
  };
  for (int i = 1; i <= steps; ++i) {
    const double y = yOf(min + i * step_);
    out.push_back(lineItem(gridName, QLineF(plot.left() - kTick, y, plot.right(), y), kGridColor, 0.1));
  }
  const int n = static_cast<int>(categories.size());
  const double categoryWidth = n > 0 ? plot.width() / n : plot.width();
  for (int i = 1; i <= n; ++i) {
    const double x = plot.left() + i * categoryWidth;
    out.push_back(lineItem(gridName, QLineF(x, plot.top(), x, plot.bottom() + kTick), kGridColor, 0.1));
  }

  // The bars, series by series.
  const double groupWidth = categoryWidth * std::clamp(barWidth_, 0.0, 1.0);
  const double barWidth = series_.empty() ? 0 : groupWidth / static_cast<double>(series_.size());
  for (std::size_t j = 0; j < series_.size(); ++j) {
    const BarSeries& s = series_[j];
    for (int i = 0; i < std::min(n, static_cast<int>(s.values.size())); ++i) {
      const double v = s.values[i];
      if (!std::isfinite(v)) continue;
      PageItem bar;
      bar.kind = ItemKind::Bar;
      bar.name = name() + QStringLiteral(".bar");
      bar.text = s.name;
      bar.value = v;
      const double x = plot.left() + i * categoryWidth + (categoryWidth - groupWidth) / 2 + j * barWidth;
      bar.rect = QRectF(QPointF(x, yOf(v)), QPointF(x + barWidth, plot.bottom()));
      paintLike(bar, s);
      out.push_back(std::move(bar));
    }
  }

  // Axes over the bars' feet, then the labels.
  const QString axisName = name() + QStringLiteral(".axis");
  out.push_back(lineItem(axisName, QLineF(plot.left(), plot.top(), plot.left(), plot.bottom()), Qt::black, 0.2));
  out.push_back(lineItem(axisName, QLineF(plot.left(), plot.bottom(), plot.right(), plot.bottom()), Qt::black, 0.2));
  const QString labelName = name() + QStringLiteral(".label");
  const double labelLeft = area.left() + kPad;
  for (int i = 0; i <= steps; ++i) {
    const double y = yOf(min + i * step_);
    out.push_back(textItem(labelName, QRectF(labelLeft, y - line / 2, labelWidth, line), valueLabels[i], font_,
                           Qt::AlignRight | Qt::AlignVCenter));
  }
  for (int i = 0; i < n; ++i) {
    const QRectF cell(plot.left() + i * categoryWidth, plot.bottom() + kTick, categoryWidth, line);
    out.push_back(textItem(labelName, cell, categories[i], font_, Qt::AlignHCenter | Qt::AlignTop));
  }
  return out;
}

void BarChart::render(RenderContext& ctx) const {
  for (PageItem& item : items(placed(ctx).topLeft())) ctx.add(std::move(item));
}

}  // namespace uxa::report
