/*
 * Plans, words and carries out what happens to the rows a pupil's old class position keeps when
 * his enrolment changes série within the year. planSerieChange goes kind by kind over
 * kPositionRows and counts the rows at the old position. It also counts how many of them hold
 * subjects the new class's grid lacks, and settles whether they may be taken along. The question,
 * confirmation and audit texts are built only from that plan. carrySerieChange runs its deletes
 * and updates over the same kinds with the same row conditions, so it touches what the plan
 * counted while the position is unchanged; unnamed kinds join both only when unnamedRowsAreHis
 * says the position is his.
 */
#include "academic/seriechange.h"

#include <QMap>
#include <QSet>

#include "academic/classtables.h"
#include "academic/grademove.h"
#include "platform/db/sql.h"

namespace uxa::academic {

using uxa::core::ClassKey;

namespace {

// The tables of a class position with their subject column; grade rows name
// their pupil.
struct PositionRows {
  ClassTable table;
  const char* subject;
  const char* words;
  // Only the grade table sets named: its rows are matched on MEDNUMMAT as well as the seat, the
  // other tables on the seat alone.
  bool named;
};
// This order is the order of plan->rows, and so of every text that lists the kinds.
const PositionRows kPositionRows[] = {{kGradeTable, "MEDCODMAT", "notas e faltas", true},
                                      {kExemptionTable, "DSPCODMAT", "dispensas", false},
                                      {kMinutesTable, "ATACODMAT", "resultados", false},
                                      {kSeatingTable, "CODMAT", "ocorrências", false}};

// "<class> AND <seat> = ? [AND MEDNUMMAT = ?]": the pupil's rows of the kind
// at the position, bound with rowValues.
QString rowCondition(const PositionRows& k) {
  return classCondition(k.table) + QStringLiteral(" AND %1 = ?").arg(QLatin1String(k.table.seat)) +
         (k.named ? QStringLiteral(" AND MEDNUMMAT = ?") : QString());
}
// Binds in the condition's order: the class values, then the seat, then the rgm only for the named
// kind.
QVariantList rowValues(const PositionRows& k, const ClassKey& key, const QString& chamada, const QString& rgm) {
  QVariantList values = classValues(key);
  values << chamada;
  if (k.named) values << rgm;
  return values;
}

// " AND COALESCE(<subject>, '') <> '' AND NOT EXISTS (<the grid's row>)":
// the rows of subjects the class's grid lacks, bound with gridValues.
QString outsideGridCondition(const PositionRows& k) {
  // Both %1 markers take the subject column, so the NOT EXISTS compares the row's own subject with
  // the grid's. A row whose subject is null or empty never matches, so it is never deleted by this
  // condition and goes along with the pupil.
  return QStringLiteral(" AND COALESCE(%1, '') <> '' AND NOT EXISTS (SELECT 1 FROM UXADGRD WHERE GRDNUMUNI = ? "
                        "AND GRDANOLET = ? AND GRDNUMSER = ? AND GRDTIPTUR = ? AND GRDCODMAT = %1)")
      .arg(QLatin1String(k.subject));
}
// Same order as the grid placeholders above: unit, year, série, turma.
QVariantList gridValues(const ClassKey& key) { return {key.unit, key.year, key.serie, key.turma}; }

// Whether rows that name no pupil at the position are the pupil's: nobody
// else's enrolment of the year holds it.
bool unnamedRowsAreHis(QSqlDatabase db, const QString& rgm, const ClassKey& key, const QString& chamada, bool* his,
                       QString* error) {
  QString holder;
  // *his becomes true only when seatHolder leaves the holder empty; on a failed read this returns
  // false and *his is left untouched.
  if (!seatHolder(db, key, chamada, rgm, &holder, error)) return false;
  *his = holder.isEmpty();
  return true;
}

// Kinds whose chosen count is zero are left out. Example: notas e faltas 12 with 3 outside, and
// dispensas 2 with none, give "notas e faltas: 12; dispensas: 2", or "notas e faltas: 3" with
// outsideOnly.
QString rowsText(const QList<SerieChangeRows>& rows, bool outsideOnly) {
  QStringList parts;
  for (const SerieChangeRows& r : rows) {
    const int n = outsideOnly ? r.outsideGrid : r.count;
    if (n > 0) parts << QStringLiteral("%1: %2").arg(r.words).arg(n);
  }
  return parts.join(QStringLiteral("; "));
}

// The rows a Take moves: each count less its outside-grid rows. The example above gives "notas e
// faltas: 9; dispensas: 2", and a kind left at zero drops out.
QString takenRowsText(const QList<SerieChangeRows>& rows) {
  QList<SerieChangeRows> taken = rows;
  for (SerieChangeRows& r : taken) r.count -= r.outsideGrid;
  return rowsText(taken, false);
}

// Série 5, turma A, chamada 07 read "5 A nº 07".
QString place(const ClassKey& key, const QString& chamada) {
  return QStringLiteral("%1 %2 nº %3").arg(key.serie, key.turma, chamada);
}

}  // namespace

bool planSerieChange(QSqlDatabase db, const QString& rgm, const ClassKey& from, const QString& fromChamada,
                     const ClassKey& to, const QString& toChamada, SerieChangePlan* plan, QString* error) {
  *plan = SerieChangePlan{from, fromChamada, to, toChamada, {}, {}, {}};
  // The plan is refilled with both positions and empty lists before anything is read.
  bool unnamedHis = false;
  // Unnamed kinds are counted only when the position is his; otherwise the loop skips them, so
  // they are neither listed here nor touched by carrySerieChange.
  if (!unnamedRowsAreHis(db, rgm, from, fromChamada, &unnamedHis, error)) return false;
  QMap<QString, bool> outside;  // subject -> the new grid lacks it
  for (const PositionRows& k : kPositionRows) {
    if (!k.named && !unnamedHis) continue;
    SerieChangeRows rows{QString::fromUtf8(k.words), 0, 0};
    // The grid's four values come first because the correlated COUNT in the select list holds the
    // query's first placeholders; the position's values follow for the WHERE.
    QVariantList values = gridValues(to);
    values << rowValues(k, from, fromChamada, rgm);
    // Groups the pupil's rows by subject: each group gives its subject, its row count and how many
    // rows of the new grid carry that subject.
    if (!db::forEachRow(
            db,
            QStringLiteral("SELECT COALESCE(%1, ''), COUNT(*), (SELECT COUNT(*) FROM UXADGRD WHERE GRDNUMUNI = ? AND "
                           "GRDANOLET = ? AND GRDNUMSER = ? AND GRDTIPTUR = ? AND GRDCODMAT = %1) FROM %2 WHERE ")
                    .arg(QLatin1String(k.subject), QLatin1String(k.table.table)) +
                rowCondition(k) + QStringLiteral(" GROUP BY %1").arg(QLatin1String(k.subject)),
            values,
            [&](const db::RowReader& r) {
              const int n = int(r.value(1).toLongLong());
              rows.count += n;
              // A group is outside when it has a subject and the new grid has none of it; an empty
              // subject adds to count only, so it goes along.
              if (!r.text(0).isEmpty() && r.value(2).toLongLong() == 0) {
                rows.outsideGrid += n;
                // The map keeps each subject once across all kinds and orders the list below by
                // code.
                outside.insert(r.text(0), true);
              }
            },
            error))
      return false;
    // A kind with no rows is left out, so an empty rows list means the position keeps nothing of
    // his.
    if (rows.count > 0) plan->rows << rows;
  }
  for (auto it = outside.cbegin(); it != outside.cend(); ++it) {
    QString name;
    // The name is read in the old class's unit; when no row is found the code alone is listed.
    if (!db::forEachRow(db, QStringLiteral("SELECT MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ? AND MATCODMAT = ?"),
                        {from.unit, it.key()}, [&](const db::RowReader& r) { name = r.text(0); }, error))
      return false;
    plan->outsideSubjects << (name.isEmpty() ? it.key() : it.key() + QLatin1Char(' ') + name);
  }
  // Taking needs a new number. Without one, or when that number already keeps rows of his,
  // cannotTake says why and only removal is offered.
  if (toChamada.isEmpty()) {
    plan->cannotTake = QStringLiteral("para levá-los, informe o número de chamada na série %1").arg(to.serie);
  } else {
    bool holds = false;
    if (!seatHoldsRowsOf(db, to, toChamada, rgm, &holds, error)) return false;
    if (holds)
      plan->cannotTake = QStringLiteral("o número %1 já guarda registros do aluno, que se misturariam a eles")
                             .arg(place(to, toChamada));
  }
  return true;
}

QString serieChangeQuestion(const SerieChangePlan& p) {
  // The first line is the same for every plan; canTake decides the choices after it, so "Sim"
  // takes the rows in one case and removes them in the other.
  QStringList lines{QStringLiteral("O aluno muda de %1 para %2, e o número %3 da série %4 turma %5 guarda registros "
                                   "dele neste ano, que não podem ficar para o próximo aluno desse número.")
                        .arg(place(p.from, p.fromChamada),
                             p.toChamada.isEmpty() ? QStringLiteral("%1 %2").arg(p.to.serie, p.to.turma)
                                                   : place(p.to, p.toChamada),
                             p.fromChamada, p.from.serie, p.from.turma)};
  const QString removeAll = QStringLiteral("removê-los todos (%1)").arg(rowsText(p.rows, false));
  if (p.canTake()) {
    QString take = QStringLiteral("Sim: levá-los para %1").arg(place(p.to, p.toChamada));
    // The moved list is added only when something moves, and the outside subjects only when the
    // new grid lacks some.
    if (const QString moved = takenRowsText(p.rows); !moved.isEmpty()) take += QStringLiteral(" (%1)").arg(moved);
    if (!p.outsideSubjects.isEmpty())
      take += QStringLiteral("; a grade de %1 %2 não tem %3, cujos registros são removidos (%4)")
                  .arg(p.to.serie, p.to.turma, p.outsideSubjects.join(QStringLiteral(", ")), rowsText(p.rows, true));
    lines << take + QLatin1Char('.') << QStringLiteral("Não: ") + removeAll + QLatin1Char('.')
          << QStringLiteral("Cancelar: não gravar.");
  } else {
    lines << QStringLiteral("Não é possível levá-los: %1.").arg(p.cannotTake)
          << QStringLiteral("Sim: ") + removeAll + QLatin1Char('.') << QStringLiteral("Não: não gravar.");
  }
  return lines.join(QLatin1Char('\n'));
}

QString serieChangeConfirmation(const SerieChangePlan& p, SerieChangeChoice choice) {
  // Any choice other than Remove is worded as Take.
  if (choice == SerieChangeChoice::Remove)
    return QStringLiteral("Confirma remover de %1 todos os registros do aluno neste ano (%2) e mudá-lo de série?")
        .arg(place(p.from, p.fromChamada), rowsText(p.rows, false));
  QString text = QStringLiteral("Confirma levar os registros do aluno de %1 para %2")
                     .arg(place(p.from, p.fromChamada), place(p.to, p.toChamada));
  if (!p.outsideSubjects.isEmpty())
    text += QStringLiteral(" e remover os de %1").arg(p.outsideSubjects.join(QStringLiteral(", ")));
  return text + QLatin1Char('?');
}

QString serieChangeStaleMessage() {
  return QStringLiteral("A série não foi mudada: os registros do número do aluno mudaram desde a pergunta (outro "
                        "computador os gravou ou moveu). Grave de novo para ver o que cada escolha faz agora.");
}

QString serieChangeAudit(const SerieChangePlan& p, SerieChangeChoice choice) {
  // The Take text lists only the moved rows and names the removed subjects; the Remove text lists
  // every counted row.
  return choice == SerieChangeChoice::Take
             ? QStringLiteral(" Mudança de série: registros de %1 levados para %2 (%3)")
                   .arg(place(p.from, p.fromChamada), place(p.to, p.toChamada), takenRowsText(p.rows)) +
                   (p.outsideSubjects.isEmpty()
                        ? QString()
                        : QStringLiteral(", removidos os de %1").arg(p.outsideSubjects.join(QStringLiteral(", "))))
             : QStringLiteral(" Mudança de série: registros de %1 removidos (%2)")
                   .arg(place(p.from, p.fromChamada), rowsText(p.rows, false));
}

bool carrySerieChange(QSqlDatabase db, const QString& rgm, const SerieChangePlan& p, SerieChangeChoice choice,
                      QString* error) {
  bool unnamedHis = false;
  // Ownership is read again here rather than taken from the plan, with the same rule as in
  // planning.
  if (!unnamedRowsAreHis(db, rgm, p.from, p.fromChamada, &unnamedHis, error)) return false;
  for (const PositionRows& k : kPositionRows) {
    if (!k.named && !unnamedHis) continue;
    const QString table = QLatin1String(k.table.table);
    const QVariantList values = rowValues(k, p.from, p.fromChamada, rgm);
    // Statements run kind by kind in kPositionRows order; a failed one returns at once, leaving
    // the earlier kinds changed within the caller's transaction.
    if (choice == SerieChangeChoice::Remove) {
      if (!db::execute(db, QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + rowCondition(k), values, error))
        return false;
      continue;
    }
    // Take first deletes the rows whose subject the new grid lacks, while they still sit at the
    // old position; after the UPDATE this condition would miss them. Values bind row condition
    // first, then the grid, matching the placeholder order.
    if (!db::execute(db, QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + rowCondition(k) + outsideGridCondition(k),
                     values + gridValues(p.to), error))
      return false;
    // The new série, turma and number bind the SET; the old position's values follow for the
    // WHERE. Unit and year stay as they are.
    QVariantList moved{p.to.serie, p.to.turma, p.toChamada};
    moved << values;
    if (!db::execute(db,
                     QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE ")
                             .arg(table, QLatin1String(k.table.serie), QLatin1String(k.table.turma),
                                  QLatin1String(k.table.seat)) +
                         rowCondition(k),
                     moved, error))
      return false;
  }
  return true;
}

}  // namespace uxa::academic
