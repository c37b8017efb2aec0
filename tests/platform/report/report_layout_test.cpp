// Layout of banded reports in the page model: the order of bands, page
// breaks, groups, sub-details, columns and the effect of band events.
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/report/report.h"
#include "tests/platform/report/gtest_qt.h"

using namespace uxa::report;

namespace {

// Students "A01".."A<n>" of class `turma` (field HISTIPTUR) etc.
VectorRowSource students(const QList<QPair<QString, QString>>& nameAndClass) {
  // Each pair fills ALUNOMALU and HISTIPTUR, and every row gets "N" in HISTIPMAT, so no row built
  // here is one that a filter on "T" skips.
  VectorRowSource rows({QStringLiteral("ALUNOMALU"), QStringLiteral("HISTIPTUR"),
                        QStringLiteral("HISTIPMAT")});
  for (const auto& s : nameAndClass) rows.addRow(QVariantList{s.first, s.second, QStringLiteral("N")});
  // The source comes back by value; each test keeps it in a local and passes its address to
  // setMaster, so the local must outlive every render call.
  return rows;
}

// Names run "ALUNO 1" up to "ALUNO n", all in one class, so numbered(3) gives ALUNO 1, ALUNO 2,
// ALUNO 3 in class "A"; n = 0 gives the three columns and no rows.
VectorRowSource numbered(int n, const QString& turma = QStringLiteral("A")) {
  QList<QPair<QString, QString>> list;
  for (int i = 1; i <= n; ++i) list.append({QStringLiteral("ALUNO %1").arg(i), turma});
  return students(list);
}

// Top of the first item named `name` on a page, mm.
double topOf(const Page& page, const QString& name) {
  // A missing item yields -1, a top no laid-out item has, so an equality check fails instead of
  // dereferencing null.
  const PageItem* item = page.item(name);
  return item ? item->rect.top() : -1;
}

// Ten millimetres on every side; the hand-worked tops below (header at 10, page foot at 297 - 10)
// depend on these defaults.
void setA4(Report& r, Margins margins = Margins{10, 10, 10, 10}) {
  r.setPage(PageSetup::a4(Orientation::Portrait, margins));
}

}  // namespace

TEST(PageSetup, DesignPixelsAndPaperSizes) {
  // Heights from two report layouts: 763 px at 100 % and 1129 px at 120 %.
  EXPECT_NEAR(pxToMm(763, 100), 201.9, 0.05);
  EXPECT_NEAR(pxToMm(1129, 120), 248.9, 0.05);
  // The conversion is px × 25.4 / 96 scaled by 100 / zoom: 96 px at 90 % is 106.67 px at 100 %,
  // which is 28.22 mm.
  EXPECT_NEAR(pxToMm(96, 90), 28.22, 0.01);
  // At 100 %, 96 px is 25.4 mm, 192 px is 50.8 mm and 48 px is 12.7 mm.
  EXPECT_EQ(pxRectToMm(96, 0, 192, 48), QRectF(25.4, 0, 50.8, 12.7));

  struct Case {
    PageSetup setup;
    QSizeF size;
  } cases[] = {
      {PageSetup::a4(), {210, 297}},
      {PageSetup::a4(Orientation::Landscape), {297, 210}},
      {PageSetup::letter(), {215.9, 279.4}},
      {PageSetup::legal(), {215.9, 355.6}},
      {PageSetup::custom({86, 54}), {86, 54}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.setup.sizeMm(), c.size);
    // Besides sizeMm, the QPageLayout used for printing must give the same paper, swapped for
    // landscape, within half a millimetre.
    const QSizeF printed = c.setup.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(printed.width(), c.size.width(), 0.5);
    EXPECT_NEAR(printed.height(), c.size.height(), 0.5);
  }
  const PageSetup m = PageSetup::legal(Orientation::Portrait, Margins{5, 5, 7, 5});
  // The margins read as top 5, bottom 5, left 7, right 5: width 215.9 - 7 - 5 = 203.9 and height
  // 355.6 - 5 - 5 = 345.6.
  EXPECT_EQ(m.bodyMm(), QRectF(7, 5, 215.9 - 12, 355.6 - 10));
}

