#pragma once
// A report card laid out in its report's design pixels: labels and lines
// placed by pixel coordinates on the bands (Report::pxRect), the way the
// cards were drawn.
#include <QString>
#include <Qt>
#include <memory>

namespace uxa::report {
class Band;
class Label;
class Report;
}  // namespace uxa::report

namespace uxa::reportcards {

class PixelCardReport {
 public:
  explicit PixelCardReport(std::shared_ptr<uxa::report::Report> r) : report(std::move(r)) {}
  std::shared_ptr<uxa::report::Report> report;

 protected:
  uxa::report::Label* label(uxa::report::Band* band, const QString& name, double x, double y, double w, double h,
                            const QString& text, double size = 8, bool bold = false,
                            Qt::Alignment align = Qt::AlignLeft);
  void hline(uxa::report::Band* band, const QString& name, double x1, double x2, double y, double width = 0.2);
  void vline(uxa::report::Band* band, const QString& name, double x, double y1, double y2, double width = 0.2);
};

}  // namespace uxa::reportcards
