// Reading and writing the RTF of letterheads.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/richtext/rtf.h"
#include "tests/platform/report/gtest_qt.h"

using namespace uxa::richtext;

namespace {

// One run of formatted text, as read back from a document.
struct Run {
  QString text;
  // True when the weight is at least DemiBold, so a demibold run counts as bold as well as a bold
  // one.
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // First family of the fragment's format, or an empty string when the format sets no family,
  // since QStringList::value gives a default past the end.
  QString family;
  // The char format reports 0 when no point size is set, so a run without \fs compares as 0 rather
  // than as any default size.
  double size = 0;
};

// Walks the block's fragments in order, and each fragment is a stretch of one char format, so a
// new Run appears at every format change. An empty block gives no runs.
std::vector<Run> runsOf(const QTextBlock& block) {
  std::vector<Run> runs;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat f = it.fragment().charFormat();
    const QStringList families = f.fontFamilies().toStringList();
    runs.push_back({it.fragment().text(), f.fontWeight() >= QFont::DemiBold, f.fontItalic(),
                    f.fontUnderline(), families.value(0), f.fontPointSize()});
  }
  return runs;
}

// Follows next() from the first block until it reaches an invalid block. A QTextDocument always
// holds at least one block, so even an empty document gives a list of one.
QList<QTextBlock> blocksOf(const QTextDocument& doc) {
  QList<QTextBlock> list;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) list << b;
  return list;
}

// The text as stored (line separators and non-breaking spaces kept),
// paragraphs joined with '\n'.
QString textOf(const QTextDocument& doc) {
  QStringList paragraphs;
  for (const QTextBlock& b : blocksOf(doc)) paragraphs << b.text();
  // A single '\n' goes between blocks and none goes after the last, so three paragraphs give two
  // separators.
  return paragraphs.join(QLatin1Char('\n'));
}

}  // namespace

TEST(RtfRead, LetterheadAsAWordProcessorSavesIt) {
  // The shape of a letterhead saved by a Windows word processor: header
  // tables, a generator destination, colours, \'xx escapes, runs and
  // alignments.
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fswiss\\fprq2\\fcharset0 Verdana;}}\r\n"
      "{\\colortbl ;\\red128\\green0\\blue0;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\qc\\cf1\\b\\f0\\fs32 Col\\'e9gio Sunai\\cf0\\b0\\par\r\n"
      "\\pard\\qr\\i\\f1\\fs18 Rua Jos\\'e9 de Alencar, 12 - \\ul Centro\\ulnone\\par\r\n"
      "\\pard\\qj\\i0 S\\'e3o Paulo \\endash  SP{\\*\\bkmkstart x}\\line Tel.: (11) 5555-0000\\par\r\n"
      "}\r\n";
  QTextDocument doc;
  // ASSERT stops the test here because everything below indexes into the blocks that were read.
  ASSERT_TRUE(readRtf(rtf, &doc));
  const QList<QTextBlock> blocks = blocksOf(doc);
  // Three \par close three paragraphs. The last \par opens no fourth block, and \line stays inside
  // the third.
  ASSERT_EQ(blocks.size(), 3);
  // The \'xx escapes decode as Windows-1252 (\'e9 is é, \'e3 is ã), \endash gives U+2013, \line
  // gives U+2028 in the same block, and the ignorable bookmark group adds no text.
  EXPECT_EQ(textOf(doc), QStringLiteral("Colégio Sunai\nRua José de Alencar, 12 - Centro\n"
                                              "São Paulo – SP\u2028Tel.: (11) 5555-0000"));
  EXPECT_EQ(blocks[0].blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(blocks[1].blockFormat().alignment(), Qt::AlignRight);
  EXPECT_EQ(blocks[2].blockFormat().alignment(), Qt::AlignJustify);

  const auto first = runsOf(blocks[0]);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].bold);
  EXPECT_EQ(first[0].family, QStringLiteral("Arial"));
  // \fs counts half-points, so \fs32 gives 16 pt here and \fs18 below gives 9 pt.
  EXPECT_EQ(first[0].size, 16.0);

  const auto second = runsOf(blocks[1]);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].text, QStringLiteral("Rua José de Alencar, 12 - "));
  EXPECT_TRUE(second[0].italic);
  EXPECT_FALSE(second[0].underline);
  EXPECT_EQ(second[0].family, QStringLiteral("Verdana"));
  EXPECT_EQ(second[0].size, 9.0);
  EXPECT_TRUE(second[1].underline);
  // Italic set in the second paragraph would carry over past \pard, which resets paragraph
  // properties only, so \i0 is what clears it here.
  EXPECT_FALSE(runsOf(blocks[2])[0].italic);
}

