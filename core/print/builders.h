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
#include <QStringList>
#include <functional>

#include "core/school/unit.h"
#include "core/scope.h"
#include "platform/report/band.h"
#include "platform/report/elements.h"

namespace uxa::core::print {

// --- school heading --------------------------------------------------------

// The school's heading comes in three variants, all through addSchoolHeading:
//   letterhead      the unit's RTF letterhead (Scope::timbre) in one box;
//   logo and name   the logo beside the unit's name, with the address lines
//                   under the name when the layout gives them boxes;
//   fixed lines     a few lines of plain text that a document always prints
//                   (addHeadingLines), e.g. the name over the document's kind.
// A variant is chosen by the boxes the layout fills in.

// What a heading prints of the school: its name, logo, letterhead and
// address lines (street; city, state and telephone).
struct SchoolHeading {
  QString name;
  QImage logo;
  QByteArray timbre;  // RTF; empty for none
  QStringList address;

  static SchoolHeading of(const Scope& scope) { return {scope.unitName, scope.logo, scope.timbre, {}}; }
};

// Where each part of the heading goes; a part with an empty rectangle, or
// with nothing to print, is left out. The name is bold; the address lines
// take `addressNames` in order (a line without a name or a box is left out).
// A layout may instead give the address lines one box together,
// `addressBlock`: a memo of the lines that have text, one under the other
// (an empty memo when none has).
struct HeadingLayout {
  QRectF logo;
  QRectF name;
  QRectF timbre;
  QList<QRectF> address;
  double nameSize = 12;
  double addressSize = 9;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;  // name and address
  QString logoName = QStringLiteral("QRlogo");
  QString nameName = QStringLiteral("QRtit");
  QString timbreName = QStringLiteral("QRtimbre");
  QStringList addressNames{QStringLiteral("QREndereco1"), QStringLiteral("QREndereco2")};
  QRectF addressBlock = QRectF();
  QString addressBlockName = QStringLiteral("QRMemo1");
};

struct HeadingElements {
  uxa::report::Image* logo = nullptr;
  uxa::report::Label* name = nullptr;
  uxa::report::RichText* timbre = nullptr;
  QList<uxa::report::Label*> address;
  uxa::report::Memo* addressBlock = nullptr;
};

HeadingElements addSchoolHeading(uxa::report::Band* band, const SchoolHeading& school,
                                 const HeadingLayout& layout);

// The unit's two address lines as letterheads print them: street and
// district; city, state and "Tel. " with the telephone; the parts each line
// has joined by " - ". Two empty lines when the unit has no row. False with
// the database's text.
bool readSchoolAddress(const Scope& scope, QStringList* lines, QString* error = nullptr);
// The same two lines of particulars already read.
QStringList schoolAddressLines(const uxa::core::SchoolUnit& unit);

// One line of a fixed heading: its text in its box, size, weight and
// alignment; a line with a `family` prints in that family instead of the
// report's font.
struct HeadingLine {
  QString name;
  QRectF rect;
  QString text;
  double pointSize = 12;
  bool bold = true;
  Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop;
  QString family = QString();
};

QList<uxa::report::Label*> addHeadingLines(uxa::report::Band* band, const QList<HeadingLine>& lines);

// --- title, date and page ----------------------------------------------------

// A bold title centred across `rect`.
uxa::report::Label* addTitle(uxa::report::Band* band, const QString& name, const QRectF& rect, const QString& text,
                             double pointSize = 12);

// "DATA <print date>" at the left and "PAG. <page>" from `pageX`, on one
// line at `y`: the labels QRLabelData, QRSysData, QRLabelPag, QRSysPag.
void addDatePageLine(uxa::report::Band* band, double y, double pageX);

// --- column table ------------------------------------------------------------

// One column of a table: its title, the field it prints (for a cell table,
// the cell's element name), its width, how the value is aligned and, when
// given, how it becomes text. `titleName` names the title label (the
// field's name when empty); the value's label is named after the field.
// A cell table's columns may share a `group` caption printed over them
// ("1º Bimestre" over "Notas" and "Faltas"); `bold` prints the cell bold.
struct Column {
  QString title;
  QString field;
  double widthMm = 20;
  Qt::Alignment alignment = Qt::AlignLeft;
  std::function<QString(const QVariant&)> format = nullptr;
  QString titleName = QString();
  QString group = QString();
  bool bold = false;
};

// A column of a framed cell table (report cards): head, group, cell name.
Column cellColumn(const QString& group, const QString& head, const QString& name, double widthMm,
                  Qt::Alignment alignment = Qt::AlignHCenter, bool bold = true);

// Columns laid left to right from `left`, `gapMm` apart. A list spaces its
// columns; a framed cell table sets the gap to 0 so the frames touch.
struct ColumnTable {
  QList<Column> columns;
  double left = 0;
  double gapMm = 5;

