// The bar chart as vector items of the page model: bar heights on the value
// axis, the chart frozen when its band prints, hatching drawn to scale.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "platform/report/output.h"
#include "platform/report/pagedump.h"
#include "platform/report/report.h"
#include "tests/platform/report/gtest_qt.h"

using namespace uxa::report;

namespace {

// Returns a pointer to every item whose name matches exactly, in the vector's order. The pointers
// point into the given vector, so they stay valid only while that vector lives unchanged; callers
// keep it as a const local.
std::vector<const PageItem*> named(const std::vector<PageItem>& items, const QString& name) {
  std::vector<const PageItem*> found;
  for (const PageItem& item : items)
    if (item.name == name) found.push_back(&item);
  return found;
}

// The vertical axis line: the plot's top and bottom.
QLineF valueAxis(const std::vector<PageItem>& items) {
  // Of the items named "c.axis", the first with no horizontal extent is the value axis. If none is
  // vertical, an empty line comes back, and the height assertion of the test then fails.
  for (const PageItem* axis : named(items, QStringLiteral("c.axis")))
    if (axis->line.dx() == 0) return axis->line;
  return {};
}

// One case of the bar test: the series to plot, the axis to set, the label expected at the plot's
// top and the value of each bar expected to be drawn.
struct BarCase {
  const char* name;
  QList<QList<double>> series;
  double min, max;         // fixed axis; min == max: the axis follows the values
  double axisTop;          // the value at the top of the plot
  // Only bars that are drawn are listed, so a missing or NaN value has no entry rather than a
  // zero. A clamped value is listed at the axis's top: 12 on a 0..10 axis becomes 10.
  QList<double> heights;   // the bars' values as heights, series by series (the axis clamps them)
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every case is drawn with a step of 1 (see setValueAxis below). On a free axis 7.5 rounds up to a
// top of 8, and all zeros give a top of 1.
const BarCase kBarCases[] = {
    {"one series on 0..10", {{9, 8, 7, 6}}, 0, 10, 10, {9, 8, 7, 6}},
    {"zero has a bar of no height", {{0, 5.5}}, 0, 10, 10, {0, 5.5}},
    {"above the axis ends at its top", {{12, 10}}, 0, 10, 10, {10, 10}},
    {"two series, the second shorter: no bar where its value is missing",
     {{7.31, 6.83, 6.73}, {7.7}}, 0, 10, 10, {7.31, 6.83, 6.73, 7.7}},
    {"a value that is not a number has no bar", {{kNaN, 4}}, 0, 10, 10, {4}},
    {"free axis: highest value rounded up to a step", {{7.5, 2}}, 0, 0, 8, {7.5, 2}},
    {"free axis of nothing but zeros runs to 1", {{0, 0}}, 0, 0, 1, {0, 0}},
};

}  // namespace

TEST(BarChart, BarsStandOnTheAxisAsHighAsTheirValues) {
  for (const BarCase& c : kBarCases) {
    SCOPED_TRACE(c.name);
    Report r;
    Band* band = r.addBand(BandType::Detail, QStringLiteral("det"), 60);
    BarChart* chart = band->addChart(QStringLiteral("c"), QRectF(0, 0, 104.4, 52));
    // When min equals max, the axis is free and its top comes from the values, as axisTop records.
    chart->setValueAxis(c.min, c.max, 1);
    chart->setBarWidth(0.6);
    for (int s = 0; s < c.series.size(); ++s) {
      BarSeries& series = chart->series(s);
      series.name = QStringLiteral("S%1").arg(s);
      for (int i = 0; i < c.series[s].size(); ++i) series.addPoint(c.series[s][i], QStringLiteral("M%1").arg(i));
    }
    // The chart's rect is relative to its band; items() is given the place it lands. A chart at
    // (0,0) drawn at (10,20) must come back at (10,20,104.4,52), with its plot strictly between y
    // 20 and 72.
    const std::vector<PageItem> items = chart->items(QPointF(10, 20));

    // The chart item keeps the values as given and the chart's place.
    const auto charts = named(items, QStringLiteral("c"));
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->kind, ItemKind::Chart);
    EXPECT_EQ(charts[0]->rect, QRectF(10, 20, 104.4, 52));
    ASSERT_EQ(charts[0]->chartSeries.size(), c.series.size());

    const QLineF axis = valueAxis(items);
    const double top = std::min(axis.y1(), axis.y2());
    const double bottom = std::max(axis.y1(), axis.y2());
    ASSERT_GT(bottom - top, 30);
    EXPECT_GT(top, 20);
    EXPECT_LT(bottom, 72);
    // The top value label names the axis's top.
    const auto labels = named(items, QStringLiteral("c.label"));
    QStringList texts;
    for (const PageItem* label : labels) texts << label->text;
    // QString::number turns 10 into "10" and 8 into "8", so the expected label is written exactly
    // as a value label would be.
    EXPECT_TRUE(texts.contains(QString::number(c.axisTop))) << texts.join(' ').toStdString();

    const auto bars = named(items, QStringLiteral("c.bar"));
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(c.heights.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const PageItem& bar = *bars[i];
      EXPECT_EQ(bar.kind, ItemKind::Bar);
      EXPECT_NEAR(bar.rect.bottom(), bottom, 0.01) << i;
      // The formula assumes an axis starting at 0, as every case does. For example, 5.5 on a 0..10
      // plot that is 40 units tall gives a bar 22 high.
      EXPECT_NEAR(bar.rect.height(), c.heights[static_cast<int>(i)] / c.axisTop * (bottom - top), 0.01) << i;
      EXPECT_GE(bar.rect.left(), axis.x1()) << i;
      // 114.4 is the chart's right edge once shifted 10 to the right.
      EXPECT_LE(bar.rect.right(), 114.4) << i;
    }
  }
}