TEST(ReportLayout, BandsFlowDownThePageInOrder) {
  Report r;
  setA4(r);
  auto rows = numbered(3);
  r.setMaster(&rows);
  r.addBand(BandType::PageHeader, QStringLiteral("ph"), 20)
      ->addLabel(QStringLiteral("titulo"), QRectF(0, 0, 100, 5), QStringLiteral("ESCOLA"));
  r.addBand(BandType::Title, QStringLiteral("title"), 10)
      ->addLabel(QStringLiteral("tit"), QRectF(0, 0, 100, 5), QStringLiteral("LISTA"));
  r.addBand(BandType::ColumnHeader, QStringLiteral("ch"), 6)
      ->addLabel(QStringLiteral("cab"), QRectF(0, 0, 100, 5), QStringLiteral("NOME"));
  // The field is written in lower case while the source declares ALUNOMALU; the expected names
  // show the lookup ignores case.
  r.addBand(BandType::Detail, QStringLiteral("det"), 5)
      ->addDataLabel(QStringLiteral("nome"), QRectF(2, 0, 100, 5), QStringLiteral("alunomalu"));
  r.addBand(BandType::Summary, QStringLiteral("sum"), 8)
      ->addLabel(QStringLiteral("fim"), QRectF(0, 0, 100, 5), QStringLiteral("FIM"));

  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  const Page& page = doc.pages[0];
  EXPECT_EQ(page.texts(), (QStringList{"ESCOLA", "LISTA", "NOME", "ALUNO 1", "ALUNO 2",
                                       "ALUNO 3", "FIM"}));
  // Tops stack from the top margin: page header at 10 (20 tall), title at 30 (10), column header
  // at 40 (6), details at 46, 51 and 56 (5 each), summary at 61.
  EXPECT_DOUBLE_EQ(topOf(page, "titulo"), 10);
  EXPECT_DOUBLE_EQ(topOf(page, "tit"), 30);
  EXPECT_DOUBLE_EQ(topOf(page, "cab"), 40);
  const auto names = page.itemsNamed("nome");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_DOUBLE_EQ(names[0]->rect.top(), 46);
  EXPECT_DOUBLE_EQ(names[2]->rect.top(), 56);
  EXPECT_DOUBLE_EQ(names[0]->rect.left(), 12);  // margin + element offset
  EXPECT_DOUBLE_EQ(topOf(page, "fim"), 61);
}

TEST(ReportLayout, OverflowMovesWholeBandsAndRepeatsPageBands) {
  // 60 rows of 10 mm on a body of 277 mm - 20 mm header - 10 mm footer.
  Report r;
  setA4(r);
  auto rows = numbered(60);
  r.setMaster(&rows);
  r.addBand(BandType::PageHeader, QStringLiteral("ph"), 20)
      ->addSystemField(QStringLiteral("pag"), QRectF(0, 0, 50, 5),
                       QStringLiteral("Página {page} de {pages}"));
  r.addBand(BandType::ColumnHeader, QStringLiteral("ch"), 7)
      ->addLabel(QStringLiteral("cab"), QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
  // The title is added after the column header, yet it prints only on page 1, above the column
  // header, as the per-page checks show.
  r.addBand(BandType::Title, QStringLiteral("ti"), 10)
      ->addLabel(QStringLiteral("tit"), QRectF(0, 0, 50, 5), QStringLiteral("TITULO"));
  r.addBand(BandType::Detail, QStringLiteral("det"), 10)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 100, 5), QStringLiteral("ALUNOMALU"));
  r.addBand(BandType::PageFooter, QStringLiteral("pf"), 10)
      ->addLabel(QStringLiteral("rod"), QRectF(0, 0, 50, 5), QStringLiteral("rodape"));

  const Document doc = r.render();
  // Page 1: 277 - 20 - 10 (title) - 7 - 10 (footer) = 230 -> 23 rows;
  // later pages: 240 -> 24 rows; 23 + 24 = 47, 13 on page 3.
  ASSERT_EQ(doc.pageCount(), 3);
  const int perPage[] = {23, 24, 13};
  int printed = 0;
  for (int p = 0; p < 3; ++p) {
    const Page& page = doc.pages[p];
    EXPECT_EQ(page.text("pag"), QStringLiteral("Página %1 de 3").arg(p + 1));
    EXPECT_EQ(page.itemsNamed("cab").size(), 1u);
    // The column header repeats on every page while the title appears once.
    EXPECT_EQ(page.itemsNamed("tit").size(), p == 0 ? 1u : 0u);
    const auto details = page.itemsNamed("nome");
    EXPECT_EQ(static_cast<int>(details.size()), perPage[p]);
    // Each detail's bottom stays at or above 277, the top of the footer; page 1's rows start at 10
    // + 20 + 10 + 7 = 47 and the 23rd ends exactly at 277, hence the 0.01 slack for summed
    // doubles.
    for (const PageItem* d : details) EXPECT_LE(d->rect.top() + 10, 297 - 10 - 10 + 0.01);
    EXPECT_EQ(details.front()->text, QStringLiteral("ALUNO %1").arg(printed + 1));
    printed += static_cast<int>(details.size());
    // The footer sits at the page foot even on page 3, whose 13 rows end well above it.
    EXPECT_DOUBLE_EQ(topOf(page, "rod"), 297 - 10 - 10);  // footer at the page foot
  }
}

