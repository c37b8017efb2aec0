/*
 * Reads a unit's occurrence types and prints them as a banded list. OccurrenceReport wraps the
 * caller's RowSet in a row source, lays out a titled Letter portrait page with three columns and
 * builds the report on it. occurrenceTypesDocument dates that report and hands it out as a
 * Printable that keeps the OccurrenceReport alive.
 */
#include "registers/occurrencereport.h"

#include "core/print/builders.h"
#include "core/print/listdocument.h"
#include "platform/db/rowset.h"

namespace uxa::registers {

using namespace uxa::report;
using namespace uxa::core::print;

bool readOccurrenceTypes(const uxa::core::Scope& scope, uxa::db::RowSet* types, QString* error) {
  return types->open(scope.db(), QStringLiteral("SELECT * FROM UXADOCO WHERE UNIDADE = ? ORDER BY OCONUMCOD"),
                     {scope.unit}, error);
}

// rows_ is declared before report_, so it already exists when buildList is given rows_.get().
OccurrenceReport::OccurrenceReport(uxa::db::RowSet& types)
    : rows_(std::make_unique<RowSourceOf<uxa::db::RowSet>>(&types)),
      report_(std::make_unique<Report>(QStringLiteral("QuickRep1"))) {
  ListLayout layout;
  layout.title = QStringLiteral("RELAÇÃO DE OCORRÊNCIA");
  layout.page = PageSetup::letter(Orientation::Portrait, Margins{10, 10, 10, 10});
  layout.table.columns = {{QStringLiteral("CODIGO"), QStringLiteral("OCONUMCOD"), 20, Qt::AlignLeft, {},
                           QStringLiteral("QRCodigo")},
                          {QStringLiteral("DESCRIÇÃO"), QStringLiteral("OCODESOCO"), 120, Qt::AlignLeft, {},
                           QStringLiteral("QRDescricao")},
                          {QStringLiteral("MATÉRIA"), QStringLiteral("OCODISOCO"), 30, Qt::AlignLeft, {},
                           QStringLiteral("QRMateria")}};
  buildList(*report_, rows_.get(), layout);
}

OccurrenceReport::~OccurrenceReport() = default;

Document OccurrenceReport::render() {
  // The row source is moved back to its first row before every render; an empty set is left where
  // it is.
  if (rows_->rowCount() > 0) rows_->moveTo(0);
  return report_->render();
}

Printable occurrenceTypesDocument(uxa::db::RowSet& types, const QDate& printDate) {
  auto list = std::make_shared<OccurrenceReport>(types);
  // The date comes from the caller, and the time of day from the clock at the moment the document
  // is made.
  list->report().setPrintTime(QDateTime(printDate, QTime::currentTime()));
  // The report shares the life of the list that owns it.
  Printable doc = Printable::banded(std::shared_ptr<Report>(list, &list->report()));
  doc.setTitle(QStringLiteral("RELAÇÃO DE OCORRÊNCIA")).setPreviewName(QStringLiteral("PreviewOcorrencias"));
  return doc;
}

}  // namespace uxa::registers
