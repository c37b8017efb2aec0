/*
 * Reads letterhead RTF bytes into a QTextDocument and writes a document back as RTF. Reader walks
 * the bytes once and keeps a stack of GroupState: each '{' pushes a copy of the top entry and each
 * '}' pops it, so formatting and destination changes end with their group. Plain characters
 * collect in a pending run. That run is inserted as one piece when the character format changes or
 * when a brace, paragraph or destination change comes. The writer emits a font table of the
 * families in use, then one \pard per block and only the character words that differ from the
 * previous fragment.
 */
#include "platform/richtext/rtf.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <array>
#include <vector>

#include "platform/files/files.h"

namespace uxa::richtext {

namespace {

// Used when no \fs has been seen, and by the writer when neither the fragment nor the document
// gives a positive size.
constexpr double kDefaultPointSize = 12.0;

// Windows-1252 byte -> character, built once from Qt's decoder.
const std::array<QChar, 256>& cp1252Table() {
  // Built on first use as a function-local static. Each byte is decoded on its own and the decoder
  // state is reset after it, so no byte affects the next. A byte that decodes to nothing maps to
  // U+FFFD.
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    QStringDecoder decoder("windows-1252");
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString s = decoder.decode(QByteArrayView(&byte, 1));
      t[b] = s.isEmpty() ? QChar(QChar::ReplacementCharacter) : s.at(0);
      decoder.resetState();
    }
    return t;
  }();
  return table;
}

// Destinations whose contents never belong to the letterhead's text.
const QSet<QByteArray>& skippedDestinations() {
  // A group that names one of these words switches to Destination::Skip until its closing brace,
  // because the setting lives in the group's copied state. Outside a group it silences the rest of
  // the enclosing group.
  static const QSet<QByteArray> set = {
      "colortbl", "stylesheet", "info", "pict", "object", "header", "footer",
      "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "fldinst",
      "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl",
      "themedata", "colorschememapping", "datastore", "latentstyles", "generator",
      "mmathPr", "nonshppict", "footnote", "annotation", "atnid", "atnauthor",
      "txe", "xe", "tc", "bkmkstart", "bkmkend", "shp", "shpinst", "pgdsctbl",
      "userprops", "docvar", "template", "operator", "title", "author", "keywords",
      "doccomm", "company", "subject", "comment", "printim", "revtim", "creatim",
      "buptim", "objdata", "blipuid", "passwordhash", "defchp", "defpap",
  };
  return set;
}

// Text inserts characters into the document, Skip drops them, and FontTable collects them as font
// names.
enum class Destination { Text, Skip, FontTable };

struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int font = -1;  // -1: the default font (\deff)
  double pointSize = kDefaultPointSize;
};

struct GroupState {
  CharState chars;
  Qt::Alignment align = Qt::AlignLeft;
  Destination dest = Destination::Text;
  int unicodeSkip = 1;  // \ucN
};

// Parses `data_` into `doc_` through `cursor_`. It holds a reference to the bytes, so they must
// outlive run().
class Reader {
 public:
  Reader(const QByteArray& data, QTextDocument* doc) : data_(data), doc_(doc), cursor_(doc) {}

  void run() {
    // The root state. A stray '}' that pops it ends parsing at once, so the stack is never used
    // empty.
    stack_.push_back(GroupState{});
    while (pos_ < data_.size()) {
      const char c = data_.at(pos_);
      if (c == '{') {
        ++pos_;
        flushText();
        pendingSkip_ = 0;
        stack_.push_back(stack_.back());
      } else if (c == '}') {
        ++pos_;
        flushText();
        pendingSkip_ = 0;
        // A font entry closed by '}' without a ';' still gets its name recorded.
        if (stack_.back().dest == Destination::FontTable) finishFontName();
        stack_.pop_back();
        if (stack_.empty()) break;  // end of the outermost group
      } else if (c == '\\') {
        ++pos_;
        controlSequence();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        if (c == '\t') {
          addChar(QLatin1Char('\t'));
        } else {
          addChar(cp1252Table()[static_cast<unsigned char>(c)]);
        }
      }
    }
    flushText();
    // A final \par closes the last paragraph; it does not open an empty one.
    pendingPar_ = false;
  }