TEST(ReportLayout, PageHeaderAndFooterOptions) {
  Report r;
  setA4(r);
  auto rows = numbered(30);
  r.setMaster(&rows);
  Band* ph = r.addBand(BandType::PageHeader, QStringLiteral("ph"), 10);
  ph->addLabel(QStringLiteral("cab"), QRectF(0, 0, 50, 5), QStringLiteral("CAB"));
  Band* pf = r.addBand(BandType::PageFooter, QStringLiteral("pf"), 10);
  pf->addLabel(QStringLiteral("rod"), QRectF(0, 0, 50, 5), QStringLiteral("ROD"));
  r.addBand(BandType::Detail, QStringLiteral("det"), 20)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));

  ph->setPrintOnFirstPage(false);
  pf->setPrintOnLastPage(false);
  const Document doc = r.render();
  // Page 1 has no header: rows start at 10 and stop before the footer at 277, so 267 mm holds 13
  // rows of 20; page 2 holds 12 (257 mm), leaving 5 for page 3.
  ASSERT_EQ(doc.pageCount(), 3);
  EXPECT_EQ(doc.pages[0].item("cab"), nullptr);
  EXPECT_NE(doc.pages[1].item("cab"), nullptr);
  EXPECT_NE(doc.pages[0].item("rod"), nullptr);
  EXPECT_EQ(doc.pages[2].item("rod"), nullptr);
  // Without the first-page header the first detail starts at the margin.
  EXPECT_DOUBLE_EQ(topOf(doc.pages[0], "nome"), 10);
  // Page 2's first row comes after margin 10 plus the 10 mm header.
  EXPECT_DOUBLE_EQ(topOf(doc.pages[1], "nome"), 20);
}

TEST(ReportLayout, PageHeaderEventSeesTheRowAboutToPrint) {
  Report r;
  setA4(r);
  auto rows = numbered(40);
  r.setMaster(&rows);
  Band* ph = r.addBand(BandType::PageHeader, QStringLiteral("ph"), 10);
  Label* first = ph->addLabel(QStringLiteral("primeiro"), QRectF(0, 0, 50, 5));
  // The event rewrites the label element itself; the page keeps the text the element had when its
  // band printed.
  ph->setBeforePrint([&](BandEvent& e) { first->setText(e.report.master()->text("ALUNOMALU")); });
  r.addBand(BandType::Detail, QStringLiteral("det"), 20)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));

  const Document doc = r.render();
  ASSERT_GE(doc.pageCount(), 2);
  // On each page the header shows the row that the first detail below it prints, so the master
  // cursor is already on that row when the header's event runs.
  for (const Page& page : doc.pages)
    EXPECT_EQ(page.text("primeiro"), page.itemsNamed("nome").front()->text);
}

TEST(ReportLayout, EventsChangeElementsAndElementsKeepTheirState) {
  Report r;
  setA4(r);
  auto rows = students({{"ANA", "A"}, {"BIA", "A"}, {"CAIO", "A"}, {"DANI", "A"}});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 10);
  auto* nome = det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  auto* cell = det->addLabel(QStringLiteral("b1n1"), QRectF(60, 0, 10, 5), QStringLiteral("-"));
  auto* hidden = det->addLabel(QStringLiteral("oculto"), QRectF(80, 0, 10, 5), QStringLiteral("X"));
  hidden->setEnabled(false);
  // Changes made in the event stay on the elements for later rows; nothing resets them between
  // rows.
  det->setBeforePrint([&](BandEvent& e) {
    const QString name = e.report.master()->text("ALUNOMALU");
    if (name == "BIA") e.print = false;  // this row prints nothing
    if (name == "ANA") cell->setText(QStringLiteral("7,0"));
    // CAIO: not set, keeps ANA's text. DANI: bold and red.
    if (name == "DANI") {
      cell->setText(QStringLiteral("4,0"));
      cell->setBold(true);
      cell->setColor(Qt::red);
    }
  });

  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.texts("nome"), (QStringList{"ANA", "CAIO", "DANI"}));
  // CAIO's row shows ANA's "7,0" because no branch touched the cell for CAIO.
  EXPECT_EQ(doc.texts("b1n1"), (QStringList{"7,0", "7,0", "4,0"}));
  EXPECT_TRUE(doc.texts("oculto").isEmpty());
  const auto cells = doc.itemsNamed("b1n1");
  // Index 1 is CAIO's row, BIA having printed nothing; bold was set only for DANI.
  EXPECT_FALSE(cells[1]->bold);
  EXPECT_TRUE(cells[2]->bold);
  EXPECT_EQ(cells[2]->color, QColor(Qt::red));
  // The suppressed row leaves no gap.
  EXPECT_DOUBLE_EQ(doc.itemsNamed("nome")[1]->rect.top(), 20);
  // After the render the data label still holds the text of the last row read.
  EXPECT_EQ(nome->text(), QStringLiteral("DANI"));  // the cursor's last row
  // The report finds an element by name across its bands and returns the same pointer the band
  // gave out.
  EXPECT_EQ(r.label(QStringLiteral("b1n1")), cell);
}

