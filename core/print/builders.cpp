/*
 * Adds groups of report elements to a Band and returns the element pointers, so a document can
 * restyle or fill them afterwards. The heading builder takes a SchoolHeading and a HeadingLayout
 * and adds each part only when its box is non-empty and there is something to print.
 * schoolAddressLines and readSchoolAddress compose the two address lines a heading can print.
 * ColumnTable derives every column's left edge from `left`, the widths and the gap, and the four
 * column builders all place from those edges, so titles, heads and cells of one table line up.
 * Framed grids are built from addFramedHead and addCell, which addFramedTable repeats for each
 * column and row.
 */
#include "core/print/builders.h"

#include "platform/db/sql.h"

namespace uxa::core::print {

using namespace uxa::report;

HeadingElements addSchoolHeading(Band* band, const SchoolHeading& school, const HeadingLayout& layout) {
  HeadingElements added;
  // The logo needs both a box and a non-null image; otherwise added.logo stays nullptr, so callers
  // must check before restyling it.
  if (!layout.logo.isEmpty() && !school.logo.isNull())
    added.logo = band->addImage(layout.logoName, layout.logo, school.logo);
  if (!layout.name.isEmpty()) {
    added.name = band->addLabel(layout.nameName, layout.name, school.name);
    added.name->setBold(true);
    added.name->setFontSize(layout.nameSize);
    added.name->setAlignment(layout.alignment);
  }
  // Bounded by the shorter of the box and name lists. school.value(i) gives an empty string past
  // the school's lines, so a box beyond them still gets a label, just blank: with 2 boxes, 2 names
  // and 1 address line, the second label is empty.
  for (int i = 0; i < layout.address.size() && i < layout.addressNames.size(); ++i) {
    // A skipped box adds nothing to added.address, so its indexes need not match the layout's.
    if (layout.address[i].isEmpty()) continue;
    Label* line = band->addLabel(layout.addressNames[i], layout.address[i], school.address.value(i));
    line->setFontSize(layout.addressSize);
    line->setAlignment(layout.alignment);
    added.address << line;
  }
  // Independent of the per-line boxes: a layout that fills both prints the address twice.
  if (!layout.addressBlock.isEmpty()) {
    QStringList lines;
    // Empty lines are dropped so the memo has no blank rows: {"Rua A", ""} gives one line.
    for (const QString& line : school.address)
      if (!line.isEmpty()) lines << line;
    added.addressBlock = band->addMemo(layout.addressBlockName, layout.addressBlock);
    added.addressBlock->setFontSize(layout.addressSize);
    added.addressBlock->setAlignment(layout.alignment);
    added.addressBlock->setLines(lines);
  }
  if (!layout.timbre.isEmpty() && !school.timbre.isEmpty()) {
    added.timbre = band->addRichText(layout.timbreName, layout.timbre);
    // When setRtf reports failure, the bytes are shown as Latin-1 plain text instead.
    if (!added.timbre->setRtf(school.timbre)) added.timbre->setPlainText(QString::fromLatin1(school.timbre));
  }
  return added;
}

namespace {

// Dropping empty parts first leaves no dangling separator: {"Rua A", ""} gives "Rua A"; all empty
// gives an empty string.
QString joinedParts(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(QStringLiteral(" - "));
}

}  // namespace

QStringList schoolAddressLines(const uxa::core::SchoolUnit& unit) {
  // The prefix is added only to a real phone, so an empty phone stays empty and joinedParts drops
  // it.
  const QString phone = unit.phone.isEmpty() ? QString() : QStringLiteral("Tel. ") + unit.phone;
  // Always exactly two lines. With district and phone empty, city "X" and state "SP", the result
  // is {"Rua A 1", "X - SP"}.
  return {joinedParts({unit.address, unit.district}), joinedParts({unit.city, unit.state, phone})};
}

// `lines` must be non-null. On failure it returns false before writing *lines, and `error` goes to
// readSchoolUnit as given.
bool readSchoolAddress(const Scope& scope, QStringList* lines, QString* error) {
  uxa::core::SchoolUnit unit;
  if (!uxa::core::readSchoolUnit(scope, &unit, error)) return false;
  *lines = schoolAddressLines(unit);
  return true;
}

QList<Label*> addHeadingLines(Band* band, const QList<HeadingLine>& lines) {
  QList<Label*> added;
  for (const HeadingLine& h : lines) {
    Label* l = band->addLabel(h.name, h.rect, h.text);
    // Only a line with a family replaces the report's font; size, weight and alignment are set on
    // every line.
    if (!h.family.isEmpty()) l->setFont(QFont(h.family));
    l->setFontSize(h.pointSize);
    l->setBold(h.bold);
    l->setAlignment(h.alignment);
    added << l;
  }
  return added;
}

Label* addTitle(Band* band, const QString& name, const QRectF& rect, const QString& text, double pointSize) {
  Label* title = band->addLabel(name, rect, text);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setBold(true);
  title->setFontSize(pointSize);
  return title;
}

void addDatePageLine(Band* band, double y, double pageX) {
  // The names are fixed. Each caption is 12 mm wide and its value starts 1 mm after it, at x + 13.
  band->addLabel(QStringLiteral("QRLabelData"), QRectF(0, y, 12, 5), QStringLiteral("DATA"));
  band->addSystemField(QStringLiteral("QRSysData"), QRectF(13, y, 30, 5), QStringLiteral("{date}"));
  band->addLabel(QStringLiteral("QRLabelPag"), QRectF(pageX, y, 12, 5), QStringLiteral("PAG."));
  band->addSystemField(QStringLiteral("QRSysPag"), QRectF(pageX + 13, y, 20, 5), QStringLiteral("{page}"));
}

// Each box starts where the previous one ended plus the gap: with left 10, widths 20 and 30 and
// gap 5, the boxes start at 10 and 35.
QList<QRectF> ColumnTable::boxes(double y, double height) const {
  QList<QRectF> list;
  double x = left;
  for (const Column& c : columns) {
    list << QRectF(x, y, c.widthMm, height);
    x += c.widthMm + gapMm;
  }
  return list;
}

double ColumnTable::width() const {
  double w = 0;
  for (const Column& c : columns) w += c.widthMm;
  // There are n − 1 gaps, only between columns: 20 + 30 + 5 = 55. No columns gives 0, not −gap.
  return columns.isEmpty() ? 0 : w + gapMm * (columns.size() - 1);
}

// The loop stops at columns.size(), so a larger index gives the right edge plus one trailing gap.
// addColumnHeads relies on this and subtracts the gap.
double ColumnTable::x(int column) const {
  double x = left;
  for (int i = 0; i < column && i < columns.size(); ++i) x += columns[i].widthMm + gapMm;
  return x;
}

// The parameters come in a different order from the fields: `head` becomes the title and `name`
// the field.
Column cellColumn(const QString& group, const QString& head, const QString& name, double widthMm,
                  Qt::Alignment alignment, bool bold) {
  Column c;
  c.title = head;
  c.field = name;
  c.widthMm = widthMm;
  c.alignment = alignment;
  c.group = group;
  c.bold = bold;
  return c;
}

QList<Label*> addColumnTitles(Band* band, const ColumnTable& table, double y, double height) {
  QList<Label*> labels;
  const QList<QRectF> boxes = table.boxes(y, height);
  for (int i = 0; i < table.columns.size(); ++i) {
    const Column& c = table.columns[i];
    Label* l = band->addLabel(c.titleName.isEmpty() ? c.field : c.titleName, boxes[i], c.title);
    l->setBold(true);
    l->setAlignment(c.alignment | Qt::AlignTop);
    labels << l;
  }
  return labels;
}

QList<DataLabel*> addColumnValues(Band* band, const ColumnTable& table, double y, double height) {
  QList<DataLabel*> labels;
  const QList<QRectF> boxes = table.boxes(y, height);
  for (int i = 0; i < table.columns.size(); ++i) {
    const Column& c = table.columns[i];
    DataLabel* l = band->addDataLabel(c.field, boxes[i], c.field);
    l->setAlignment(c.alignment | Qt::AlignTop);
    // Without a formatter the data label keeps its own default conversion.
    if (c.format) l->setFormatter(c.format);
    labels << l;
  }
  return labels;
}

void addColumnHeads(Band* band, const ColumnTable& table, double y, double lineHeight, double fontSize) {
  const int n = table.columns.size();
  // i advances to the end of each run rather than by one.
  for (int i = 0; i < n;) {
    const Column& c = table.columns[i];
    int end = i + 1;
    while (!c.group.isEmpty() && end < n && table.columns[end].group == c.group) ++end;
    const double x = table.x(i);
    // Spans from the run's first left edge to its last right edge. x(end) carries one trailing
    // gap, so it is removed: gap 0, widths 10 and 10 from 0 give w = 20.
    const double w = table.x(end) - x - table.gapMm;
    const bool twoLines = !c.group.isEmpty();
    // An ungrouped column's single box is two lines high and holds its title.
    const QRectF top(x, y, w, twoLines ? lineHeight : 2 * lineHeight);
    band->addFrame(QString(), top);
    Label* group = band->addLabel(QString(), top, twoLines ? c.group : c.title);
    group->setFontSize(fontSize);
    group->setBold(true);
    group->setWordWrap(true);
    group->setAlignment(Qt::AlignCenter);
    for (int k = i; twoLines && k < end; ++k) {
      const QRectF box(table.x(k), y + lineHeight, table.columns[k].widthMm, lineHeight);
      band->addFrame(QString(), box);
      Label* head = band->addLabel(QString(), box, table.columns[k].title);
      head->setFontSize(fontSize);
      head->setAlignment(Qt::AlignCenter);
    }
    i = end;
  }
}

QList<Label*> addColumnCells(Band* band, const ColumnTable& table, double height, double fontSize) {
  QList<Label*> cells;
  for (int i = 0; i < table.columns.size(); ++i) {
    const Column& c = table.columns[i];
    // Cells sit at the band's top (y 0), so the band's height is the row height.
    const QRectF box(table.x(i), 0, c.widthMm, height);
    band->addFrame(QString(), box);
    // The text keeps clear of the frame's rules.
    Label* cell = band->addLabel(c.field, box.adjusted(0.8, 0, -0.8, 0), i == 0 ? QString() : QStringLiteral("-"));
    cell->setFontSize(fontSize);
    cell->setBold(c.bold);
    cell->setAlignment(c.alignment | Qt::AlignVCenter);
    cells << cell;
  }
  return cells;
}

Label* addCell(Band* band, const QString& name, const QRectF& rect, const QString& text, double pointSize,
              Qt::Alignment alignment, bool bold) {
  Label* label = band->addLabel(name, rect, text);
  label->setFontSize(pointSize);
  label->setBold(bold);
  // Callers pass only the horizontal alignment; vertical centring is always added.
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

Label* addFramedHead(Band* band, const QString& name, const QRectF& rect, const QString& text, double pointSize) {
  // The unnamed frame shares the label's rectangle, so the caption is centred inside it.
  band->addFrame(QString(), rect);
  return addCell(band, name, rect, text, pointSize, Qt::AlignHCenter, true);
}

Memo* addTextLines(Band* band, const QString& name, const QRectF& rect, const QStringList& lines, double pointSize,
                   Qt::Alignment alignment) {
  Memo* memo = band->addMemo(name, rect);
  memo->setLines(lines);
  memo->setFontSize(pointSize);
  memo->setAlignment(alignment);
  return memo;
}

Label* addWrappedText(Band* band, const QString& name, const QRectF& rect, const QString& text, double pointSize) {
  Label* label = band->addLabel(name, rect, text);
  label->setFontSize(pointSize);
  label->setWordWrap(true);
  return label;
}

Memo* addVerticalWord(Band* band, const QString& name, const QRectF& rect, const QString& word, double pointSize) {
  QStringList letters;
  // One QChar per line: "NOTA" gives four lines.
  for (const QChar c : word) letters << QString(c);
  Memo* memo = addTextLines(band, name, rect, letters, pointSize, Qt::AlignHCenter | Qt::AlignVCenter);
  // Wrapping is turned off after addTextLines so a narrow box keeps one letter to a line.
  memo->setWordWrap(false);
  return memo;
}

void addFramedTable(Band* band, const FramedTable& table) {
  // Columns are counted by heads, and width(c) reads edges[c + 1], so edges needs at least
  // heads.size() + 1 entries.
  const int columns = table.heads.size();
  for (int c = 0; c < columns; ++c)
    addFramedHead(band, QString(), QRectF(table.x(c) + table.left, table.top, table.width(c), table.headHeight),
                  table.heads[c], table.pointSize);
  for (int line = 0; line < table.rows; ++line) {
    const double y = table.top + table.headHeight + line * table.rowHeight;
    for (int c = 0; c < columns; ++c) {
      const double x = table.x(c), w = table.width(c);
      band->addFrame(QString(), QRectF(x + table.left, y, w, table.rowHeight));
      // The text box is inset 0.8 mm on each side (1.6 in all). cellName and cellText are called
      // for every cell, so both must be set whenever rows > 0.
      addCell(band, table.cellName(line, c), QRectF(x + 0.8 + table.left, y, w - 1.6, table.rowHeight),
              table.cellText(line, c), table.pointSize, c == 0 || w < 16 ? Qt::AlignHCenter : Qt::AlignLeft);
    }
  }
}

Label* addSignature(Band* band, const QString& name, const QRectF& rect, const QString& caption) {
  // The rule runs along the rect's top edge; the caption starts 0.5 mm below it.
  band->addLine(name + QStringLiteral("Linha"), rect.topLeft(), rect.topRight());
  Label* l = band->addLabel(name, rect.adjusted(0, 0.5, 0, 0), caption);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return l;
}

Memo* addObservation(Band* band, const QString& name, const QRectF& rect, const QString& text, double pointSize) {
  Memo* memo = band->addMemo(name, rect);
  memo->setWordWrap(true);
  memo->setFontSize(pointSize);
  memo->setText(text);
  return memo;
}

}  // namespace uxa::core::print