  // Each column's box at `y`, `height` high.
  QList<QRectF> boxes(double y, double height) const;
  double width() const;
  // The left edge of `column`; columns.size() gives the right edge plus one gap.
  double x(int column) const;
};

// The column titles (bold) on the header band.
QList<uxa::report::Label*> addColumnTitles(uxa::report::Band* band, const ColumnTable& table, double y,
                                           double height);
// The value of each column's field on the detail band.
QList<uxa::report::DataLabel*> addColumnValues(uxa::report::Band* band, const ColumnTable& table, double y,
                                               double height);

// Framed heads of a cell table: the group captions on a first line, centred
// over their columns, the column titles on a second; a column without a
// group has its title across both lines (unnamed labels and frames).
void addColumnHeads(uxa::report::Band* band, const ColumnTable& table, double y, double lineHeight,
                    double fontSize);
// One framed cell per column, `height` high, named after the column's field
// and showing "-" until the band event fills it (the first column empty).
QList<uxa::report::Label*> addColumnCells(uxa::report::Band* band, const ColumnTable& table, double height,
                                          double fontSize);

// A text in its box, vertically centred: the cell of a grid drawn by hand.
uxa::report::Label* addCell(uxa::report::Band* band, const QString& name, const QRectF& rect, const QString& text,
                            double pointSize, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false);

// --- framed grids --------------------------------------------------------------

// Grids drawn cell by cell (the transcripts): every cell a frame of the
// report's rule with its text inside, vertically centred.

// A bold caption centred in its frame: the head of a column or of a block.
uxa::report::Label* addFramedHead(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize = 7);

// Lines of text in `rect`, wrapped (a memo the band event may refill).
uxa::report::Memo* addTextLines(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                const QStringList& lines, double pointSize,
                                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// One text wrapped in `rect`: a label, so it keeps its words together when
// it holds no line end.
uxa::report::Label* addWrappedText(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                   const QString& text, double pointSize);

// A word written one letter a line down a narrow box, centred.
uxa::report::Memo* addVerticalWord(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                   const QString& word, double pointSize);

// A framed table whose columns are given by their left edges and the right
// edge, all from `left`: the framed heads, `headHeight` high at `top`, then
// `rows` framed lines of `rowHeight`. The caller names each cell and gives
// its text (line and column from 0); a cell's text keeps 0.8 mm clear of its
// frame, centred in the first column and in columns narrower than 16 mm.
struct FramedTable {
  QList<double> edges;
  QStringList heads;
  double left = 0;
  double top = 0;
  double headHeight = 4.5;
  int rows = 0;
  double rowHeight = 4.5;
  double pointSize = 7;
  std::function<QString(int, int)> cellName;
  std::function<QString(int, int)> cellText;

  double x(int column) const { return edges[column]; }
  double width(int column) const { return edges[column + 1] - edges[column]; }
};

void addFramedTable(uxa::report::Band* band, const FramedTable& table);

// --- signatures and observations -----------------------------------------------

// A signature line across `rect`'s top with `caption` centred under it: the
// line named `name` + "Linha", the caption `name`.
uxa::report::Label* addSignature(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                 const QString& caption);

// An observation memo: `text` wrapped in `rect`.
uxa::report::Memo* addObservation(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                  const QString& text, double pointSize = 9);

}  // namespace uxa::core::print