TEST(ReportLayout, BandHeightSetByEvent) {
  Report r;
  setA4(r);
  auto rows = numbered(3);
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 10);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  // The height set in the event applies to the band being printed: row 0 gets 0, later rows 30.
  det->setBeforePrint([](BandEvent& e) { e.band.setHeight(e.masterRow == 0 ? 0 : 30); });
  const Document doc = r.render();
  // Height 0: the first student prints nothing and takes no room.
  EXPECT_EQ(doc.texts("nome"), (QStringList{"ALUNO 2", "ALUNO 3"}));
  const auto tops = doc.itemsNamed("nome");
  ASSERT_EQ(tops.size(), 2u);
  // ALUNO 2 starts at the margin, 10, as row 0 took no room; ALUNO 3 starts 30 below it, at 40.
  EXPECT_DOUBLE_EQ(tops[0]->rect.top(), 10);
  EXPECT_DOUBLE_EQ(tops[1]->rect.top(), 40);
}

TEST(ReportLayout, EmptyMasterPrintsNothingOrTheEmptyPage) {
  Report r;
  setA4(r);
  VectorRowSource none({QStringLiteral("ALUNOMALU")});
  r.setMaster(&none);
  r.addBand(BandType::PageHeader, QStringLiteral("ph"), 10)
      ->addLabel(QStringLiteral("cab"), QRectF(0, 0, 50, 5), QStringLiteral("CAB"));
  r.addBand(BandType::Detail, QStringLiteral("det"), 10)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));

  // With no master rows and printIfEmpty off the render gives no page at all, not even the page
  // header.
  EXPECT_EQ(r.render().pageCount(), 0);
  r.setPrintIfEmpty(true);
  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  // With printIfEmpty on, a single page holds only the page header, since the detail has no row to
  // print.
  EXPECT_EQ(doc.pages[0].texts(), QStringList{"CAB"});
}

TEST(ReportLayout, EveryRowSuppressedGivesNoPage) {
  Report r;
  setA4(r);
  auto rows = numbered(3);
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 200);
  // Each 200 mm band asks for a new page, but only printed rows create pages: rows 0 and 2 print
  // nothing and leave no blank sheet.
  det->setForceNewPage(true);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  det->setBeforePrint([](BandEvent& e) { e.print = e.masterRow == 1; });
  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages[0].texts(), QStringList{"ALUNO 2"});
  det->setBeforePrint([](BandEvent& e) { e.print = false; });
  // With every row suppressed the result has no pages, as with an empty master.
  EXPECT_EQ(r.render().pageCount(), 0);
}

TEST(ReportLayout, GroupsWithNewPagePerClass) {
  Report r;
  setA4(r);
  auto rows = students({{"ANA", "A"}, {"BIA", "A"}, {"CAIO", "B"}, {"DANI", "C"}, {"EVA", "C"}});
  r.setMaster(&rows);
  r.addBand(BandType::PageHeader, QStringLiteral("ph"), 10)
      ->addSystemField(QStringLiteral("pag"), QRectF(0, 0, 30, 5), QStringLiteral("pag. {page}"));
  int count = 0;
  // The group breaks whenever the HISTIPTUR value changes from one row to the next; its header
  // event resets the per-class counter that the detail event increments and the footer reads.
  Band* gh = r.addGroup(QStringLiteral("QRGroup1"), 8, Report::fieldsKey({"HISTIPTUR"}));
  auto* turma = gh->addDataLabel(QStringLiteral("turma"), QRectF(0, 0, 30, 5), QStringLiteral("HISTIPTUR"));
  gh->setBeforePrint([&](BandEvent&) { count = 0; });
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 6);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  det->setBeforePrint([&](BandEvent&) { ++count; });
  // The footer of zero height asks for a new page after each class.
  Band* gf = gh->addFooter(QStringLiteral("QRBand4"), 6);
  auto* total = gf->addLabel(QStringLiteral("total"), QRectF(0, 0, 50, 5));
  gf->setBeforePrint([&](BandEvent&) { total->setText(QStringLiteral("TOTAL DE ALUNOS: %1").arg(count)); });
  // The break comes after the footer: each class's total stays on its own page, and the last class
  // adds no blank page.
  gf->setForceNewPage(true);
  (void)turma;

  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 3);  // no blank page after the last class
  EXPECT_EQ(doc.pages[0].texts(), (QStringList{"pag. 1", "A", "ANA", "BIA", "TOTAL DE ALUNOS: 2"}));
  EXPECT_EQ(doc.pages[1].texts(), (QStringList{"pag. 2", "B", "CAIO", "TOTAL DE ALUNOS: 1"}));
  EXPECT_EQ(doc.pages[2].texts(), (QStringList{"pag. 3", "C", "DANI", "EVA", "TOTAL DE ALUNOS: 2"}));

  // A group header with forceNewPage: the first group stays on page 1.
  gf->setForceNewPage(false);
  // A forced break before the group header does not leave page 1 blank; class B starts page 2.
  gh->setForceNewPage(true);
  const Document again = r.render();
  ASSERT_EQ(again.pageCount(), 3);
  // Index 0 on page 2 is "pag. 2", so index 1 is the class header.
  EXPECT_EQ(again.pages[1].texts().at(1), QStringLiteral("B"));
}