TEST(RtfRead, EscapesAndSkippedGroups) {
  struct Case {
    const char* name;
    QByteArray body;
    QString text;
  } cases[] = {
      {"cp1252 escapes", "Educa\\'e7\\'e3o \\'93aspas\\'94 \\'80", "Educação “aspas” €"},
      {"raw cp1252 byte", "Educa\xe7\xe3o", "Educação"},
      {"unicode with fallback", "\\uc1 a\\u231?b\\u-3913?c", "açb\uF0B7c"},
      {"unicode with two-byte fallback", "\\uc2 x\\u8364\\'80\\'80y", "x€y"},
      {"literal braces and backslash", "a\\{b\\}c\\\\d", "a{b}c\\d"},
      {"tab, non-breaking space", "a\\tab b\\~c", "a\tb\u00A0c"},
      {"picture skipped", "a{\\pict\\wmetafile8\\picw10 0123456789abcdef}b", "ab"},
      {"ignorable destination", "a{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}}b", "ab"},
      {"unknown destination after star", "a{\\*\\unknowndest text}b", "ab"},
      {"binary data skipped", "a{\\pict\\bin4 {}{}}b", "ab"},
      {"field keeps its result", "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt site}}", "site"},
      {"header and footer skipped", "{\\header cab}corpo{\\footer rod}", "corpo"},
      {"info skipped", "{\\info{\\title T}{\\author A}}texto", "texto"},
      {"unknown control words ignored", "\\kerning2\\expndtw-3\\lang1046 ok", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    // Each body is wrapped in a minimal \rtf1\ansi group. The space after \ansi only ends the
    // control word and is not text.
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi " + c.body + "}", &doc));
    EXPECT_EQ(textOf(doc), c.text);
  }
}

TEST(RtfRead, MalformedInputReadsWhatItCan) {
  QTextDocument doc;
  // Bytes that do not open as RTF are rejected and leave the document empty. An empty byte array
  // is rejected as well.
  EXPECT_FALSE(readRtf("Not RTF at all", &doc));
  EXPECT_TRUE(doc.isEmpty());
  EXPECT_FALSE(readRtf(QByteArray(), &doc));

  struct Case {
    const char* name;
    QByteArray rtf;
    QString text;
  } cases[] = {
      {"missing closing braces", "{\\rtf1 abc{\\b def", "abcdef"},
      {"extra closing brace", "{\\rtf1 abc}}}def", "abc"},
      {"truncated escape", "{\\rtf1 abc\\'e", "abc"},
      {"truncated control word", "{\\rtf1 abc\\", "abc"},
      {"huge parameter", "{\\rtf1 \\fs99999999999999 ok}", "ok"},
      {"binary past the end", "{\\rtf1 a\\bin999999 xyz}", "a"},
  };
  // The same document is reused for every case, and each expected text stands alone, so every read
  // replaces the document's content instead of appending to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Damaged input still reads as success and keeps the text seen so far. Unclosed groups close
    // at the end of input, text after the outer group's closing brace is dropped, truncated
    // escapes and control words add nothing, an oversized \fs parameter is tolerated, and a \bin
    // longer than the rest of the input swallows that rest.
    EXPECT_TRUE(readRtf(c.rtf, &doc));
    // toPlainText is enough here because no case holds line separators or non-breaking spaces.
    EXPECT_EQ(doc.toPlainText(), c.text);
  }
}

