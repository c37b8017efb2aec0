#include "registers/occurrencereport.h"

#include "platform/db/rowset.h"

namespace uxa::registers {

using namespace uxa::report;

OccurrenceReport::OccurrenceReport(uxa::db::RowSet& types)
    : rows_(std::make_unique<RowSourceOf<uxa::db::RowSet>>(&types)),
      report_(std::make_unique<Report>(QStringLiteral("QuickRep1"))) {
  Report& r = *report_;
  r.setPage(PageSetup::letter(Orientation::Portrait, Margins{10, 10, 10, 10}));
  r.setMaster(rows_.get());

  Band* header = r.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 24);
  header->addLabel(QStringLiteral("QRLabelData"), QRectF(0, 2, 12, 5), QStringLiteral("DATA"));
  header->addSystemField(QStringLiteral("QRSysData"), QRectF(13, 2, 30, 5), QStringLiteral("{date}"));
  header->addLabel(QStringLiteral("QRLabelPag"), QRectF(160, 2, 12, 5), QStringLiteral("PAG."));
  header->addSystemField(QStringLiteral("QRSysPag"), QRectF(173, 2, 20, 5), QStringLiteral("{page}"));
  Label* title = header->addLabel(QStringLiteral("QRTitulo"), QRectF(0, 10, 195.9, 7),
                                  QStringLiteral("RELAÇÃO DE OCORRÊNCIA"));
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setBold(true);
  title->setFontSize(12);

  Band* columns = r.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 8);
  for (Label* l : {columns->addLabel(QStringLiteral("QRCodigo"), QRectF(0, 1, 20, 5), QStringLiteral("CODIGO")),
                   columns->addLabel(QStringLiteral("QRDescricao"), QRectF(25, 1, 120, 5),
                                     QStringLiteral("DESCRIÇÃO")),
                   columns->addLabel(QStringLiteral("QRMateria"), QRectF(150, 1, 30, 5), QStringLiteral("MATÉRIA"))})
    l->setBold(true);
  columns->addLine(QStringLiteral("QRLinha"), QPointF(0, 7.5), QPointF(195.9, 7.5));

  Band* detail = r.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 6);
  detail->addDataLabel(QStringLiteral("OCONUMCOD"), QRectF(0, 0.5, 20, 5), QStringLiteral("OCONUMCOD"));
  detail->addDataLabel(QStringLiteral("OCODESOCO"), QRectF(25, 0.5, 120, 5), QStringLiteral("OCODESOCO"));
  detail->addDataLabel(QStringLiteral("OCODISOCO"), QRectF(150, 0.5, 30, 5), QStringLiteral("OCODISOCO"));
}

OccurrenceReport::~OccurrenceReport() = default;

Document OccurrenceReport::render() {
  if (rows_->rowCount() > 0) rows_->moveTo(0);
  return report_->render();
}

}  // namespace uxa::registers
