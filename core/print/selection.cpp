#include "core/print/selection.h"

#include "core/numbers.h"
#include "platform/db/sql.h"

namespace uxa::core::print {

QString selectionRgm(const QString& typed, RgmReading reading) {
  if (reading == RgmReading::AsTyped) return typed.trimmed();
  const auto number = parseInteger(typed.trimmed());
  return formatNumber(number && *number >= 0 ? *number : 0, u"00000");
}

bool rgmFits(const QString& typed, RgmReading reading) {
  return selectionRgm(typed, reading).size() <= kRgmLength;
}

QString rgmTooLongMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("%1 \"%2\" inválido: o RGM tem até cinco dígitos.").arg(caption, typed.trimmed());
}

QString selectionCondition(const Selection& selection, QVariantList* values) {
  switch (selection.choice) {
    case Choice::Turma:
      *values << selection.serie << selection.turma;
      return QStringLiteral(" AND H.HISNUMSER = ? AND H.HISTIPTUR = ?");
    case Choice::Serie:
      *values << selection.serie;
      return QStringLiteral(" AND H.HISNUMSER = ?");
    case Choice::Rgm:
      *values << selection.rgm;
      return QStringLiteral(" AND A.ALUNUMMAT = ?");
    case Choice::None:
      break;
  }
  return QString();
}

bool readSelectedStudents(const Scope& scope, const Selection& selection, const StudentFilter& filter,
                          QList<SelectedStudent>* students, QString* error) {
  students->clear();
  if (selection.choice == Choice::None) return true;
  QString sql = QStringLiteral(
      "SELECT A.ALUNUMMAT, A.ALUNOMALU, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISTIPMAT "
      "FROM UXADALU A JOIN UXADHIS H ON H.HISNUMUNI = A.ALUNUMUNI AND H.HISNUMMAT = A.ALUNUMMAT "
      "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ?");
  QVariantList values{scope.unit, scope.year};
  sql += selectionCondition(selection, &values);
  // An enrolment without a type is a regular one: it is never left out.
  for (const QString& type : filter.excludedTypes) {
    sql += QStringLiteral(" AND (H.HISTIPMAT IS NULL OR H.HISTIPMAT <> ?)");
    values << type;
  }
  sql += QStringLiteral(" ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, A.ALUNUMMAT");
  return db::forEachRow(
      scope.db(), sql, values,
      [&](const db::RowReader& r) {
        students->append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
      },
      error);
}

bool readSeries(const Scope& scope, SerieList which, QStringList* series, QString* error) {
  series->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT CLACODSER, CLACODGRA FROM UXADCLA WHERE CLANUMUNI = ? ORDER BY CLANUMSEQ, CLACODSER"),
      {scope.unit},
      [&](const db::RowReader& r) {
        const QString grade = r.text(1);
        if (which == SerieList::All || grade == QLatin1String("1") || grade == QLatin1String("2"))
          *series << r.text(0);
      },
      error);
}

}  // namespace uxa::core::print
