#pragma once
// Builders for what banded documents repeat: the school heading, the date
// and page line, a title, a table of columns, signature blocks and
// observation memos. Each adds named elements to a band at positions in mm
// from the band's top-left corner and returns what it added, so a document
// can still adjust one element (a font, an alignment) after the builder.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

#include "core/scope.h"
#include "platform/report/band.h"
#include "platform/report/elements.h"

namespace uxa::core::print {

// --- school heading --------------------------------------------------------

// What a heading prints of the school: its name, logo and letterhead.
struct SchoolHeading {
  QString name;
  QImage logo;
  QByteArray timbre;  // RTF; empty for none

  static SchoolHeading of(const Scope& scope) { return {scope.unitName, scope.logo, scope.timbre}; }
};

// Where each part of the heading goes; a part with an empty rectangle, or
// with nothing to print, is left out.
struct HeadingLayout {
  QRectF logo;
  QRectF name;
  QRectF timbre;
  double nameSize = 12;
  QString logoName = QStringLiteral("QRlogo");
  QString nameName = QStringLiteral("QRtit");
  QString timbreName = QStringLiteral("QRtimbre");
};

struct HeadingElements {
  uxa::report::Image* logo = nullptr;
  uxa::report::Label* name = nullptr;
  uxa::report::RichText* timbre = nullptr;
};

HeadingElements addSchoolHeading(uxa::report::Band* band, const SchoolHeading& school,
                                 const HeadingLayout& layout);

// --- title, date and page ----------------------------------------------------

// A bold title centred across `rect`.
uxa::report::Label* addTitle(uxa::report::Band* band, const QString& name, const QRectF& rect, const QString& text,
                             double pointSize = 12);

// "DATA <print date>" at the left and "PAG. <page>" from `pageX`, on one
// line at `y`: the labels QRLabelData, QRSysData, QRLabelPag, QRSysPag.
void addDatePageLine(uxa::report::Band* band, double y, double pageX);

// --- column table ------------------------------------------------------------

// One column of a list: its title, the field it prints, its width, how the
// value is aligned and, when given, how it becomes text. `titleName` names
// the title label (the field's name when empty); the value's label is
// named after the field.
struct Column {
  QString title;
  QString field;
  double widthMm = 20;
  Qt::Alignment alignment = Qt::AlignLeft;
  std::function<QString(const QVariant&)> format;
  QString titleName;
};

// Columns laid left to right from `left`, `gapMm` apart.
struct ColumnTable {
  QList<Column> columns;
  double left = 0;
  double gapMm = 5;

  // Each column's box at `y`, `height` high.
  QList<QRectF> boxes(double y, double height) const;
  double width() const;
};

// The column titles (bold) on the header band.
QList<uxa::report::Label*> addColumnTitles(uxa::report::Band* band, const ColumnTable& table, double y,
                                           double height);
// The value of each column's field on the detail band.
QList<uxa::report::DataLabel*> addColumnValues(uxa::report::Band* band, const ColumnTable& table, double y,
                                               double height);

// --- signatures and observations -----------------------------------------------

// A signature line across `rect`'s top with `caption` centred under it: the
// line named `name` + "Linha", the caption `name`.
uxa::report::Label* addSignature(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                 const QString& caption);

// An observation memo: `text` wrapped in `rect`.
uxa::report::Memo* addObservation(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize = 9);

}  // namespace uxa::core::print