TEST(RtfRead, ParagraphsAndStateAcrossGroups) {
  QTextDocument doc;
  // Group-local bold; \pard resets alignment; \plain resets the font; an
  // empty paragraph in the middle stays; the final \par opens nothing.
  ASSERT_TRUE(readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}}\\qc{\\b negrito} normal\\par"
                      "\\par\\pard\\f1\\fs20 esq\\plain  depois\\par}",
                      &doc));
  const QList<QTextBlock> blocks = blocksOf(doc);
  // The second \par ends a paragraph with no text, which stays as a block. The final \par opens
  // nothing, so there are three blocks.
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0].text(), QStringLiteral("negrito normal"));
  EXPECT_EQ(blocks[1].text(), QString());
  // After \plain, the first space only ends the control word and the second is text, which gives
  // exactly one space in "esq depois".
  EXPECT_EQ(blocks[2].text(), QStringLiteral("esq depois"));
  const auto runs0 = runsOf(blocks[0]);
  ASSERT_EQ(runs0.size(), 2u);
  EXPECT_TRUE(runs0[0].bold);
  EXPECT_FALSE(runs0[1].bold);
  // The empty paragraph keeps \qc because the \pard that resets alignment only comes after it.
  EXPECT_EQ(blocks[1].blockFormat().alignment(), Qt::AlignHCenter);
  // After \pard the alignment is back to left.
  EXPECT_EQ(blocks[2].blockFormat().alignment(), Qt::AlignLeft);
  const auto runs2 = runsOf(blocks[2]);
  ASSERT_EQ(runs2.size(), 2u);
  EXPECT_EQ(runs2[0].family, QStringLiteral("Tahoma"));
  // \fs20 is 20 half-points, which is 10 pt.
  EXPECT_EQ(runs2[0].size, 10.0);
  EXPECT_EQ(runs2[1].family, QStringLiteral("Arial"));  // \plain: default font
  // \plain brings the size back to 12 pt (the RTF default of \fs24) and the family back to font 0
  // of the table.
  EXPECT_EQ(runs2[1].size, 12.0);
}

TEST(RtfWrite, RoundTripKeepsTheLetterhead) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  QTextCharFormat title;
  title.setFontFamilies(QStringList{"Arial"});
  title.setFontPointSize(16);
  title.setFontWeight(QFont::Bold);
  // The braces in the title must come out escaped as \{ and \}, and é and ã as \'xx escapes.
  c.insertText(QStringLiteral("Colégio São João {Unidade 1}"), title);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  QTextCharFormat small;
  small.setFontFamilies(QStringList{"Verdana"});
  // 8.5 pt is \fs17, a half-point size that has to survive the round trip without rounding.
  small.setFontPointSize(8.5);
  small.setFontItalic(true);
  c.insertBlock(right, small);
  c.insertText(QStringLiteral("Av. Brasil, 1º andar – C:\\escola"), small);
  QTextCharFormat under = small;
  under.setFontItalic(false);
  under.setFontUnderline(true);
  c.insertText(QStringLiteral(" €100 Ωmega"), under);
  QTextBlockFormat justified;
  justified.setAlignment(Qt::AlignJustify);
  // Checks that a paragraph without text is written and read back as its own block.
  c.insertBlock(justified, small);  // an empty paragraph
  c.insertBlock(justified, small);
  // The tab and the U+2028 line separator exercise \tab and \line on the writing side.
  c.insertText(QStringLiteral("fim\tlinha\u2028quebra"), small);

  const QByteArray rtf = writeRtf(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  // Everything outside ASCII is escaped.
  for (char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
  EXPECT_TRUE(rtf.contains("Col\\'e9gio S\\'e3o Jo\\'e3o \\{Unidade 1\\}"));
  EXPECT_TRUE(rtf.contains("\\u937?"));  // Omega is not in Windows-1252

  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, &back));
  // textOf is used rather than toPlainText so that the tab, the line separator and the empty
  // paragraph are all compared.
  EXPECT_EQ(textOf(back), textOf(doc));
  const QList<QTextBlock> a = blocksOf(doc);
  const QList<QTextBlock> b = blocksOf(back);
  ASSERT_EQ(a.size(), b.size());
  for (int i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].blockFormat().alignment(), a[i].blockFormat().alignment());
    const auto ra = runsOf(a[i]);
    const auto rb = runsOf(b[i]);
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t r = 0; r < ra.size(); ++r) {
      EXPECT_EQ(rb[r].text, ra[r].text);
      EXPECT_EQ(rb[r].bold, ra[r].bold);
      EXPECT_EQ(rb[r].italic, ra[r].italic);
      EXPECT_EQ(rb[r].underline, ra[r].underline);
      EXPECT_EQ(rb[r].family, ra[r].family);
      EXPECT_EQ(rb[r].size, ra[r].size);
    }
  }
  // Writing what was read gives the same text again.
  EXPECT_EQ(writeRtf(back), rtf);
}