TEST(BarChart, SeriesStandSideBySideInTheirCategoryWithTheirOwnFill) {
  Report r;
  Band* band = r.addBand(BandType::Detail, QStringLiteral("det"), 60);
  BarChart* chart = band->addChart(QStringLiteral("c"), QRectF(0, 0, 160, 50));
  chart->setValueAxis(0, 10, 1);
  chart->setBarWidth(0.6);
  // Both series are created first. Then neither reference taken below is invalidated by a later
  // series(1) creating a series.
  chart->series(1);  // both series first: a reference lasts until a series is added
  BarSeries& turma = chart->series(0);
  turma.name = QStringLiteral("Series2");
  BarSeries& aluno = chart->series(1);
  aluno.name = QStringLiteral("Series1");
  aluno.brush = QBrush(Qt::black, Qt::FDiagPattern);
  aluno.outline = QPen(Qt::black, 2);
  for (const char* label : {"PORT", "MAT", "ART"}) {
    turma.addPoint(5, QString::fromLatin1(label));
    aluno.addPoint(6, QString::fromLatin1(label));
  }
  const auto items = chart->items(QPointF(0, 0));
  const auto bars = named(items, QStringLiteral("c.bar"));
  ASSERT_EQ(bars.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    const PageItem& left = *bars[static_cast<std::size_t>(i)];
    const PageItem& right = *bars[static_cast<std::size_t>(i + 3)];
    // Bars come out series by series: the three of series 0, then the three of series 1. So bars i
    // and i+3 share category i and must touch, series 0 on the left. Each bar's text is its series
    // name.
    EXPECT_EQ(left.text, "Series2");
    EXPECT_EQ(right.text, "Series1");
    EXPECT_NEAR(left.rect.right(), right.rect.left(), 0.001) << i;
    EXPECT_NEAR(left.rect.width(), right.rect.width(), 0.001) << i;
    EXPECT_EQ(left.fillStyle, Qt::SolidPattern);
    EXPECT_EQ(right.fillStyle, Qt::FDiagPattern);
    // A 2-pixel pen is converted at 96 pixels per inch: 2 × 25.4 / 96 ≈ 0.529 mm.
    EXPECT_NEAR(right.penWidthMm, 2 * 25.4 / 96, 0.001);
  }
  // Together the pair takes 60 % of a category; the categories are equal.
  const double category = bars[1]->rect.left() - bars[0]->rect.left();
  // bars[0] and bars[1] are series 0 in neighbouring categories, so their left edges are one
  // category apart. With bar width 0.6 the pair fills 60 % of that, each bar 30 %.
  EXPECT_NEAR(bars[0]->rect.width() * 2, category * 0.6, 0.01);
  EXPECT_NEAR(bars[2]->rect.left() - bars[1]->rect.left(), category, 0.01);
  // The categories are printed under their bars.
  QStringList labels;
  // Only labels below the bars are taken, which leaves out the value labels beside the axis.
  for (const PageItem* label : named(items, QStringLiteral("c.label")))
    if (label->rect.top() > bars[0]->rect.bottom()) labels << label->text;
  EXPECT_EQ(labels, (QStringList{"PORT", "MAT", "ART"}));
  EXPECT_TRUE(named(items, QStringLiteral("c.legend")).empty());

  // items() is called again after the changes; the first vector, made without them, had no legend.
  // Each series gives a swatch shape with its fill, then its name, in series order.
  chart->setLegendVisible(true);
  chart->setTitle(QStringLiteral("Médias"));
  const auto withLegend = chart->items(QPointF(0, 0));
  QStringList keys;
  for (const PageItem* key : named(withLegend, QStringLiteral("c.legend")))
    keys << (key->kind == ItemKind::Shape ? QStringLiteral("key %1").arg(key->fillStyle) : key->text);
  EXPECT_EQ(keys, (QStringList{QStringLiteral("key %1").arg(Qt::SolidPattern), "Series2",
                               QStringLiteral("key %1").arg(Qt::FDiagPattern), "Series1"}));
  const auto title = named(withLegend, QStringLiteral("c.title"));
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->text, "Médias");
  EXPECT_TRUE(title[0]->bold);
}

