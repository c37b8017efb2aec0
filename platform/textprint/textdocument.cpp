/*
 * Lays plain text out on fixed-size line-and-column pages and reads it back. TextDocument::print
 * and verticalLine go through pageFor. pageFor counts lines relative to the page made current by
 * newPage and creates as many following pages as an overflowing line needs. Each page keeps its
 * runs in print order. lineText and text rebuild readable lines from them, with later runs at the
 * same position winning. dumpText turns every page, plus its bold, compressed and vertical-line
 * marks, into one comparable string.
 */
#include "platform/textprint/textdocument.h"

#include <algorithm>

namespace uxa::textprint {

QString transliterate(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out += c;
      continue;
    }
    switch (u) {
      // These are mapped explicitly because they have no decomposition into a base letter.
      case 0x00BA:  // º
      case 0x00B0:  // °
        out += QLatin1Char('o');
        continue;
      case 0x00AA:  // ª
        out += QLatin1Char('a');
        continue;
      default:
        break;
    }
    // Letters with diacritics: keep the base letter of the decomposition.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    // Under NFD, "ã" becomes "a" plus a combining tilde, so "a" is kept. A character with no ASCII
    // base, such as "ß", stays unchanged.
    if (decomposed.size() > 1 && decomposed.at(0).unicode() < 0x80) {
      out += decomposed.at(0);
    } else {
      out += c;
    }
  }
  return out;
}

// --- TextPage -------------------------------------------------------------------

const TextRun* TextPage::runAt(int line, int column) const {
  // Searches from the newest run, so a run printed later at the same spot hides an earlier one.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    if (it->line == line && it->column == column) return &*it;
  }
  return nullptr;
}

QString TextPage::textAt(int line, int column) const {
  const TextRun* run = runAt(line, column);
  return run ? run->text : QString();
}

QString TextPage::lineText(int line) const {
  std::vector<const TextRun*> onLine;
  for (const TextRun& run : runs) {
    if (run.line != line) continue;
    // A later run at the same column replaces the earlier one.
    auto same = std::find_if(onLine.begin(), onLine.end(),
                             [&](const TextRun* r) { return r->column == run.column; });
    // A later empty run also replaces the earlier run at the same column and is then skipped
    // below, so printing "" blanks that position.
    if (same != onLine.end()) {
      *same = &run;
    } else {
      onLine.push_back(&run);
    }
  }
  std::stable_sort(onLine.begin(), onLine.end(),
                   [](const TextRun* a, const TextRun* b) { return a->column < b->column; });
  QString out;
  for (const TextRun* run : onLine) {
    if (run->text.isEmpty()) continue;
    const int start = run->column - 1;
    // Columns count from 1. A run at column 10 after "Nome X" gets three blanks so it starts at
    // index 9, while a run at column 3 after "Nome" gets a single blank.
    if (out.size() < start) {
      out += QString(start - out.size(), QLatin1Char(' '));
    } else if (!out.isEmpty() && out.size() > start) {
      out += QLatin1Char(' ');
    }
    out += run->text;
  }
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

QString TextPage::text(int lineCount) const {
  QStringList lines;
  for (int l = 1; l <= lineCount; ++l) lines << lineText(l);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

// --- TextDocument ---------------------------------------------------------------

TextDocument::TextDocument(int linesPerPage, int columns)
    : lines_(std::max(1, linesPerPage)), columns_(std::max(1, columns)) {
  // A document always has at least one page, and the current page is 0.
  pages_.emplace_back();
}

TextPage& TextDocument::pageFor(int* line) {
  if (*line < 1) *line = 1;
  const int index = current_ + (*line - 1) / lines_;
  *line = (*line - 1) % lines_ + 1;
  while (static_cast<int>(pages_.size()) <= index) pages_.emplace_back();
  return pages_[static_cast<std::size_t>(index)];
}

void TextDocument::print(int line, int column, const QString& text, Pitch pitch, bool bold) {
  TextPage& page = pageFor(&line);
  TextRun run;
  run.line = line;
  run.column = std::max(1, column);
  run.text = transliterate_ ? transliterate(text) : text;
  run.pitch = pitch;
  run.bold = bold;
  page.runs.push_back(std::move(run));
}

void TextDocument::verticalLine(int column, int from, int to) {
  if (to < from) std::swap(from, to);
  from = std::max(1, from);
  // A line that crosses a page end is cut there, one segment per page.
  while (from <= to) {
    int line = from;
    TextPage& page = pageFor(&line);
    const int segmentEnd = std::min(to, from + (lines_ - line));
    page.verticalLines.push_back(VerticalLine{std::max(1, column), line, line + (segmentEnd - from)});
    from = segmentEnd + 1;
  }
}

void TextDocument::newPage() {
  pages_.emplace_back();
  // Line numbers given to print after this count from the new page.
  current_ = static_cast<int>(pages_.size()) - 1;
}

QString TextDocument::pageText(int index) const {
  if (index < 0 || index >= pageCount()) return QString();
  return page(index).text(lines_);
}

QString dumpText(const TextDocument& doc) {
  QString out;
  for (int i = 0; i < doc.pageCount(); ++i) {
    out += QStringLiteral("page %1\n").arg(i + 1);
    const TextPage& page = doc.page(i);
    // A page that ends in empty lines is cut at its last line holding text. A page with no text
    // still yields one line, "01|".
    const QStringList lines = page.text(doc.linesPerPage()).split(QLatin1Char('\n'));
    for (int l = 0; l < lines.size(); ++l)
      out += QStringLiteral("%1|").arg(l + 1, 2, 10, QLatin1Char('0')) + lines[l] + QLatin1Char('\n');
    for (const TextRun& run : page.runs) {
      QStringList marks;
      if (run.bold) marks << QStringLiteral("bold");
      if (run.pitch != Pitch::Cpi10) marks << QStringLiteral("%1cpi").arg(static_cast<int>(run.pitch));
      if (!marks.isEmpty())
        out += marks.join(QLatin1Char(' ')) + QStringLiteral(" L%1C%2\n").arg(run.line).arg(run.column);
    }
    for (const VerticalLine& v : page.verticalLines)
      out += QStringLiteral("vline C%1 L%2-L%3\n").arg(v.column).arg(v.fromLine).arg(v.toLine);
  }
  return out;
}

}  // namespace uxa::textprint
