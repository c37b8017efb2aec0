/*
 * Builds the messages shown to the secretary, moves a pupil's grade rows from one class position
 * (série, turma, roll number) to another, and reads what a position keeps and who holds it.
 * readSeatRows is the shared core: one statement that tells whether a position keeps the asked
 * pupil's grade rows, anyone else's, rows of the kUnnamedRows tables, and another enrolment
 * holding it. alteraTurmaMedias, seatHoldsRowsOf, seatTaken and readSharedSeatRows each read the
 * position through readSeatRows. Before anything is written, the série is locked with lockSerie;
 * in alteraTurmaMedias and checkSeatClaims this happens before the position's contents are read.
 * runClaimedWrites runs checkSeatClaims and the caller's writes in one transaction, so a refused
 * claim leaves nothing written.
 */
#include "academic/grademove.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <optional>

#include "academic/classtables.h"
#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "core/school/series.h"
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
// The arguments fill %1 with the roll number, %2 with the série and %3 with the turma, even though
// the roll is named after them in the parameter list.
QString seatRowsStayMessage(const QString& serie, const QString& turma, const QString& chamada) {
  return QStringLiteral("O número %1 da série %2 turma %3 guarda notas, faltas, dispensas, resultados ou ocorrências "
                        "do aluno, que ficariam para trás: para mudar a turma ou o número de chamada, use a opção "
                        "\"6 - TRANSFERENCIA DE TURMA (MÉDIAS)\", que os leva junto.")
      .arg(chamada, serie, turma);
}

// kinds are joined with ", ", for example "notas e faltas, dispensas".
QString seatKeepsRowsMessage(const QString& serie, const QString& turma, const QString& chamada,
                             const QStringList& kinds) {
  return QStringLiteral("O número %1 da série %2 turma %3 guarda %4 de outro aluno: escolha um número livre.")
      .arg(chamada, serie, turma, kinds.join(QStringLiteral(", ")));
}

namespace {

// "a", "a e b", "a, b e c".
QString listed(const QStringList& items) {
  // With no items this gives "", and with one item it gives that item alone.
  if (items.size() < 2) return items.join(QString());
  // For example {"a", "b", "c"} becomes "a, b" + " e " + "c".
  return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") + items.last();
}

}  // namespace

// Names every holder of the number and then picks one piece of advice by how many holders lack
// grades there.
QString sharedSeatMessage(const QString& serie, const QString& turma, const QString& chamada,
                          const SharedSeatRows& rows) {
  QString text = QStringLiteral("O número %1 da série %2 turma %3 está na matrícula dos alunos %4: um número guarda um "
                                "só aluno. Cada um deles mostra só as notas e faltas que levam a sua matrícula")
                     .arg(chamada, serie, turma, listed(rows.holders));
  if (!rows.unnamed.isEmpty())
    text += QStringLiteral("; %1 desse número não levam aluno e não aparecem em nenhum deles").arg(listed(rows.unnamed));
  text += QStringLiteral(". ");
  // Example: holders {A, B} with withoutGrades {B} take this first branch and name B. Holders {A,
  // B, C} with withoutGrades {B, C} take the second branch. An empty withoutGrades takes the
  // third. All other cases fall through to the last branch, for instance when no holder has
  // grades.
  if (rows.withoutGrades.size() == 1 && rows.holders.size() > 1)
    text += QStringLiteral("Mude para um número livre o aluno %1, que não tem notas nesse número.")
                .arg(rows.withoutGrades.first());
  else if (!rows.withoutGrades.isEmpty() && rows.withoutGrades.size() < rows.holders.size())
    text += QStringLiteral("Mude para números livres os alunos %1, que não têm notas nesse número.")
                .arg(listed(rows.withoutGrades));
  else if (rows.withoutGrades.isEmpty())
    text += QStringLiteral("Todos têm notas nesse número: mude um deles com a opção \"6 - TRANSFERENCIA DE TURMA "
                           "(MÉDIAS)\", que leva só as notas dele.");
  else
    text += QStringLiteral("Mude um deles para um número livre.");
  return text;
}

