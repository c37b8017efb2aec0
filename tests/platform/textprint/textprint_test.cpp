// Plain-text pages of 66 lines x 80 columns and their output.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/report/output.h"
#include "platform/textprint/textdocument.h"
#include "platform/textprint/textoutput.h"
#include "tests/platform/report/gtest_qt.h"

using namespace uxa::textprint;

// Accents are dropped, º and ° become o, ª becomes a, and ASCII text such as "|", "-" and "~"
// passes through unchanged.
TEST(TextPrint, Transliteration) {
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {"EDUCAÇÃO INFANTIL - ENSINO MÉDIO", "EDUCACAO INFANTIL - ENSINO MEDIO"},
      {"áàâãä éêë íï óôõö úüù ç ñ", "aaaaa eee ii oooo uuu c n"},
      {"ÁÀÂÃ ÉÊ Í ÓÔÕ Ú Ç", "AAAA EE I OOO U C"},
      {"1ºBimestre 2ª série 30°", "1oBimestre 2a serie 30o"},
      {"Nº: 12 | ok - ~", "No: 12 | ok - ~"},
  };
  for (const Case& c : cases) EXPECT_EQ(transliterate(c.in), c.out);

  TextDocument doc;
  doc.print(1, 1, QStringLiteral("Série"));
  doc.setTransliterate(true);
  doc.print(2, 1, QStringLiteral("Série"));
  EXPECT_EQ(doc.page(0).textAt(1, 1), QStringLiteral("Série"));
  EXPECT_EQ(doc.page(0).textAt(2, 1), QStringLiteral("Serie"));
}

TEST(TextPrint, TextsAtLinesAndColumns) {
  TextDocument doc;
  EXPECT_EQ(doc.linesPerPage(), 66);
  EXPECT_EQ(doc.columns(), 80);
  doc.print(1, 13, QStringLiteral("EDUCACAO INFANTIL"));
  doc.print(8, 5, QStringLiteral("Matric:00123"));
  doc.print(8, 21, QStringLiteral("Aluno:ANA"), Pitch::Cpi10, true);
  doc.print(14, 1, QStringLiteral("MATEMATICA"), Pitch::Cpi17);
  doc.print(14, 16, QStringLiteral("7,0"), Pitch::Cpi17);
  doc.print(12, 79, QString(), Pitch::Cpi10);  // sets the pitch back; prints nothing
  doc.print(20, 1, QStringLiteral("antes"));
  doc.print(20, 1, QStringLiteral("depois"));  // the later text at the same place wins

  const TextPage& page = doc.page(0);
  EXPECT_EQ(page.textAt(8, 21), QStringLiteral("Aluno:ANA"));
  ASSERT_NE(page.runAt(8, 21), nullptr);
  // The bold flag and the pitch are stored per run, and runAt finds a run by its starting line and
  // column.
  EXPECT_TRUE(page.runAt(8, 21)->bold);
  EXPECT_EQ(page.runAt(14, 16)->pitch, Pitch::Cpi17);
  // textAt only finds text at the column where a run starts. Column 17 lies inside "7,0" and gives
  // nothing.
  EXPECT_EQ(page.textAt(14, 17), QString());
  // lineText pads with spaces up to each run's column, so column 13 gets 12 leading spaces.
  EXPECT_EQ(page.lineText(1), QStringLiteral("            EDUCACAO INFANTIL"));
  // Column 5 gives 4 spaces. "Matric:00123" is 12 characters and ends at column 16, so 4 more
  // spaces reach column 21.
  EXPECT_EQ(page.lineText(8), QStringLiteral("    Matric:00123    Aluno:ANA"));
  // The 17-cpi texts are also placed by 10-cpi column: "MATEMATICA" fills columns 1 to 10 and five
  // spaces bring "7,0" to column 16.
  EXPECT_EQ(page.lineText(14), QStringLiteral("MATEMATICA     7,0"));
  EXPECT_EQ(page.lineText(20), QStringLiteral("depois"));
  EXPECT_EQ(page.lineText(2), QString());
  const QStringList lines = doc.pageText(0).split(QLatin1Char('\n'));
  EXPECT_EQ(lines.size(), 20);  // trailing empty lines dropped
  EXPECT_EQ(lines.at(13), page.lineText(14));
}

TEST(TextPrint, CrowdedTextsStayReadable) {
  // A compressed subject name is wider on the 10-cpi grid than on paper; the
  // line text keeps both texts apart instead of overwriting one.
  TextDocument doc;
  doc.print(14, 1, QStringLiteral("LINGUA PORTUGUESA E LITERATURA"), Pitch::Cpi17);
  doc.print(14, 16, QStringLiteral("8,5"), Pitch::Cpi17);
  // The 30-character name runs past column 16, so lineText puts the grade after one space instead
  // of overwriting it. textAt still finds the grade at its own column.
  EXPECT_EQ(doc.page(0).lineText(14), QStringLiteral("LINGUA PORTUGUESA E LITERATURA 8,5"));
  EXPECT_EQ(doc.page(0).textAt(14, 16), QStringLiteral("8,5"));
}

