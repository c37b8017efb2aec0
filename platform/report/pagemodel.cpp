#include "platform/report/pagemodel.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace uxa::report {

// Each member is moved (the font copied: a shared pointer) rather than made
// empty first and assigned: an empty QFont copies the application's font
// under its lock, which made moving a page's items cost more than drawing them.
PageItem::PageItem(PageItem&& other) noexcept
    : kind(other.kind),
      name(std::move(other.name)),
      text(std::move(other.text)),
      rect(other.rect),
      font(other.font),
      bold(other.bold),
      color(other.color),
      alignment(other.alignment),
      wordWrap(other.wordWrap),
      image(std::move(other.image)),
      richText(std::move(other.richText)),
      line(other.line),
      penWidthMm(other.penWidthMm),
      penStyle(other.penStyle),
      shape(other.shape),
      fillColor(other.fillColor),
      fillStyle(other.fillStyle),
      chartSeries(std::move(other.chartSeries)),
      value(other.value) {}

PageItem& PageItem::operator=(PageItem&& other) noexcept {
  kind = other.kind;
  name = std::move(other.name);
  text = std::move(other.text);
  rect = other.rect;
  font = std::move(other.font);
  bold = other.bold;
  color = other.color;
  alignment = other.alignment;
  wordWrap = other.wordWrap;
  image = std::move(other.image);
  richText = std::move(other.richText);
  line = other.line;
  penWidthMm = other.penWidthMm;
  penStyle = other.penStyle;
  shape = other.shape;
  fillColor = other.fillColor;
  fillStyle = other.fillStyle;
  chartSeries = std::move(other.chartSeries);
  value = other.value;
  return *this;
}

const PageItem* Page::item(const QString& name) const {
  for (const PageItem& it : items) {
    if (it.name == name) return &it;
  }
  return nullptr;
}

std::vector<const PageItem*> Page::itemsNamed(const QString& name) const {
  std::vector<const PageItem*> found;
  for (const PageItem& it : items) {
    if (it.name == name) found.push_back(&it);
  }
  return found;
}

QString Page::text(const QString& name) const {
  const PageItem* it = item(name);
  return it ? it->text : QString();
}

QStringList Page::texts() const {
  QStringList list;
  for (const PageItem& it : items) {
    if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText) list << it.text;
  }
  return list;
}

std::vector<const PageItem*> Document::itemsNamed(const QString& name) const {
  std::vector<const PageItem*> found;
  for (const Page& page : pages) {
    for (const PageItem& it : page.items) {
      if (it.name == name) found.push_back(&it);
    }
  }
  return found;
}

QStringList Document::texts(const QString& name) const {
  QStringList list;
  for (const PageItem* it : itemsNamed(name)) list << it->text;
  return list;
}

// The PDF and print engines allocate and free a large buffer for every page,
// and a render grows each page's items in blocks of hundreds of kilobytes.
// glibc returns such freed memory to the system at once and faults it in
// again on the next page, which costs more than drawing the page when the
// pages come from a page model that allocates nothing meanwhile. Keeping up
// to 64 MB of freed memory in the process avoids that. Set once, for the
// whole program.
void keepFreedMemory() {
#if defined(__GLIBC__)
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)done;
#endif
}

}  // namespace uxa::report