// Asked before transferring rgm out of a shared number. others are the remaining holders, and
// withGrades are those of them whose grades stay behind.
QString sharedSeatTransferQuestion(const QString& serie, const QString& turma, const QString& chamada,
                                   const SharedSeatRows& rows, const QString& rgm) {
  QStringList others;      // the other holders
  QStringList withGrades;  // of them, those whose grades stay there
  for (const QString& h : rows.holders) {
    if (h == rgm) continue;
    others << h;
    if (!rows.withoutGrades.contains(h)) withGrades << h;
  }
  // Example: holders {A, B, C}, rgm A, withoutGrades {C}. Then others is {B, C}, withGrades is
  // {B}, and stays begins with "as notas e faltas do aluno B".
  QStringList stays;
  if (!withGrades.isEmpty())
    stays << QStringLiteral("as notas e faltas %1 %2").arg(withGrades.size() > 1 ? QStringLiteral("dos alunos")
                                                                                  : QStringLiteral("do aluno"),
                                                            listed(withGrades));
  if (!rows.unnamed.isEmpty()) stays << listed(rows.unnamed) + QStringLiteral(", que não levam aluno");
  QString text = QStringLiteral("O número %1 da série %2 turma %3 é também %4 %5: a transferência leva só as notas e "
                                "faltas que levam a matrícula %6.")
                     .arg(chamada, serie, turma,
                          others.size() > 1 ? QStringLiteral("dos alunos") : QStringLiteral("do aluno"), listed(others),
                          rgm);
  if (!stays.isEmpty()) text += QStringLiteral(" Ficam no número %1: %2.").arg(chamada, listed(stays));
  return text + QStringLiteral(" Deseja fazer a transferência assim?");
}

// Turns the typed number into the five-digit form used in the queries, so "123" becomes "00123".
// The result is empty when the text does not parse as an integer or lies outside 0 to 99999, and
// callers treat empty as an invalid number.
QString moveStudentNumber(const QString& rgm) {
  const auto number = parseInteger(rgm);
  if (!number || *number < 0 || *number > 99999) return QString();
  return formatNumber(*number, u"00000");
}

namespace {

// The condition and seatValues must stay paired. The class placeholders come first and the seat
// placeholder last, in the same order as the values.
QString seatCondition(const ClassTable& t) {
  return classCondition(t) + QStringLiteral(" AND %1 = ?").arg(QLatin1String(t.seat));
}

// classValues in their own order, with the roll number appended for the seat placeholder that
// seatCondition adds last.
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
// The order of this array fixes the order of the count columns in readSeatRows and the index into
// SeatRows::unnamed.
const KeptRows kUnnamedRows[] = {{kExemptionTable, "dispensas"}, {kMinutesTable, "resultados"},
                                 {kSeatingTable, "ocorrências"}};

// The first pupil but the one asked about whose enrolment holds a position.
// It reads the position's own entries of IX_UXADHIS_TURMA, so its cost does
// not grow with the school: the turma is compared as stored unless the
// position has none (an enrolment without a turma holds one of turma ""),
// and the least number is of an expression, not of the column, for the
// engine would otherwise walk the unit's every enrolment in number order.
QString holderQuery(const QString& turma) {
  // The placeholders are, in order, unit, year, série, turma, roll and the excluded student
  // number. The values at both call sites follow that order.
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
  // One flag per kUnnamedRows entry, at the same index.
  bool unnamed[std::size(kUnnamedRows)] = {};
  bool anyUnnamed() const { return std::find(std::begin(unnamed), std::end(unnamed), true) != std::end(unnamed); }
};

// Builds one SELECT from RDB$DATABASE whose columns are subselects. The values follow the
// placeholder order: rgm for the IIF, the grade table's seat values, each unnamed table's seat
// values, then the holder query's six values.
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
        // SUM(DISTINCT) over {1, 2} gives 3, so both flags are set. With no grade rows the sum is
        // NULL, which is read here as 0, so both flags stay false. A grade row with no pupil fails
        // the IIF and counts as 2.
        const qint64 grades = r.value(0).toLongLong();
        rows->ownGrades = grades & 1;
        rows->othersGrades = grades & 2;
        const int n = int(std::size(kUnnamedRows));
        for (int i = 0; i < n; ++i) rows->unnamed[i] = r.value(1 + i).toLongLong() > 0;
        // The holder is the column after the grade column and the n counts.
        rows->holder = r.text(1 + n);
      },
      error);
}

