#include "platform/report/chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>
#include <cmath>

#include "platform/report/band.h"
#include "platform/report/rendercontext.h"
#include "platform/report/report.h"

namespace uxa::report {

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

struct BarChart::Scene {
  QString key;
  QGraphicsScene scene;
  QChart* chart = nullptr;  // owned by the scene
  QBarSeries* bars = nullptr;
  QList<QBarSet*> sets;
  QValueAxis* valueAxis = nullptr;
};

BarChart::~BarChart() = default;

// What the chart's items depend on, apart from the bar values and the
// value axis's range.
QString BarChart::layoutKey() const {
  QStringList parts{title_, font_.toString(), QString::number(barWidth_), QString::number(legend_),
                    QString::number(rect().width()), QString::number(rect().height()),
                    QString::number(step_)};
  QStringList categories;
  for (const BarSeries& s : series_) {
    parts << s.name << QString::number(s.brush.color().rgba()) << QString::number(s.brush.style())
          << QString::number(s.outline.color().rgba()) << QString::number(s.outline.widthF());
    if (s.labels.size() > categories.size()) categories = s.labels;
  }
  parts << categories;
  return parts.join(QChar(0x1f));
}

QImage BarChart::snapshot(double dpi) const {
  // The scene is laid out in 96-dpi pixels (the unit QtCharts measures its
  // fonts in) and drawn scaled into an image of the requested resolution.
  const QSizeF sceneSize(rect().width() * 96.0 / 25.4, rect().height() * 96.0 / 25.4);
  const QSize imageSize(std::max(1, qRound(rect().width() * dpi / 25.4)),
                        std::max(1, qRound(rect().height() * dpi / 25.4)));

  const QString key = layoutKey();
  if (!scene_ || scene_->key != key) {
    scene_ = std::make_unique<Scene>();
    scene_->key = key;
    auto* chart = new QChart();
    scene_->chart = chart;
    scene_->scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setVisible(legend_);
    chart->legend()->setFont(font_);
    if (!title_.isEmpty()) {
      QFont titleFont = font_;
      titleFont.setBold(true);
      chart->setTitleFont(titleFont);
      chart->setTitle(title_);
    }

    auto* bars = new QBarSeries();
    scene_->bars = bars;
    bars->setBarWidth(barWidth_);
    QStringList categories;
    for (const BarSeries& s : series_) {
      auto* set = new QBarSet(s.name);
      set->setBrush(s.brush);
      set->setPen(s.outline);
      bars->append(set);
      scene_->sets.append(set);
      if (s.labels.size() > categories.size()) categories = s.labels;
    }
    chart->addSeries(bars);

    auto* categoryAxis = new QBarCategoryAxis();
    categoryAxis->append(categories);
    categoryAxis->setLabelsFont(font_);
    categoryAxis->setTruncateLabels(false);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    bars->attachAxis(categoryAxis);

    auto* valueAxis = new QValueAxis();
    scene_->valueAxis = valueAxis;
    valueAxis->setTickType(QValueAxis::TicksFixed);
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    valueAxis->setLabelsFont(font_);
    valueAxis->setTruncateLabels(false);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    bars->attachAxis(valueAxis);

    chart->setGeometry(QRectF(QPointF(0, 0), sceneSize));
    scene_->scene.setSceneRect(QRectF(QPointF(0, 0), sceneSize));
  }

  // This student's values.
  double highest = 0;
  for (std::size_t i = 0; i < series_.size(); ++i) {
    QBarSet* set = scene_->sets.at(static_cast<int>(i));
    const QList<double>& values = series_[i].values;
    for (double v : values) highest = std::max(highest, v);
    if (set->count() == values.size()) {
      for (int k = 0; k < values.size(); ++k)
        if (set->at(k) != values[k]) set->replace(k, values[k]);
    } else {
      set->remove(0, set->count());
      set->append(values);
    }
  }
  double min = min_;
  double max = max_;
  if (max <= min) {
    min = 0;
    max = std::max(1.0, std::ceil(highest / step_) * step_);
  }
  scene_->valueAxis->setRange(min, max);
  scene_->valueAxis->setTickCount(static_cast<int>(std::round((max - min) / step_)) + 1);
  // Lay the chart out now: QtCharts otherwise waits for the event loop.
  if (QGraphicsLayout* layout = scene_->chart->layout()) layout->activate();

  QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  scene_->scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(imageSize)), scene_->scene.sceneRect(),
                       Qt::IgnoreAspectRatio);
  painter.end();
  return image;
}

void BarChart::render(RenderContext& ctx) const {
  PageItem item;
  item.kind = ItemKind::Chart;
  item.name = name();
  item.text = title_;
  item.rect = placed(ctx);
  item.image = snapshot(dpi_);
  if (grey_) item.image = item.image.convertToFormat(QImage::Format_Grayscale8);
  for (const BarSeries& s : series_) item.chartSeries.append({s.name, s.values, s.labels});
  ctx.add(std::move(item));
}

}  // namespace uxa::report
