#pragma once
// The automatic enrolment: every pupil of the scope's school year is
// enrolled into the next year (the year plus one) where his year's rule
// places him (nextYearPlace): one série up (core::SchoolSeries::nextYearPlace,
// which the register's correction of a past série asks too), or his own série
// again when the year retained him; he keeps his turma and period, and his
// roll number (a retained pupil takes the next free one when his is taken there).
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
//     counted apart; the message names each whose série there is not the
//     one his year now gives him (a série corrected, or a year decided since
//     the run), and, run after run, each whose year is still undecided;
//   - a retained pupil takes his class position after every pupil who moves
//     up has taken his: his own roll number when it is free, else the next
//     free one (freeRollNumber), named in the message;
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
#include <QSet>
#include <QString>

#include "academic/finalposition.h"
#include "academic/yearlyrun.h"
#include "core/school/series.h"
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

// Where the automatic enrolment places a pupil in the next year, by his
// year as its one rule decides it (yearConclusion, academic/finalposition.h):
// a year concluded moves him one série up (SchoolSeries::next); a year
// retained enrols him again in his own série; a year nobody decided yet
// (grades still to come, a mean below 7,0 the school has not decided)
// moves him up as well, and the run names him so the secretary corrects his
// série once the year is decided (a "C" typed on the transcript, still
// studying, is undecided too). A pupil who left during the year, or with a
// transfer "T" typed, moves up as before. `serie` is empty where there is
// no such série (the last of its course, a série the unit does not list).
struct NextYearPlace {
  enum Kind { Up, Again, Undecided };
  Kind kind = Up;
  QString serie;
};
NextYearPlace nextYearPlace(const uxa::core::SchoolSeries& series, const QString& serie,
                            const uxa::academic::YearConclusion& year);

// The roll number a pupil takes in a class of the next year where `taken`
// are the numbers that are not free (held by an enrolment or holding rows):
// his own when free, else the next free one above it (as many digits as
// his), else the first free one below it; empty when none is free. A pupil
// without a number keeps none.
QString freeRollNumber(const QString& own, const QSet<QString>& taken);

struct AutoEnrolmentCounts {
  int enrolled = 0;         // new enrolments written
  int retained = 0;         // of them, retained pupils enrolled again in their série
  int alreadyEnrolled = 0;  // pupils who had one in the next year
  int withoutNextSerie = 0; // pupils of a série with no next série
  int unlistedSerie = 0;    // pupils of a série the unit does not list
};

// Enrols the pupils as one yearly run; the success message carries the counts.
uxa::academic::YearlyRunResult enrolIntoNextYear(const uxa::core::Scope& scope,
                                                 const uxa::academic::YearlyRunMonitor& monitor = {},
                                                 AutoEnrolmentCounts* counts = nullptr);

}  // namespace uxa::utilities