// The pupil's position of the year, from his enrolment.
bool readSeat(QSqlDatabase db, const QString& unit, const QString& year, const QString& rgm, ClassKey* key,
              QString* chamada, QString* error) {
  // Cleared first so that a pupil with no enrolment of the year leaves the roll empty, which the
  // move reports as nothing to move. With several rows, the last one read wins.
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

// Moves the rows at the source position to the target turma and roll. The série is not changed. A
// non-empty rgm limits the update to rows naming that pupil through MEDNUMMAT, so it is passed
// only for the grade table.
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
  // Codes too long for their columns are refused before any database work.
  if (const QString tooLong = tooLongCode({{CodeKind::Turma, turma}, {CodeKind::Roll, chamada}}); !tooLong.isEmpty())
    return refusedResult<GradeMove>(tooLong);
  bool noRows = false;
  bool taken = false;
  QString missing;    // the refusal of a série the unit does not have
  QString serie;      // the pupil's série, the target's too
  QString holder;     // the target's, when another pupil holds it
  QStringList kinds;  // what the target keeps of another pupil
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        // Reset at the start of each run of the body so that the flags describe only this run.
        noRows = taken = false;
        ClassKey from;
        QString fromChamada;
        if (!readSeat(db, unidade, ano, matricula, &from, &fromChamada, err)) return false;
        serie = from.serie;
        // A screen's save at his number commits before the move reads what
        // the number keeps, or sees him gone: nothing it wrote stays behind.
        if (!serie.isEmpty() && !uxa::core::lockSerie(db, unidade, serie, &missing, err)) return false;
        // The target keeps the pupil's série and takes the new turma.
        const ClassKey to = ClassKey::of(unidade, ano, from.serie, turma);
        // No roll number, or the same turma and roll as now: nothing moves, and the result is
        // NoRows.
        if (fromChamada.isEmpty() || (from.turma == turma && fromChamada == chamada)) {
          noRows = true;
          return true;
        }
        // The target must keep nothing of another student, whatever he has.
        if (!seatTaken(db, to, chamada, matricula, &holder, &kinds, err)) return false;
        // Returning false rolls the transaction back. The flag tells this refusal apart from a
        // failure when the result is chosen below.
        if (!kinds.isEmpty()) {
          taken = true;
          return false;
        }
        SeatRows here;
        if (!readSeatRows(db, from, fromChamada, matricula, &here, err)) return false;
        // At a position another enrolment shares, only the rows that name him go.
        const bool shared = !here.holder.isEmpty();
        // Nothing moves when the pupil has no grade rows here and the number is shared or keeps no
        // unnamed rows. Example: no own grades, not shared, an exemption row kept: the exemption
        // rows move.
        if (!here.ownGrades && (shared || !here.anyUnnamed())) {
          noRows = true;
          return true;
        }
        if (!moveRows(db, kGradeTable, from, fromChamada, turma, chamada, matricula, err)) return false;
        for (const KeptRows& k : kUnnamedRows)
          if (!shared && !moveRows(db, k.table, from, fromChamada, turma, chamada, QString(), err)) return false;
        return true;
      },
      &move.error);
  // A refused série is checked first: its lock returned false, so ok is false too, but the refusal
  // message is what is shown.
  if (!missing.isEmpty()) {
    move.result = MoveResult::TargetTaken;
    move.message = missing;
  } else if (taken) {
    move.result = MoveResult::TargetTaken;
    // Rows that no enrolment holds are named as the register's save names them.
    move.message = holder.isEmpty() ? seatKeepsRowsMessage(serie, turma, chamada, kinds) : targetTakenMessage();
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

// Sets *holds when the position keeps the pupil's grade rows, or keeps unnamed rows at a number no
// other enrolment holds.
bool seatHoldsRowsOf(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, bool* holds,
                     QString* error) {
  SeatRows rows;
  if (!readSeatRows(db, key, chamada, rgm, &rows, error)) return false;
  // Where another enrolment holds the position too, the rows that name no
  // pupil are neither's.
  *holds = rows.ownGrades || (rows.anyUnnamed() && rows.holder.isEmpty());
  return true;
}

// Reads only the first other holder, using the same subquery as readSeatRows.
bool seatHolder(QSqlDatabase db, const ClassKey& key, const QString& chamada, const QString& rgm, QString* holder,
                QString* error) {
  holder->clear();
  const QVariant first = db::scalar(db,
                                    QStringLiteral("SELECT ") + holderQuery(key.turma) +
                                        QStringLiteral(" FROM RDB$DATABASE"),
                                    {key.unit, key.year, key.serie, key.turma, chamada, rgm}, error);
  // An invalid value is taken as a failed read. A null value means no other enrolment holds the
  // number, and the holder is then empty.
  if (!first.isValid()) return false;
  *holder = first.isNull() ? QString() : first.toString().trimmed();
  return true;
}

// kinds lists what the position keeps of someone else. Grade rows of others always count. An
// enrolment holding the number but keeping no rows adds no kind, and alteraTurmaMedias then does
// not refuse the move.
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

namespace {
// A série the unit does not have is told as the error of a caller that
// takes no refusal.
bool refusalAsError(bool taken, const QString& refusal, QString* error) {
  // Returns whether the lock was taken. When it was not and there is a refusal, the refusal
  // becomes the error text.
  if (!taken && !refusal.isEmpty() && error) *error = refusal;
  return taken;
}
}  // namespace

// Registered as soon as any claim names a pupil, otherwise Unknown. The result is passed to
// lockSerie and to serieMissingMessage.
uxa::core::SerieSeen claimsSeen(const QList<SeatClaim>& claims) {
  for (const SeatClaim& c : claims)
    if (!c.rgm.isEmpty()) return uxa::core::SerieSeen::Registered;
  return uxa::core::SerieSeen::Unknown;
}

bool lockSeriePositions(QSqlDatabase db, const QString& unit, const QString& serie, QString* error) {
  QString refusal;
  return refusalAsError(uxa::core::lockSerie(db, unit, serie, &refusal, error), refusal, error);
}

QString seatsChangedMessage() {
  return QStringLiteral("Nada foi gravado: a turma mudou desde que foi lida nesta tela.");
}
QString seatsReloadedMessage() {
  return QStringLiteral("A turma foi lida de novo com os alunos de agora; o que foi digitado para os demais alunos "
                        "continua na tela: confira e grave de novo.");
}
QString seatsConsultAgainMessage() {
  return QStringLiteral("Consulte a turma de novo: ela mostrará cada aluno no número de agora.");
}

// The claims are checked and the writes run in one transaction. A refusal, from the check or from
// the writes, makes the body return false, so nothing commits.
ClaimedSave runClaimedWrites(QSqlDatabase db, const ClassKey& key, const QList<SeatClaim>& claims,
                             const std::function<bool(QString* refusal, QString* error)>& writes) {
  ClaimedSave save;
  save.ok = db::runInTransaction(
      db,
      [&](QString* error) {
        // Reset at the start of each run of the body so that only this run's refusal is reported.
        save.refusal.clear();
        save.seatsChanged = false;
        if (!checkSeatClaims(db, key, claims, &save.refusal, error)) return false;
        if (!save.refusal.isEmpty()) {
          // Nothing is written, whatever the refusal; a série the unit no
          // longer has is no class to read again.
          save.seatsChanged = save.refusal != uxa::core::serieMissingMessage(key.serie, claimsSeen(claims));
          return false;
        }
        return writes(&save.refusal, error);
      },
      &save.error);
  return save;
}

QString gradeRowOfAnotherMessage(const QString& chamada, const QString& subject, const QString& period,
                                 const QString& rgm) {
  return QStringLiteral("Nada foi gravado: o número %1 guarda a nota da disciplina %2 do bimestre %3 do aluno %4, que "
                        "não está nesse número; uma nota nunca passa de um aluno para outro.")
      .arg(Seat::normalRoll(chamada), subject, period, rgm);
}

// Groups the class's enrolments by normalized roll and keeps only the rolls held by more than one.
// Rows are read in student-number order, so each list is ascending. Enrolments without a roll are
// skipped.
bool readSharedSeats(QSqlDatabase db, const ClassKey& key, SharedSeats* shared, QString* error) {
  shared->clear();
  SharedSeats all;
  const bool ok = db::forEachRow(
      db,
      QStringLiteral("SELECT HISNUMCHA, HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMSER = ? "
                     "AND HISTIPTUR = ? ORDER BY HISNUMMAT"),
      classValues(key),
      [&](const db::RowReader& r) {
        if (!r.text(0).isEmpty()) all[Seat::normalRoll(r.text(0))] << r.text(1);
      },
      error);
  if (!ok) return false;
  for (auto it = all.cbegin(); it != all.cend(); ++it)
    if (it.value().size() > 1) shared->insert(it.key(), it.value());
  return true;
}

// Fills the holders of one number, then withoutGrades, the holders no grade row names. unnamed
// takes grade rows with no pupil and the unnamed-table rows read through readSeatRows. Example:
// holders {A, B}, grade rows of A and one with no pupil. Then withoutGrades is {B} and unnamed is
// ["notas e faltas sem aluno"].
bool readSharedSeatRows(QSqlDatabase db, const ClassKey& key, const QString& chamada, SharedSeatRows* rows,
                        QString* error) {
  *rows = SharedSeatRows();
  if (!db::forEachRow(
          db,
          QStringLiteral("SELECT HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMSER = ? AND "
                         "HISTIPTUR = ? AND HISNUMCHA = ? ORDER BY HISNUMMAT"),
          seatValues(key, chamada), [&](const db::RowReader& r) { rows->holders << r.text(0); }, error))
    return false;
  QSet<QString> named;
  bool nameless = false;
  if (!db::forEachRow(
          db,
          QStringLiteral("SELECT DISTINCT MEDNUMMAT FROM UXADMED WHERE ") + seatCondition(kGradeTable),
          seatValues(key, chamada),
          [&](const db::RowReader& r) {
            if (r.text(0).isEmpty()) nameless = true;
            else named.insert(r.text(0));
          },
          error))
    return false;
  SeatRows kept;
  if (!readSeatRows(db, key, chamada, QString(), &kept, error)) return false;
  for (const QString& h : rows->holders)
    if (!named.contains(h)) rows->withoutGrades << h;
  if (nameless) rows->unnamed << QStringLiteral("notas e faltas sem aluno");
  for (int i = 0; i < int(std::size(kUnnamedRows)); ++i)
    if (kept.unnamed[i]) rows->unnamed << QString::fromUtf8(kUnnamedRows[i].kind);
  return true;
}

// Builds one message per shared number. The first failed read stops the loop and returns false.
bool sharedSeatWarnings(QSqlDatabase db, const ClassKey& key, const SharedSeats& shared, QStringList* warnings,
                        QString* error) {
  warnings->clear();
  for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
    SharedSeatRows rows;
    if (!readSharedSeatRows(db, key, it.key(), &rows, error)) return false;
    *warnings << sharedSeatMessage(key.serie, key.turma, it.key(), rows);
  }
  return true;
}