TEST(ReportLayout, NestedGroupsCloseInnerGroupsFirst) {
  Report r;
  setA4(r);
  VectorRowSource rows({QStringLiteral("SERIE"), QStringLiteral("TURMA"), QStringLiteral("NOME")});
  rows.addRow(QVariantList{"1S", "A", "ANA"});
  rows.addRow(QVariantList{"1S", "B", "BIA"});
  rows.addRow(QVariantList{"2S", "B", "CAIO"});
  r.setMaster(&rows);
  Band* serie = r.addGroup(QStringLiteral("gs"), 5, Report::fieldsKey({"SERIE"}));
  serie->addDataLabel(QStringLiteral("hs"), QRectF(0, 0, 30, 5), QStringLiteral("SERIE"));
  serie->addFooter(QStringLiteral("fs"), 5)
      ->addDataLabel(QStringLiteral("fs_txt"), QRectF(0, 0, 30, 5), QStringLiteral("SERIE"));
  // The inner key includes SERIE, so CAIO's class "B" in series 2S opens a new group even though
  // BIA's class is also "B".
  Band* turma = r.addGroup(QStringLiteral("gt"), 5, Report::fieldsKey({"SERIE", "TURMA"}));
  turma->addDataLabel(QStringLiteral("ht"), QRectF(0, 0, 30, 5), QStringLiteral("TURMA"));
  turma->addFooter(QStringLiteral("ft"), 5)
      ->addDataLabel(QStringLiteral("ft_txt"), QRectF(0, 0, 30, 5), QStringLiteral("TURMA"));
  r.addBand(BandType::Detail, QStringLiteral("det"), 5)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("NOME"));

  // Order traced: series header 1S, class header A, ANA, footer A, header B, BIA, footer B, footer
  // 1S, then 2S opens with B, CAIO, footer B, footer 2S.
  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  // Footers print with the cursor on the group's last row.
  EXPECT_EQ(doc.pages[0].texts(), (QStringList{"1S", "A", "ANA", "A", "B", "BIA", "B", "1S",
                                               "2S", "B", "CAIO", "B", "2S"}));
}

TEST(ReportLayout, SubDetailWithHeaderFooterAndEmptyRows) {
  Report r;
  setA4(r);
  auto rows = students({{"ANA", "A"}, {"BIA", "B"}});
  r.setMaster(&rows);
  VectorRowSource grid({QStringLiteral("MATDESMAT")});
  // A detail band of no height reads each student's grid: class A has two
  // subjects, class B none.
  Band* prep = r.addBand(BandType::Detail, QStringLiteral("prep"), 0);
  // Runs for each master row before the sub-detail, refilling the grid the sub-detail then reads;
  // clearing first keeps one student's subjects from reaching the next.
  prep->setBeforePrint([&](BandEvent& e) {
    grid.clear();
    if (e.report.master()->text("HISTIPTUR") == "A") {
      grid.addRow(QVariantList{"PORTUGUES"});
      grid.addRow(QVariantList{"MATEMATICA"});
    }
  });
  // The sub-detail holds a pointer to the grid, so it sees the rows the detail event above put
  // there.
  Band* sub = r.addSubDetail(QStringLiteral("QRSubDetail1"), 6, &grid);
  sub->addDataLabel(QStringLiteral("QRmat"), QRectF(0, 0, 50, 5), QStringLiteral("MATDESMAT"));
  sub->addHeader(QStringLiteral("QRBand1"), 20)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  sub->addFooter(QStringLiteral("QRBand2"), 10)
      ->addLabel(QStringLiteral("assin"), QRectF(0, 0, 50, 5), QStringLiteral("Assinatura"));

  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages[0].texts(), (QStringList{"ANA", "PORTUGUES", "MATEMATICA", "Assinatura",
                                               "BIA", "Assinatura"}));
  // Sub-detail rows follow the header; the footer follows the rows.
  EXPECT_DOUBLE_EQ(topOf(doc.pages[0], "QRmat"), 30);
  // ANA: header at 10 (20 tall), subjects at 30 and 36 (6 each), footer at 42 (10 tall); BIA:
  // header at 52, no subjects, footer at 72.
  EXPECT_DOUBLE_EQ(doc.itemsNamed("assin")[0]->rect.top(), 42);
  EXPECT_DOUBLE_EQ(doc.itemsNamed("assin")[1]->rect.top(), 72);

  // Without printIfEmpty a student with no rows gets neither header nor footer.
  sub->setPrintIfEmpty(false);
  // The first render printed BIA's header and footer with no rows, so the sub-detail starts with
  // printIfEmpty on; switched off, only ANA's pair remains.
  const Document doc2 = r.render();
  EXPECT_EQ(doc2.texts("nome"), QStringList{"ANA"});
  EXPECT_EQ(doc2.texts("assin").size(), 1);
}

