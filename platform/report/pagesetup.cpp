/*
 * Converts design pixels to millimetres and describes the printed sheet. PageSetup's factories
 * build a setup from a paper, orientation and margins. sizeMm turns the paper into the sheet's
 * size, transposed for landscape, and bodyMm subtracts the margins from it. pageLayout gives Qt
 * the same sheet with zero margins, so pages are placed from the sheet's corner.
 */
#include "platform/report/pagesetup.h"

#include <QMarginsF>

namespace uxa::report {

double pxToMm(double px, double zoom) {
  // A zoom of zero or below counts as 100%, which also keeps the division below from dividing by
  // zero.
  if (zoom <= 0) zoom = 100.0;
  // For example, 96 px at zoom 200 gives 96 × 25.4 / 96 / 2 = 12.7 mm.
  return px * 25.4 / 96.0 / (zoom / 100.0);
}

QRectF pxRectToMm(double x, double y, double w, double h, double zoom) {
  return QRectF(pxToMm(x, zoom), pxToMm(y, zoom), pxToMm(w, zoom), pxToMm(h, zoom));
}

PageSetup PageSetup::a4(Orientation o, Margins m) {
  PageSetup s;
  s.paper = Paper::A4;
  s.orientation = o;
  s.margins = m;
  return s;
}

PageSetup PageSetup::letter(Orientation o, Margins m) {
  // The paper is changed after the A4 build, so orientation and margins are set in one place and
  // customSizeMm stays unset.
  PageSetup s = a4(o, m);
  s.paper = Paper::Letter;
  return s;
}

PageSetup PageSetup::legal(Orientation o, Margins m) {
  PageSetup s = a4(o, m);
  s.paper = Paper::Legal;
  return s;
}

// Orientation is left at Portrait because sizeMm and pageLayout never turn a custom sheet.
PageSetup PageSetup::custom(QSizeF sizeMm, Margins m) {
  PageSetup s;
  s.paper = Paper::Custom;
  s.customSizeMm = sizeMm;
  s.margins = m;
  return s;
}

namespace {

// These are the standard sizes in mm with the short side as width. Custom, or any value not
// listed, gives customSizeMm.
QSizeF portraitSize(const PageSetup& s) {
  switch (s.paper) {
    case Paper::A4:
      return {210.0, 297.0};
    case Paper::Letter:
      return {215.9, 279.4};
    case Paper::Legal:
      return {215.9, 355.6};
    case Paper::Custom:
      break;
  }
  return s.customSizeMm;
}

}  // namespace

QSizeF PageSetup::sizeMm() const {
  const QSizeF size = portraitSize(*this);
  if (paper != Paper::Custom && orientation == Orientation::Landscape) return size.transposed();
  return size;
}

// For example, A4 portrait with the default 10 mm margins gives (10, 10, 190, 277).
QRectF PageSetup::bodyMm() const {
  const QSizeF size = sizeMm();
  return QRectF(margins.left, margins.top, size.width() - margins.left - margins.right,
                size.height() - margins.top - margins.bottom);
}

QPageLayout PageSetup::pageLayout() const {
  QPageSize pageSize;
  switch (paper) {
    case Paper::A4:
      pageSize = QPageSize(QPageSize::A4);
      break;
    case Paper::Letter:
      pageSize = QPageSize(QPageSize::Letter);
      break;
    case Paper::Legal:
      pageSize = QPageSize(QPageSize::Legal);
      break;
    case Paper::Custom:
      // ExactMatch keeps the size as given instead of letting Qt snap it to a nearby standard
      // paper.
      pageSize = QPageSize(customSizeMm, QPageSize::Millimeter, QString(),
                           QPageSize::ExactMatch);
      break;
  }
  // This follows the same rule as sizeMm, so a custom size is always handed over as Portrait.
  const auto o = (paper != Paper::Custom && orientation == Orientation::Landscape)
                     ? QPageLayout::Landscape
                     : QPageLayout::Portrait;
  return QPageLayout(pageSize, o, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace uxa::report
