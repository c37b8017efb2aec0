#pragma once
// The curriculum of the classes, read and written as typed rows: each class's
// grid (UXADGRD: which subjects, which teacher, under which period), the
// order in which documents list the grid's subjects (GRDNUMAUL), each série's
// annual workload per subject (UXADCHO) and each class's lessons given per
// period (UXADAUL).
//
// Rules every function here keeps:
// - The class is normalised once (curriculumClass): the série is its first two
//   characters, the turma its first one, trimmed and in capitals; the same key
//   is used to load and to save, and every query is bound to the scope's unit.
// - Codes are stored in their three-digit form ("7" is "007").
// - A save checks every number first: an order or a lesson count must be a
//   number from 0 to 999, a workload a whole number from 0 to 9999 (stored as
//   typed: 1200 stays 1200); a bad one is refused with a message naming the
//   subject and nothing is written.
// - A save writes all its rows in one transaction (all or none) and, only
//   once it has committed, one audit line per row written; a ticked row is
//   deleted without an audit line.
// - A save takes its série first in that transaction (core::lockSerie): a
//   série the unit does not have (another desktop removed it after the
//   screen read it, or it was never registered: `seen`, what the screen's
//   consult saw, tells which) is refused with core::serieMissingMessage and
//   nothing is written; a save of the série's pupils or of the série itself on
//   another desktop waits for it, or it for them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/school/series.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::Scope;

// What a save returns: on failure the message to show (nothing was written)
// and the database's reason.
struct CurriculumSaveResult {
  bool ok = false;
  int written = 0;  // rows written (audit lines)
  QString message;
  QString error;
};

// The class of a curriculum screen (see above).
ClassKey curriculumClass(const Scope& scope, const QString& serie, const QString& turma);
// The period of a grid: "M" or "V", its first character in capitals.
QString gridPeriod(const QString& text);
// The period of the lessons given, "01" to "06" ("1" is "01"); any other text
// gives an empty period.
QString lessonPeriod(const QString& text);

QString invalidSelectionMessage();  // "CONSULTA INVALIDA"
// A class of the lessons, workload or order screens without grid rows:
// "A turma A da série 5S não tem grade curricular em 2009."
QString noGridMessage(const ClassKey& classKey);

// A number typed in a cell: an empty cell is valid and stores NULL; otherwise
// a whole number (with decimals after a comma when `decimals`) from 0 to
// `most`.
struct CellNumber {
  bool valid = false;
  QVariant value;  // null for an empty cell
};
CellNumber readCellNumber(const QString& text, qint64 most, bool decimals = false);

// ---------------------------------------------------------------------------
// The grid of a class under one period

struct GridRow {
  QString subject;      // "007"
  QString subjectName;  // MATDESMAT, empty when the subject is not registered
  QString teacher;      // "012" or empty
  QString teacherName;  // PRONOMRED
};

// The grid rows of the class and period, in subject-code order.
bool loadGrid(const Scope& scope, const ClassKey& classKey, const QString& period, QList<GridRow>* rows,
              QString* error = nullptr);

// One row of the grid screen as it stands at the save.
struct GridChange {
  QString subject;  // as typed; empty or "0": nothing is stored
  QString teacher;  // as typed; empty stores an empty teacher
  bool remove = false;
};

// Writes the rows: a ticked row deletes the class's row of its subject; any
// other row with a subject adds or changes the subject's row (its teacher),
// keeping its order. Audit line per row written:
// " grade curicular SERIE:.. TURMA:.. Discip.:" + the subject as typed.
CurriculumSaveResult saveGrid(const Scope& scope, const ClassKey& classKey, const QString& period,
                              const QList<GridChange>& changes, uxa::core::SerieSeen seen = {});

// ---------------------------------------------------------------------------
// The order of a class's subjects in the documents

struct OrderRow {
  QString period;
  QString subject;
  QString subjectName;
  QString order;  // as shown and typed; empty: no order
};

// The grid rows of the class, whatever their period (period, then subject order).
bool loadGridOrder(const Scope& scope, const ClassKey& classKey, QList<OrderRow>* rows, QString* error = nullptr);

// Sets the order of each row (" Ordem da grade SERIE:.. Discip.:.." per row).
CurriculumSaveResult saveGridOrder(const Scope& scope, const ClassKey& classKey, const QList<OrderRow>& rows,
                                   uxa::core::SerieSeen seen = {});

// ---------------------------------------------------------------------------
// Annual workloads of a série and lessons given to a class

// A subject of a class's grid with a number kept for it.
struct SubjectCount {
  QString subject;
  QString subjectName;
  QString count;  // as shown and typed: "0" when no row is stored, empty for a stored NULL
  bool remove = false;
};

// The subjects of the grid of the série's class "A" with the série's workloads.
bool loadWorkloads(const Scope& scope, const QString& serie, QList<SubjectCount>* rows, QString* error = nullptr);

// Writes the workloads (" carga horaria SERIE:.. Discip.:.." per row) and,
// when `seedTurma` is not empty, sets the lessons given of that class in
// bimesters "01" to "04" to a quarter of each stored workload, in the same
// transaction.
CurriculumSaveResult saveWorkloads(const Scope& scope, const QString& serie, const QList<SubjectCount>& rows,
                                   const QString& seedTurma = QString(), uxa::core::SerieSeen seen = {});

// The subjects of the class's grid with the lessons given in the period.
bool loadLessons(const Scope& scope, const ClassKey& classKey, const QString& period, QList<SubjectCount>* rows,
                 QString* error = nullptr);

// Writes the lessons given (" Aulas dadas SERIE:.. TURMA:.. Discip.:.." per row).
CurriculumSaveResult saveLessons(const Scope& scope, const ClassKey& classKey, const QString& period,
                                 const QList<SubjectCount>& rows, uxa::core::SerieSeen seen = {});

}  // namespace uxa::academic
