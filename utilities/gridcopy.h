#pragma once
// The copy of the curriculum grid: the subjects, period and teacher of each
// class (UXADGRD) of one school year, série and turma, with the annual
// workloads of the same séries and subjects (UXADCHO), written into another
// year, série and turma, so that the grid need not be keyed again.
//
// Rules:
//   - the origin is the unit's grid rows of the year (of the série and turma
//     when given) whose subject exists and whose série and subject have a
//     workload row in that year; other rows take no part;
//   - each origin row is written under the target série and turma when given,
//     else under its own; an existing target row gets the origin's teacher
//     and keeps its display order (GRDNUMAUL), a new one has none; the
//     workload row of the target year, série and subject gets the origin's
//     hours. Where two origin rows meet on one target row the later wins;
//   - target rows the origin does not have stay as they are;
//   - rows go only into séries the unit has: the copy takes every target
//     série first (core::lockSeries, in code order, as every writer of a
//     série's pupils or curriculum does), so a grid save of the same class on
//     another desktop waits for it or it for that save, never each for the
//     other; a target série the unit does not have (typed by hand, or removed
//     by another desktop while the screen is open) refuses the whole copy
//     with core::serieMissingMessage and nothing is written;
//   - the whole copy is one yearly run (yearlyguard.h): all rows or none,
//     refused when the working year's PARSITHOR holds "S".
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "academic/yearlyrun.h"
#include "core/scope.h"
#include "core/school/series.h"

namespace uxa::utilities {

struct GridOriginRow {
  QString serie;      // GRDNUMSER
  QString turma;      // GRDTIPTUR
  QString periodo;    // GRDTIPPER
  QString professor;  // GRDCODPRO
  QString materia;    // GRDCODMAT
  QString nome;       // MATDESMAT
  int cargaHoraria = 0;  // CHOCARHOR
};

// The origin rows of `year` (and `serie`, `turma` when not empty) of the
// scope's unit, in the order period, série, turma, subject.
bool readGridOrigin(const uxa::core::Scope& scope, const QString& year, const QString& serie, const QString& turma,
                    QList<GridOriginRow>* rows, QString* error = nullptr);

struct GridTarget {
  QString year;   // ANO DESTINO
  QString serie;  // empty: each row's own
  QString turma;  // empty: each row's own
  // The unit's séries as the screen read them, so that a série missing at the
  // copy is told as removed meanwhile or as never registered; without them
  // the refusal names both.
  std::optional<uxa::core::SchoolSeries> seen;
};

// "ANO DESTINO INVÁLIDO": the target year is not four digits.
QString invalidTargetYearMessage();

// The grid rows of the target (série, turma, period, teacher, subject, in
// that order and so sorted), as the form shows them after a copy.
bool readGridRows(const uxa::core::Scope& scope, const GridTarget& target, QList<QStringList>* rows,
                  QString* error = nullptr);

// Copies `rows` to `target` as one yearly run of the scope's year.
uxa::academic::YearlyRunResult copyGrid(const uxa::core::Scope& scope, const QList<GridOriginRow>& rows,
                                        const GridTarget& target,
                                        const uxa::academic::YearlyRunMonitor& monitor = {});

}  // namespace uxa::utilities
