#pragma once
// What an element needs while its band is being placed on a page.
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

#include "platform/report/pagemodel.h"

namespace uxa::report {

class Report;

struct RenderContext {
  QPointF origin;        // the band's top-left corner on the sheet, mm
  int page = 0;          // number of the page being filled
  QDateTime printTime;   // the report's print date and time
  const Report* report = nullptr;
  std::vector<PageItem>* items = nullptr;  // the page's items
  // Items whose text still holds "{pages}": index in `items`, resolved when
  // the page count is known.
  std::vector<std::pair<std::size_t, QString>>* pageCountItems = nullptr;

  void add(PageItem&& item) { items->push_back(std::move(item)); }
};

}  // namespace uxa::report
