#pragma once
// The quick report card of one student printed as plain text (the student
// register's consultation).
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
// and bimester. With his student number `rgm`, only his rows
// (pupilGradeRowsCondition).
bool readBoletimRows(const Scope& scope, const QString& serie, const QString& turma, const QString& chamada,
                     QList<BoletimRow>* rows, QString* error = nullptr, const QString& rgm = QString());

// The report card's text pages: the heading on lines 1 to 6, then per
// subject its name with the grades, absences, recovery and mean, the teacher
// and a rule; a subject that would pass line 60 starts a new page with the
// heading. A bimester's grade is its recovery grade when that is higher;
// grades print as the report cards print them ("-" for none, "0,0" for a
// real zero); rows of periods other than "01" to "05" are not printed.
textprint::TextDocument boletimDocument(const QString& ano, const QString& serie, const QString& turma,
                                        const QString& chamada, const QString& nome,
                                        const QList<BoletimRow>& rows);

}  // namespace uxa::core
