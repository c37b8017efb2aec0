#pragma once
// Sheets of adhesive labels (address labels, book labels, ID cards): where
// each label of a run falls, in mm from the sheet's top-left corner.
//
// A stock is the sheet's size, the margins to its first label, the label's
// size and the pitch (from one label's left or top edge to the next one's),
// with so many labels across and down. Labels fill a row left to right, then
// the next row down; the first `skipFirst` places of the first sheet are
// left blank, so a sheet already partly used can go through the printer
// again. Runs are unbounded: label n after the skipped ones falls on sheet
// (n + skipFirst) / perSheet.
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace uxa::core::print {

struct LabelStock {
  QString name;
  QSizeF sheet{210, 297};
  double topMargin = 0;
  double leftMargin = 0;
  QSizeF label;
  int columns = 1;
  int rows = 1;
  double horizontalPitch = 0;  // 0: the label's width
  double verticalPitch = 0;    // 0: the label's height

  int perSheet() const { return columns * rows; }
  // False when the last column or row runs off the sheet, or the stock has
  // no labels, or the pitch is smaller than the label.
  bool fits() const;
};

struct LabelPlace {
  int sheet = 0;   // 0 for the first
  int column = 0;  // 0 for the leftmost
  int row = 0;     // 0 for the top
  QRectF rect;     // on its sheet, in mm
};

class LabelSheet {
 public:
  explicit LabelSheet(const LabelStock& stock, int skipFirst = 0);

  // The place of the `index`-th label printed (0 for the first, after the
  // skipped places).
  LabelPlace place(int index) const;
  // Sheets taken by `count` labels (0 for none).
  int sheetCount(int count) const;
  const LabelStock& stock() const { return stock_; }

 private:
  LabelStock stock_;
  int skip_ = 0;
};

}  // namespace uxa::core::print
