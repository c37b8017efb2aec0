#pragma once
// Layouts the pupils' documents share, in mm from the band's top-left corner:
// the pupil strip (RGM, name, série, turma, number, course, each with its
// caption) and the grid of subjects by period that report cards and records
// print, with the note naming the subjects that found no slot.
//
// The builders add named elements and return them, so a document's band
// events can fill them per pupil.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/band.h"
#include "platform/report/elements.h"

namespace uxa::core::print {

// --- pupil strip ---------------------------------------------------------------

// The pupil's particulars a strip prints, and their captions as the report
// cards print them ("RGM:", "Nome do aluno:", "Série:", "Turma:", "N.o",
// "Curso"). Other documents pass their own wording.
enum class PupilField { Rgm, Name, Serie, Turma, Number, Course };
QString pupilCaption(PupilField field);

// The série's description and the class letter where a layout prints them
// in one value: two fields, printed apart ("1ª SÉRIE A"); either alone when
// the other is empty.
QString serieAndClass(const QString& serieName, const QString& turma);

// One caption and its value on a strip. The value sits right after the
// caption unless `valueX` is given; it reads `field` of the current row when
// a field is named, otherwise it is a label holding `text` that the band
// event fills. An empty caption or a value of no width is left out.
struct StripItem {
  QString caption = QString();
  double x = 0;
  double y = 0;
  double captionWidth = 0;
  QString valueName = QString();
  double valueWidth = 0;
  QString field = QString();
  QString text = QString();
  double valueX = -1;
  QString captionName = QString();
};

// How a strip prints: line height, sizes and weights (a size of 0 keeps the
// report's font), the vertical alignment of every label.
struct PupilStrip {
  QList<StripItem> items;
  double lineHeight = 5;
  double captionSize = 0;
  double valueSize = 0;
  bool captionBold = true;
  bool valueBold = false;
  Qt::Alignment vertical = Qt::AlignTop;
};

struct StripElements {
  QList<uxa::report::Label*> captions;
  QList<uxa::report::TextElement*> values;  // in the items' order; null where left out

  // The value of `item` when it is a plain label (null for a data field).
  uxa::report::Label* label(int item) const { return qobject_cast<uxa::report::Label*>(values.value(item)); }
};

StripElements addPupilStrip(uxa::report::Band* band, const PupilStrip& strip);

// --- subject by period grid ----------------------------------------------------

// Subject rows (`slotCount` of them, `rowStep` apart, the first at `top`), and
// for each of `periods` a group of `cellsPerPeriod` cells of `cellWidth`
// starting at `periodLeft`. Grids whose periods are spaced wider than their
// cells give `periodStep`.
struct SubjectGrid {
  int slotCount = 0;
  int periods = 4;
  int cellsPerPeriod = 1;
  double left = 0;
  double top = 0;
  double subjectWidth = 40;
  double periodLeft = 40;
  double cellWidth = 10;
  double periodStep = 0;  // 0: cellsPerPeriod * cellWidth
  double rowStep = 5;
  double rowHeight = 5;
  // The slots from `gapFrom` on start `gap` lower (a grid's second part).
  int gapFrom = 0;
  double gap = 0;

  double step() const { return periodStep > 0 ? periodStep : cellsPerPeriod * cellWidth; }
  double rowY(int slot) const { return top + slot * rowStep + (gapFrom > 0 && slot >= gapFrom ? gap : 0); }
  // The x of a period's first cell; `period` == periods gives the right edge.
  double periodX(int period) const { return periodLeft + period * step(); }
  QRectF subjectBox(int slot) const { return QRectF(left, rowY(slot), subjectWidth, rowHeight); }
  QRectF cellBox(int slot, int period, int cell) const {
    return QRectF(periodX(period) + cell * cellWidth, rowY(slot), cellWidth, rowHeight);
  }
  // How many of `subjects` print; the rest are left out.
  int printed(int subjects) const { return subjects < slotCount ? subjects : slotCount; }
};

// One subject line of a framed grid: its name (bold for a heading line) and
// the text of each period's cell.
struct SubjectLine {
  QString name;
  bool bold = false;
  QStringList cells;
};

// The subject lines framed cell by cell, one cell a period: the name's text
// 0.8 mm clear of its frame, each cell's centred, at `pointSize`. The name is
// named by `nameOf(slot)` and a cell by `cellOf(slot, period)`, both from 0.
void addFramedSubjects(uxa::report::Band* band, const SubjectGrid& grid, const QList<SubjectLine>& lines,
                       const std::function<QString(int)>& nameOf, const std::function<QString(int, int)>& cellOf,
                       double pointSize);

// "As disciplinas seguintes não cabem no documento e não foram impressas: A, B."
// (one name: "A disciplina seguinte não cabe no documento e não foi impressa:
// A."); empty when none was left out.
QString leftOutMessage(const QStringList& names);

// The note under a grid naming the subjects left out; null (nothing added)
// when every subject found a slot.
uxa::report::Memo* addLeftOutNote(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QStringList& leftOut, double pointSize = 8);

}  // namespace uxa::core::print