 private:
  GroupState& state() { return stack_.back(); }

  void controlSequence() {
    if (pos_ >= data_.size()) return;
    const char c = data_.at(pos_);
    if (isLetter(c)) {
      controlWord();
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        bool ok = false;
        const int value = data_.mid(pos_, 2).toInt(&ok, 16);
        // A truncated escape such as "\'4" at the end of the data fails this check. The position
        // then jumps past the remaining bytes without adding a character.
        if (ok && pos_ + 2 <= data_.size()) {
          pos_ += 2;
          addChar(cp1252Table()[value & 0xFF]);
        } else {
          // Skips up to two bytes but stops at the end of the data.
          pos_ = data_.size() < pos_ + 2 ? data_.size() : pos_ + 2;
        }
        break;
      }
      case '\\':
      case '{':
      case '}':
        addChar(QLatin1Char(c));
        break;
      case '~':
        addChar(QChar(0x00A0));
        break;
      case '_':
        addChar(QLatin1Char('-'));
        break;
      case '*':
        flushText();
        // "{\*\anything ...}" is skipped whole, whether or not the following word is known.
        state().dest = Destination::Skip;
        break;
      case '\r':
      case '\n':
        paragraph();
        break;
      default:  // \- (optional hyphen), \: and \| (index marks) and the rest
        break;
    }
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  void controlWord() {
    const qsizetype start = pos_;
    while (pos_ < data_.size() && isLetter(data_.at(pos_)) && pos_ - start < 32) ++pos_;
    const QByteArray word = data_.mid(start, pos_ - start);
    bool hasParam = false;
    long param = 0;
    bool negative = false;
    // A '-' counts as a sign only when a digit follows it, so "\fs-" keeps the '-' as text.
    if (pos_ < data_.size() && data_.at(pos_) == '-' && pos_ + 1 < data_.size() &&
        isDigit(data_.at(pos_ + 1))) {
      negative = true;
      ++pos_;
    }
    const qsizetype digits = pos_;
    while (pos_ < data_.size() && isDigit(data_.at(pos_))) {
      // Stops growing at the first value of 100000000 or more, so the result stays below about
      // 10^9 and fits in a long. The remaining digits are still consumed.
      if (param < 100000000L) param = param * 10 + (data_.at(pos_) - '0');  // saturates
      ++pos_;
    }
    hasParam = pos_ > digits;
    if (negative) param = -param;
    // One space after a control word is its delimiter and is not text, so "\b Name" prints "Name"
    // with no leading blank.
    if (pos_ < data_.size() && data_.at(pos_) == ' ') ++pos_;  // the delimiter
    applyWord(word, hasParam, param);
  }

