// The layouts of the document kit, checked on rendered pages: the heading's
// variants, the pupil strip, the subject grid, the framed cell table, the
// grouped list, the label sheet and the text template.
#include <gtest/gtest.h>

#include <cmath>

#include "core/print/builders.h"
#include "core/print/labelsheet.h"
#include "core/print/layouts.h"
#include "core/print/listdocument.h"
#include "core/print/texttemplate.h"
#include "core/school/calendar.h"
#include "platform/report/pagemodel.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "tests/support/fixtures.h"

using namespace uxa::core::print;
using uxa::report::Band;
using uxa::report::BandType;
using uxa::report::Document;
using uxa::report::Report;

namespace {

// Collects the names in the page's item order, so tests check both which items printed and in what
// order.
QStringList printedNames(const uxa::report::Page& page) {
  QStringList names;
  for (const auto& item : page.items) names << item.name;
  return names;
}

// Positions are compared to the hundredth: the pages print them to the tenth.
void expectRect(const QRectF& got, const QRectF& want, const char* what) {
  EXPECT_NEAR(got.x(), want.x(), 0.005) << what;
  EXPECT_NEAR(got.y(), want.y(), 0.005) << what;
  EXPECT_NEAR(got.width(), want.width(), 0.005) << what;
  EXPECT_NEAR(got.height(), want.height(), 0.005) << what;
}

// Renders one header band, 120 high, into a fresh report. Print-if-empty makes a page come out
// even though the report has no rows. The band is placed at the page margins, so every rect on the
// page is the layout rect shifted by (10, 10).
Document renderBand(const std::function<void(Band*)>& build) {
  Report report;
  report.setPrintIfEmpty(true);
  build(report.addBand(BandType::PageHeader, "header", 120));
  return report.render();
}

}  // namespace

