// The document kit: the builders' layout, one show call for banded and text
// documents, and the page dumps that the golden pages compare.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/print/builders.h"
#include "core/print/printable.h"
#include "core/print/show.h"
#include "core/print/textbuilders.h"
#include "platform/report/pagedump.h"
#include "platform/report/preview.h"
#include "platform/report/rowsource.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core::print;
using uxa::report::Band;
using uxa::report::BandType;
using uxa::report::Report;

namespace {

// A one-band list of `rows` codes and names, built with the column table.
Printable codeList(int rows) {
  // The field names CODE and NAME are what the column table binds to below; rows count from 1, so
  // codeList(0) leaves the source with no rows, which the empty-document cases rely on.
  auto source = std::make_shared<uxa::report::VectorRowSource>(QStringList{"CODE", "NAME"});
  for (int i = 1; i <= rows; ++i) source->addRow(QVariantList{i, QStringLiteral("NAME %1").arg(i)});
  auto report = std::make_shared<Report>();
  // The report is given only the raw pointer, so the shared source is also handed to
  // Printable::banded at the end, keeping the two together.
  report->setMaster(source.get());
  // A fixed print time keeps the date item the same on every run: the list test expects 09/03/2026
  // from it.
  report->setPrintTime(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
  ColumnTable table;
  // The code column pads its integer to three digits with zeros, so 1 prints as 001, and it names
  // its title item QRCodigo. The name column gives no title name, so its title takes the field
  // name NAME, as the list test reads back.
  table.columns = {{"CÓDIGO", "CODE", 20, Qt::AlignRight,
                    [](const QVariant& v) { return QStringLiteral("%1").arg(v.toInt(), 3, 10, QChar('0')); },
                    "QRCodigo"},
                   {"NOME", "NAME", 100}};
  Band* header = report->addBand(BandType::PageHeader, "header", 20);
  addDatePageLine(header, 2, 160);
  addTitle(header, "QRTitulo", QRectF(0, 10, 190, 7), "LISTA");
  // Titles and values are built from the same table with the same two numbers, so both bands lay
  // out the same column boxes.
  addColumnTitles(report->addBand(BandType::ColumnHeader, "columns", 6), table, 0, 5);
  addColumnValues(report->addBand(BandType::Detail, "detail", 6), table, 0, 5);
  return Printable::banded(report, source);
}

uxa::textprint::TextDocument twoLines() {
  uxa::textprint::TextDocument doc;
  doc.print(1, 1, "ONE");
  doc.print(2, 5, "TWO", uxa::textprint::Pitch::Cpi17, true);
  return doc;
}

}  // namespace

TEST(ColumnTable, LaysColumnsLeftToRightWithTheGapBetween) {
  ColumnTable table;
  table.columns = {{"A", "A", 20}, {"B", "B", 120}, {"C", "C", 30}};
  // The gap defaults to 5: A runs from 0 to 20, B starts at 20+5=25 and ends at 145, and C starts
  // at 150. width() is 20+120+30 plus two gaps, which is 180.
  EXPECT_EQ(table.boxes(1, 5), (QList<QRectF>{QRectF(0, 1, 20, 5), QRectF(25, 1, 120, 5), QRectF(150, 1, 30, 5)}));
  EXPECT_DOUBLE_EQ(table.width(), 180);
  // With left 10 and no gap, the boxes start at 10, 30 and 150, so C keeps the same x of 150 it
  // had before.
  table.left = 10;
  table.gapMm = 0;
  EXPECT_EQ(table.boxes(0, 4).last(), QRectF(150, 0, 30, 4));
  EXPECT_DOUBLE_EQ(ColumnTable().width(), 0);
}

TEST(Builders, ListPrintsTitlesValuesInTheirFormatDateAndPage) {
  // Three rows fit on one page; the date comes from the fixed print time, and the page number and
  // its label come from addDatePageLine.
  const uxa::report::Document doc = codeList(3).render();
  ASSERT_EQ(doc.pageCount(), 1);
  const uxa::report::Page& page = doc.pages[0];
  EXPECT_EQ(page.text("QRSysData"), "09/03/2026");
  EXPECT_EQ(page.text("QRSysPag"), "1");
  EXPECT_EQ(page.text("QRLabelPag"), "PAG.");
  EXPECT_TRUE(page.item("QRTitulo")->bold);
  EXPECT_TRUE(page.item("QRCodigo")->bold);
  EXPECT_EQ(page.text("NAME"), "NOME");  // the title takes the field's name when it has none of its own
  EXPECT_EQ(doc.texts("CODE"), (QStringList{"001", "002", "003"}));
  // The mask drops the vertical bits, so only the horizontal alignment (right, for the code
  // column) is compared.
  EXPECT_EQ(page.itemsNamed("CODE")[0]->alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(Builders, SchoolHeadingLeavesOutWhatTheSchoolHasNot) {
  struct Case {
    const char* name;
    bool logo;
    QByteArray timbre;
    QStringList printed;
  };
  QImage logo(10, 10, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // Only what the school has is printed. With no logo and no letterhead the title stands alone;
  // with both, all three print in the order logo, title, letterhead.
  const Case cases[] = {
      {"name only", false, {}, {"QRtit"}},
      {"logo and letterhead", true, "{\\rtf1 Rua A, 1\\par}", {"QRlogo", "QRtit", "QRtimbre"}},
  };
  for (const Case& c : cases) {
    Report report;
    report.setPrintIfEmpty(true);
    Band* band = report.addBand(BandType::PageHeader, "header", 40);
    const HeadingLayout layout{QRectF(0, 0, 20, 20), QRectF(25, 0, 150, 8), QRectF(25, 10, 150, 20)};
    addSchoolHeading(band, {"ESCOLA MODELO", c.logo ? logo : QImage(), c.timbre}, layout);
    const uxa::report::Document doc = report.render();
    ASSERT_EQ(doc.pageCount(), 1) << c.name;
    QStringList printed;
    // Item names are collected in page order, so the comparison checks both which items exist and
    // their order.
    for (const auto& item : doc.pages[0].items) printed << item.name;
    EXPECT_EQ(printed, c.printed) << c.name;
    EXPECT_EQ(doc.pages[0].text("QRtit"), "ESCOLA MODELO") << c.name;
  }
}

TEST(Builders, SignatureAndObservation) {
  Report report;
  report.setPrintIfEmpty(true);
  Band* band = report.addBand(BandType::Summary, "summary", 60);
  // A signature gives a line item named after it with Linha appended, plus a label holding the
  // caption.
  addSignature(band, "QRassDiretor", QRectF(10, 40, 60, 5), "DIRETOR(A)");
  addObservation(band, "qrobs", QRectF(0, 0, 190, 30), "PRIMEIRA LINHA\r\nSEGUNDA LINHA");
  const uxa::report::Document doc = report.render();
  ASSERT_EQ(doc.pageCount(), 1);
  const uxa::report::Page& page = doc.pages[0];
  ASSERT_TRUE(page.item("QRassDiretorLinha"));
  EXPECT_EQ(page.item("QRassDiretorLinha")->kind, uxa::report::ItemKind::Line);
  EXPECT_EQ(page.text("QRassDiretor"), "DIRETOR(A)");
  // The observation's CRLF break comes out as a single newline, and the item wraps its words.
  EXPECT_EQ(page.text("qrobs"), "PRIMEIRA LINHA\nSEGUNDA LINHA");
  EXPECT_TRUE(page.item("qrobs")->wordWrap);
}

TEST(TextBuilders, HeadingBlockOnLinesOneToSix) {
  uxa::textprint::TextDocument doc;
  printTextHeading(doc, {"TITULO", "BIMESTRE: 01", {{1, "Disciplinas"}, {25, "PROFESSOR"}}, 10});
  EXPECT_EQ(doc.pageText(0).split('\n'),
            (QStringList{"TITULO", "", "BIMESTRE: 01", "==========", "Disciplinas             PROFESSOR",
                         "=========="}));
}

TEST(PageDump, TextPagesGiveLinesAndTheirBoldOrCompressedRuns) {
  // Each line is its two-digit number, a bar and its text, with TWO after four spaces at column 5.
  // Each bold or compressed run then follows with its pitch and its line and column.
  EXPECT_EQ(uxa::textprint::dumpText(twoLines()), "page 1\n01|ONE\n02|    TWO\nbold 17cpi L2C5\n");
}

TEST(PageDump, ItemsGiveNameKindRectangleFontAndText) {
  const QString dump = codeList(1).dump();
  EXPECT_TRUE(dump.startsWith("page 1 210.0x297.0\n")) << dump.toStdString();
  // The title placed at (0, 10) in its band dumps at 10.0 20.0, so dumped rectangles are page
  // positions. Each line gives name, kind, rectangle, font, size, weight and quoted text.
  EXPECT_TRUE(dump.contains("\nQRTitulo text 10.0 20.0 190.0 7.0 \"Arial\" 12 bold \"LISTA\"\n")) << dump.toStdString();
  EXPECT_TRUE(dump.contains("\nCODE text 10.0 ")) << dump.toStdString();
}

// The fixture supplies runner, printed and messages. These record the windows shown and their
// previews, the text documents printed, and the messages given to the user.
class ShowTest : public uxa::test::FormTest {};

TEST_F(ShowTest, OneCallPreviewsPrintsAndWritesBothKinds) {
  const Printable text = Printable::text(twoLines());
  Printable list = codeList(2);
  // setPreviewName and setTitle chain on list, and the preview name is what runner.shown records
  // for this document.
  const Printable banded = list.setPreviewName("PreviewLista").setTitle("LISTA");

  EXPECT_TRUE(showDocument(text, ShowMode::Preview));
  EXPECT_TRUE(showDocument(banded, ShowMode::Preview));
  EXPECT_EQ(runner.shown, (QStringList{"textPreview", "PreviewLista"}));
  ASSERT_EQ(runner.previews.size(), 2u);
  EXPECT_EQ(uxa::test::previewLine(runner.previews[0].pages[0], 1), "ONE");
  EXPECT_EQ(runner.previews[1].texts("CODE"), (QStringList{"001", "002"}));

  EXPECT_TRUE(showDocument(text, ShowMode::Print));
  ASSERT_EQ(printed.size(), 1u);
  // The printed page text equals a fresh twoLines page, so printing does not alter the text
  // document.
  EXPECT_EQ(printed[0].pageText(0), twoLines().pageText(0));

  QTemporaryDir dir;
  // Both kinds write a PDF at the path given, checked by the file's %PDF- header.
  for (const Printable* doc : {&text, &banded}) {
    const QString pdf = dir.filePath(doc->isText() ? "text.pdf" : "banded.pdf");
    EXPECT_TRUE(showDocument(*doc, ShowMode::Pdf, nullptr, pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(file.read(5) == "%PDF-");
  }

  // A default Printable is neither text nor banded. It shows nothing and returns false, and the
  // shown count stays at the two previews above.
  EXPECT_FALSE(showDocument(Printable(), ShowMode::Preview));
  EXPECT_EQ(runner.shown.size(), 2);
}

// A read that found nothing gives no window, no printed page and no file in
// any mode: the user is told instead.
TEST_F(ShowTest, ADocumentWithoutRowsIsNeverShownAndSaysSo) {
  uxa::textprint::TextDocument blank;
  // A page holding only spaces counts as having nothing on it.
  blank.print(3, 1, "   ");
  Printable headed = codeList(0);
  // Even with printIfEmpty set, a list with no rows is refused.
  headed.report()->setPrintIfEmpty(true);
  // A report with no master source and only a header label is refused the same way.
  auto noMaster = std::make_shared<Report>();
  noMaster->setPrintIfEmpty(true);
  noMaster->addBand(BandType::PageHeader, "header", 20)->addLabel("QRTitulo", QRectF(0, 0, 50, 5), "LISTA");
  const struct {
    const char* name;
    Printable doc;
  } cases[] = {
      {"a list of no rows", codeList(0)},
      {"a list of no rows that prints its header", headed},
      {"text pages of blanks", Printable::text(blank)},
      {"no text pages", Printable::text(uxa::textprint::TextDocument())},
      {"a header without rows", Printable::banded(noMaster)},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    for (const ShowMode mode : {ShowMode::Preview, ShowMode::Print, ShowMode::Pdf}) {
      // Messages are cleared for each mode, so each check sees only the message that one call
      // gave.
      messages.clear();
      const QString pdf = dir.filePath("vazio.pdf");
      EXPECT_FALSE(showDocument(c.doc, mode, nullptr, pdf)) << c.name;
      EXPECT_EQ(messages.texts(), QStringList{"Nenhum registro encontrado."}) << c.name;
      // No file is left at the PDF path in any mode, not only in Pdf mode.
      EXPECT_FALSE(QFile::exists(pdf)) << c.name;
    }
  }
  EXPECT_TRUE(runner.shown.isEmpty());
  EXPECT_TRUE(printed.empty());
}

TEST_F(ShowTest, ThePreviewProposesAPdfNameOfTheDocumentAndItsClass) {
  QStringList proposed;
  // The driver runs on each dialog shown and keeps the PDF name each preview proposes.
  runner.driver = [&](QDialog* d) {
    if (auto* p = qobject_cast<uxa::report::PreviewDialog*>(d)) proposed << p->pdfName();
  };
  Printable list = codeList(2);
  list.setTitle("RELAÇÃO DE CÓDIGOS");
  // With only a title, the name is the title in lower case, with accents dropped and spaces turned
  // to hyphens: RELAÇÃO DE CÓDIGOS gives relacao-de-codigos.pdf.
  EXPECT_TRUE(showDocument(list, ShowMode::Preview));
  // A document name takes the title's place, and the série and class follow it with hyphens:
  // lista-codigos-1S-B.pdf.
  list.setDocumentName("lista-codigos").setClassOf("1S", "B");
  EXPECT_TRUE(showDocument(list, ShowMode::Preview));
  // The ../ before the série does not reach the name, and an empty class letter adds no hyphen,
  // giving lista-codigos-1S.pdf.
  list.setClassOf("../1S", "");
  EXPECT_TRUE(showDocument(list, ShowMode::Preview));
  EXPECT_EQ(proposed, (QStringList{"relacao-de-codigos.pdf", "lista-codigos-1S-B.pdf", "lista-codigos-1S.pdf"}));
}