namespace {

struct Enrolled {
  QString rgm;
  QString nome;
};

QString pupilText(const QString& rgm, const QString& nome) {
  return nome.isEmpty() ? rgm : rgm + QLatin1Char(' ') + nome;
}

// For example "00012 ANA e 00034" when the second pupil has no name.
QString holdersText(const QList<Enrolled>& holders) {
  QStringList names;
  for (const Enrolled& h : holders) names << pupilText(h.rgm, h.nome);
  return names.join(QStringLiteral(" e "));
}

// Where a claimed pupil who no longer holds his number stands now.
bool claimedPupilLine(QSqlDatabase db, const ClassKey& key, const SeatClaim& c, const QString& roll, QString* line,
                      QString* error) {
  line->clear();
  QString nome;
  const bool ok = db::forEachRow(
      db,
      QStringLiteral("SELECT A.ALUNOMALU, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA FROM UXADALU A LEFT JOIN UXADHIS H "
                     "ON H.HISNUMUNI = A.ALUNUMUNI AND H.HISNUMMAT = A.ALUNUMMAT AND H.HISANOLET = ? "
                     "WHERE A.ALUNUMUNI = ? AND A.ALUNUMMAT = ?"),
      {key.year, key.unit, c.rgm},
      [&](const db::RowReader& r) {
        nome = r.text(0);
        const QString who = QStringLiteral("O aluno %1, do número %2,").arg(pupilText(c.rgm, nome), roll);
        if (r.value(1).isNull())
          *line = QStringLiteral("%1 não tem mais matrícula no ano %2.").arg(who, key.year);
        else if (r.text(3).isEmpty())
          *line = QStringLiteral("%1 está agora na série %2 turma %3, sem número.").arg(who, r.text(1), r.text(2));
        else
          *line = QStringLiteral("%1 está agora na série %2 turma %3 número %4.")
                      .arg(who, r.text(1), r.text(2), Seat::normalRoll(r.text(3)));
      },
      error);
  if (ok && line->isEmpty())
    *line = QStringLiteral("O aluno %1, do número %2, não está mais cadastrado.").arg(c.rgm, roll);
  return ok;
}

}  // namespace

