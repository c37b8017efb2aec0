/*
 * Converts a TextDocument into the report page model so it can be written as a PDF. Every page is
 * 8.5 inches wide and linesPerPage lines tall at six lines per inch, with zero margins. Each
 * non-empty run becomes a text item placed on the 10-cpi grid and sized for its own pitch. Each
 * vertical line becomes a thin line item through the middle of its column.
 */
#include "platform/textprint/textoutput.h"

#include <QFont>
#include <QFontMetricsF>

#include "platform/report/output.h"

namespace uxa::textprint {

namespace {

constexpr double kInch = 25.4;
constexpr double kLineMm = kInch / 6.0;      // six lines per inch
constexpr double kColumnMm = kInch / 10.0;   // the 10-cpi grid

// Monospace font whose advance is exactly one character at `pitch`.
QFont fontFor(Pitch pitch, bool bold) {
  // Measured once on a 100-point probe to reduce rounding. The value is the width of one character
  // in points per point of font size, with 0.6 as the fallback when the measurement is not
  // positive.
  static const double advancePerPoint = [] {
    QFont probe(QStringLiteral("Liberation Mono"));
    probe.setPointSizeF(100);
    probe.setHintingPreference(QFont::PreferNoHinting);
    const double advance = QFontMetricsF(probe).horizontalAdvance(QLatin1Char('M'));
    // Advance in points of a 1-point font (metrics are in pixels at 96 dpi).
    const double points = advance * 72.0 / QFontMetricsF(probe).fontDpi() / 100.0;
    return points > 0 ? points : 0.6;
  }();
  const double cpi = static_cast<double>(static_cast<int>(pitch));
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setHintingPreference(QFont::PreferNoHinting);
  // Chooses the size whose character advance is exactly 1/cpi inch. With an advance of 0.6 at 10
  // cpi, this gives 72/10/0.6 = 12 pt, and a character 7.2 pt (0.1 inch) wide.
  font.setPointSizeF(72.0 / cpi / advancePerPoint);
  font.setBold(bold);
  return font;
}

}  // namespace

uxa::report::Document toPageModel(const TextDocument& doc) {
  using namespace uxa::report;
  Document model;
  PageSetup setup = PageSetup::custom(QSizeF(8.5 * kInch, doc.linesPerPage() * kLineMm),
                                      Margins{0, 0, 0, 0});
  for (int i = 0; i < doc.pageCount(); ++i) {
    const TextPage& textPage = doc.page(i);
    Page page;
    page.number = i + 1;
    page.setup = setup;
    for (const TextRun& run : textPage.runs) {
      if (run.text.isEmpty()) continue;
      const double cpi = static_cast<double>(static_cast<int>(run.pitch));
      PageItem item;
      item.kind = ItemKind::Text;
      item.name = QStringLiteral("L%1C%2").arg(run.line).arg(run.column);
      item.text = run.text;
      // x follows the 10-cpi grid, while the width follows the run's pitch. For example, "ABC" at
      // 17 cpi is 3 × 25.4 / 17 ≈ 4.48 mm wide.
      item.rect = QRectF(kLeftMarginMm + (run.column - 1) * kColumnMm, (run.line - 1) * kLineMm,
                         run.text.size() * kInch / cpi, kLineMm);
      item.font = fontFor(run.pitch, run.bold);
      item.bold = run.bold;
      item.alignment = Qt::AlignLeft | Qt::AlignVCenter;
      page.items.push_back(std::move(item));
    }
    for (const VerticalLine& v : textPage.verticalLines) {
      PageItem item;
      item.kind = ItemKind::Line;
      item.name = QStringLiteral("V%1").arg(v.column);
      // The line sits halfway across its column cell. It runs from the top of `fromLine` to the
      // bottom of `toLine`, so both end lines are covered.
      const double x = kLeftMarginMm + (v.column - 1) * kColumnMm + kColumnMm / 2;
      item.line = QLineF(x, (v.fromLine - 1) * kLineMm, x, v.toLine * kLineMm);
      item.rect = QRectF(item.line.p1(), item.line.p2());
      item.penWidthMm = 0.15;
      page.items.push_back(std::move(item));
    }
    model.pages.push_back(std::move(page));
  }
  return model;
}

bool writePdf(const TextDocument& doc, const QString& path, QString* error) {
  return uxa::report::writePdf(toPageModel(doc), path, error);
}

}  // namespace uxa::textprint
