#include "academic/grademove.h"

#include <algorithm>
#include <iterator>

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

QString serieChangeRowsStayMessage(const QString& serie, const QString& turma, const QString& chamada) {
  return QStringLiteral("A série não pode ser mudada: o número %1 da série %2 turma %3 guarda notas, faltas, dispensas, "
                        "resultados ou ocorrências do aluno, que ficariam para trás e passariam ao próximo aluno desse "
                        "número. Para mudar de série, retire antes esses registros da série %2 nas telas de notas, "
                        "dispensas, resultados e ocorrências; para mudar só a turma ou o número, mantenha a série e use "
                        "a opção \"6 - TRANSFERENCIA DE TURMA (MÉDIAS)\".")
      .arg(chamada, serie, turma);
}
QString seatKeepsRowsMessage(const QString& serie, const QString& turma, const QString& chamada,
                             const QStringList& kinds) {
  return QStringLiteral("O número %1 da série %2 turma %3 guarda %4 de outro aluno: escolha um número livre.")
      .arg(chamada, serie, turma, kinds.join(QStringLiteral(", ")));
}
QString sharedSeatMessage(const QString& serie, const QString& turma, const QString& chamada,
                          const QString& holder) {
  return QStringLiteral("O número %1 da série %2 turma %3 também está na matrícula do aluno %4: um número guarda um só "
                        "aluno, e as notas, faltas, dispensas, resultados e ocorrências desse número não se separam "
                        "entre os dois. Mude um deles para um número livre.")
      .arg(chamada, serie, turma, holder);
}

