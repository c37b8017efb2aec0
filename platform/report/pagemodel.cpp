#include "platform/report/pagemodel.h"

namespace uxa::report {

PageItem::PageItem(PageItem&& other) noexcept { *this = std::move(other); }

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

}  // namespace uxa::report
