#include "reportcards/recordcells.h"

namespace uxa::reportcards {

uxa::report::Label* addRecordCell(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize, Qt::Alignment align) {
  uxa::report::Label* label = band->addLabel(name, rect, text);
  label->setFontSize(pointSize);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

void addGridLines(uxa::report::Band* band, const QString& name, double height, double width,
                  const QList<double>& columns) {
  band->addFrame(name + QStringLiteral("Frame"), QRectF(0, 0, width, height));
  for (int i = 0; i < columns.size(); ++i)
    band->addLine(name + QString::number(i + 1), QPointF(columns[i], 0), QPointF(columns[i], height));
}

}  // namespace uxa::reportcards