QString moveStudentNumber(const QString& rgm) {
  const auto number = parseInteger(rgm);
  if (!number || *number < 0 || *number > 99999) return QString();
  return formatNumber(*number, u"00000");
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

// The tables whose rows a position keeps without naming the pupil, with the
// words that name them to the secretary.
struct KeptRows {
  ClassTable table;
  const char* kind;
};
const KeptRows kUnnamedRows[] = {{kExemptionTable, "dispensas"}, {kMinutesTable, "resultados"},
                                 {kSeatingTable, "ocorrências"}};

// The first pupil but the one asked about whose enrolment holds a position.
// It reads the position's own entries of IX_UXADHIS_TURMA, so its cost does
// not grow with the school: the turma is compared as stored unless the
// position has none (an enrolment without a turma holds one of turma ""),
// and the least number is of an expression, not of the column, for the
// engine would otherwise walk the unit's every enrolment in number order.
QString holderQuery(const QString& turma) {
  return QStringLiteral("(SELECT MIN(HISNUMMAT || '') FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? "
                        "AND HISNUMSER = ? AND %1 = ? AND HISNUMCHA = ? AND HISNUMMAT <> ?)")
      .arg(turma.trimmed().isEmpty() ? QLatin1String("COALESCE(HISTIPTUR, '')") : QLatin1String("HISTIPTUR"));
}

// What a position keeps, read in one statement (a save asks it of every
// position it touches, on a server one round trip each).
struct SeatRows {
  QString holder;             // another pupil whose enrolment holds it (the first by number)
  bool ownGrades = false;     // grade rows of the pupil asked about
  bool othersGrades = false;  // grade rows of anyone else, or of nobody
  bool unnamed[std::size(kUnnamedRows)] = {};
  bool anyUnnamed() const { return std::find(std::begin(unnamed), std::end(unnamed), true) != std::end(unnamed); }
};

bool readSeatRows(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, SeatRows* rows,
                  QString* error) {
  const auto counted = [&](const ClassTable& t, const char* what) {
    return QStringLiteral("(SELECT %1 FROM %2 WHERE ").arg(QLatin1String(what), QLatin1String(t.table)) +
           seatCondition(t) + QLatin1Char(')');
  };
  // Whose the grade rows are, in one read of the table (a table read costs
  // the statement's preparation far more than its run): 1 when some are the
  // pupil's, 2 when some are anyone else's or nobody's, 3 when both.
  QStringList columns{counted(kGradeTable, "SUM(DISTINCT IIF(MEDNUMMAT = ?, 1, 2))")};
  QVariantList values{rgm};
  values << seatValues(key, chamada);
  for (const KeptRows& k : kUnnamedRows) {
    columns << counted(k.table, "COUNT(*)");
    values << seatValues(key, chamada);
  }
  columns << holderQuery(key.turma);
  values << QVariantList{key.unit, key.year, key.serie, key.turma, chamada, rgm};
  return db::firstRow(
      db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE"),
      values,
      [&](const db::RowReader& r) {
        const qint64 grades = r.value(0).toLongLong();
        rows->ownGrades = grades & 1;
        rows->othersGrades = grades & 2;
        const int n = int(std::size(kUnnamedRows));
        for (int i = 0; i < n; ++i) rows->unnamed[i] = r.value(1 + i).toLongLong() > 0;
        rows->holder = r.text(1 + n);
      },
      error);
}

// The pupil's position of the year, from his enrolment.
bool readSeat(QSqlDatabase db, const QString& unit, const QString& year, const QString& rgm, ClassKey* key,
              QString* chamada, QString* error) {
  chamada->clear();
  return db::forEachRow(
      db,
      QStringLiteral("SELECT HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                     "AND HISANOLET = ?"),
      {unit, rgm, year},
      [&](const db::RowReader& r) {
        *key = ClassKey::of(unit, year, r.text(0), r.text(1));
        *chamada = r.text(2);
      },
      error);
}

bool moveRows(QSqlDatabase db, const ClassTable& t, const ClassKey& from, const QString& fromChamada,
              const QString& turma, const QString& chamada, const QString& rgm, QString* error) {
  QString sql = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE ")
                    .arg(QLatin1String(t.table), QLatin1String(t.turma), QLatin1String(t.seat)) +
                seatCondition(t);
  QVariantList values{turma, chamada};
  values << seatValues(from, fromChamada);
  if (!rgm.isEmpty()) {
    sql += QStringLiteral(" AND MEDNUMMAT = ?");
    values << rgm;
  }
  return db::execute(db, sql, values, error);
}

}  // namespace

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
        ClassKey from;
        QString fromChamada;
        if (!readSeat(db, unidade, ano, matricula, &from, &fromChamada, err)) return false;
        const ClassKey to = ClassKey::of(unidade, ano, from.serie, turma);
        if (fromChamada.isEmpty() || (from.turma == turma && fromChamada == chamada)) {
          noRows = true;
          return true;
        }
        // The target must keep nothing of another student, whatever he has.
        QString holder;  // the register's save looks at the enrolments
        QStringList kinds;
        if (!seatTaken(db, to, chamada, matricula, &holder, &kinds, err)) return false;
        if (!kinds.isEmpty()) {
          taken = true;
          return false;
        }
        bool holds = false;
        if (!seatHoldsRowsOf(db, from, fromChamada, matricula, &holds, err)) return false;
        if (!holds) {
          noRows = true;
          return true;
        }
        if (!moveRows(db, kGradeTable, from, fromChamada, turma, chamada, matricula, err)) return false;
        for (const KeptRows& k : kUnnamedRows)
          if (!moveRows(db, k.table, from, fromChamada, turma, chamada, QString(), err)) return false;
        return true;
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

bool seatHoldsRowsOf(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, bool* holds,
                     QString* error) {
  SeatRows rows;
  if (!readSeatRows(db, key, chamada, rgm, &rows, error)) return false;
  *holds = rows.ownGrades || rows.anyUnnamed();
  return true;
}

bool seatHolder(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, QString* holder,
                QString* error) {
  holder->clear();
  const QVariant first = db::scalar(db,
                                    QStringLiteral("SELECT ") + holderQuery(key.turma) +
                                        QStringLiteral(" FROM RDB$DATABASE"),
                                    {key.unit, key.year, key.serie, key.turma, chamada, rgm}, error);
  if (!first.isValid()) return false;
  *holder = first.isNull() ? QString() : first.toString().trimmed();
  return true;
}

bool seatTaken(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, QString* holder,
               QStringList* kinds, QString* error) {
  SeatRows rows;
  if (!readSeatRows(db, key, chamada, rgm, &rows, error)) return false;
  *holder = rows.holder;
  kinds->clear();
  if (rows.othersGrades) *kinds << QStringLiteral("notas e faltas");
  if (rows.ownGrades) return true;  // what names no pupil is his
  for (int i = 0; i < int(std::size(kUnnamedRows)); ++i)
    if (rows.unnamed[i]) *kinds << QString::fromUtf8(kUnnamedRows[i].kind);
  return true;
}

bool lockSeriePositions(QSqlDatabase db, const QString& unit, const QString& serie, QString* error) {
  // The row is fetched, which is what takes the lock.
  return db::forEachRow(
      db, QStringLiteral("SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = ? AND CLACODSER = ? WITH LOCK"),
      {unit, serie}, [](const db::RowReader&) {}, error);
}

}  // namespace uxa::academic
