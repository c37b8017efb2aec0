#pragma once
// Builders for the plain-text (dot-matrix) documents: the heading block
// that the lists and the text report card share, and rules.
#include <QList>
#include <QString>
#include <utility>

#include "platform/textprint/textdocument.h"

namespace uxa::core::print {

// The heading of a text list: the title on line 1, a line of particulars
// on line 3 (name and class, bimester and date...), a rule of `ruleWidth`
// "=" on lines 4 and 6 and the column titles on line 5, each at its column.
struct TextHeading {
  QString title;
  QString particulars;
  QList<std::pair<int, QString>> columnTitles;
  int ruleWidth = 76;
};

constexpr int kTextHeadingLines = 6;

void printTextHeading(uxa::textprint::TextDocument& doc, const TextHeading& heading);

// `width` times `ch` at (line, column).
void printRule(uxa::textprint::TextDocument& doc, int line, QChar ch, int width, int column = 1);

}  // namespace uxa::core::print
