#pragma once
// The move of a student's rows to another class position of the same série
// (the class transfer): his grades and absences, exemptions, results and
// occurrences of his current position, all or none, refused when the target
// position keeps any row of another student. Rows of his other séries stay
// where they are.
//
// A class position (unit, year, série, turma and roll number) holds one
// pupil: the helpers below tell who holds it and what it keeps, and take the
// série's positions for one desktop at a time inside a save's transaction.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/school/series.h"
#include "core/scope.h"
#include "core/values.h"
#include "platform/db/errors.h"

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
// The refusal of a position that keeps rows of another pupil; `kinds` as
// seatTaken gives them.
QString seatKeepsRowsMessage(const QString& serie, const QString& turma, const QString& chamada,
                             const QStringList& kinds);
// The positions of a class that two or more enrolments of the year hold,
// each with its holders' numbers in order ("01" -> {"00531", "99050"}).
using SharedSeats = QMap<QString, QStringList>;
bool readSharedSeats(QSqlDatabase db, const uxa::core::ClassKey& key, SharedSeats* shared, QString* error);

// What a position two or more enrolments of the year share keeps.
struct SharedSeatRows {
  QStringList holders;        // the pupils whose enrolments hold it, by number
  QStringList withoutGrades;  // those of them whom no grade row there names
  // The kinds of rows kept there that name no pupil ("notas e faltas sem
  // aluno", "dispensas", "resultados", "ocorrências"): shown on none of them.
  QStringList unnamed;
};
bool readSharedSeatRows(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada,
                        SharedSeatRows* rows, QString* error);
// What the register and the grade screens say of a position two enrolments
// of the year share: each pupil shows only the grade rows that name him, the
// rows that name nobody show on none, and which pupil to move (the one whose
// rows are not there) to part them.
QString sharedSeatMessage(const QString& serie, const QString& turma, const QString& chamada,
                          const SharedSeatRows& rows);
// The question before the class transfer of `rgm` from a position other
// enrolments of the year share: only the grade rows that name him go; it
// names what stays at the number (the rows that name nobody, the other
// pupils' grades) and asks whether to go on.
QString sharedSeatTransferQuestion(const QString& serie, const QString& turma, const QString& chamada,
                                   const SharedSeatRows& rows, const QString& rgm);
// The warnings of the class's shared numbers `shared` (readSharedSeats), one
// sharedSeatMessage each, in roll order. A screen that writes by roll number
// shows them and takes nothing on those numbers.
bool sharedSeatWarnings(QSqlDatabase db, const uxa::core::ClassKey& key, const SharedSeats& shared,
                        QStringList* warnings, QString* error);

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

// Moves the rows of the student's position of the scope's year (his
// enrolment's série, turma and roll number): his grade rows (UXADMED) and the
// exemptions, results and occurrences kept there, to the class letter `turma`
// and roll number `chamada` of the same série, all rows or none. Refused
// (TargetTaken) when the target keeps any row of another student, whether he
// has rows or not (targetTakenMessage where another pupil's enrolment holds
// it, otherwise seatKeepsRowsMessage naming what it keeps); nothing to move
// (NoRows) without an enrolment or rows.
// At a position another enrolment of the year shares, only the grade rows
// that name him move: the rows that name no pupil stay.
// Refused (TargetTaken, core::serieMissingMessage) when the unit no longer
// has his série. Refused before any query when the number is not one
// (moveStudentNumber).
// Shows nothing: the result carries the message.
//
// Runs in a transaction of its own, or joins the caller's open one, so that
// the move and the caller's rows are written together: a refusal or failure
// then undoes the caller's whole transaction.
GradeMove alteraTurmaMedias(const uxa::core::Scope& scope, const QString& rgm, const QString& turma,
                            const QString& chamada);

// --- one class position (unit, year, série, turma and roll number) --------------

// Whether the position keeps rows of the pupil `rgm`: grade rows of his, or
// exemptions, results or occurrences (which name no pupil: whoever stands
// there alone owns them; at a position another enrolment shares they are
// neither's).
bool seatHoldsRowsOf(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada, const QString& rgm,
                     bool* holds, QString* error);

// The pupil but `rgm` whose enrolment of the key's year holds the position
// (HISNUMMAT), or empty.
bool seatHolder(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada, const QString& rgm,
                QString* holder, QString* error);

