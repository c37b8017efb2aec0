#include "academic/grademove.h"

#include "academic/classtables.h"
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
QString seatRowsStayMessage(const QString& serie, const QString& turma, const QString& chamada) {
  return QStringLiteral("O número %1 da série %2 turma %3 guarda notas, faltas, dispensas, resultados ou ocorrências "
                        "do aluno, que ficariam para trás: para mudar a turma ou o número de chamada, use a opção "
                        "\"6 - TRANSFERENCIA DE TURMA (MÉDIAS)\", que os leva junto.")
      .arg(chamada, serie, turma);
}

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

namespace {

QString seatCondition(const ClassTable& t) {
  return classCondition(t) + QStringLiteral(" AND %1 = ?").arg(QLatin1String(t.seat));
}

QVariantList seatValues(const ClassKey& key, const QString& chamada) {
  QVariantList values = classValues(key);
  values << chamada;
  return values;
}

bool holdsRows(QSqlDatabase db, const ClassTable& t, const ClassKey& key, const QString& chamada, bool* holds,
               QString* error) {
  const QVariant n = db::scalar(
      db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(QLatin1String(t.table)) + seatCondition(t),
      seatValues(key, chamada), error);
  if (!n.isValid()) return false;
  *holds = n.toLongLong() > 0;
  return true;
}

}  // namespace

bool seatHoldsRows(QSqlDatabase db, const ClassKey& key, const QString& chamada, bool* holds, QString* error) {
  *holds = false;
  for (const ClassTable& t : kSeatTables) {
    if (!holdsRows(db, t, key, chamada, holds, error)) return false;
    if (*holds) break;
  }
  return true;
}

bool seatHolder(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, QString* holder,
                QString* error) {
  holder->clear();
  const QVariant first = db::scalar(
      db,
      QStringLiteral("SELECT MIN(HISNUMMAT) FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMSER = ? "
                     "AND COALESCE(HISTIPTUR, '') = ? AND HISNUMCHA = ? AND HISNUMMAT <> ?"),
      {key.unit, key.year, key.serie, key.turma, chamada, rgm}, error);
  if (!first.isValid()) return false;
  *holder = first.isNull() ? QString() : first.toString().trimmed();
  return true;
}

bool movePositionRows(QSqlDatabase db, const ClassKey& from, const QString& fromChamada, const ClassKey& to,
                      const QString& toChamada, bool* taken, QString* error) {
  *taken = false;
  const ClassTable kept[] = {kExemptionTable, kMinutesTable, kSeatingTable};
  for (const ClassTable& t : kept) {
    if (!holdsRows(db, t, to, toChamada, taken, error)) return false;
    if (*taken) return true;
  }
  for (const ClassTable& t : kept) {
    QVariantList values{to.turma, toChamada};
    values << seatValues(from, fromChamada);
    if (!db::execute(db,
                     QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE ")
                             .arg(QLatin1String(t.table), QLatin1String(t.turma), QLatin1String(t.seat)) +
                         seatCondition(t),
                     values, error))
      return false;
  }
  return true;
}

}  // namespace uxa::academic
