#pragma once
// The label layouts: guardian address labels and pupil labels on Letter
// sheets of 3 x 10 labels, and small pupil labels on stock 6187 (4 x 21).
// Other programs (picked labels, ID cards) print through the same layouts:
// a stock and the labels' lines give the pages, each label at its place on
// the sheet to the tenth of a millimetre (core/print/labelsheet.h), filled
// across a row and then down.
//
// A label is its lines, top to bottom. A pupil who gets no label (a
// transferred pupil) is simply not handed in, so no place is left empty.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/print/labelsheet.h"
#include "core/print/printable.h"
#include "lists/listqueries.h"

namespace uxa::lists {

enum class LabelLayout {
  Guardian,   // name, address, city - state, postal code; Arial 8
  Pupil,      // school (bold, centred), name, "Nº:.. Serie:.."; Arial 10
  Pupil6187,  // name, "Nº:.. Serie:.."; Arial 9
};

// The stock of a layout: Letter 215.9 x 279.4 mm; 3 across of 25.9 x 65.9 mm,
// 10 down, margins 10 mm top and 6 mm left, 3 mm between columns; or 4
// across of 12.7 x 43.9 mm, 21 down, margins 1.27 mm, 12.5 mm between columns.
core::print::LabelStock labelStock(LabelLayout layout);

// A guardian's address label: the name of the guardian who receives the
// school's mail (ALUMAERES "P" father, "M" mother, "T" third party; another
// value leaves the name blank), the address, "city - state", the postal code.
QStringList guardianLabel(const ListPupil& pupil);
// A pupil's label: the name and "Nº:" + roll + " Serie:" + série + " " +
// turma, after the school's name when given; nothing for a transferred pupil.
std::optional<QStringList> pupilLabel(const ListPupil& pupil, const QString& school = QString());

// One label placed on its sheet.
struct PlacedLabel {
  core::print::LabelPlace place;
  QStringList lines;
};

// The labels of a run, sheet by sheet (one empty sheet when there are none:
// the layouts print when empty).
QList<QList<PlacedLabel>> labelPages(const core::print::LabelStock& stock, const QList<QStringList>& labels,
                                     int skipFirst = 0);

// The pages as a printable document of the layout.
core::print::Printable labelDocument(LabelLayout layout, const QList<QStringList>& labels, const QDate& printDate,
                                     int skipFirst = 0);

}  // namespace uxa::lists