TEST(BarChart, IsFrozenWhenItsBandPrints) {
  Report r;
  r.setPage(PageSetup::a4());
  VectorRowSource rows({QStringLiteral("ALUNOMALU")});
  rows.addRow(QVariantList{"ANA"});
  rows.addRow(QVariantList{"BIA"});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 60);
  BarChart* chart = det->addChart(QStringLiteral("QRChart1"), QRectF(0, 0, 104.4, 52.0));
  chart->setTitle(QStringLiteral("Médias dos Bimestres"));
  chart->setValueAxis(0, 10, 1);
  chart->setBarWidth(0.4);
  const QList<double> ana{9, 8, 7, 6};
  const QList<double> bia{2, 3, 4, 10};
  // The hook refills the one shared series for each master row: ana for row 0, bia for row 1. The
  // series ends holding bia, so the two chart items can differ only if each print keeps its own
  // copy of the values.
  det->setBeforePrint([&](BandEvent& e) {
    BarSeries& s = chart->series(0);
    s.clear();
    const QList<double>& values = e.masterRow == 0 ? ana : bia;
    for (int b = 0; b < 4; ++b) s.addPoint(values[b], QString::number(b + 1));
  });

  const Document doc = r.render();
  const auto charts = doc.itemsNamed(QStringLiteral("QRChart1"));
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[0]->chartSeries.value(0).values, ana);
  EXPECT_EQ(charts[1]->chartSeries.value(0).values, bia);
  QList<double> drawn;
  // Bar items carry their value, so all eight bars across both prints must appear in print order.
  for (const PageItem* bar : doc.itemsNamed(QStringLiteral("QRChart1.bar"))) drawn << bar->value;
  EXPECT_EQ(drawn, ana + bia);
  // No picture of the chart anywhere: lines, bars and texts only.
  for (const Page& page : doc.pages)
    for (const PageItem& item : page.items) {
      EXPECT_NE(item.kind, ItemKind::Image) << item.name.toStdString();
      EXPECT_TRUE(item.image.isNull()) << item.name.toStdString();
    }
}

// A chart cleared and refilled must dump exactly as a new chart with the same values. The runs
// change the number of categories (4 and 2) and include 0 and 12 on the free axis. Series 0 gets
// half of each value, series 1 the whole value.
TEST(BarChart, DrawnAgainWithOtherValuesMatchesAFreshChart) {
  Report r;
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 60);
  const auto fill = [](BarChart* chart, const QList<double>& values) {
    for (int i = 0; i < 2; ++i) {
      BarSeries& s = chart->series(i);
      s.clear();
      s.brush = QBrush(Qt::black, i == 0 ? Qt::SolidPattern : Qt::FDiagPattern);
      for (int k = 0; k < values.size(); ++k) s.addPoint(values[k] * (i + 1) / 2, QStringLiteral("M%1").arg(k));
    }
  };
  const auto dump = [](BarChart* chart) {
    Page page;
    page.items = chart->items(QPointF(5, 5));
    return dumpPage(page);
  };
  BarChart* reused = det->addChart(QStringLiteral("c"), QRectF(0, 0, 90, 45));
  const QList<QList<double>> runs{{9, 8, 7, 6}, {2, 3, 4, 10}, {1, 1}, {5, 0, 12, 3}};
  for (const QList<double>& values : runs) {
    fill(reused, values);
    // A new chart with the same name is added to the band each run, only to compare its items.
    BarChart* once = det->addChart(QStringLiteral("c"), QRectF(0, 0, 90, 45));
    fill(once, values);
    EXPECT_EQ(dump(reused), dump(once)) << values.size() << " values from " << values.first();
  }
}

// Hatching keeps its spacing in mm: at 600 dpi a bar 12 mm wide is crossed by
// about ten hatch lines, as at 150 dpi (a pattern of device pixels would give
// four times as many).
TEST(BarChart, HatchingIsDrawnToScaleOnEveryDevice) {
  // A single hatched bar 12 mm wide and 30 mm tall, without outline, so only hatch lines darken
  // its pixels.
  Page page;
  page.setup = PageSetup::a4();
  PageItem bar;
  bar.kind = ItemKind::Bar;
  bar.rect = QRectF(20, 20, 12, 30);
  bar.fillColor = Qt::black;
  bar.fillStyle = Qt::FDiagPattern;
  bar.penStyle = Qt::NoPen;
  page.items.push_back(bar);
  for (double dpi : {150.0, 600.0}) {
    const QImage image = pageImage(page, dpi);
    const double k = dpi / 25.4;
    // A row at 35 mm, halfway down the bar. At 150 dpi k ≈ 5.906, so y = 207 and x runs from 118
    // to 188.
    const int y = qRound(35 * k);
    int runs = 0;
    bool dark = false;
    for (int x = qRound(20 * k); x < qRound(32 * k); ++x) {
      // Each change from light to dark along the row starts one hatch line, so runs counts the
      // lines crossed.
      const bool now = qGray(image.pixel(x, y)) < 128;
      if (now && !dark) ++runs;
      dark = now;
    }
    // Between 8 and 12 lines at both resolutions shows the spacing is held in millimetres, not in
    // device pixels.
    EXPECT_GE(runs, 8) << dpi;
    EXPECT_LE(runs, 12) << dpi;
  }
}