  void applyWord(const QByteArray& word, bool hasParam, long param) {
    if (word == "bin") {  // binary data: skipped whatever the destination
      // \binN is followed by N raw bytes that may contain braces or backslashes, so they are
      // jumped over before any destination check. A negative N jumps nothing.
      pos_ = std::min<qsizetype>(data_.size(), pos_ + std::max(0L, param));
      return;
    }
    if (skippedDestinations().contains(word)) {
      flushText();
      state().dest = Destination::Skip;
      return;
    }
    if (word == "fonttbl") {
      flushText();
      state().dest = Destination::FontTable;
      return;
    }
    if (state().dest == Destination::Skip) return;
    if (word == "uc") {
      state().unicodeSkip = std::max(0L, param);
      return;
    }
    if (word == "u") {
      long code = param;
      if (code < 0) code += 65536;
      addChar(QChar(static_cast<char16_t>(code)), /*fromUnicodeEscape=*/true);
      pendingSkip_ = state().unicodeSkip;
      return;
    }
    if (state().dest == Destination::FontTable) {
      // In "{\f1\fnil Arial;}", \f1 closes any unfinished name and starts index 1; \fnil is not
      // "f" and is ignored.
      if (word == "f") {
        finishFontName();
        fontIndex_ = static_cast<int>(param);
      }
      return;
    }
    CharState& ch = state().chars;
    const bool on = !hasParam || param != 0;
    if (word == "par") {
      paragraph();
    } else if (word == "line") {
      addChar(QChar(QChar::LineSeparator));
    } else if (word == "tab") {
      addChar(QLatin1Char('\t'));
    } else if (word == "pard") {
      // Only resets alignment; character formatting carries over across paragraphs, as the writer
      // expects.
      state().align = Qt::AlignLeft;
    } else if (word == "ql") {
      state().align = Qt::AlignLeft;
    } else if (word == "qc") {
      state().align = Qt::AlignHCenter;
    } else if (word == "qr") {
      state().align = Qt::AlignRight;
    } else if (word == "qj") {
      state().align = Qt::AlignJustify;
    } else if (word == "plain") {
      flushText();
      ch = CharState{};
    } else if (word == "b") {
      flushText();
      ch.bold = on;
    } else if (word == "i") {
      flushText();
      ch.italic = on;
    } else if (word == "ul") {
      flushText();
      ch.underline = on;
    } else if (word == "ulnone") {
      flushText();
      ch.underline = false;
    } else if (word == "f") {
      flushText();
      ch.font = static_cast<int>(param);
    } else if (word == "fs") {
      flushText();
      // \fs counts half-points, capped at 2000, so \fs24 gives 12 pt and \fs5000 gives 1000 pt. A
      // missing or non-positive value leaves the size unchanged.
      if (hasParam && param > 0) ch.pointSize = std::min(param, 2000L) / 2.0;
    } else if (word == "deff") {
      // Fonts set by \f-1 or never set fall back to this index, which is 0 when the file has no
      // \deff.
      defaultFont_ = static_cast<int>(param);
    } else if (word == "emdash") {
      addChar(QChar(0x2014));
    } else if (word == "endash") {
      addChar(QChar(0x2013));
    } else if (word == "bullet") {
      addChar(QChar(0x2022));
    } else if (word == "lquote") {
      addChar(QChar(0x2018));
    } else if (word == "rquote") {
      addChar(QChar(0x2019));
    } else if (word == "ldblquote") {
      addChar(QChar(0x201C));
    } else if (word == "rdblquote") {
      addChar(QChar(0x201D));
    }
    // Any other control word changes nothing that the letterhead keeps.
  }

  void addChar(QChar c, bool fromUnicodeEscape = false) {
    if (!fromUnicodeEscape && pendingSkip_ > 0) {  // the fallback of a \uN
      --pendingSkip_;
      return;
    }
    switch (state().dest) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        if (c == QLatin1Char(';')) {
          finishFontName();
        } else {
          fontName_ += c;
        }
        return;
      case Destination::Text:
        break;
    }
    // The run takes the state of its first character. An alignment change such as \qc without a
    // brace flushes the run here before the new character is added.
    if (text_.isEmpty()) textState_ = state();
    else if (!sameChars(textState_, state())) {
      flushText();
      textState_ = state();
    }
    text_ += c;
  }

  static bool sameChars(const GroupState& a, const GroupState& b) {
    // Alignment is compared too, because the flushed run sets the alignment of its block.
    return a.chars.bold == b.chars.bold && a.chars.italic == b.chars.italic &&
           a.chars.underline == b.chars.underline && a.chars.font == b.chars.font &&
           a.chars.pointSize == b.chars.pointSize && a.align == b.align;
  }

  void finishFontName() {
    const QString name = fontName_.trimmed();
    // The first name given to an index wins, and an empty name or an entry before any \f is
    // dropped.
    if (fontIndex_ >= 0 && !name.isEmpty() && !fonts_.contains(fontIndex_))
      fonts_.insert(fontIndex_, name);
    fontName_.clear();
  }

  QTextCharFormat charFormat(const CharState& ch) const {
    QTextCharFormat fmt;
    fmt.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(ch.italic);
    fmt.setFontUnderline(ch.underline);
    fmt.setFontPointSize(ch.pointSize);
    const int index = ch.font >= 0 ? ch.font : defaultFont_;
    // An index missing from the table leaves the family unset, so the document default applies.
    const QString family = fonts_.value(index);
    if (!family.isEmpty()) fmt.setFontFamilies(QStringList{family});
    return fmt;
  }

  // paragraph() does not insert a block itself; it only sets pendingPar_. The new block is opened
  // here, when text or another \par follows, with the alignment and formatting in force at that
  // moment.
  void openPendingParagraph() {
    if (!pendingPar_) return;
    pendingPar_ = false;
    QTextBlockFormat block;
    block.setAlignment(state().align);
    cursor_.insertBlock(block, charFormat(state().chars));
  }

  void setBlockAlignment(Qt::Alignment align) {
    QTextBlockFormat block = cursor_.blockFormat();
    if (block.alignment() != align) {
      block.setAlignment(align);
      cursor_.setBlockFormat(block);
    }
  }

  void flushText() {
    if (text_.isEmpty()) return;
    openPendingParagraph();
    // A block length of 1 means an empty block holding only its separator. Setting the block
    // format gives an empty line the size and font of its text.
    if (cursor_.block().length() <= 1) cursor_.setBlockCharFormat(charFormat(textState_.chars));
    setBlockAlignment(textState_.align);
    cursor_.insertText(text_, charFormat(textState_.chars));
    text_.clear();
  }

  void paragraph() {
    if (state().dest != Destination::Text) return;
    flushText();
    // Two \par in a row leave an empty block. For example, "A\par\par B" gives the blocks "A", ""
    // and "B".
    openPendingParagraph();  // an empty paragraph before this one
    if (cursor_.block().length() <= 1) cursor_.setBlockCharFormat(charFormat(state().chars));
    setBlockAlignment(state().align);
    pendingPar_ = true;
  }

  const QByteArray& data_;
  qsizetype pos_ = 0;
  QTextDocument* doc_;
  QTextCursor cursor_;
  std::vector<GroupState> stack_;
  QHash<int, QString> fonts_;
  int defaultFont_ = 0;
  int fontIndex_ = -1;
  QString fontName_;
  QString text_;
  GroupState textState_;
  int pendingSkip_ = 0;
  bool pendingPar_ = false;
};

