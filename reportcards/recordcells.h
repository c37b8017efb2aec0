#pragma once
// What the individual and transfer records share of their layouts: a text
// cell of the grid and the ruling of a grid row.
#include <QList>
#include <QRectF>
#include <QString>

#include "platform/report/band.h"
#include "platform/report/elements.h"

namespace uxa::reportcards {

// A label in `rect` (mm) with its text, font size and alignment (vertically centred).
uxa::report::Label* addRecordCell(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize, Qt::Alignment align = Qt::AlignLeft);

// A grid row `height` high and `width` wide: its frame and a vertical rule
// at each of `columns` (mm from the left), named `name` + a number.
void addGridLines(uxa::report::Band* band, const QString& name, double height, double width,
                  const QList<double>& columns);

}  // namespace uxa::reportcards
