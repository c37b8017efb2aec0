#pragma once
// A pupil's change of série within the year, with the rows his class
// position keeps: his grades and absences (UXADMED rows that name him) and
// the exemptions, results and occurrences there (which name no pupil: his,
// unless another enrolment of the year holds the position too). No row may
// stay behind for the next pupil of that number, so the secretary chooses:
//   - Take: the rows go to his new position, subject by subject where the
//     new class's grid (UXADGRD of the new série and turma) has the subject;
//     the rows of subjects it lacks are removed (a row without a subject
//     goes along). Only to a new position with a number that keeps no row of
//     his already;
//   - Remove: they are all removed.
// The plan says what each choice moves or removes; the register asks with
// it, confirms, and saves again with the plan it showed: the save carries
// the choice out in its own transaction (under the locks of both séries)
// only while the position still keeps what the plan says, and refuses
// otherwise. Nothing here shows a message.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/values.h"

namespace uxa::academic {

enum class SerieChangeChoice { Take, Remove };

// One kind of row the old position keeps of the pupil.
struct SerieChangeRows {
  QString words;        // "notas e faltas", "dispensas", "resultados", "ocorrências"
  int count = 0;        // rows of the pupil there
  int outsideGrid = 0;  // of them, rows of subjects the new class's grid lacks
  friend bool operator==(const SerieChangeRows& a, const SerieChangeRows& b) {
    return a.words == b.words && a.count == b.count && a.outsideGrid == b.outsideGrid;
  }
};

struct SerieChangePlan {
  uxa::core::ClassKey from;
  QString fromChamada;
  uxa::core::ClassKey to;
  QString toChamada;
  QList<SerieChangeRows> rows;     // the kinds with rows, in the order above
  QStringList outsideSubjects;     // "008 ARTES": the subjects the new grid lacks
  QString cannotTake;              // why the rows cannot go along; empty: they can
  bool empty() const { return rows.isEmpty(); }
  bool canTake() const { return cannotTake.isEmpty(); }
  friend bool operator==(const SerieChangePlan& a, const SerieChangePlan& b) {
    return a.rows == b.rows && a.outsideSubjects == b.outsideSubjects && a.cannotTake == b.cannotTake &&
           a.from == b.from && a.fromChamada == b.fromChamada && a.to == b.to && a.toChamada == b.toChamada;
  }
};

// What the pupil `rgm` leaves at `fromChamada` of `from` when his enrolment
// goes to `toChamada` (possibly empty) of `to`. False with the database's
// reason.
bool planSerieChange(QSqlDatabase db, const QString& rgm, const uxa::core::ClassKey& from, const QString& fromChamada,
                     const uxa::core::ClassKey& to, const QString& toChamada, SerieChangePlan* plan, QString* error);

// The question of the register: what each choice moves or removes. With
// the rows able to go along: "Sim" takes them, "Não" removes them,
// "Cancelar" saves nothing; otherwise "Sim" removes them, "Não" saves
// nothing.
QString serieChangeQuestion(const SerieChangePlan& plan);
// The confirmation of the choice made, naming what it does.
QString serieChangeConfirmation(const SerieChangePlan& plan, SerieChangeChoice choice);
// The refusal of a save whose position no longer keeps what the question
// showed (another desktop typed or moved rows meanwhile).
QString serieChangeStaleMessage();
// The audit text of a carried-out choice.
QString serieChangeAudit(const SerieChangePlan& plan, SerieChangeChoice choice);

// Carries `choice` out inside the caller's transaction.
bool carrySerieChange(QSqlDatabase db, const QString& rgm, const SerieChangePlan& plan, SerieChangeChoice choice,
                      QString* error);

}  // namespace uxa::academic
