#pragma once
// The automatic enrolment: every pupil of the scope's school year is
// enrolled into the next year (the year plus one), one série up, keeping his
// turma, period and roll number.
//
// Rules:
//   - the pupils are the unit's enrolments of the year not of type "A"
//     (without a type: regular), each with its own register row of the unit;
//     a pupil marked transferred in the register (ALUTIPMAT "T") is left
//     out, one whose enrolment alone says "T" is enrolled;
//   - the next série is the unit's série whose CLANUMSEQ is one more than
//     that of the pupil's série (the first such in code order); a pupil of a
//     série the unit does not list, or of the last série, is left out;
//   - a pupil who already has an enrolment in the next year keeps it and is
//     counted apart;
//   - the new enrolment copies the enrolment date, guardian, mean, label
//     number, transfer date, remark lines 1 and 2, value and period mark;
//     HIS_CARNE and HIS_ARQ_REM "S", type "N"; nothing else. The year's
//     grades and other rows of the class positions are not touched;
//   - when the class position a pupil would take in the next year already
//     holds grades, absences, exemptions, results or occurrences (another
//     pupil's), the run is refused with a message naming it, since those
//     rows would become his;
//   - the whole enrolment is one yearly run (yearlyguard.h): all rows or
//     none, refused when the year's PARSITMAT holds "S".
#include <QString>

#include "academic/yearlyrun.h"
#include "core/scope.h"

namespace uxa::utilities {

// "A matrícula automática não pode ser feita: o número <n> da série <s>
// turma <t> de <year> já tem notas, ... e o aluno <rgm> iria para ele."
QString seatTakenMessage(const QString& rgm, const QString& chamada, const QString& serie, const QString& turma,
                         const QString& year);

// The year after `year` ("2010" gives "2011"); empty when `year` is no year.
QString nextSchoolYear(const QString& year);

struct AutoEnrolmentCounts {
  int enrolled = 0;         // new enrolments written
  int alreadyEnrolled = 0;  // pupils who had one in the next year
};

// Enrols the pupils as one yearly run; the success message carries the counts.
uxa::academic::YearlyRunResult enrolIntoNextYear(const uxa::core::Scope& scope,
                                                 const uxa::academic::YearlyRunMonitor& monitor = {},
                                                 AutoEnrolmentCounts* counts = nullptr);

}  // namespace uxa::utilities
