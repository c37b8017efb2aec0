/*
 * Reads a unit's grid of one year, optionally narrowed to a série and turma and joined to each
 * subject's name and the série's workload for that subject, and copies those rows into a target
 * year, série and turma. readGridOrigin supplies the rows that copyGrid takes, and readGridRows
 * lists the target afterwards. copyGrid checks the target year and the code lengths before any run
 * starts. Its single yearly step locks the target séries first. It then upserts one UXADGRD row
 * and one UXADCHO row for each origin row, reports progress and ends with an audit line.
 */
#include "utilities/gridcopy.h"

#include <QRegularExpression>

#include "core/codelengths.h"
#include "platform/db/sql.h"
#include "utilities/yearlyguard.h"

namespace uxa::utilities {

namespace {

// The target as a class key, so its year, série and turma are checked together.
uxa::core::ClassKey targetClass(const uxa::core::Scope& scope, const GridTarget& target) {
  return uxa::core::ClassKey::of(scope.unit, target.year, target.serie, target.turma);
}

// Takes every série the copy writes into before its first row, in the one
// order of every writer of séries (core::lockSeries); refuses the run when
// the unit lacks one of them.
bool lockTargetSeries(uxa::academic::YearlyRun& run, const QList<GridOriginRow>& rows, const GridTarget& target,
                      QString* error) {
  // With a target série only that série is locked; with none, the série of each origin row is
  // added to the list.
  const QString serie = target.serie.trimmed();
  QStringList series{serie};
  if (serie.isEmpty())
    for (const GridOriginRow& row : rows) series << row.serie;
  QString refusal;
  QStringList absent;
  if (!uxa::core::lockSeries(run.db(), run.scope().unit, series, &refusal, error, &absent)) return false;
  if (absent.isEmpty()) return true;
  // Only the first missing série is named; without the screen's `seen` list, the message says it
  // may have been removed or never registered.
  const QString gone = absent.first();
  run.refuse(uxa::core::serieMissingMessage(
      gone, target.seen ? uxa::core::seenIn(*target.seen, gone) : uxa::core::SerieSeen::Unknown));
  return false;
}

}  // namespace

bool readGridOrigin(const uxa::core::Scope& scope, const QString& year, const QString& serie, const QString& turma,
                    QList<GridOriginRow>* rows, QString* error) {
  rows->clear();
  using uxa::core::CodeKind;
  // Codes longer than their columns can match no row, so this gives an empty list and success
  // rather than an error.
  if (!uxa::core::codesFit({{CodeKind::Year, year}, {CodeKind::Serie, serie}, {CodeKind::Turma, turma}})) return true;
  QString sql = QStringLiteral(
      "SELECT G.GRDNUMSER, G.GRDTIPTUR, G.GRDTIPPER, G.GRDCODPRO, G.GRDCODMAT, M.MATDESMAT, C.CHOCARHOR "
      "FROM UXADGRD G "
      "JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
      "JOIN UXADCHO C ON C.CHONUMUNI = G.GRDNUMUNI AND C.CHOANOLET = G.GRDANOLET "
      "AND C.CHONUMSER = G.GRDNUMSER AND C.CHOCODMAT = G.GRDCODMAT "
      "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ?");
  QVariantList values{scope.unit, year.trimmed()};
  // The série and turma narrow the query only when they are non-empty after trimming.
  if (!serie.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND G.GRDNUMSER = ?");
    values << serie.trimmed();
  }
  if (!turma.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND G.GRDTIPTUR = ?");
    values << turma.trimmed();
  }
  sql += QStringLiteral(" ORDER BY G.GRDTIPPER, G.GRDNUMSER, G.GRDTIPTUR, G.GRDCODMAT");
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const uxa::db::RowReader& r) {
        // The workload is read by column name, and the other fields by their position in the
        // SELECT list.
        rows->append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), int(r.integer(QStringLiteral("CHOCARHOR")))});
      },
      error);
}

bool readGridRows(const uxa::core::Scope& scope, const GridTarget& target, QList<QStringList>* rows,
                  QString* error) {
  rows->clear();
  // The target is checked the same way as the origin: a code too long for its column yields no
  // rows and no error.
  if (!uxa::core::codesFit(targetClass(scope, target))) return true;
  QString sql = QStringLiteral(
      "SELECT GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODPRO, GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ?");
  QVariantList values{scope.unit, target.year.trimmed()};
  if (!target.serie.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND GRDNUMSER = ?");
    values << target.serie.trimmed();
  }
  if (!target.turma.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND GRDTIPTUR = ?");
    values << target.turma.trimmed();
  }
  sql += QStringLiteral(" ORDER BY GRDTIPPER, GRDNUMSER, GRDTIPTUR, GRDCODMAT");
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const uxa::db::RowReader& r) { rows->append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}); }, error);
}