TEST(ReportLayout, SubDetailEventsSeeTheirRow) {
  Report r;
  setA4(r);
  auto rows = numbered(1);
  r.setMaster(&rows);
  VectorRowSource grid({QStringLiteral("MATCODMAT")});
  for (const char* code : {"001", "002", "003"}) grid.addRow(QVariantList{code});
  Band* sub = r.addSubDetail(QStringLiteral("sub"), 5, &grid);
  auto* cell = sub->addLabel(QStringLiteral("cell"), QRectF(0, 0, 50, 5));
  QList<int> subRows;
  sub->setBeforePrint([&](BandEvent& e) {
    subRows << e.subRow;
    // In the event the grid's cursor is on the sub-row being printed, so its text matches
    // e.subRow, while masterRow stays 0 for the single student.
    cell->setText(QStringLiteral("%1:%2").arg(e.masterRow).arg(grid.text("MATCODMAT")));
  });
  const Document doc = r.render();
  // Sub-rows are numbered from 0 within the master row.
  EXPECT_EQ(subRows, (QList<int>{0, 1, 2}));
  EXPECT_EQ(doc.texts("cell"), (QStringList{"0:001", "0:002", "0:003"}));
}

TEST(ReportLayout, TwoCardsPerSheetDrivenByEvent) {
  // Legal paper; the header band's new-page flag is set by its own event and
  // read after it: cards 1-2 on sheet 1, 3-4 on sheet 2, 5 on sheet 3.
  Report r;
  r.setPage(PageSetup::legal(Orientation::Portrait, Margins{5, 5, 7, 5}));
  auto rows = numbered(5);
  r.setMaster(&rows);
  VectorRowSource grid({QStringLiteral("MATDESMAT")});
  for (int i = 1; i <= 10; ++i) grid.addRow(QVariantList{QStringLiteral("MAT %1").arg(i)});
  Band* sub = r.addSubDetail(QStringLiteral("QRSubDetail1"), 5.8, &grid);
  sub->addDataLabel(QStringLiteral("QRmat"), QRectF(0, 0, 50, 5), QStringLiteral("MATDESMAT"));
  Band* header = sub->addHeader(QStringLiteral("QRBand1"), 47.9);
  header->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 80, 5), QStringLiteral("ALUNOMALU"));
  int counter = 0;
  // The flag is set inside the band's own event and takes effect for that same print: counter is 0
  // for ALUNO 1, 1 for ALUNO 2, and reaches 2 at ALUNO 3 and ALUNO 5, which start new sheets.
  header->setBeforePrint([&](BandEvent& e) {
    e.band.setForceNewPage(false);
    if (counter == 2) {
      counter = 0;
      e.band.setForceNewPage(true);
    }
    ++counter;
  });
  sub->addFooter(QStringLiteral("QRBand2"), 46.0)
      ->addLabel(QStringLiteral("assin"), QRectF(0, 0, 80, 5), QStringLiteral("Assinatura do responsável"));

  // A card is 47.9 + 10 × 5.8 + 46.0 = 151.9 mm and the legal body is 345.6 mm, so two cards fit;
  // the second starts at the top margin 5 plus 151.9 = 156.9.
  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 3);
  EXPECT_EQ(doc.pages[0].itemsNamed("nome").size(), 2u);
  EXPECT_EQ(doc.pages[1].itemsNamed("nome").size(), 2u);
  EXPECT_EQ(doc.pages[2].itemsNamed("nome").size(), 1u);
  EXPECT_EQ(doc.pages[1].text("nome"), QStringLiteral("ALUNO 3"));
  EXPECT_EQ(doc.pages[2].text("nome"), QStringLiteral("ALUNO 5"));
  // The second card starts right under the first one.
  EXPECT_NEAR(doc.pages[0].itemsNamed("nome")[1]->rect.top(), 5 + 47.9 + 10 * 5.8 + 46.0, 1e-9);
}

TEST(ReportLayout, FooterAlignedToThePageFootGivesOneCardPerPage) {
  Report r;
  setA4(r, Margins{10, 10, 7, 3});
  auto rows = numbered(2);
  r.setMaster(&rows);
  VectorRowSource grid({QStringLiteral("MATDESMAT")});
  for (int i = 1; i <= 5; ++i) grid.addRow(QVariantList{QStringLiteral("MAT %1").arg(i)});
  Band* sub = r.addSubDetail(QStringLiteral("QRSubDetail1"), 6.2, &grid);
  sub->addDataLabel(QStringLiteral("QRmat"), QRectF(0, 0, 50, 5), QStringLiteral("MATDESMAT"));
  sub->addHeader(QStringLiteral("QRBand1"), 56.4)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 80, 5), QStringLiteral("ALUNOMALU"));
  Band* footer = sub->addFooter(QStringLiteral("QRBand2"), 85.3);
  footer->addLabel(QStringLiteral("QRRES"), QRectF(0, 0, 80, 5), QStringLiteral("RESULTADO"));
  // The footer is pushed to the page foot, 297 - 10 - 85.3 = 201.7, which leaves no room for the
  // next card, so each student takes a page.
  footer->setAlignToBottom(true);

  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 2);
  for (const Page& page : doc.pages) {
    EXPECT_EQ(page.itemsNamed("nome").size(), 1u);
    EXPECT_NEAR(topOf(page, "QRRES"), 297 - 10 - 85.3, 1e-9);
  }
}

