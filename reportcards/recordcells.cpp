/*
 * Thin wrappers over the shared print builders, used by the individual and transfer records to
 * place grid cells and rule grid rows.
 */
#include "reportcards/recordcells.h"

#include "core/print/builders.h"

namespace uxa::reportcards {

uxa::report::Label* addRecordCell(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize, Qt::Alignment align) {
  return uxa::core::print::addCell(band, name, rect, text, pointSize, align);
}

void addGridLines(uxa::report::Band* band, const QString& name, double height, double width,
                  const QList<double>& columns) {
  band->addFrame(name + QStringLiteral("Frame"), QRectF(0, 0, width, height));
  // Rule names count from 1: columns {50, 66} give name+"1" at 50 mm and name+"2" at 66 mm, and an
  // empty list leaves only the frame.
  for (int i = 0; i < columns.size(); ++i)
    band->addLine(name + QString::number(i + 1), QPointF(columns[i], 0), QPointF(columns[i], height));
}

}  // namespace uxa::reportcards
