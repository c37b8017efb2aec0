/*
 * Turns the séries the unit registers into the codes a série box lists, filtered and ordered by
 * the SerieBox kind, and fills a combo box with them unless the read fails.
 */
#include "core/forms/seriebox.h"

#include "core/school/series.h"

namespace uxa::core {

QStringList serieBoxItems(const Scope& scope, SerieBox which, QString* error) {
  SchoolSeries series;
  if (!readSchoolSeries(scope, &series, error)) return {};
  QStringList codes;
  // Only ByCode reads the rows by code; every other kind keeps the unit's order.
  for (const SchoolSerie& s : series.rows(which == SerieBox::ByCode ? SerieOrder::Code : SerieOrder::Unit)) {
    if (which == SerieBox::TakingGrades && !s.takesGrades()) continue;
    if (which == SerieBox::PrimaryAndSecondary && !s.primaryOrSecondary()) continue;
    codes << s.code;
  }
  return codes;
}

bool fillSerieBox(QComboBox* box, const Scope& scope, SerieBox which, QString* error) {
  QString failure;
  const QStringList codes = serieBoxItems(scope, which, &failure);
  // A failure is judged by the error text, not by an empty list, so an empty list with no text
  // still fills the box with nothing and succeeds.
  if (!failure.isEmpty()) {
    if (error) *error = failure;
    return false;
  }
  box->addItems(codes);
  return true;
}

}  // namespace uxa::core