TEST(ReportLayout, LabelsThreeAcrossLeaveNoGapForSkippedRows) {
  // Letter, three labels of 25.9 x 65.9 mm across, ten down; the third
  // pupil is transferred and gets no label.
  Report r;
  r.setPage(PageSetup::letter(Orientation::Portrait, Margins{10, 10, 6, 6}));
  // Three columns with 3 mm between them: (215.9 - 6 - 6 - 2 × 3) / 3 = 65.9667 mm each.
  r.setColumns(3, 3);
  VectorRowSource rows({QStringLiteral("ALUNOMALU"), QStringLiteral("HISTIPMAT")});
  for (int i = 1; i <= 32; ++i)
    rows.addRow(QVariantList{QStringLiteral("ALUNO %1").arg(i), i == 3 ? "T" : "N"});
  r.setMaster(&rows);
  Band* label = r.addBand(BandType::Detail, QStringLiteral("QRBand1"), 25.9);
  auto* nome = label->addDataLabel(QStringLiteral("QRnom"), QRectF(0, 5, 65.9, 5), QStringLiteral("ALUNOMALU"));
  nome->setWordWrap(true);
  // The event reads the master source directly; its cursor is on the row being printed.
  label->setBeforePrint([&](BandEvent& e) { e.print = rows.text("HISTIPMAT") != "T"; });

  EXPECT_NEAR(r.columnWidth(), 65.97, 0.01);
  const Document doc = r.render();
  // Ten labels of 25.9 mm fill the 259.4 mm body (eleven would need 284.9), so a sheet holds 30
  // and the 31st printed label, ALUNO 32, goes to sheet 2.
  ASSERT_EQ(doc.pageCount(), 2);  // 31 labels: 30 on the first sheet
  const auto first = doc.pages[0].itemsNamed("QRnom");
  ASSERT_EQ(first.size(), 30u);
  struct Case {
    int index;
    const char* text;
    double left;
    double top;
  } cases[] = {
      {0, "ALUNO 1", 6, 15},
      {1, "ALUNO 2", 6 + 65.9667 + 3, 15},
      {2, "ALUNO 4", 6 + 2 * (65.9667 + 3), 15},  // no gap for the transferred pupil
      {3, "ALUNO 5", 6, 15 + 25.9},
      {29, "ALUNO 31", 6 + 2 * (65.9667 + 3), 15 + 9 * 25.9},
  };
  // Labels fill across before down; each top is the margin 10 plus the element's offset 5, plus
  // 25.9 per row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(first[c.index]->text, QString::fromLatin1(c.text));
    EXPECT_NEAR(first[c.index]->rect.left(), c.left, 0.01);
    EXPECT_NEAR(first[c.index]->rect.top(), c.top, 0.01);
  }
  EXPECT_EQ(doc.pages[1].texts(), QStringList{"ALUNO 32"});
}

TEST(ReportLayout, CardTallerThanItsPagePrintsOnePerPage) {
  // A 55 mm band on a 54 mm card with a 2 mm top margin: one card per page,
  // cut by the sheet, and no empty pages in between.
  Report r;
  // The body is 54 - 2 - 0 = 52 mm, less than the 55 mm band; the band still prints, one per page,
  // rather than looping on pages too small for it.
  r.setPage(PageSetup::custom(QSizeF(86, 54), Margins{2, 0, 0, 2}));
  auto rows = numbered(3);
  r.setMaster(&rows);
  Band* card = r.addBand(BandType::Detail, QStringLiteral("QRBand3"), 55);
  card->setForceNewPage(true);
  card->addDataLabel(QStringLiteral("qrnom"), QRectF(26.7, 15.9, 52.9, 4.5), QStringLiteral("ALUNOMALU"));
  const Document doc = r.render();
  ASSERT_EQ(doc.pageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(doc.pages[i].texts(), QStringList{QStringLiteral("ALUNO %1").arg(i + 1)});
    // 2 mm top margin plus the element's 15.9 offset.
    EXPECT_DOUBLE_EQ(topOf(doc.pages[i], "qrnom"), 17.9);
    EXPECT_EQ(doc.pages[i].sizeMm(), QSizeF(86, 54));
  }
}

