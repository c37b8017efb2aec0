#pragma once
// The alphabetical renumbering of a turma: its pupils of the scope's year get
// new roll numbers (HISNUMCHA) from "01" upwards in the order of their names,
// optionally girls first or boys first.
//
// Rules:
//   - the pupils are the enrolments of the unit, year, série and turma that
//     are neither transferred ("T") nor of type "A" (an enrolment without a
//     type is a regular one), each with its own register row of the unit,
//     in the database's order of the names;
//   - Girls: ordered by sex, then name, numbered one after the other. Name:
//     by name only. Boys: the boys ("M") first, then the girls ("F") after
//     the last boy; a pupil whose sex is neither gets the number of the
//     pupil numbered just before, as the school has always had it;
//   - transferred pupils and type "A" keep their numbers;
//   - the grades, absences, exemptions, final results and occurrences of a
//     renumbered pupil (UXADMED, UXADDSP, UXADATA, UXADALOC: rows of the
//     class position) move with the pupil to the new number. When that
//     cannot be done without mixing two pupils' rows (rows at a number two
//     enrolments of the turma share, or at a new number that a pupil kept
//     out of the numbering holds with rows of his own), or without giving a
//     pupil rows that are not his (a new number that no enrolment holds but
//     that keeps rows, of a pupil who left it), the renumbering is refused
//     with a message naming the number, and nothing changes;
//   - the whole renumbering is one yearly run (yearlyguard.h): all rows or
//     none, refused when the year's PARSITFOR holds "S".
#include <QList>
#include <QString>

#include "academic/yearlyrun.h"
#include "core/scope.h"

namespace uxa::utilities {

enum class RollOrder { GirlsFirst, BoysFirst, Name };  // r1, r2, r3

struct RollPupil {
  QString rgm;
  QString nome;
  QString sexo;
  QString chamada;  // as enrolled
};

// The numbers the order gives `pupils` (already in the query's order), as
// the two passes of "boys first" leave them: "00" ... "99".
QStringList rollNumbers(const QList<RollPupil>& pupils, RollOrder order);

// "A ordenação não pode ser feita: no número <n> ficariam notas, faltas,
// dispensas ou ocorrências de dois alunos."
QString seatRowsMixMessage(const QString& chamada);

// "A ordenação não pode ser feita, nada foi alterado: o número <n> da série
// <s> turma <t> guarda <kinds> que não são de nenhum aluno matriculado nesse
// número, e passariam ao aluno <rgm> <nome>, ..." (`kinds` as
// academic::seatTaken names them).
QString unheldRowsMessage(const QString& serie, const QString& turma, const QString& chamada,
                          const QStringList& kinds, const RollPupil& heir);

// Renumbers the turma as one yearly run of the scope's year.
uxa::academic::YearlyRunResult renumberClass(const uxa::core::Scope& scope, const QString& serie,
                                             const QString& turma, RollOrder order,
                                             const uxa::academic::YearlyRunMonitor& monitor = {});

}  // namespace uxa::utilities
