/*
 * Turns pupils into label lines and prints them as a banded report on label stock. guardianLabel
 * and pupilLabel build a label's lines. labelPages asks a LabelSheet for each label's sheet and
 * place. labelDocument gives the report one master row per sheet and a detail band as tall as a
 * sheet, with a box for each line of each place; before each band prints, a handler blanks every
 * box and then fills only those holding labels of that sheet. The pages, the master rows and the
 * report live in one shared LabelReport, so the handler's raw pointer stays valid as long as the
 * report.
 */
#include "lists/labels.h"

#include "platform/report/report.h"

namespace uxa::lists {

using namespace uxa::report;
using uxa::core::print::LabelPlace;
using uxa::core::print::LabelSheet;
using uxa::core::print::LabelStock;
using uxa::core::print::Printable;

// The column step is the label width plus the gap between columns (43.9 + 12.5 = 56.4 mm, 65.9 + 3
// = 68.9 mm). The row step equals the label height, so rows touch with no gap.
LabelStock labelStock(LabelLayout layout) {
  const QSizeF letter(215.9, 279.4);
  if (layout == LabelLayout::Pupil6187)
    return LabelStock{QStringLiteral("6187"), letter, 1.27, 1.27, QSizeF(43.9, 12.7), 4, 21, 43.9 + 12.5, 12.7};
  return LabelStock{QStringLiteral("Carta 3 x 10"), letter, 10, 6, QSizeF(65.9, 25.9), 3, 10, 65.9 + 3, 25.9};
}

// Any other value, empty included, leaves the name blank but still returns four lines, so the
// address keeps its boxes.
QStringList guardianLabel(const ListPupil& p) {
  QString name;
  if (p.maeResponsavel == QLatin1String("P"))
    name = p.pai;
  else if (p.maeResponsavel == QLatin1String("M"))
    name = p.mae;
  else if (p.maeResponsavel == QLatin1String("T"))
    name = p.terceiro;
  return {name, p.endereco, p.cidade + QStringLiteral(" - ") + p.uf, p.cep};
}

// Only a null school drops the first line; an empty but non-null one still adds an empty line
// above the name.
std::optional<QStringList> pupilLabel(const ListPupil& p, const QString& school) {
  if (p.transferido()) return std::nullopt;
  QStringList lines;
  if (!school.isNull()) lines << school;
  // For example, roll "12", série "5ª" and turma "A" give "Nº:12 Serie:5ª A".
  lines << p.nome
        << QStringLiteral("Nº:") + p.chamada + QStringLiteral(" Serie:") + p.serieNome + QLatin1Char(' ') + p.turma;
  return lines;
}

// skipFirst goes to the LabelSheet, which decides each label's sheet and place. There is at least
// one page even with no labels, so the report, which prints when empty, still has a sheet to
// print.
QList<QList<PlacedLabel>> labelPages(const LabelStock& stock, const QList<QStringList>& labels, int skipFirst) {
  const LabelSheet sheet(stock, skipFirst);
  QList<QList<PlacedLabel>> pages(std::max(1, sheet.sheetCount(labels.size())));
  for (int i = 0; i < labels.size(); ++i) {
    const LabelPlace place = sheet.place(i);
    pages[place.sheet].append({place, labels[i]});
  }
  return pages;
}

namespace {

// A line of a label: its element name, its box inside the label, its size.
struct LineLayout {
  const char* name;
  QRectF rect;
  double pointSize;
  bool boldCentred = false;
};

// The boxes are relative to the label's top-left corner and are listed in the order of the label's
// lines. A 61.9 mm width at x = 2 leaves 2 mm on each side of a 65.9 mm label, and 41.9 mm at x =
// 1 leaves 1 mm on each side of a 43.9 mm label.
QList<LineLayout> linesOf(LabelLayout layout) {
  switch (layout) {
    case LabelLayout::Guardian:
      return {{"QRRES", QRectF(2, 2, 61.9, 4.5), 8},
              {"QREND", QRectF(2, 7, 61.9, 8.5), 8},
              {"QRCID", QRectF(2, 16, 61.9, 4.5), 8},
              {"QRCEP", QRectF(2, 20.5, 61.9, 4.5), 8}};
    case LabelLayout::Pupil:
      return {{"QRtitulo", QRectF(2, 1.5, 61.9, 5), 10, true},
              {"QRnom", QRectF(2, 7.5, 61.9, 10), 10},
              {"QRser", QRectF(2, 18.5, 61.9, 5), 10}};
    case LabelLayout::Pupil6187:
      // A long name wraps to a second line above the série's.
      return {{"QRnom", QRectF(1, 0.4, 41.9, 8), 9}, {"QRser", QRectF(1, 8.4, 41.9, 4), 9}};
  }
  // Reached only for a value outside the enum; the layout then gets no boxes.
  return {};
}

// The labels' report: one master row per sheet, a detail band as high as
// the sheet with a box per line of every place, filled for the sheet at hand.
struct LabelReport {
  // The labels of each sheet, indexed by sheet number.
  QList<QList<PlacedLabel>> pages;
  // The master rows: one column, FOLHA, holding the sheet index.
  VectorRowSource sheets{{QStringLiteral("FOLHA")}};
  Report report;
};

}  // namespace

Printable labelDocument(LabelLayout layout, const QList<QStringList>& labels, const QDate& printDate, int skipFirst) {
  const LabelStock stock = labelStock(layout);
  auto run = std::make_shared<LabelReport>();
  run->pages = labelPages(stock, labels, skipFirst);
  // One master row per page, so the detail band prints once per sheet.
  for (int i = 0; i < run->pages.size(); ++i) run->sheets.addRow(QVariantList{i});
  Report& report = run->report;
  report.setObjectName(layout == LabelLayout::Guardian ? QStringLiteral("QR_etiq_res")
                       : layout == LabelLayout::Pupil  ? QStringLiteral("Qr_etiq_alu")
                                                       : QStringLiteral("Qr_etiq_alu_6187"));
  // No margins, because the places are measured from the edge of the sheet.
  report.setPage(PageSetup::letter(Orientation::Portrait, Margins{0, 0, 0, 0}));
  report.setMaster(&run->sheets);
  report.setPrintIfEmpty(true);
  report.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  Band* detail = report.addBand(BandType::Detail, QStringLiteral("QRBand1"), stock.sheet.height());
  const QList<LineLayout> lines = linesOf(layout);
  // No skip here: this sheet only gives the geometry of place indexes 0 to perSheet() - 1, one for
  // each box set.
  const LabelSheet sheet(stock);
  QList<QList<Label*>> boxes;
  for (int i = 0; i < stock.perSheet(); ++i) {
    const QPointF origin = sheet.place(i).rect.topLeft();
    QList<Label*> place;
    for (const LineLayout& l : lines) {
      // Box names such as "QRnom_1" use the place index counted from 1.
      Label* box = detail->addLabel(QStringLiteral("%1_%2").arg(QLatin1String(l.name)).arg(i + 1),
                                    l.rect.translated(origin));
      box->setFontSize(l.pointSize);
      box->setWordWrap(true);
      if (l.boldCentred) {
        box->setBold(true);
        box->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      }
      place << box;
    }
    boxes << place;
  }
  LabelReport* self = run.get();
  // All boxes are disabled first, so that places skipped or left after the last label print
  // nothing instead of keeping the previous sheet's text.
  detail->setBeforePrint([self, boxes, stock](BandEvent&) {
    for (const auto& place : boxes)
      for (Label* box : place) box->setEnabled(false);
    const int n = self->sheets.value(QStringLiteral("FOLHA")).toInt();
    for (const PlacedLabel& label : self->pages.value(n)) {
      // This matches the order in which the boxes were built, filling across a row and then down.
      // For example, row 2 and column 1 with 3 columns give box set 7.
      const int index = label.place.row * stock.columns + label.place.column;
      const QList<Label*>& place = boxes[index];
      for (int j = 0; j < place.size(); ++j) {
        // value(j) gives an empty text when a label has fewer lines than the layout has boxes.
        place[j]->setText(label.lines.value(j));
        place[j]->setEnabled(true);
      }
    }
  });
  run->sheets.moveTo(0);
  // The aliasing shared_ptr points at the report but owns the whole LabelReport, keeping pages and
  // sheets alive for the handler.
  Printable doc = Printable::banded(std::shared_ptr<Report>(run, &run->report));
  doc.setTitle(layout == LabelLayout::Guardian ? QStringLiteral("Etiquetas de Responsáveis")
                                               : QStringLiteral("Etiquetas de Alunos"))
      .setPreviewName(report.objectName());
  return doc;
}

}  // namespace uxa::lists
