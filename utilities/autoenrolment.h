#pragma once
// The automatic enrolment: every pupil of the scope's school year is
// enrolled into the next year (the year plus one), one série up, keeping his
// turma, period and roll number (core::SchoolSeries::nextYearPlace, which
// the register's correction of a past série asks too).
//
// Rules:
//   - the pupils are the unit's enrolments of the year not of type "A"
//     (without a type: regular), each with its own register row of the unit;
//     a pupil marked transferred in the register (ALUTIPMAT "T") is left
//     out, one whose enrolment alone says "T" is enrolled;
//   - the next série is the one rule of the school (core/courses.h,
//     nextInUnitOrder): the série numbered one up in the pupil's course. A
//     unit with a série the register holds without a number, with one out of
//     range or with one another série holds too, is refused whole, naming
//     the séries to number (no place is guessed for them). A
//     pupil of a série the unit does not list, or of a série with no next
//     one (the last of its course), is left out and counted apart, his série
//     named in the message;
//   - a pupil who already has an enrolment in the next year keeps it and is
//     counted apart;
//   - the new enrolment copies the enrolment date, guardian, mean, label
//     number, transfer date, remark lines 1 and 2, value and period mark;
//     HIS_CARNE and HIS_ARQ_REM "S", type "N"; nothing else. The year's
//     grades and other rows of the class positions are not touched;
//   - a class position holds one pupil. Before anything is written, every
//     position the run would take is looked at: one that another pupil's
//     enrolment of the next year holds, one that two pupils of the run would
//     share, and one that already holds grades, absences, exemptions,
//     results or occurrences (they would become his) refuse the whole run,
//     with a message that names every such position;
//   - the run takes every série of the unit first (core::lockSeries): a
//     série renamed since it was read refuses the run, naming it;
//   - the whole enrolment is one yearly run (yearlyguard.h): all rows or
//     none, refused when the year's PARSITMAT holds "S".
#include <QList>
#include <QString>

#include "academic/yearlyrun.h"
#include "core/scope.h"

namespace uxa::utilities {

// A class position of the next year that a pupil of the run would take
// but may not.
struct SeatClash {
  QString rgm, nome;               // the pupil the run would enrol
  QString fromSerie, fromTurma, fromChamada;  // his position this year
  QString serie, turma, chamada;   // the position he would take
  QString holderRgm, holderNome;   // who holds it; empty: rows of the position
  // The holder is another pupil of the run, who would take the position from
  // his own of this year (série, turma and number): empty when the holder is
  // enrolled in the next year already.
  QString holderFromSerie, holderFromTurma, holderFromChamada;
};

// The refusal of the run, one line per clash, in the order given.
QString seatsTakenMessage(const QList<SeatClash>& clashes, const QString& nextYear);

// The refusal of a run in a unit whose série register holds séries without a
// place in the order (no "Seqüencia", one out of range or one another série
// holds too): no next série is known, so nobody is enrolled. `series` as
// core::unnumberedSeriesNamed gives them.
QString unnumberedSeriesMessage(const QStringList& series);

// The year after `year` ("2010" gives "2011"); empty when `year` is no year.
QString nextSchoolYear(const QString& year);

struct AutoEnrolmentCounts {
  int enrolled = 0;         // new enrolments written
  int alreadyEnrolled = 0;  // pupils who had one in the next year
  int withoutNextSerie = 0; // pupils of a série with no next série
  int unlistedSerie = 0;    // pupils of a série the unit does not list
};

// Enrols the pupils as one yearly run; the success message carries the counts.
uxa::academic::YearlyRunResult enrolIntoNextYear(const uxa::core::Scope& scope,
                                                 const uxa::academic::YearlyRunMonitor& monitor = {},
                                                 AutoEnrolmentCounts* counts = nullptr);

}  // namespace uxa::utilities
