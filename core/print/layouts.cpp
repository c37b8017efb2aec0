/*
 * Builds the pupil strip and the framed subject-by-period grid on a Band, and words the note for
 * subjects that found no slot. addPupilStrip walks the items, adds a caption and then a value for
 * each, and keeps `values` in step with the items (nullptr where a value is left out), so
 * StripElements::label(i) matches item i. addFramedSubjects takes every frame and cell from
 * SubjectGrid's geometry and names the elements through the caller's callbacks.
 */
#include "core/print/layouts.h"

#include "core/print/builders.h"

namespace uxa::core::print {

using namespace uxa::report;

// Every enumerator is covered; the empty string after the switch is returned only for a value
// outside the enum.
QString pupilCaption(PupilField field) {
  switch (field) {
    case PupilField::Rgm: return QStringLiteral("RGM:");
    case PupilField::Name: return QStringLiteral("Nome do aluno:");
    case PupilField::Serie: return QStringLiteral("Série:");
    case PupilField::Turma: return QStringLiteral("Turma:");
    case PupilField::Number: return QStringLiteral("N.o");
    case PupilField::Course: return QStringLiteral("Curso");
  }
  return QString();
}

QString serieAndClass(const QString& serieName, const QString& turma) {
  const QString serie = serieName.trimmed();
  const QString letter = turma.trimmed();
  // Both parts are trimmed, and the space goes in only when both remain: (" 1ª SÉRIE ", "A") gives
  // "1ª SÉRIE A"; ("", "A") gives "A".
  if (serie.isEmpty() || letter.isEmpty()) return serie + letter;
  return serie + QLatin1Char(' ') + letter;
}

namespace {

// A size of 0 or less keeps the report's font. AlignLeft is always added, so only the vertical
// part of `align` varies.
void style(TextElement* e, double size, bool bold, Qt::Alignment align) {
  if (size > 0) e->setFontSize(size);
  e->setBold(bold);
  e->setAlignment(Qt::AlignLeft | align);
}

}  // namespace

StripElements addPupilStrip(Band* band, const PupilStrip& strip) {
  StripElements added;
  for (const StripItem& item : strip.items) {
    // Captions are appended only when non-empty, so `captions` need not index like the items.
    if (!item.caption.isEmpty()) {
      Label* c = band->addLabel(item.captionName, QRectF(item.x, item.y, item.captionWidth, strip.lineHeight),
                                item.caption);
      style(c, strip.captionSize, strip.captionBold, strip.vertical);
      added.captions << c;
    }
    // The null entry keeps `values` aligned with the items.
    if (item.valueWidth <= 0) {
      added.values << nullptr;
      continue;
    }
    // Any negative valueX (default −1) puts the value right after its caption; 0 is a real
    // position.
    const double x = item.valueX >= 0 ? item.valueX : item.x + item.captionWidth;
    const QRectF box(x, item.y, item.valueWidth, strip.lineHeight);
    TextElement* v = nullptr;
    if (item.field.isEmpty())
      v = band->addLabel(item.valueName, box, item.text);
    else
      v = band->addDataLabel(item.valueName.isEmpty() ? item.field : item.valueName, box, item.field);
    style(v, strip.valueSize, strip.valueBold, strip.vertical);
    added.values << v;
  }
  return added;
}

void addFramedSubjects(Band* band, const SubjectGrid& grid, const QList<SubjectLine>& lines,
                       const std::function<QString(int)>& nameOf, const std::function<QString(int, int)>& cellOf,
                       double pointSize) {
  // slotCount is not consulted; each line gets a row at rowY(slot), so callers cut the list with
  // printed() first.
  for (int slot = 0; slot < lines.size(); ++slot) {
    const SubjectLine& line = lines[slot];
    const double y = grid.rowY(slot);
    band->addFrame(QString(), grid.subjectBox(slot));
    addCell(band, nameOf(slot), QRectF(grid.left + 0.8, y, grid.subjectWidth - 1.6, grid.rowHeight), line.name,
            pointSize, Qt::AlignLeft, line.bold);
    // Only cell 0 of each period is drawn. cells.value(period) gives an empty string when a line
    // has fewer cells than periods.
    for (int period = 0; period < grid.periods; ++period) {
      const QRectF cell = grid.cellBox(slot, period, 0);
      band->addFrame(QString(), cell);
      addCell(band, cellOf(slot, period), cell, line.cells.value(period), pointSize, Qt::AlignHCenter);
    }
  }
}

QString leftOutMessage(const QStringList& names) {
  if (names.isEmpty()) return QString();
  if (names.size() == 1)
    return QStringLiteral("A disciplina seguinte não cabe no documento e não foi impressa: %1.").arg(names.first());
  return QStringLiteral("As disciplinas seguintes não cabem no documento e não foram impressas: %1.")
      .arg(names.join(QStringLiteral(", ")));
}

Memo* addLeftOutNote(Band* band, const QString& name, const QRectF& rect, const QStringList& leftOut,
                     double pointSize) {
  // An empty list adds nothing and returns null.
  if (leftOut.isEmpty()) return nullptr;
  Memo* memo = band->addMemo(name, rect);
  memo->setWordWrap(true);
  memo->setFontSize(pointSize);
  memo->setText(leftOutMessage(leftOut));
  return memo;
}

}  // namespace uxa::core::print
