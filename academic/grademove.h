#pragma once
// The move of a student's grades to another class position of the same
// série: every grade row of the school year, all or none, refused when the
// target position holds another student's grades.
#include <QSqlDatabase>
#include <QString>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

// "DADOS ALTERADOS"
QString gradesMovedMessage();
// "Turma e número de chamada de destino já pertencem a outro aluno."
QString targetTakenMessage();
// "Número de matrícula inválido."
QString invalidStudentNumberMessage();
// The refusal of a change of turma or roll number that would leave the
// rows of the pupil's position behind: it names the class transfer.
QString seatRowsStayMessage(const QString& serie, const QString& turma, const QString& chamada);

enum class MoveResult { Moved, NoRows, InvalidNumber, TargetTaken, Failed };

// What a move of grades did and what the user is told of it.
struct GradeMove {
  MoveResult result = MoveResult::Failed;
  // "DADOS ALTERADOS" when moved, empty when the student has no row, the
  // refusal or "Erro ao tentar gravar registro, tente mais tarde." otherwise.
  QString message;
  QString error;  // the database's reason of a failure
  // Moved, or nothing to move: the action that asked for the move goes on.
  bool ok() const { return result == MoveResult::Moved || result == MoveResult::NoRows; }
};

// The student number a move works on, with five digits ("123" gives
// "00123"); empty for a text that is not a whole number of at most five
// digits, which UXADMED's column cannot hold.
QString moveStudentNumber(const QString& rgm);

// Moves every grade row (UXADMED) of the student in the scope's unit and
// school year, of every série and period, to the class letter `turma` and roll
// number `chamada`: all rows or none. Refused when a row of another student
// already stands at the target position of any of the student's séries, and
// before any query when the number is not one (moveStudentNumber). Shows
// nothing: the result carries the message.
//
// Runs in a transaction of its own, or joins the caller's open one, so that
// the move and the caller's rows are written together: a refusal or failure
// then undoes the caller's whole transaction.
GradeMove alteraTurmaMedias(const uxa::core::Scope& scope, const QString& rgm, const QString& turma,
                            const QString& chamada);

// --- one class position (unit, year, série, turma and roll number) --------------

// Whether the position holds a row of any table keyed by it (grades and
// absences, exemptions, results, occurrences: classtables.h, kSeatTables).
bool seatHoldsRows(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada, bool* holds,
                   QString* error);

// The pupil but `rgm` whose enrolment of the key's year holds the position
// (HISNUMMAT), or empty.
bool seatHolder(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada, const QString& rgm,
                QString* holder, QString* error);

// Moves the rows a position keeps without naming its pupil (exemptions,
// results, occurrences) to another position, inside the caller's
// transaction; the grades move by the pupil's number (alteraTurmaMedias).
// `taken` true, and nothing moved, when the target already holds such rows.
bool movePositionRows(QSqlDatabase db, const uxa::core::ClassKey& from, const QString& fromChamada,
                      const uxa::core::ClassKey& to, const QString& toChamada, bool* taken, QString* error);

}  // namespace uxa::academic
