#pragma once
// Paper, margins and the conversion of design pixels to millimetres.
//
// Every position and size of the report layer is in millimetres. Layouts that
// are drawn in screen pixels at a zoom convert with pxToMm.
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

namespace uxa::report {

// mm = px x 25.4 / 96 / (zoom / 100)
double pxToMm(double px, double zoom = 100.0);
// A rectangle given as x, y, width, height in design pixels at `zoom`.
QRectF pxRectToMm(double x, double y, double w, double h, double zoom = 100.0);

enum class Paper { A4, Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };

struct Margins {
  double top = 10;
  double bottom = 10;
  double left = 10;
  double right = 10;
};

struct PageSetup {
  Paper paper = Paper::A4;
  Orientation orientation = Orientation::Portrait;
  QSizeF customSizeMm;  // width x height as the sheet is fed (Custom only)
  Margins margins;
  // Printed from the printer's first paper bin (the Legal sheets some
  // schools keep there); otherwise the printer's own choice.
  bool firstPaperBin = false;

  static PageSetup a4(Orientation o = Orientation::Portrait, Margins m = {});
  static PageSetup letter(Orientation o = Orientation::Portrait, Margins m = {});
  static PageSetup legal(Orientation o = Orientation::Portrait, Margins m = {});
  static PageSetup custom(QSizeF sizeMm, Margins m = {});

  // The sheet as printed (landscape swaps width and height).
  QSizeF sizeMm() const;
  // The printable area inside the margins, in mm from the sheet's corner.
  QRectF bodyMm() const;
  // For QPrinter and QPdfWriter (zero margins: the page model is positioned
  // from the sheet's corner).
  QPageLayout pageLayout() const;

  bool operator==(const PageSetup& o) const {
    return paper == o.paper && orientation == o.orientation && customSizeMm == o.customSizeMm &&
           margins.top == o.margins.top && margins.bottom == o.margins.bottom &&
           margins.left == o.margins.left && margins.right == o.margins.right && firstPaperBin == o.firstPaperBin;
  }
  bool operator!=(const PageSetup& o) const { return !(*this == o); }
};

}  // namespace uxa::report