bool looksLikeRtf(const QByteArray& data) {
  // Leading whitespace is allowed before "{\rtf".
  return data.trimmed().startsWith("{\\rtf");
}

// --- writer -------------------------------------------------------------

QString familyOf(const QTextCharFormat& fmt, const QTextDocument& doc) {
  const QStringList families = fmt.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  // A fragment without its own family is written in the document default font.
  return doc.defaultFont().family();
}

double sizeOf(const QTextCharFormat& fmt, const QTextDocument& doc) {
  // A font set in pixels gives a pointSizeF of -1 and takes the 12-point fallback.
  if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() > 0)
    return fmt.fontPointSize();
  const double size = doc.defaultFont().pointSizeF();
  return size > 0 ? size : kDefaultPointSize;
}

void appendEscaped(QByteArray& out, const QString& text) {
  QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == '\n') {
      out += "\\line ";
    } else if (u == 0x00A0) {
      out += "\\~";
    } else if (u >= 0x20 && u < 0x7F) {
      out += static_cast<char>(u);
    } else if (u < 0x20) {
      // control characters have no place in a letterhead
    } else {
      const QByteArray bytes = encoder.encode(QString(c));
      if (!encoder.hasError() && bytes.size() == 1) {
        out += "\\'";
        // Written as two lowercase hex digits, so byte 233 becomes \'e9.
        out += QByteArray::number(static_cast<unsigned char>(bytes.at(0)), 16)
                   .rightJustified(2, '0');
      } else {
        encoder.resetState();
        out += "\\u";
        out += QByteArray::number(static_cast<short>(u));
        out += '?';
      }
    }
  }
}

const char* alignWord(Qt::Alignment align) {
  // When a mask has several horizontal bits, the first match in this order wins.
  if (align & Qt::AlignHCenter) return "\\qc";
  if (align & Qt::AlignJustify) return "\\qj";
  if (align & Qt::AlignRight) return "\\qr";
  return "\\ql";
}

}  // namespace

QString rtfRefusal(const QByteArray& rtf) {
  if (rtf.size() > kMaxRtfBytes) return QStringLiteral("O arquivo de timbre é grande demais (mais de 4 MB).");
  int depth = 0;
  // Counts brace depth without parsing. A backslash skips the next byte, so "\{" and "\\" never
  // change the depth.
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf.at(i);
    if (c == '\\') {
      ++i;  // an escaped brace or backslash opens and closes nothing
    } else if (c == '{') {
      if (++depth > kMaxRtfDepth) return QStringLiteral("O arquivo de timbre tem grupos aninhados demais.");
    } else if (c == '}') {
      // A surplus '}' does not make the depth negative, so it cannot allow deeper nesting later
      // on.
      if (depth > 0) --depth;
    }
  }
  return QString();
}

