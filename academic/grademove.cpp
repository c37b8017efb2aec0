#include "academic/grademove.h"

#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

using namespace uxa::core;

QString gradesMovedMessage() { return QStringLiteral("DADOS ALTERADOS"); }
QString targetTakenMessage() {
  return QStringLiteral("Turma e número de chamada de destino já pertencem a outro aluno.");
}
QString invalidStudentNumberMessage() { return QStringLiteral("Número de matrícula inválido."); }

QString moveStudentNumber(const QString& rgm) {
  const auto number = parseInteger(rgm);
  if (!number || *number < 0 || *number > 99999) return QString();
  return formatNumber(*number, u"00000");
}

GradeMove alteraTurmaMedias(const Scope& scope, const QString& rgm, const QString& turma, const QString& chamada) {
  GradeMove move;
  QSqlDatabase db = scope.db();
  const QString& unidade = scope.unit;
  const QString ano = scope.year.trimmed();
  const QString matricula = moveStudentNumber(rgm);
  if (matricula.isEmpty()) {
    move.result = MoveResult::InvalidNumber;
    move.message = invalidStudentNumberMessage();
    return move;
  }
  if (const QString tooLong = tooLongCode({{CodeKind::Turma, turma}, {CodeKind::Roll, chamada}}); !tooLong.isEmpty())
    return refusedResult<GradeMove>(tooLong);
  bool noRows = false;
  bool taken = false;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        noRows = taken = false;
        QStringList series;
        if (!db::forEachRow(db,
                            QStringLiteral("SELECT DISTINCT MEDNUMSER FROM UXADMED WHERE MEDNUMUNI = ? "
                                           "AND MEDDATLET = ? AND MEDNUMMAT = ?"),
                            {unidade, ano, matricula},
                            [&](const db::RowReader& row) { series << row.value(0).toString(); }, err))
          return false;
        if (series.isEmpty()) {
          noRows = true;
          return true;
        }
        // The target position must not hold another student's grades.
        for (const QString& s : series) {
          const QVariant others = db::scalar(
              db,
              QStringLiteral("SELECT COUNT(*) FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? "
                             "AND MEDTIPTUR = ? AND MEDNUMCHA = ? AND (MEDNUMMAT IS NULL OR MEDNUMMAT <> ?)"),
              {unidade, ano, s, turma, chamada, matricula}, err);
          if (!others.isValid()) return false;
          if (others.toLongLong() > 0) {
            taken = true;
            return false;
          }
        }
        return db::execute(db,
                           QStringLiteral("UPDATE UXADMED SET MEDTIPTUR = ?, MEDNUMCHA = ? WHERE MEDNUMUNI = ? "
                                          "AND MEDDATLET = ? AND MEDNUMMAT = ?"),
                           {turma, chamada, unidade, ano, matricula}, err);
      },
      &move.error);
  if (taken) {
    move.result = MoveResult::TargetTaken;
    move.message = targetTakenMessage();
  } else if (!ok) {
    move.result = MoveResult::Failed;
    move.message = db::errorMessage(db::saveFailedMessage(), move.error);
  } else if (noRows) {
    move.result = MoveResult::NoRows;
  } else {
    move.result = MoveResult::Moved;
    move.message = gradesMovedMessage();
  }
  return move;
}

}  // namespace uxa::academic