TEST(RtfFiles, SaveAndLoad) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("timbre.rtf"));
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Escola Ação\nSegunda linha"));
  ASSERT_TRUE(saveRtfFile(doc, path));
  QTextDocument loaded;
  ASSERT_TRUE(loadRtfFile(path, &loaded));
  EXPECT_EQ(loaded.toPlainText(), doc.toPlainText());
  // rtfToPlainText gives the same text as the document, with paragraphs on separate lines.
  EXPECT_EQ(rtfToPlainText(writeRtf(doc)), doc.toPlainText());
  // A failed load leaves the target empty even though it still held the text loaded above.
  EXPECT_FALSE(loadRtfFile(dir.filePath(QStringLiteral("naoexiste.rtf")), &loaded));
  EXPECT_TRUE(loaded.isEmpty());
  // Saving fails when the folder does not exist, because no folders are created on the way.
  EXPECT_FALSE(saveRtfFile(doc, dir.filePath(QStringLiteral("sem/pasta/timbre.rtf"))));
}

TEST(RtfFiles, RefusesHugeOrDeeplyNestedLetterheads) {
  struct Case {
    const char* name;
    QByteArray rtf;
    bool refused;
  };
  // The outer \rtf1 group plus kMaxRtfDepth inner groups gives a depth of kMaxRtfDepth + 1, one
  // too many. The case below, with kMaxRtfDepth - 1 inner groups, reaches exactly kMaxRtfDepth.
  const QByteArray deep = "{\\rtf1 " + QByteArray(kMaxRtfDepth, '{') + "x" + QByteArray(kMaxRtfDepth, '}') + "}";
  // Each of the 400 backslashes becomes "\{", which gives 400 escaped braces in 800 bytes. None of
  // them may count toward the depth.
  const QByteArray escaped = "{\\rtf1 " + QByteArray(400, '\\').replace("\\", "\\{") + "}";
  const Case cases[] = {
      {"a plain letterhead", "{\\rtf1 Escola}", false},
      {"deepest nesting still read", "{\\rtf1 " + QByteArray(kMaxRtfDepth - 1, '{') + "x" +
                                          QByteArray(kMaxRtfDepth - 1, '}') + "}",
       false},
      {"one group too deep", deep, true},
      {"escaped braces open no group", escaped, false},
      {"larger than the limit", "{\\rtf1 " + QByteArray(kMaxRtfBytes, 'a') + "}", true},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    // rtfRefusal gives a non-empty reason exactly when readRtf refuses, and a refused read leaves
    // the document empty.
    EXPECT_EQ(!rtfRefusal(c.rtf).isEmpty(), c.refused) << c.name;
    EXPECT_EQ(readRtf(c.rtf, &doc), !c.refused) << c.name;
    if (c.refused) EXPECT_TRUE(doc.isEmpty()) << c.name;
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("timbre.rtf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file holds kMaxRtfBytes of text plus 8 bytes of wrapper ("{\rtf1 " and "}"), so it is over
  // the limit.
  f.write("{\\rtf1 ");
  f.write(QByteArray(kMaxRtfBytes, 'a'));
  f.write("}");
  f.close();
  QTextDocument doc;
  QString why;
  // The refusal reason comes back through the optional third argument of loadRtfFile.
  EXPECT_FALSE(loadRtfFile(path, &doc, &why));
  EXPECT_EQ(why, QStringLiteral("O arquivo de timbre é grande demais (mais de 4 MB)."));
}
