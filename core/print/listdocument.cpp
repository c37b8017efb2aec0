/*
 * Lays out a list document's bands on a report. It sets the page and the master rows, then adds a
 * page header with the date and page line and the title, a column header with its rule, an
 * optional group with its heading, and the detail band, and returns pointers to them. The group
 * heading's text is set per group by a before-print callback that reads the current row of `rows`,
 * so `rows` must live as long as the report.
 */
#include "core/print/listdocument.h"

namespace uxa::core::print {

using namespace uxa::report;

ListBands buildList(Report& report, RowSource* rows, const ListLayout& layout) {
  report.setPage(layout.page);
  report.setMaster(rows);
  const double width = layout.page.bodyMm().width();
  ListBands bands;
  bands.header = report.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 24);
  addDatePageLine(bands.header, 2, layout.pageX);
  HeadingLayout heading;
  heading.logo = layout.logoBox;
  heading.name = QRectF(0, 10, width, 7);
  heading.nameName = QStringLiteral("QRTitulo");
  heading.nameSize = layout.titleSize;
  heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
  addSchoolHeading(bands.header, {layout.title, layout.logo, {}, {}}, heading);

  bands.columns = report.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 8);
  addColumnTitles(bands.columns, layout.table, 1, 5);
  // The rule sits at 7.5 mm, below titles drawn 1 mm down and 5 mm high (1 + 5 = 6 mm), and inside
  // the band's 8 mm.
  bands.columns->addLine(QStringLiteral("QRLinha"), QPointF(0, 7.5), QPointF(width, 7.5));

  if (!layout.group.fields.isEmpty()) {
    bands.group = report.addGroup(QStringLiteral("GroupHeaderBand1"), layout.group.height,
                                  Report::fieldsKey(layout.group.fields));
    bands.groupHeading = bands.group->addLabel(QStringLiteral("QRGrupo"), QRectF(0, 1, width, 5));
    bands.groupHeading->setBold(true);
    // The new page goes after each group's footer, so the last group leaves no blank page.
    if (layout.group.newPage) bands.group->addFooter(QStringLiteral("GroupFooterBand1"), 0)->setForceNewPage(true);
    const auto heading = layout.group.heading;
    Label* label = bands.groupHeading;
    // The heading function, label and rows are captured by value so the callback still works after
    // buildList returns; with no heading function the label is blanked at each group.
    bands.group->setBeforePrint([heading, label, rows](BandEvent&) {
      label->setText(heading ? heading(*rows) : QString());
    });
  }

  bands.detail = report.addBand(BandType::Detail, QStringLiteral("DetailBand1"), layout.rowHeight);
  addColumnValues(bands.detail, layout.table, 0.5, 5);
  return bands;
}

}  // namespace uxa::core::print
