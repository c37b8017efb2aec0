/*
 * Builds the list window's pupil lists. listLayout and pupilRows prepare a layout and a row source
 * from the pupils, and pupilList turns both into a banded report wrapped in a Printable. pupilList
 * widens the zero-width column, sizes the detail values to whole wrapped lines, and adds the
 * heading's subtitle and class line. When a total caption is set, it also adds a foot band whose
 * count is kept by before-print handlers sharing one counter. Report and row source are owned
 * together, so the handlers' plain pointer stays valid while the Printable lives.
 */
#include "lists/pupillist.h"

#include <cmath>

#include "core/print/listdocument.h"
#include "core/textroutines.h"
#include "platform/report/report.h"

namespace uxa::lists {

using namespace uxa::report;
using uxa::core::print::ColumnTable;
using uxa::core::print::ListLayout;
using uxa::core::print::Printable;

PupilListLayout listLayout(const QString& name, const QString& previewName, const ListRows& rows,
                           const QString& subtitle) {
  // Only the names, school, logo and subtitle are set; page, columns, font and grouping keep the
  // struct's defaults for the caller to change.
  PupilListLayout s;
  s.name = name;
  s.previewName = previewName;
  s.title = rows.school;
  s.subtitle = subtitle;
  s.logo = rows.logo;
  return s;
}

std::shared_ptr<VectorRowSource> pupilRows(const QList<ListPupil>& pupils,
                                           const std::function<bool(const ListPupil&)>& prints,
                                           const std::function<void(const ListPupil&, QVariantMap&)>& more) {
  auto rows = std::make_shared<VectorRowSource>();
  for (const ListPupil& p : pupils) {
    // An empty filter keeps every pupil; `more` runs after the common fields, so it may overwrite
    // any of them.
    if (prints && !prints(p)) continue;
    QVariantMap fields = pupilFields(p);
    if (more) more(p, fields);
    rows->addRow(fields);
  }
  return rows;
}

QVariantMap pupilFields(const ListPupil& p) {
  return {{QStringLiteral("RGM"), p.rgm},
          {QStringLiteral("NOME"), p.nome},
          {QStringLiteral("CHAMADA"), p.chamada},
          {QStringLiteral("SEXO"), p.sexo},
          {QStringLiteral("NASC"), p.nascimento},
          {QStringLiteral("MATR"), p.matricula},
          {QStringLiteral("SERIE"), p.serie},
          {QStringLiteral("TURMA"), p.turma},
          {QStringLiteral("ANO"), p.ano},
          {QStringLiteral("SERIENOME"), p.serieImpressa()},
          {QStringLiteral("CURSO"), uxa::core::nomeCurso(p.serie)},
          {QStringLiteral("PERIODO"), p.periodo},
          {QStringLiteral("TIPO"), p.tipo},
          {QStringLiteral("TRANSF"), p.transferido() ? QStringLiteral("Transf") : QString()},
          {QStringLiteral("CLASSE"), classLine(p)}};
}

QString classLine(const ListPupil& p) {
  return QStringLiteral("GRAU: %1   SÉRIE: %2   TURMA: %3   Ano: %4")
      .arg(uxa::core::nomeCurso(p.serie), p.serieImpressa(), p.turma, p.ano);
}

namespace {

// The list's report with the rows it walks.
struct ListReport {
  std::shared_ptr<VectorRowSource> rows;
  int counted = 0;  // rows of the class (the list) counted so far
  Report report;
};

}  // namespace

Printable pupilList(const PupilListLayout& shape, std::shared_ptr<VectorRowSource> rows, const QDate& printDate) {
  // Held by a shared pointer so the band handlers can capture a plain pointer to it; the Printable
  // later shares its ownership.
  auto list = std::make_shared<ListReport>();
  list->rows = std::move(rows);
  Report& report = list->report;
  report.setObjectName(shape.name);
  QFont font = report.font();
  font.setPointSizeF(shape.fontSize);
  report.setFont(font);

  ListLayout layout;
  layout.title = shape.title;
  layout.logo = shape.logo;
  layout.logoBox = QRectF(0, 8, 20, 14);
  layout.page = shape.page;
  layout.rowHeight = shape.rowHeight;
  layout.table.gapMm = shape.gap;
  layout.table.columns = shape.columns;
  const double width = shape.page.bodyMm().width();
  // The name column takes what the others leave.
  double used = shape.gap * (shape.columns.size() - 1);
  // With a 190 mm body, a gap of 2 and columns of 20, 0 and 30 mm, used is 4 + 50 = 54 and the
  // zero column gets 136 mm, never less than 20.
  for (const auto& c : shape.columns) used += c.widthMm;
  for (auto& c : layout.table.columns) {
    if (c.widthMm <= 0) c.widthMm = std::max(20.0, width - used);
    // A title is named apart from the values under it.
    if (c.titleName.isEmpty()) c.titleName = QStringLiteral("Titulo") + c.field;
  }
  layout.pageX = width - 30;
  // Each change of the group fields starts a new page, and the group heading band itself takes no
  // height.
  if (shape.byClass) {
    layout.group.fields =
        shape.groupFields.isEmpty() ? QStringList{QStringLiteral("SERIE"), QStringLiteral("TURMA")} : shape.groupFields;
    layout.group.newPage = true;
    layout.group.height = 0;
  }
  const core::print::ListBands bands = core::print::buildList(report, list->rows.get(), layout);
  // A value longer than its column wraps, and the row shows the whole lines
  // that fit in it: nothing runs into the next column or shows half a line.
  const double lineMm = shape.fontSize * 25.4 / 72 * 1.2;
  const double lines = std::max(1.0, std::floor((shape.rowHeight - 1) / lineMm));
  for (Element* e : bands.detail->elements())
    if (auto* value = qobject_cast<DataLabel*>(e)) {
      value->setWordWrap(true);
      QRectF r = value->rect();
      r.setHeight(lines * lineMm);
      value->setRect(r);
    }
  // Each class line past the first adds 5 mm: classLines 3 makes the heading 40 mm and the class
  // label 15 mm high.
  const double extra = 5 * (std::max(1, shape.classLines) - 1);
  bands.header->setHeight(30 + extra);
  if (!shape.subtitle.isEmpty()) {
    Label* sub = bands.header->addLabel(QStringLiteral("QRSubtitulo"), QRectF(0, 17, width, 6), shape.subtitle);
    sub->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sub->setBold(true);
  }
  DataLabel* classText =
      bands.header->addDataLabel(QStringLiteral("QRClasse"), QRectF(0, 23.5, width, 5 + extra), QStringLiteral("CLASSE"));
  classText->setWordWrap(shape.classLines > 1);
  if (shape.decorate) {
    // The decorator gets a copy of the table with the computed widths, so it cannot change the
    // laid columns.
    ColumnTable table = layout.table;
    shape.decorate(bands.detail, table);
  }
  Band* foot = nullptr;
  if (!shape.totalCaption.isEmpty() || shape.decorateFoot)
    foot = shape.byClass ? bands.group->footerBand() : report.addBand(BandType::Summary, QStringLiteral("SummaryBand1"), 0);
  if (!shape.totalCaption.isEmpty()) {
    foot->setHeight(8);
    foot->addLine(QStringLiteral("QRLinhaTotal"), QPointF(0, 0.5), QPointF(width, 0.5));
    Label* caption = foot->addLabel(QStringLiteral("QRTotal"), QRectF(0, 2, 50, 5), shape.totalCaption);
    caption->setBold(true);
    Label* total = foot->addLabel(QStringLiteral("QRContador"), QRectF(52, 2, 20, 5));
    total->setBold(true);
    ListReport* self = list.get();
    // The counter starts at zero for each run of the report, and again at each class's heading
    // below.
    report.setBeforePrint([self](Report&) { self->counted = 0; });
    if (bands.group) {
      // The heading handler buildList set is kept and runs after the reset.
      const BeforePrint heading = bands.group->beforePrint();
      bands.group->setBeforePrint([self, heading](BandEvent& e) {
        self->counted = 0;
        if (heading) heading(e);
      });
    }
    bands.detail->setBeforePrint([self](BandEvent&) {
      const QVariant counts = self->rows->value(QStringLiteral("CONTA"));
      // A row without CONTA counts; a row with it counts only when it converts to true.
      if (!counts.isValid() || counts.toBool()) ++self->counted;
    });
    // Set just before the foot prints, so it shows the count of the class that has just ended.
    foot->setBeforePrint([self, total](BandEvent&) { total->setText(QString::number(self->counted)); });
  }
  if (shape.decorateFoot) shape.decorateFoot(foot);
  report.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  // Puts the source on its first row before printing; an empty source is left as it is.
  if (list->rows->rowCount() > 0) list->rows->moveTo(0);
  // The aliasing pointer hands out the report but keeps the whole ListReport alive, rows and
  // counter with it.
  Printable doc = Printable::banded(std::shared_ptr<Report>(list, &list->report), list->rows);
  doc.setTitle(shape.name).setPreviewName(shape.previewName);
  return doc;
}

}  // namespace uxa::lists