// Who else holds the position (`holder`, empty when nobody) and the kinds
// of rows it keeps of pupils other than `rgm` (`kinds`: "notas e faltas",
// "dispensas", "resultados", "ocorrências"; empty when none), in one
// statement. Grade rows name their pupil; the others count as another's
// unless the position keeps grade rows of `rgm` himself.
bool seatTaken(QSqlDatabase db, const uxa::core::ClassKey& key, const QString& chamada, const QString& rgm,
               QString* holder, QStringList* kinds, QString* error);

// Takes the positions of a série of the unit for the caller's transaction
// (core::lockSerie, core/school/series.h): the same, for a caller that shows
// what fails as one text, so a série the unit does not have is `error`
// (core::serieMissingMessage). A writer that refuses apart from failing
// calls core::lockSerie / core::lockSeries itself.
bool lockSeriePositions(QSqlDatabase db, const QString& unit, const QString& serie, QString* error);

// --- rows a screen writes by position --------------------------------------------

// A position a screen loaded with the pupil it showed there, which a save
// writes rows to.
struct SeatClaim {
  QString chamada;
  QString rgm;  // empty: the screen showed nobody there
};

// The first line of a save refused because a pupil moved: nothing was written.
QString seatsChangedMessage();
// What a screen adds to it once it has read the class again, keeping what was
// typed for the others.
QString seatsReloadedMessage();
// What a screen adds to it when it goes back to the choice of the class.
QString seatsConsultAgainMessage();

// What a screen's claims tell of their série: a pupil shown at a number
// was placed there while the unit had the série (a pupil is placed only in
// a série the unit has), so the série is gone since the screen read it.
uxa::core::SerieSeen claimsSeen(const QList<SeatClaim>& claims);

// Takes the série's positions for the caller's transaction
// (core::lockSerie) and checks that each claimed position is still held
// by the pupil the screen loaded there and by no one else. `refusal` is empty
// when every claim holds; core::serieMissingMessage (as claimsSeen tells it)
// when the unit no longer has the série; otherwise seatsChangedMessage() and one line for
// each pupil who moved (where to) or left, or whose number
// another pupil now holds too. Call it first in the save's transaction and
// write nothing when `refusal` is not empty.
bool checkSeatClaims(QSqlDatabase db, const uxa::core::ClassKey& key, const QList<SeatClaim>& claims,
                     QString* refusal, QString* error);

// What a save of rows by roll number did (runClaimedWrites).
struct ClaimedSave {
  bool ok = false;
  // Why nothing was written without a database error: the unit no longer
  // has the série (core::serieMissingMessage), a claim no longer holds
  // (`seatsChanged`: the screen reads the class again), or the writes
  // refused a row. `ok` is then false: the transaction was rolled back.
  QString refusal;
  bool seatsChanged = false;
  QString error;  // the database's reason of a failure
};
// Runs `writes` in one transaction of its own after checkSeatClaims: the
// save of a screen that writes rows by roll number. A refusal of
// checkSeatClaims rolls the transaction back before `writes` runs. `writes`
// returns false with its refusal or the database's error to write nothing.
ClaimedSave runClaimedWrites(QSqlDatabase db, const uxa::core::ClassKey& key, const QList<SeatClaim>& claims,
                             const std::function<bool(QString* refusal, QString* error)>& writes);
// Hands a claimed save to a store's result (its `message`, `error` and
// `seatsChanged`): true when it was written; else the refusal, or
// `failedMessage` with the database's reason.
template <class Result>
bool takeClaimedSave(const ClaimedSave& saved, const QString& failedMessage, Result* result) {
  result->error = saved.error;
  result->seatsChanged = saved.seatsChanged;
  if (!saved.refusal.isEmpty()) result->message = saved.refusal;
  else if (!saved.ok) result->message = uxa::db::errorMessage(failedMessage, saved.error);
  return saved.ok;
}

// The refusal of a grade row whose position keeps a row of the same subject
// and period that names another pupil: a save never gives a row to another.
QString gradeRowOfAnotherMessage(const QString& chamada, const QString& subject, const QString& period,
                                 const QString& rgm);

}  // namespace uxa::academic
