/*
 * Places pixel-designed card elements on report bands: each helper converts its design-pixel
 * arguments through the report's px and pxRect and adds a label or a line to the given band, so
 * derived cards can be drawn in the coordinates they were designed in.
 */
#include "reportcards/pixelcard.h"

#include "platform/report/report.h"

namespace uxa::reportcards {

uxa::report::Label* PixelCardReport::label(uxa::report::Band* band, const QString& name, double x, double y, double w,
                                           double h, const QString& text, double size, bool bold,
                                           Qt::Alignment align) {
  uxa::report::Label* l = band->addLabel(name, report->pxRect(x, y, w, h), text);
  l->setFontSize(size);
  l->setBold(bold);
  // Vertical centring is always added to whatever horizontal alignment the caller passes.
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

void PixelCardReport::hline(uxa::report::Band* band, const QString& name, double x1, double x2, double y,
                            double width) {
  // Both ends share one converted y; vline below does the same with a single x.
  band->addLine(name, QPointF(report->px(x1), report->px(y)), QPointF(report->px(x2), report->px(y)), width);
}

void PixelCardReport::vline(uxa::report::Band* band, const QString& name, double x, double y1, double y2,
                            double width) {
  band->addLine(name, QPointF(report->px(x), report->px(y1)), QPointF(report->px(x), report->px(y2)), width);
}

}  // namespace uxa::reportcards