TEST(TextPrint, PagesBreaksAndOverflow) {
  TextDocument doc;
  doc.print(1, 1, QStringLiteral("p1"));
  doc.newPage();
  doc.print(1, 1, QStringLiteral("p2"));
  // A running line counter past line 66 continues on the next page.
  doc.print(66, 1, QStringLiteral("fim p2"));
  doc.print(67, 1, QStringLiteral("l1 p3"));
  doc.print(140, 2, QStringLiteral("l8 p4"));
  ASSERT_EQ(doc.pageCount(), 4);
  EXPECT_EQ(doc.page(1).textAt(66, 1), QStringLiteral("fim p2"));
  EXPECT_EQ(doc.page(2).textAt(1, 1), QStringLiteral("l1 p3"));
  EXPECT_EQ(doc.page(3).textAt(8, 2), QStringLiteral("l8 p4"));
  // Prints that overflow create pages but leave the current page at index 1.
  EXPECT_EQ(doc.currentPage(), 1);
  // A new page goes after the last page made.
  doc.newPage();
  doc.print(1, 1, QStringLiteral("p5"));
  EXPECT_EQ(doc.pageCount(), 5);
  EXPECT_EQ(doc.pageText(4), QStringLiteral("p5"));
  // A page index beyond the count gives empty text rather than failing.
  EXPECT_EQ(doc.pageText(9), QString());
}

TEST(TextPrint, VerticalLines) {
  TextDocument doc;
  doc.verticalLine(24, 14, 30);
  doc.verticalLine(35, 20, 14);  // reversed ends
  doc.verticalLine(70, 60, 70);  // crosses into the next page
  const TextPage& page = doc.page(0);
  ASSERT_EQ(page.verticalLines.size(), 3u);
  EXPECT_EQ(page.verticalLines[0].column, 24);
  EXPECT_EQ(page.verticalLines[0].fromLine, 14);
  EXPECT_EQ(page.verticalLines[0].toLine, 30);
  EXPECT_EQ(page.verticalLines[1].fromLine, 14);
  EXPECT_EQ(page.verticalLines[1].toLine, 20);
  EXPECT_EQ(page.verticalLines[2].toLine, 66);
  ASSERT_EQ(doc.pageCount(), 2);
  ASSERT_EQ(doc.page(1).verticalLines.size(), 1u);
  EXPECT_EQ(doc.page(1).verticalLines[0].fromLine, 1);
  EXPECT_EQ(doc.page(1).verticalLines[0].toLine, 4);
}

TEST(TextPrint, PageModelPlacesTextsOnTheGrid) {
  TextDocument doc;
  doc.print(11, 16, QStringLiteral("1ºBimestre"), Pitch::Cpi12);
  doc.print(14, 1, QStringLiteral("MATEMATICA"), Pitch::Cpi17, true);
  doc.print(66, 80, QStringLiteral("X"));
  doc.verticalLine(24, 14, 30);
  const uxa::report::Document model = toPageModel(doc);
  ASSERT_EQ(model.pageCount(), 1);
  const uxa::report::Page& page = model.pages[0];
  // The page width is 8.5 inches, which is 215.9 mm.
  EXPECT_NEAR(page.sizeMm().width(), 215.9, 0.01);
  EXPECT_NEAR(page.sizeMm().height(), 279.4, 0.01);  // 66 lines at 6 per inch

  // The expected left edge is the margin plus (column - 1) × 2.54 mm, which puts every pitch on
  // the 10-cpi grid. The expected top is (line - 1) sixths of an inch.
  struct Case {
    const char* name;
    double left;
    double top;
    double advanceMm;  // one character at the text's pitch
  } cases[] = {
      {"L11C16", kLeftMarginMm + 15 * 2.54, 10 * 25.4 / 6, 25.4 / 12},
      {"L14C1", kLeftMarginMm, 13 * 25.4 / 6, 25.4 / 17},
      {"L66C80", kLeftMarginMm + 79 * 2.54, 65 * 25.4 / 6, 2.54},
  };
  // A one-pixel image set to 1200 dots per inch gives font metrics at printer resolution without a
  // printer.
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(qRound(1200 / 0.0254));
  device.setDotsPerMeterY(qRound(1200 / 0.0254));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text items are named L<line>C<column>, after the place where they were printed.
    const uxa::report::PageItem* item = page.item(QString::fromLatin1(c.name));
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->rect.left(), c.left, 1e-9);
    EXPECT_NEAR(item->rect.top(), c.top, 1e-9);
    // The font's advance matches the pitch on a printer-like 1200-dpi device.
    const double px =
        QFontMetricsF(item->font, &device).horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10;
    // The advance in pixels at 1200 dpi times 25.4 / 1200 gives millimetres, and it must be within
    // 5 µm of 25.4 / pitch.
    EXPECT_NEAR(px * 25.4 / 1200, c.advanceMm, 0.005);
  }
  EXPECT_TRUE(page.item(QStringLiteral("L14C1"))->bold);
  EXPECT_EQ(page.item(QStringLiteral("L11C16"))->text, QStringLiteral("1ºBimestre"));
  const uxa::report::PageItem* line = page.item(QStringLiteral("V24"));
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->line.y1(), 13 * 25.4 / 6, 1e-9);
  EXPECT_NEAR(line->line.y2(), 30 * 25.4 / 6, 1e-9);
}

TEST(TextPrint, PdfHasTheTextInColumns) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  TextDocument doc;
  doc.setTransliterate(true);
  doc.print(1, 1, QStringLiteral("CONSULTA DO BOLETIM ESCOLAR - ANO LETIVO: 2024"));
  doc.print(4, 1, QString(76, QLatin1Char('=')));
  doc.print(7, 1, QStringLiteral("MATEMÁTICA"));
  doc.print(7, 25, QStringLiteral("7,5"));
  doc.print(7, 30, QStringLiteral("2"));
  doc.newPage();
  doc.print(1, 1, QStringLiteral("SEGUNDA PÁGINA"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim.pdf"));
  QString error;
  ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
  QProcess p;
  // -layout keeps the columns, so the pattern can require the three values in order on one line.
  // Pages come out separated by form feeds.
  p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("ANO LETIVO: 2024")));
  // Transliteration has turned MATEMÁTICA into MATEMATICA before it reaches the PDF.
  EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("MATEMATICA\\s+7,5\\s+2"))));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("SEGUNDA PAGINA")));
}
