#pragma once
// The quick report card of one student printed as plain text (the student
// register's consultation) and the move of a student's grades to another
// class position of the same série.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "core/scope.h"
#include "core/values.h"
#include "platform/textprint/textdocument.h"


namespace uxa::core {

// One grade row of the student, with its subject and teacher. Grades are
// read once from their columns into GradeValue; no double holds a grade.
struct BoletimRow {
  QString codigo;          // MATCODMAT
  QString materia;         // MATDESMAT
  QString professor;       // PRONOMPRO (empty when the grid names no teacher)
  QString bimestre;        // MEDDATBIM
  GradeValue nota;         // MEDVALNOT
  GradeValue recuperacao;  // MEDNOTREC
  QVariant faltas;         // MEDFALME1
  // A negative MEDVALNOT (the "-" that two entry screens store): the card
  // leaves the bimester's grade cell blank, where no grade at all prints "-".
  bool semLancamento = false;

  // A row from the values of its grade columns.
  static BoletimRow of(const QString& codigo, const QString& materia, const QString& professor,
                       const QString& bimestre, const QVariant& nota, const QVariant& recuperacao,
                       const QVariant& faltas);
};

// The grade rows of the student at a class position of the scope's unit and
// year whose subject is in the class's curriculum grid, in order of subject
// and bimester.
bool readBoletimRows(const Scope& scope, const QString& serie, const QString& turma, const QString& chamada,
                     QList<BoletimRow>* rows, QString* error = nullptr);

// The report card's text pages: the heading on lines 1 to 6, then per
// subject its name with the grades, absences, recovery and mean, the teacher
// and a rule; a subject that would pass line 60 starts a new page with the
// heading. A bimester's grade is its recovery grade when that is higher;
// grades print as the report cards print them ("-" for none, "0,0" for a
// real zero); rows of periods other than "01" to "05" are not printed.
textprint::TextDocument boletimDocument(const QString& ano, const QString& serie, const QString& turma,
                                        const QString& chamada, const QString& nome,
                                        const QList<BoletimRow>& rows);

// "DADOS ALTERADOS"
QString gradesMovedMessage();
// "Turma e número de chamada de destino já pertencem a outro aluno."
QString targetTakenMessage();
// "Número de matrícula inválido."
QString invalidStudentNumberMessage();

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
GradeMove alteraTurmaMedias(const Scope& scope, const QString& rgm, const QString& turma, const QString& chamada);

}  // namespace uxa::core
