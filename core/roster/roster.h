#pragma once
// The pupils of a school year as every form, document and store reads them:
// a whole série, one class or one student number of the scope's unit and
// year, each with the enrolment of that year.
//
// The rules it keeps:
// - One statement, its values bound. The enrolment H (UXADHIS) joins the
//   pupil A (UXADALU) on the unit and the student number, and only the
//   scope's unit and year are read: another unit's pupil who shares a
//   number never mixes in.
// - An enrolment without a type is a regular one: leaving types out never
//   drops it.
// - An enrolment whose pupil row is missing is left out, unless the query
//   keeps it (a record that prints every enrolment): it then comes with its
//   student number and empty pupil columns.
// - The extra columns a document asks for are plain column names of the
//   pupil ("A.ALUNUMRA"), of the enrolment ("H.HISTIPPER") or of the
//   pupil's guardian ("R.RESNOMMAE", UXADRES by the pupil's unit and
//   guardian code, a left join: a pupil without one reads them as NULL);
//   anything else is refused before a statement runs, so no text from
//   outside ever becomes part of the statement.
// - Texts come back without the padding on the right, as every read does.
// - Choice::None selects nobody (and runs no statement); so does a selection
//   whose codes are longer than their columns (core/codelengths.h).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::roster {

enum class Choice { None, Serie, Turma, Rgm };

// What a report form selects: a whole série, one class or one student of the
// school year, and a bimester.
struct Selection {
  Choice choice = Choice::None;
  QString serie;     // série code
  QString turma;     // class letter
  QString bimestre;  // as chosen ("1" to "5")
  QString rgm;       // the student number, in its five-digit form
};

enum class RosterOrder {
  BySeat,  // série, class, roll number, student number
  ByName,  // the pupil's name, then the student number
};

struct RosterQuery {
  Selection selection;
  QStringList excludedTypes;  // enrolment types (HISTIPMAT) left out: "T" transferred, "A"...
  QStringList extraColumns;   // "A.<column of UXADALU>", "H.<column of UXADHIS>", "R.<column of UXADRES>"
  RosterOrder order = RosterOrder::BySeat;
  bool keepsEnrolmentsWithoutPupil = false;

  // A query that asks only for these extra columns.
  static RosterQuery withColumns(const QStringList& columns) {
    RosterQuery q;
    q.extraColumns = columns;
    return q;
  }
};

// One pupil with the enrolment of the year.
struct RosterPupil {
  QString rgm;      // HISNUMMAT (the pupil's ALUNUMMAT)
  QString nome;     // ALUNOMALU
  QString serie;    // HISNUMSER
  QString turma;    // HISTIPTUR
  QString chamada;  // HISNUMCHA as stored
  QString tipo;     // HISTIPMAT
  QString ano;      // HISANOLET
  core::Seat seat;  // the class of the enrolment's unit and year, and the roll number
  // The extra columns asked for, by the name as asked ("A.ALUNUMRA"); a text
  // without its padding on the right.
  QHash<QString, QVariant> extras;

  // Left the school in the year: the enrolment's type is "T".
  bool left() const { return tipo.trimmed() == QLatin1String("T"); }
  QVariant value(const QString& column) const { return extras.value(column); }
  QString text(const QString& column) const { return extras.value(column).toString(); }
};

// Whether `column` may be asked for as an extra column: "A.", "H." or "R."
// and a plain column name.
bool isRosterColumn(const QString& column);
// "Coluna "X" não é uma coluna do aluno, da matrícula nem do responsável."
QString refusedColumnMessage(const QString& column);

// The pupils the query selects in the scope's unit and year, in its order.
// False with the reason (a refused column, the database's text) on failure.
bool readRoster(const core::Scope& scope, const RosterQuery& query, QList<RosterPupil>* pupils,
                QString* error = nullptr);

// The pupils of one class, which may be of another unit or year than the
// scope's (a store keyed by its ClassKey), by seat; the query's selection and
// order are set here, its types, extra columns and missing pupils are kept.
// False with the reason on failure.
bool readClassPupils(const core::Scope& scope, const core::ClassKey& key, RosterQuery query,
                     QList<RosterPupil>* pupils, QString* error = nullptr);

// Every pupil of the scope's unit and year (a whole-school export): the
// query's selection is not read; its types, extra columns, order and
// enrolments without a pupil row are. False with the reason on failure.
bool readYearRoster(const core::Scope& scope, const RosterQuery& query, QList<RosterPupil>* pupils,
                    QString* error = nullptr);

// Every enrolment of one student (five-digit number) in the scope's unit,
// whatever the year, by year: a record of his whole stay. The query's types,
// extra columns and missing pupils are kept, its selection and order set
// here. False with the reason on failure.
bool readPupilYears(const core::Scope& scope, const QString& rgm, RosterQuery query, QList<RosterPupil>* pupils,
                    QString* error = nullptr);

// What a pick or an export names: a série, a class letter and a student
// number, each may be empty; a class letter alone names that letter in every
// série.
struct RosterMatch {
  QString serie;
  QString turma;
  QString rgm;  // in its five-digit form
  bool withSerieOnly = true;  // an enrolment without a série is left out
};

// The pupils of the scope's unit and year that match every code given, by
// seat. One statement on the narrowest selection the codes make (one
// student, a class, a série or the whole year), the other codes checked on
// the rows read; the query's types and extra columns are read, its
// selection and order are set here. False with the reason on failure.
bool readMatchingPupils(const core::Scope& scope, const RosterMatch& match, RosterQuery query,
                        QList<RosterPupil>* pupils, QString* error = nullptr);

// Whether the codes the selection's choice reads (série; série and turma;
// student number) fit their columns.
bool selectionFits(const Selection& selection);

// The conditions of a selection on the enrolment H and the pupil A:
// " AND H.HISNUMSER = ?"... with their values appended to `values`; empty
// for Choice::None.
QString selectionCondition(const Selection& selection, QVariantList* values);

}  // namespace uxa::roster