QString invalidTargetYearMessage() { return QStringLiteral("ANO DESTINO INVÁLIDO"); }

uxa::academic::YearlyRunResult copyGrid(const uxa::core::Scope& scope, const QList<GridOriginRow>& rows,
                                        const GridTarget& target, const uxa::academic::YearlyRunMonitor& monitor) {
  const QString year = target.year.trimmed();
  // The year must be exactly four digits after trimming: " 2024 " passes, "24" and "2024a" are
  // refused, and in both cases nothing runs.
  if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(year).hasMatch())
    return uxa::core::refusedResult<uxa::academic::YearlyRunResult>(invalidTargetYearMessage());
  if (const QString tooLong = uxa::core::tooLongCode(targetClass(scope, target)); !tooLong.isEmpty())
    return uxa::core::refusedResult<uxa::academic::YearlyRunResult>(tooLong);
  const QString serie = target.serie.trimmed();
  const QString turma = target.turma.trimmed();
  uxa::academic::YearlyRunStep copy{
      QStringLiteral("Copiando a grade"), [&](uxa::academic::YearlyRun& run, QString* error) {
        // The séries are locked before the first write, so no row is written before a refusal.
        if (!lockTargetSeries(run, rows, target, error)) return false;
        for (int i = 0; i < rows.size(); ++i) {
          const GridOriginRow& row = rows.at(i);
          // A false return, from the user cancelling, ends the step; the third of ten rows reports
          // 3 of 10.
          if (!run.progress(row.nome, i + 1, int(rows.size()))) return false;
          const QString toSerie = serie.isEmpty() ? row.serie : serie;
          const QString toTurma = turma.isEmpty() ? row.turma : turma;
          // The key leaves out GRDCODPRO, so only the teacher is set on an existing row. Two
          // origin rows that share série, turma, period and subject under one target keep the
          // teacher of the later row.
          if (!uxa::db::upsert(run.db(), QStringLiteral("UXADGRD"),
                               {{QStringLiteral("GRDNUMUNI"), scope.unit},
                                {QStringLiteral("GRDANOLET"), year},
                                {QStringLiteral("GRDNUMSER"), toSerie},
                                {QStringLiteral("GRDTIPTUR"), toTurma},
                                {QStringLiteral("GRDTIPPER"), row.periodo},
                                {QStringLiteral("GRDCODMAT"), row.materia},
                                {QStringLiteral("GRDCODPRO"), row.professor}},
                               {QStringLiteral("GRDNUMUNI"), QStringLiteral("GRDANOLET"), QStringLiteral("GRDNUMSER"),
                                QStringLiteral("GRDTIPTUR"), QStringLiteral("GRDTIPPER"), QStringLiteral("GRDCODMAT")},
                               error))
            return false;
          // This key has no turma, so origin rows of several turmas of one série and subject write
          // the same workload row, and the hours of the later row stay.
          if (!uxa::db::upsert(run.db(), QStringLiteral("UXADCHO"),
                               {{QStringLiteral("CHONUMUNI"), scope.unit},
                                {QStringLiteral("CHOANOLET"), year},
                                {QStringLiteral("CHONUMSER"), toSerie},
                                {QStringLiteral("CHOCODMAT"), row.materia},
                                {QStringLiteral("CHOCARHOR"), row.cargaHoraria}},
                               {QStringLiteral("CHONUMUNI"), QStringLiteral("CHOANOLET"), QStringLiteral("CHONUMSER"),
                                QStringLiteral("CHOCODMAT")},
                               error))
            return false;
        }
        // The audit line shows the trimmed target série and turma, which are empty when each row
        // kept its own, together with the number of origin rows.
        run.audit(QStringLiteral(" Cópia da grade ANO:%1 SERIE:%2 TURMA:%3 Linhas:%4")
                      .arg(year, serie, turma)
                      .arg(rows.size()));
        return true;
      }};
  // The single step runs under the grid copy's yearly options, and its outcome, whether a refusal,
  // an error, a cancellation or success, is returned as it stands.
  return uxa::academic::runYearly(scope, yearlyRunOptions(gridCopyOperation()), {copy}, monitor);
}

}  // namespace uxa::utilities
