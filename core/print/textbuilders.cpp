/*
 * Prints a text list's heading block and rules at fixed lines of a text document.
 */
#include "core/print/textbuilders.h"

namespace uxa::core::print {

void printTextHeading(uxa::textprint::TextDocument& doc, const TextHeading& heading) {
  doc.print(1, 1, heading.title);
  doc.print(3, 1, heading.particulars);
  printRule(doc, 4, QLatin1Char('='), heading.ruleWidth);
  for (const auto& [column, text] : heading.columnTitles) doc.print(5, column, text);
  printRule(doc, 6, QLatin1Char('='), heading.ruleWidth);
}

void printRule(uxa::textprint::TextDocument& doc, int line, QChar ch, int width, int column) {
  // A width of 0 prints an empty string.
  doc.print(line, column, QString(width, ch));
}

}  // namespace uxa::core::print
