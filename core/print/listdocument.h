#pragma once
// The list documents (pupils of a class, by série, signature lists...): a
// page heading with the date and page line and the list's title, a column
// header with its titles over a rule, one detail line per row and, when the
// list is grouped, a heading at each new group (série, class) that may start
// a new page. The body width is the page's printable width.
//
// Element names: QRSysData/QRSysPag and their captions (addDatePageLine),
// QRlogo, QRTitulo, the columns' title and value names, QRLinha under the titles,
// QRGrupo for a group's heading.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/print/builders.h"
#include "platform/report/pagesetup.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::core::print {

// A grouping of the list's rows: the fields whose change starts a group, the
// heading's text for the current row, and whether each group takes a new
// page. No fields: the list is not grouped.
struct ListGroup {
  QStringList fields;
  std::function<QString(const uxa::report::RowSource&)> heading;
  bool newPage = false;
  double height = 7;
};

struct ListLayout {
  QString title;
  // A school's list prints its logo at the title's left when given a box.
  QImage logo;
  QRectF logoBox;
  uxa::report::PageSetup page = uxa::report::PageSetup::a4();
  ColumnTable table;
  ListGroup group;
  double pageX = 160;       // where "PAG." starts on the date and page line
  double rowHeight = 6;     // a detail line; its values 5 mm high, 0.5 mm down
  double titleSize = 12;
};

struct ListBands {
  uxa::report::Band* header = nullptr;
  uxa::report::Band* columns = nullptr;
  uxa::report::Band* group = nullptr;  // null when not grouped
  uxa::report::Label* groupHeading = nullptr;
  uxa::report::Band* detail = nullptr;
};

// Lays the list out on `report` (its page, master and bands); the caller
// keeps `rows` alive with the report.
ListBands buildList(uxa::report::Report& report, uxa::report::RowSource* rows, const ListLayout& layout);

}  // namespace uxa::core::print
