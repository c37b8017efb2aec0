#include "registers/seriesave.h"

#include "academic/grademove.h"
#include "core/courses.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::registers {

QString sequenceRangeMessage() {
  return QStringLiteral("A \"Seqüencia\" deve ser um número de %1 a %2: é o lugar da série na ordem da unidade, "
                        "de que depende a série seguinte de cada aluno.")
      .arg(uxa::core::kFirstSerieNumber)
      .arg(uxa::core::kLastSerieNumber);
}

QString sequenceTakenMessage(qint64 number, const QString& holder) {
  return QStringLiteral("A \"Seqüencia\" %1 já é da série %2: cada série da unidade tem um número só seu, de que "
                        "depende a série seguinte de cada aluno. Digite outro número.")
      .arg(number)
      .arg(holder);
}

QString serieBusyMessage(const QString& serie) {
  return QStringLiteral("A série %1 não foi gravada: outro computador está colocando alunos nessa série (cadastro de "
                        "alunos, matrícula automática ou ordenação alfabética). O que foi digitado continua na tela: "
                        "grave de novo em instantes.")
      .arg(serie);
}

uxa::core::NumberedSave saveSerie(uxa::db::RowSet& rows, const QString& unit, const QString& storedSerie,
                                  const QString& serie, qint64 number, QString* error) {
  QSqlDatabase db = rows.database();
  QString holder;  // another série of the unit with the number
  bool applying = false;
  const bool ok = uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        holder.clear();
        applying = false;
        if (!storedSerie.isEmpty() && !uxa::academic::lockSeriePositions(db, unit, storedSerie, err)) return false;
        if (!uxa::db::firstRow(
                db,
                QStringLiteral("SELECT MIN(CLACODSER) FROM UXADCLA WHERE CLANUMUNI = ? AND CLANUMSEQ = ? "
                               "AND CLACODSER <> ? AND CLACODSER <> ?"),
                {unit, number, serie, storedSerie}, [&](const uxa::db::RowReader& r) { holder = r.text(0); }, err))
          return false;
        if (!holder.isEmpty()) return false;
        applying = true;
        return rows.applyUpdates(err);
      },
      error);
  if (ok) return uxa::core::NumberedSave::Saved;
  if (!holder.isEmpty()) {
    if (error) *error = sequenceTakenMessage(number, holder);
    return uxa::core::NumberedSave::Refused;
  }
  if (!applying && error && uxa::db::isLockTimeout(*error)) {
    *error = serieBusyMessage(storedSerie);
    return uxa::core::NumberedSave::Refused;
  }
  return uxa::core::NumberedSave::Failed;
}

}  // namespace uxa::registers
