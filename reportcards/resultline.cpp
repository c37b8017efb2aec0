/*
 * Turns subject result codes or a year's conclusion into the printed result line, and reads which
 * pupils the class council approved in the scope's unit and year.
 */
#include "reportcards/resultline.h"

#include "platform/db/sql.h"

namespace uxa::reportcards {

QString resultLine(const QStringList& codes, bool councilApproved) {
  if (codes.isEmpty()) return QString();
  if (councilApproved) return QStringLiteral("APROVADO PELO CONSELHO");
  QString line;
  bool recoverySeen = false;
  bool retainedSeen = false;
  for (const QString& code : codes) {
    // RE and RT each set the line only on their first appearance: codes AP, RE, RT move it from
    // APROVADO to RECUPERAÇÃO to RETIDO, while RT, RE end on RECUPERAÇÃO.
    if (code == QLatin1String("RE") && !recoverySeen) {
      recoverySeen = true;
      line = QStringLiteral("RECUPERAÇÃO");
    } else if (code == QLatin1String("RT") && !retainedSeen) {
      retainedSeen = true;
      line = QStringLiteral("RETIDO");
    } else if (code == QLatin1String("AP") && !recoverySeen && !retainedSeen) {
      line = QStringLiteral("APROVADO");
    }
  }
  return line;
}

QString yearResultLine(const uxa::academic::YearConclusion& year, bool council) {
  if (year.concluded()) return council ? QStringLiteral("APROVADO PELO CONSELHO") : QStringLiteral("APROVADO");
  if (year.retained()) return QStringLiteral("RETIDO");
  return QString();
}

bool councilConcludes(const uxa::academic::YearConclusion& year, bool council) { return council && year.concluded(); }

bool readCouncilApprovals(const uxa::core::Scope& scope, QSet<QString>* rgms, QString* error) {
  // The set is emptied first, so after a failed query it holds only the rows read before the
  // failure.
  rgms->clear();
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISCONSELHO = ?"),
      {scope.unit, scope.year, QStringLiteral("S")}, [&](const uxa::db::RowReader& row) { rgms->insert(row.text(0)); },
      error);
}

}  // namespace uxa::reportcards