TEST(ReportLayout, ChildBandFollowsItsParent) {
  Report r;
  setA4(r);
  auto rows = numbered(2);
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 5);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  // Row 1 is suppressed and its child goes with it: only ALUNO 1 and its OBS print.
  det->setBeforePrint([](BandEvent& e) { e.print = e.masterRow == 0; });
  Band* child = det->addChild(QStringLiteral("filho"), 7);
  child->addLabel(QStringLiteral("obs"), QRectF(0, 0, 50, 5), QStringLiteral("OBS"));
  const Document doc = r.render();
  EXPECT_EQ(doc.pages[0].texts(), (QStringList{"ALUNO 1", "OBS"}));
  // The child starts where its parent ends: 10 + 5.
  EXPECT_DOUBLE_EQ(topOf(doc.pages[0], "obs"), 15);
}

TEST(ReportLayout, DataLabelsOnOtherSourcesAndFormats) {
  Report r;
  setA4(r);
  VectorRowSource rows({QStringLiteral("ALUDATNAS"), QStringLiteral("HISNUMSER")});
  // A QDate value prints as dd/MM/yyyy.
  rows.addRow(QVariantList{QDate(2009, 3, 7), "5S"});
  r.setMaster(&rows);
  VectorRowSource series({QStringLiteral("CLACODSER"), QStringLiteral("CLADESSER")});
  series.addRow(QVariantList{"5S", "QUINTA SÉRIE"});
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 5);
  det->addDataLabel(QStringLiteral("nasc"), QRectF(0, 0, 30, 5), QStringLiteral("aludatnas"));
  // This label reads from its own source instead of the master, taking that source's current row.
  det->addDataLabel(QStringLiteral("serie"), QRectF(40, 0, 50, 5), QStringLiteral("CLADESSER"), &series);
  auto* upper = det->addDataLabel(QStringLiteral("cod"), QRectF(100, 0, 30, 5), QStringLiteral("HISNUMSER"));
  upper->setFormatter([](const QVariant& v) { return QStringLiteral("[%1]").arg(v.toString()); });
  // A field no source declares prints an empty string rather than failing the render.
  det->addDataLabel(QStringLiteral("nada"), QRectF(140, 0, 30, 5), QStringLiteral("NAOEXISTE"));
  const Document doc = r.render();
  EXPECT_EQ(doc.pages[0].text("nasc"), QStringLiteral("07/03/2009"));
  EXPECT_EQ(doc.pages[0].text("serie"), QStringLiteral("QUINTA SÉRIE"));
  EXPECT_EQ(doc.pages[0].text("cod"), QStringLiteral("[5S]"));
  EXPECT_EQ(doc.pages[0].text("nada"), QString());
}

TEST(ReportLayout, SystemFieldsAndReportEvent) {
  Report r;
  setA4(r);
  auto rows = numbered(2);
  r.setMaster(&rows);
  // A fixed print time makes {date} and {time} predictable.
  r.setPrintTime(QDateTime(QDate(2024, 5, 31), QTime(14, 5, 9)));
  int runs = 0;
  r.setBeforePrint([&](Report&) { ++runs; });
  Band* ph = r.addBand(BandType::PageHeader, QStringLiteral("ph"), 10);
  ph->addSystemField(QStringLiteral("data"), QRectF(0, 0, 60, 5), QStringLiteral("DATA: {date} {time}"));
  Band* sum = r.addBand(BandType::Summary, QStringLiteral("sum"), 5);
  auto* done = sum->addLabel(QStringLiteral("fim"), QRectF(0, 0, 50, 5));
  // masterDone is true when the summary runs, after the last master row.
  sum->setBeforePrint([&](BandEvent& e) { done->setText(e.masterDone ? "fim" : "?"); });
  r.addBand(BandType::Detail, QStringLiteral("det"), 5);
  const Document doc = r.render();
  r.render();
  EXPECT_EQ(runs, 2);
  // runs is 2 because each render calls the report's event once.
  EXPECT_EQ(doc.pages[0].text("data"), QStringLiteral("DATA: 31/05/2024 14:05:09"));
  EXPECT_EQ(doc.pages[0].text("fim"), QStringLiteral("fim"));
}

TEST(ReportLayout, ProgressReportsRowsAndCanCancel) {
  Report r;
  setA4(r);
  auto rows = numbered(50);
  r.setMaster(&rows);
  r.addBand(BandType::Detail, QStringLiteral("det"), 30)
      ->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 50, 5), QStringLiteral("ALUNOMALU"));
  QList<int> seen;
  RenderOptions options;
  // The callback gets the row reached and the total; returning false stops the render.
  options.progress = [&](const RenderProgress& p) {
    EXPECT_EQ(p.rowCount, 50);
    seen << p.row;
    return p.row < 10;
  };
  // Here the run stops once row reaches 10: the document is marked cancelled and keeps the ten
  // rows printed.
  const Document doc = r.render(options);
  EXPECT_TRUE(doc.cancelled);
  EXPECT_EQ(seen.size(), 10);
  EXPECT_EQ(doc.texts("nome").size(), 10);
  // Cancellation belongs to one render; a later call without the callback runs through all 50
  // rows.
  EXPECT_FALSE(r.render().cancelled);
}