TEST(SchoolHeading, LogoNameAndAddressLinesWithTheirOwnNames) {
  QImage logo(10, 10, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  SchoolHeading school{"ESCOLA MODELO", logo, {}, {"RUA A, 1 - CENTRO", "SÃO PAULO - SP"}};
  HeadingLayout layout;
  layout.logo = QRectF(0, 0, 30, 30);
  layout.name = QRectF(40, 4, 150, 7);
  layout.address = {QRectF(40, 12, 150, 4), QRectF(40, 17, 150, 4)};
  layout.nameName = "QRTimbre";
  layout.addressNames = {"QRTimbre2", "QRTimbre3"};
  layout.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  const Document doc = renderBand([&](Band* band) { addSchoolHeading(band, school, layout); });
  const auto& page = doc.pages[0];
  // The logo prints under the fixed name QRlogo, while the name and address items take the names
  // the layout gives them.
  EXPECT_EQ(printedNames(page), (QStringList{"QRlogo", "QRTimbre", "QRTimbre2", "QRTimbre3"}));
  EXPECT_EQ(page.text("QRTimbre3"), "SÃO PAULO - SP");
  EXPECT_FALSE(page.item("QRTimbre2")->bold);
  EXPECT_EQ(page.item("QRTimbre2")->alignment, Qt::AlignHCenter | Qt::AlignVCenter);
  // The layout's (40, 12) appears at (50, 22) because the band starts at the 10 mm margins.
  expectRect(page.item("QRTimbre2")->rect, QRectF(50, 22, 150, 4), "address under the name (band at the margins)");

  // A layout with one address box prints the first line only.
  layout.address = {QRectF(40, 12, 150, 4)};
  const Document one = renderBand([&](Band* band) { addSchoolHeading(band, school, layout); });
  // With one address box only the first address line prints, and no item named for the second line
  // exists.
  EXPECT_EQ(one.texts("QRTimbre2"), QStringList{"RUA A, 1 - CENTRO"});
  EXPECT_TRUE(one.itemsNamed("QRTimbre3").empty());
}

TEST(SchoolHeading, AddressBlockKeepsTheLinesThatHaveText) {
  struct Case {
    const char* name;
    QStringList address;
    QString printed;
  };
  // In block form the address lines that have text are joined with line breaks, and empty lines
  // are dropped. With no lines the box still prints, with empty text.
  const Case cases[] = {
      {"street and telephone", {"RUA A, 1 - CENTRO", "Telefone: 5555-0101"}, "RUA A, 1 - CENTRO\nTelefone: 5555-0101"},
      {"no street", {"", "Telefone: 5555-0101"}, "Telefone: 5555-0101"},
      {"nothing: the box stays, empty", {}, ""},
  };
  for (const Case& c : cases) {
    HeadingLayout layout;
    layout.name = QRectF(0, 0, 190, 7);
    layout.addressBlock = QRectF(24, 8, 142, 18);
    layout.addressSize = 7;
    layout.alignment = Qt::AlignHCenter | Qt::AlignTop;
    const Document doc = renderBand([&](Band* band) {
      addSchoolHeading(band, {"ESCOLA MODELO", QImage(), {}, c.address}, layout);
    });
    const auto& page = doc.pages[0];
    EXPECT_EQ(printedNames(page), (QStringList{"QRtit", "QRMemo1"})) << c.name;
    ASSERT_TRUE(page.item("QRMemo1")) << c.name;
    EXPECT_EQ(page.text("QRMemo1"), c.printed) << c.name;
    EXPECT_TRUE(page.item("QRMemo1")->wordWrap) << c.name;
    EXPECT_EQ(page.item("QRMemo1")->font.pointSizeF(), 7) << c.name;
    EXPECT_FALSE(page.item("QRMemo1")->bold) << c.name;
    // The block keeps the layout's size and moves only by the margins: (24, 8) becomes (34, 18).
    expectRect(page.item("QRMemo1")->rect, QRectF(34, 18, 142, 18), c.name);
  }
}

TEST(SchoolHeading, AFixedLineMayPrintInAFamilyOfItsOwn) {
  const Document doc = renderBand([](Band* band) {
    band->report()->setFont(QFont("Arial", 8));
    // The first line names its own family as the entry's last value. The second gives none and
    // takes the family of the report font set just above.
    addHeadingLines(band, {{"QRLabelTitulo", QRectF(0, 0, 170, 6), "ESCOLA MODELO - FICHA", 9, true,
                            Qt::AlignLeft | Qt::AlignTop, "Verdana"},
                           {"QRLabelPag", QRectF(172, 0, 8, 6), "Pag.", 8, false}});
  });
  const auto& page = doc.pages[0];
  ASSERT_TRUE(page.item("QRLabelTitulo"));
  EXPECT_EQ(page.item("QRLabelTitulo")->font.family(), "Verdana");
  EXPECT_EQ(page.item("QRLabelTitulo")->font.pointSizeF(), 9);
  EXPECT_TRUE(page.item("QRLabelTitulo")->bold);
  EXPECT_EQ(page.item("QRLabelPag")->font.family(), "Arial");
}

TEST(PupilStrip, ValuesFollowTheirCaptionsOrSitWhereTold) {
  uxa::report::VectorRowSource rows(QStringList{"ALUNUMMAT", "ALUNOMALU"});
  rows.addRow(QVariantList{"00075", "ANA PAIXÃO"});
  Report report;
  report.setMaster(&rows);
  Band* band = report.addBand(BandType::Detail, "detail", 20);
  PupilStrip strip;
  strip.captionBold = false;
  strip.valueBold = true;
  strip.valueSize = 9;
  // A value with no x of its own follows its caption: the name sits at caption x 30 plus caption
  // width 26 = 56, plus the margin = 66. The third item gives x 20, which prints at 30, and takes
  // fixed text instead of a field. The last item is a caption alone.
  strip.items = {
      {pupilCaption(PupilField::Rgm), 0, 6, 10, "", 18, "ALUNUMMAT"},
      {pupilCaption(PupilField::Name), 30, 6, 26, "", 140, "ALUNOMALU"},
      {"Ano letivo:", 0, 0, 22, "qrano", 12, "", "2026", 20},
      {"-", 32, 0, 4},
  };
  const StripElements added = addPupilStrip(band, strip);
  // One entry per strip item. An item with no value yields a null pointer.
  ASSERT_EQ(added.values.size(), 4);
  EXPECT_EQ(added.values[3], nullptr);
  const Document doc = report.render();
  const auto& page = doc.pages[0];
  // Values bound to a field are looked up on the page by that field's name, as they print with no
  // name of their own.
  EXPECT_EQ(page.text("ALUNUMMAT"), "00075");
  EXPECT_EQ(page.text("ALUNOMALU"), "ANA PAIXÃO");
  EXPECT_TRUE(page.item("ALUNOMALU")->bold);
  expectRect(page.item("ALUNOMALU")->rect, QRectF(10 + 56, 10 + 6, 140, 5), "after its caption");
  expectRect(page.item("qrano")->rect, QRectF(10 + 20, 10, 12, 5), "at its own x");
  EXPECT_EQ(page.text("qrano"), "2026");
  EXPECT_TRUE(page.containsText("Nome do aluno:"));
  EXPECT_TRUE(page.containsText("-"));
}

TEST(SubjectGrid, CellsOfEachPeriodAndTheSubjectsLeftOut) {
  SubjectGrid grid;
  grid.slotCount = 12;
  grid.periods = 4;
  grid.cellsPerPeriod = 3;
  grid.left = 1;
  grid.top = 40;
  grid.subjectWidth = 35;
  grid.periodLeft = 36;
  grid.cellWidth = 9;
  grid.periodStep = 30;  // a rule's width between periods
  grid.rowStep = 4.5;
  grid.rowHeight = 4;
  // Rows start at top and step by rowStep. A cell's x is periodLeft + period × periodStep + cell ×
  // cellWidth. For row 11, period 3, cell 2 that is 36 + 90 + 18 = 144, at y 40 + 11 × 4.5 = 89.5.
  expectRect(grid.subjectBox(0), QRectF(1, 40, 35, 4), "first subject");
  expectRect(grid.cellBox(11, 3, 2), QRectF(36 + 90 + 18, 40 + 11 * 4.5, 9, 4), "last cell");
  EXPECT_DOUBLE_EQ(grid.periodX(4), 156);
  // printed caps a subject count at slotCount: 14 subjects fill only the 12 slots, and the rest
  // are left out.
  EXPECT_EQ(grid.printed(9), 9);
  EXPECT_EQ(grid.printed(14), 12);
  grid.periodStep = 0;
  // With no periodStep a period is as wide as its cells: 3 × 9 = 27.
  EXPECT_DOUBLE_EQ(grid.periodX(1), 36 + 27);
  // A second part starts lower; the rows before it keep their places.
  grid.gapFrom = 10;
  grid.gap = 1.5;
  EXPECT_DOUBLE_EQ(grid.rowY(9), 40 + 9 * 4.5);
  // Rows from gapFrom on move down by gap, and rows before it stay put: row 9 stays at 80.5 while
  // row 10 goes to 85.5.
  EXPECT_DOUBLE_EQ(grid.rowY(10), 40 + 10 * 4.5 + 1.5);
  expectRect(grid.cellBox(11, 0, 0), QRectF(36, 40 + 11 * 4.5 + 1.5, 9, 4), "a cell of the second part");
  grid.gapFrom = 0;

  struct Case {
    QStringList names;
    QString message;
  };
  // The message is empty when nothing is left out, and switches between singular and plural
  // wording with the count of names.
  const Case cases[] = {
      {{}, ""},
      {{"ARTES"}, "A disciplina seguinte não cabe no documento e não foi impressa: ARTES."},
      {{"ARTES", "FÍSICA"},
       "As disciplinas seguintes não cabem no documento e não foram impressas: ARTES, FÍSICA."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leftOutMessage(c.names), c.message);
    const Document doc = renderBand([&](Band* band) {
      // No note item is created when no subject is left out. The page text for the name then reads
      // as empty, which the loop's last check relies on.
      EXPECT_EQ(addLeftOutNote(band, "QRFora", QRectF(0, 100, 190, 10), c.names) == nullptr, c.names.isEmpty());
    });
    EXPECT_EQ(doc.pages[0].text("QRFora"), c.message);
  }
}

TEST(ColumnTable, FramedCellHeadsGroupTheirColumnsAndCellsWaitForTheirValues) {
  ColumnTable table;
  table.gapMm = 0;
  table.left = 5;
  table.columns = {cellColumn({}, "Disciplinas", "QRmat", 50, Qt::AlignLeft, false),
                   cellColumn("1º Bimestre", "Notas", "b1n1", 11, Qt::AlignRight),
                   cellColumn("1º Bimestre", "Faltas", "b1f1", 10),
                   cellColumn({}, "Média\nanual", "qrma", 13, Qt::AlignRight)};
  // Width is the sum of the column widths: 50 + 11 + 10 + 13 = 84. x(3) adds those before it to
  // left: 5 + 71 = 76.
  EXPECT_DOUBLE_EQ(table.width(), 84);
  EXPECT_DOUBLE_EQ(table.x(3), 76);
  const Document doc = renderBand([&](Band* band) {
    addColumnHeads(band, table, 0, 6, 7);
    Band* cells = band->report()->addBand(BandType::Summary, "cells", 6);
    addColumnCells(cells, table, 6, 8);
  });
  const auto& page = doc.pages[0];
  QList<QRectF> heads;
  QStringList texts;
  // The heads are the only text items without a name. They are shifted back by the margins for
  // comparison.
  for (const auto& item : page.items)
    if (item.kind == uxa::report::ItemKind::Text && item.name.isEmpty()) {
      heads << item.rect.translated(-10, -10);
      texts << item.text;
    }
  EXPECT_EQ(texts, (QStringList{"Disciplinas", "1º Bimestre", "Notas", "Faltas", "Média\nanual"}));
  // Columns that share a group caption get one head spanning them (11 + 10 = 21 wide) in the first
  // 6 mm row, with their own captions in the second. A column with no group gets one head covering
  // both rows, 12 high.
  const QList<QRectF> want{QRectF(5, 0, 50, 12), QRectF(55, 0, 21, 6), QRectF(55, 6, 11, 6), QRectF(66, 6, 10, 6),
                           QRectF(76, 0, 13, 12)};
  ASSERT_EQ(heads.size(), want.size());
  for (int i = 0; i < want.size(); ++i) expectRect(heads[i], want[i], qPrintable(texts[i]));
  // Cells print before any value is given: the first column shows empty and the third shows "-".
  // Cells are bold unless the column's last argument turns it off, as for the subject column.
  EXPECT_EQ(page.text("QRmat"), "");
  EXPECT_EQ(page.text("b1f1"), "-");
  EXPECT_FALSE(page.item("QRmat")->bold);
  EXPECT_TRUE(page.item("b1n1")->bold);
  // The text keeps clear of the frame's rules.
  expectRect(page.item("qrma")->rect.translated(-10, -10), QRectF(76.8, 120, 11.4, 6), "last cell");
}

TEST(ListDocument, AHeadingAtEachGroupAndAPageForEachWhenAsked) {
  uxa::report::VectorRowSource rows(QStringList{"SERIE", "NOME"});
  for (const auto& r : {QVariantList{"1S", "ANA"}, QVariantList{"1S", "BRUNO"}, QVariantList{"2S", "CARLA"}})
    rows.addRow(r);
  for (const bool newPage : {false, true}) {
    Report report;
    ListLayout layout;
    layout.title = "RELAÇÃO DE ALUNOS";
    layout.table.columns = {{"Nome do Aluno", "NOME", 100}};
    layout.group.fields = {"SERIE"};
    layout.group.heading = [](const uxa::report::RowSource& r) { return "SÉRIE: " + r.text("SERIE"); };
    layout.group.newPage = newPage;
    buildList(report, &rows, layout);
    report.setPrintTime(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    const Document doc = report.render();
    // A page break per group splits the three rows over two pages, and the column titles repeat at
    // the top of the second page. The titles print under the column's own name, NOME, which is why
    // they appear among that column's texts.
    ASSERT_EQ(doc.pageCount(), newPage ? 2 : 1) << newPage;
    EXPECT_EQ(doc.texts("QRGrupo"), (QStringList{"SÉRIE: 1S", "SÉRIE: 2S"})) << newPage;
    const QStringList titled = newPage ? QStringList{"Nome do Aluno", "ANA", "BRUNO", "Nome do Aluno", "CARLA"}
                                       : QStringList{"Nome do Aluno", "ANA", "BRUNO", "CARLA"};
    EXPECT_EQ(doc.texts("NOME"), titled) << newPage;
    // One title per page, and the page-number item on the last page shows the page count.
    EXPECT_EQ(doc.texts("QRTitulo").size(), doc.pageCount());
    EXPECT_EQ(doc.pages.back().text("QRSysPag"), QString::number(doc.pageCount()));
    // The rule under the titles runs across the page's body.
    EXPECT_EQ(doc.pages[0].item("QRLinha")->line, QLineF(10, 10 + 24 + 7.5, 200, 10 + 24 + 7.5));
  }
}

TEST(LabelSheet, EachStockPlacesItsFirstAndLastLabelToTheTenth) {
  struct Case {
    const char* name;
    LabelStock stock;
    QRectF first, last;
  };
  // The stock values read as name, sheet size, top margin, left margin, label size, columns, rows,
  // then horizontal and vertical pitch. Without a pitch it defaults to the label size. For the
  // Letter stock the last label sits at x 4.8 + 2 × 69.8 = 144.4 and y 12.7 + 9 × 25.4 = 241.3.
  const Case cases[] = {
      {"A4 3 x 8, no margins, pitch = label",
       {"A4 24", QSizeF(210, 297), 0, 0, QSizeF(70, 37), 3, 8}, QRectF(0, 0, 70, 37), QRectF(140, 259, 70, 37)},
      {"Letter 3 x 10 with gutters",
       {"Carta 30", QSizeF(215.9, 279.4), 12.7, 4.8, QSizeF(66.7, 25.4), 3, 10, 69.8, 25.4},
       QRectF(4.8, 12.7, 66.7, 25.4), QRectF(144.4, 241.3, 66.7, 25.4)},
      {"A4 2 x 7",
       {"A4 14", QSizeF(210, 297), 15.1, 4.7, QSizeF(99.1, 38.1), 2, 7, 101.6, 38.1},
       QRectF(4.7, 15.1, 99.1, 38.1), QRectF(106.3, 243.7, 99.1, 38.1)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.stock.fits()) << c.name;
    const LabelSheet sheet(c.stock);
    const int n = c.stock.perSheet();
    // Index n is the first label past a full sheet. It wraps to the top-left place of sheet 1.
    const LabelPlace first = sheet.place(0), last = sheet.place(n - 1), next = sheet.place(n);
    expectRect(first.rect, c.first, c.name);
    expectRect(last.rect, c.last, c.name);
    EXPECT_EQ(last.sheet, 0) << c.name;
    EXPECT_EQ(last.column, c.stock.columns - 1) << c.name;
    EXPECT_EQ(last.row, c.stock.rows - 1) << c.name;
    EXPECT_EQ(next.sheet, 1) << c.name;
    expectRect(next.rect, c.first, c.name);
    EXPECT_EQ(sheet.sheetCount(n), 1) << c.name;
    EXPECT_EQ(sheet.sheetCount(n + 1), 2) << c.name;
    // No labels need no sheet, and one label past a full sheet needs a second.
    EXPECT_EQ(sheet.sheetCount(0), 0) << c.name;
  }
}

TEST(LabelSheet, SkippedPlacesOfAUsedSheetPushTheRunOntoTheNext) {
  const LabelStock stock{"Carta 30", QSizeF(215.9, 279.4), 12.7, 4.8, QSizeF(66.7, 25.4), 3, 10, 69.8, 25.4};
  // The second argument skips 28 places on the first sheet. Index 0 then lands on place 28 = row 9
  // × 3 columns + column 1, at x 4.8 + 69.8 = 74.6. Index 2 reaches place 30 and moves to the next
  // sheet.
  const LabelSheet sheet(stock, 28);
  const LabelPlace a = sheet.place(0), b = sheet.place(1), c = sheet.place(2);
  EXPECT_EQ(std::make_tuple(a.sheet, a.row, a.column), std::make_tuple(0, 9, 1));
  expectRect(a.rect, QRectF(74.6, 241.3, 66.7, 25.4), "first after the skipped");
  EXPECT_EQ(std::make_tuple(b.sheet, b.row, b.column), std::make_tuple(0, 9, 2));
  EXPECT_EQ(std::make_tuple(c.sheet, c.row, c.column), std::make_tuple(1, 0, 0));
  expectRect(c.rect, QRectF(4.8, 12.7, 66.7, 25.4), "top left of the next sheet");
  EXPECT_EQ(sheet.sheetCount(2), 1);
  EXPECT_EQ(sheet.sheetCount(3), 2);
}

TEST(LabelSheet, AStockThatRunsOffItsSheetDoesNotFit) {
  struct Case {
    const char* name;
    LabelStock stock;
  };
  // The first case needs 5 + 3 × 70 = 215 against a 210 width, and the second needs 9 × 37 = 333
  // against 297. In the third, a 60 pitch under a 70 label makes neighbours overlap, and the last
  // has zero columns.
  const Case cases[] = {
      {"fourth column past the right edge", {"", QSizeF(210, 297), 0, 5, QSizeF(70, 37), 3, 8}},
      {"ninth row past the foot", {"", QSizeF(210, 297), 0, 0, QSizeF(70, 37), 3, 9}},
      {"pitch narrower than the label", {"", QSizeF(210, 297), 0, 0, QSizeF(70, 37), 2, 2, 60}},
      {"no labels", {"", QSizeF(210, 297), 0, 0, QSizeF(70, 37), 0, 8}},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.stock.fits()) << c.name;
}

TEST(TextTemplate, FieldsTakeTheirValuesAndUnknownOnesShow) {
  const QHash<QString, QString> values{{"NOME", "ANA PAIXÃO"}, {"serie", "1ª SÉRIE"}, {"DATA", "13 de dezembro de 2026"}};
  struct Case {
    const char* name;
    QString text;
    QString filled;
    QStringList unknown;
  };
  // Field names match regardless of letter case on either side: {nome} meets the key NOME and
  // {SERIE} meets the key serie. An unknown field stays as written and is reported once however
  // often it appears. Braces holding blanks or nothing are not fields.
  const Case cases[] = {
      {"fields in any case", "Declaramos que {nome}, da {SERIE}, ...", "Declaramos que ANA PAIXÃO, da 1ª SÉRIE, ...", {}},
      {"adjacent fields", "{NOME}{DATA}", "ANA PAIXÃO13 de dezembro de 2026", {}},
      {"unknown field left as written, listed once", "{RGM} e {RGM} de {NOME}", "{RGM} e {RGM} de ANA PAIXÃO",
       {"RGM"}},
      {"braces that hold no field", "{ } e {} ficam", "{ } e {} ficam", {}},
      {"no fields", "Texto simples.", "Texto simples.", {}},
  };
  for (const Case& c : cases) {
    QStringList unknown;
    EXPECT_EQ(fillTemplate(c.text, values, &unknown), c.filled) << c.name;
    EXPECT_EQ(unknown, c.unknown) << c.name;
  }
}

// The day is written without a leading zero and the month in lower case. An invalid date gives an
// empty string.
QString lowerDate(const QDate& date) { return uxa::core::dateInWords(date, uxa::core::LetterCase::Lower); }

TEST(TextTemplate, TheDateInWordsAndAJustifiedParagraph) {
  EXPECT_EQ(lowerDate(QDate(2026, 12, 13)), "13 de dezembro de 2026");
  EXPECT_EQ(lowerDate(QDate(2009, 3, 1)), "1 de março de 2009");
  EXPECT_EQ(lowerDate(QDate()), "");
  const Document doc = renderBand([](Band* band) {
    addParagraph(band, "QRTexto", QRectF(0, 0, 190, 40),
                 fillTemplate("São Paulo, {DATA}.", {{"DATA", lowerDate(QDate(2026, 12, 13))}}));
  });
  const auto* paragraph = doc.pages[0].item("QRTexto");
  ASSERT_TRUE(paragraph);
  EXPECT_EQ(paragraph->text, "São Paulo, 13 de dezembro de 2026.");
  EXPECT_TRUE(paragraph->wordWrap);
  // Only the horizontal part is compared, because the paragraph may carry a vertical alignment as
  // well.
  EXPECT_EQ(paragraph->alignment & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

TEST(SchoolHeading, TheAddressLinesLeaveOutWhatTheUnitHasNot) {
  struct Case {
    const char* name;
    QVariantList row;  // UNIDESEND, UNIDESBAI, UNIDESCID, UNIDESUFE, UNINUMTEL; empty: no unit row
    QStringList lines;
  };
  // The first line joins street and district with " - ". The second joins city and state, then
  // adds " - Tel. " and the telephone. A null part is left out together with its separator.
  // Without a unit row the call still succeeds and gives two empty lines.
  const Case cases[] = {
      {"every part",
       {"RUA DAS PALMEIRAS, 1200", "VILA MARIANA", "SÃO PAULO", "SP", "(11) 5555-0101"},
       {"RUA DAS PALMEIRAS, 1200 - VILA MARIANA", "SÃO PAULO - SP - Tel. (11) 5555-0101"}},
      {"no district nor telephone", {"RUA A, 1", QVariant(), "CAMPINAS", "SP", QVariant()}, {"RUA A, 1", "CAMPINAS - SP"}},
      {"no unit row", {}, {"", ""}},
  };
  for (const Case& c : cases) {
    // A fresh database per case keeps one case's unit row from reaching the next.
    uxa::test::TestDatabase tdb;
    QString error;
    if (!c.row.isEmpty())
      ASSERT_TRUE(uxa::test::exec(tdb.db(),
                                  "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESEND, UNIDESBAI, UNIDESCID, "
                                  "UNIDESUFE, UNINUMTEL) VALUES ('01', 'ESCOLA MODELO', ?, ?, ?, ?, ?)",
                                  c.row, &error))
          << qPrintable(error);
    QStringList lines;
    ASSERT_TRUE(readSchoolAddress(uxa::test::workScope(tdb, "01", "2026"), &lines, &error)) << qPrintable(error);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// The série's description and the class letter are two fields: printed in
// one value, a blank keeps them apart.
TEST(PupilStrip, SerieAndClassPrintApart) {
  const struct {
    const char *name, *serie, *turma, *expected;
  } cases[] = {
      {"both", "1ª SÉRIE", "A", "1ª SÉRIE A"},
      {"a description of several words", "1ª SÉRIE EM", "A", "1ª SÉRIE EM A"},
      {"the description's trailing blanks", "5ª SÉRIE  ", "B", "5ª SÉRIE B"},
      {"no class letter", "1ª SÉRIE", "", "1ª SÉRIE"},
      {"no description", "", "A", "A"},
      {"neither", "", "", ""},
  };
  // The description loses its trailing blanks and joins the class letter with one blank. The blank
  // is dropped when either side is empty, so two empty fields give an empty string.
  for (const auto& c : cases)
    EXPECT_EQ(serieAndClass(QString::fromUtf8(c.serie), QString::fromUtf8(c.turma)), QString::fromUtf8(c.expected))
        << c.name;
}
