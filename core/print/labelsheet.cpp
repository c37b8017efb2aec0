#include "core/print/labelsheet.h"

namespace uxa::core::print {

namespace {

double pitch(double given, double size) { return given > 0 ? given : size; }

}  // namespace

bool LabelStock::fits() const {
  if (columns < 1 || rows < 1 || label.isEmpty()) return false;
  const double h = pitch(horizontalPitch, label.width());
  const double v = pitch(verticalPitch, label.height());
  if (h < label.width() || v < label.height()) return false;
  // A tenth of a millimetre of slack: stocks are measured to that and the
  // sums of their pitches do not come out exact in binary.
  constexpr double kSlack = 0.05;
  return leftMargin + (columns - 1) * h + label.width() <= sheet.width() + kSlack &&
         topMargin + (rows - 1) * v + label.height() <= sheet.height() + kSlack;
}

LabelSheet::LabelSheet(const LabelStock& stock, int skipFirst)
    : stock_(stock), skip_(skipFirst < 0 ? 0 : skipFirst) {}

LabelPlace LabelSheet::place(int index) const {
  const int perSheet = stock_.perSheet() > 0 ? stock_.perSheet() : 1;
  const int columns = stock_.columns > 0 ? stock_.columns : 1;
  const int n = index + skip_;
  LabelPlace p;
  p.sheet = n / perSheet;
  const int onSheet = n % perSheet;
  p.row = onSheet / columns;
  p.column = onSheet % columns;
  // Each place from the margins and whole pitches, never by adding pitch to
  // pitch, so the last label of a sheet carries no accumulated error.
  p.rect = QRectF(stock_.leftMargin + p.column * pitch(stock_.horizontalPitch, stock_.label.width()),
                  stock_.topMargin + p.row * pitch(stock_.verticalPitch, stock_.label.height()),
                  stock_.label.width(), stock_.label.height());
  return p;
}

int LabelSheet::sheetCount(int count) const {
  if (count <= 0) return 0;
  return place(count - 1).sheet + 1;
}

}  // namespace uxa::core::print