bool readRtf(const QByteArray& rtf, QTextDocument* doc) {
  // Cleared first, so a refused or non-RTF input leaves `doc` empty.
  doc->clear();
  if (!looksLikeRtf(rtf) || !rtfRefusal(rtf).isEmpty()) return false;
  // `body` lives until run() returns, which the Reader's reference to it requires.
  const QByteArray body = rtf.trimmed();
  Reader reader(body, doc);
  reader.run();
  return true;
}

std::unique_ptr<QTextDocument> documentFromRtf(const QByteArray& rtf) {
  auto doc = std::make_unique<QTextDocument>();
  // The result is ignored; a refused input simply yields the empty document.
  readRtf(rtf, doc.get());
  return doc;
}

QByteArray writeRtf(const QTextDocument& doc) {
  // Font table: every family in use, in order of first use.
  QStringList fonts;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString family = familyOf(it.fragment().charFormat(), doc);
      if (!fonts.contains(family)) fonts << family;
    }
  }
  // An empty document still gets one font entry, so "\deff0" and the "\f0" written later refer to
  // an existing font.
  if (fonts.isEmpty()) fonts << doc.defaultFont().family();

  // \deff0 names the first family used.
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
    appendEscaped(out, fonts.at(i));
    out += ";}";
  }
  out += "}\r\n\\uc1";

  // Character properties as last written, so only changes are written.
  bool bold = false, italic = false, underline = false;
  int font = -1;
  // These start as -1, so the first fragment always writes \f and \fs. Bold, italic and underline
  // start false, which are the RTF defaults.
  double size = -1;
  bool firstBlock = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    // Blocks are separated by \par, and one more \par closes the last block. The reader's
    // pendingPar_ drops that final one, so the number of blocks survives a round trip.
    if (!firstBlock) out += "\\par\r\n";
    firstBlock = false;
    out += "\\pard";
    out += alignWord(block.blockFormat().alignment());
    out += ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat fmt = fragment.charFormat();
      QByteArray words;
      // Any weight of DemiBold or heavier is written as bold. The reader maps bold back to
      // QFont::Bold.
      const bool fBold = fmt.fontWeight() >= QFont::DemiBold;
      if (fBold != bold) words += fBold ? "\\b" : "\\b0";
      const bool fItalic = fmt.fontItalic();
      if (fItalic != italic) words += fItalic ? "\\i" : "\\i0";
      const bool fUnderline = fmt.fontUnderline();
      if (fUnderline != underline) words += fUnderline ? "\\ul" : "\\ulnone";
      const int fFont = static_cast<int>(fonts.indexOf(familyOf(fmt, doc)));
      if (fFont != font) words += "\\f" + QByteArray::number(fFont);
      const double fSize = sizeOf(fmt, doc);
      // \fs is in half-points, so 10.5 pt is written as \fs21.
      if (fSize != size) words += "\\fs" + QByteArray::number(qRound(fSize * 2));
      bold = fBold;
      italic = fItalic;
      underline = fUnderline;
      font = fFont;
      size = fSize;
      if (!words.isEmpty()) out += words + ' ';
      appendEscaped(out, fragment.text());
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

QString rtfToPlainText(const QByteArray& rtf) {
  QTextDocument doc;
  readRtf(rtf, &doc);
  return doc.toPlainText();
}

bool loadRtfFile(const QString& path, QTextDocument* doc, QString* refusal) {
  doc->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Reads at most one byte past the limit. That is enough for rtfRefusal to see that the file is
  // too large without reading all of it.
  const QByteArray rtf = file.read(kMaxRtfBytes + 1);
  const QString why = rtfRefusal(rtf);
  // Set even when the file is accepted, to the empty reason. It is left untouched when the file
  // cannot be opened.
  if (refusal) *refusal = why;
  return why.isEmpty() && readRtf(rtf, doc);
}

bool saveRtfFile(const QTextDocument& doc, const QString& path) {
  return uxa::writeWholeFile(path, writeRtf(doc));
}

}  // namespace uxa::richtext
