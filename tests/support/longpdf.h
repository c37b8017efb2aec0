#pragma once
// A document long enough that writing it as PDF takes a while (many lines of
// text on each page), and the check that a PDF file was written whole.
#include <QByteArray>
#include <QString>

#include "platform/report/pagemodel.h"
#include "platform/report/pagesetup.h"

namespace uxa::test {

inline uxa::report::Document longDocument(int pages) {
  uxa::report::Document doc;
  for (int p = 0; p < pages; ++p) {
    uxa::report::Page page;
    page.setup = uxa::report::PageSetup::a4();
    for (int line = 0; line < 60; ++line) {
      uxa::report::PageItem item;
      item.kind = uxa::report::ItemKind::Text;
      item.text = QStringLiteral("Página %1, linha %2: ALUNO DE NOME BEM COMPRIDO DA SILVA").arg(p).arg(line);
      item.rect = QRectF(10, 10 + line * 4.5, 190, 4);
      page.items.push_back(item);
    }
    doc.pages.push_back(page);
  }
  return doc;
}

// Its header, and the trailer a reader looks for first.
inline bool wholePdf(const QByteArray& bytes) {
  return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") && bytes.contains("startxref");
}

}  // namespace uxa::test
