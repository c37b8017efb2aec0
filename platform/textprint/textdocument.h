#pragma once
// Plain-text pages as a dot-matrix printer prints them: 66 lines of 80
// columns, six lines per inch, ten characters per inch.
//
// Texts are placed at (line, column), both counted from 1, the column always
// on the 10-cpi grid whatever the pitch of the text; a text may be printed
// compressed (12 or 17 cpi) and in bold. Thin vertical lines run down one
// column. A line past the end of the page continues on the following page
// (line 67 is line 1 of the next page), so a caller that only counts lines
// never loses text.
#include <QString>
#include <QStringList>
#include <vector>

namespace uxa::textprint {

enum class Pitch { Cpi10 = 10, Cpi12 = 12, Cpi17 = 17 };

struct TextRun {
  int line = 1;
  int column = 1;
  QString text;
  Pitch pitch = Pitch::Cpi10;
  bool bold = false;
};

struct VerticalLine {
  int column = 1;
  int fromLine = 1;
  int toLine = 1;
};

struct TextPage {
  std::vector<TextRun> runs;  // in print order
  std::vector<VerticalLine> verticalLines;

  // The run printed at (line, column) last, nullptr when none starts there.
  const TextRun* runAt(int line, int column) const;
  // Its text; empty when none.
  QString textAt(int line, int column) const;
  // One line for reading: its runs in column order, each at its column, or
  // one blank after the text before it when that text runs past the column
  // (compressed text is wider on the grid than on paper). Trailing blanks
  // are dropped.
  QString lineText(int line) const;
  // Every line of the page, joined with '\n' (trailing empty lines dropped).
  QString text(int lineCount) const;
};

// Portuguese accented letters to plain ones ("Ç" -> "C", "ã" -> "a",
// "º" -> "o", "ª" -> "a", "°" -> "o"); other characters unchanged.
QString transliterate(const QString& text);

class TextDocument {
 public:
  explicit TextDocument(int linesPerPage = 66, int columns = 80);

  int linesPerPage() const { return lines_; }
  int columns() const { return columns_; }

  // Texts printed from now on have their accented letters transliterated.
  void setTransliterate(bool on) { transliterate_ = on; }
  bool transliterates() const { return transliterate_; }

  // Places `text` on the current page. Lines and columns below 1 count as 1.
  void print(int line, int column, const QString& text, Pitch pitch = Pitch::Cpi10,
             bool bold = false);
  // A thin vertical line in `column` from line `from` to line `to`.
  void verticalLine(int column, int from, int to);
  // Starts a new page after the last page printed so far.
  void newPage();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  const TextPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  // The text of page `index` (0-based), lines joined with '\n'.
  QString pageText(int index) const;
  int currentPage() const { return current_; }  // 0-based

 private:
  TextPage& pageFor(int* line);

  int lines_;
  int columns_;
  bool transliterate_ = false;
  std::vector<TextPage> pages_;
  int current_ = 0;
};

// The pages as plain text for comparing with a reviewed copy: each page
// starts with "page <n>", then its text line by line, each line prefixed
// with its number ("07|"), up to the last line that holds text; then one
// line per run printed in bold or compressed ("bold L5C1", "17cpi L9C3") and
// one per vertical line ("vline C40 L7-L60").
QString dumpText(const TextDocument& doc);

}  // namespace uxa::textprint