// Compares each claim with who holds its number now and puts the differences into *refusal.
// Returning true with a non-empty refusal means refused. Returning false means the read failed.
bool checkSeatClaims(QSqlDatabase db, const ClassKey& key, const QList<SeatClaim>& claims, QString* refusal,
                     QString* error) {
  refusal->clear();
  if (claims.isEmpty()) return true;
  // A refused série lock counts as a refusal, not an error, so the function returns true only when
  // a refusal text was set.
  if (!uxa::core::lockSerie(db, key.unit, key.serie, refusal, error, claimsSeen(claims))) return !refusal->isEmpty();
  // Who holds each number of the class now, read once.
  QHash<QString, QList<Enrolled>> holders;
  if (!db::forEachRow(
          db,
          QStringLiteral("SELECT H.HISNUMCHA, H.HISNUMMAT, A.ALUNOMALU FROM UXADHIS H LEFT JOIN UXADALU A "
                         "ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT WHERE H.HISNUMUNI = ? AND "
                         "H.HISANOLET = ? AND H.HISNUMSER = ? AND H.HISTIPTUR = ? ORDER BY H.HISNUMMAT"),
          classValues(key),
          [&](const db::RowReader& r) {
            holders[Seat::normalRoll(r.text(0))] << Enrolled{r.text(1), r.text(2)};
          },
          error))
    return false;
  QStringList lines;
  QSet<QString> seen;
  for (const SeatClaim& c : claims) {
    const QString roll = Seat::normalRoll(c.chamada);
    // A repeated claim of the same roll and pupil is checked once.
    if (seen.contains(roll + QLatin1Char('|') + c.rgm)) continue;
    seen.insert(roll + QLatin1Char('|') + c.rgm);
    QList<Enrolled> others;
    std::optional<Enrolled> him;
    for (const Enrolled& h : holders.value(roll)) {
      if (!c.rgm.isEmpty() && h.rgm == c.rgm) him = h;
      else others << h;
    }
    // A number that was empty when the screen was read is refused only when someone holds it now.
    if (c.rgm.isEmpty()) {
      if (!others.isEmpty())
        lines << QStringLiteral("O número %1, sem aluno quando a tela foi lida, é agora do aluno %2.")
                     .arg(roll, holdersText(others));
      continue;
    }
    // The claimed pupil still holds the number: the claim is refused only when another enrolment
    // holds it as well.
    if (him) {
      if (!others.isEmpty())
        lines << QStringLiteral("O número %1 do aluno %2 é também do aluno %3: um número guarda um só aluno.")
                     .arg(roll, pupilText(c.rgm, him->nome), holdersText(others));
      continue;
    }
    QString line;
    // The pupil no longer holds the number: one line says where he is now, and a second line names
    // any new holder.
    if (!claimedPupilLine(db, key, c, roll, &line, error)) return false;
    lines << line;
    if (!others.isEmpty()) lines << QStringLiteral("O número %1 é agora do aluno %2.").arg(roll, holdersText(others));
  }
  // The heading and each line go on their own lines. An empty refusal means every claim still
  // holds.
  if (!lines.isEmpty()) *refusal = seatsChangedMessage() + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
  return true;
}

}  // namespace uxa::academic
