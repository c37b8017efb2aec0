/*
 * Reads the lists the grade screens pick from: the turmas of a série, the subjects in a class's
 * curriculum grid, every subject of the unit, and whether one subject is in a class's grid. Each
 * reader clears its output first, returns success with an empty result when codesFit rejects the
 * given codes, and otherwise fills the output row by row through db::forEachRow, whose result it
 * returns.
 */
#include "academic/classlists.h"

#include "core/codelengths.h"
#include "platform/db/sql.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::Scope;

bool readTurmas(const Scope& scope, const QString& serie, QStringList* turmas, QString* error) {
  turmas->clear();
  // A série that codesFit rejects is not queried: the call succeeds and the list stays empty.
  if (!uxa::core::codesFit({{uxa::core::CodeKind::Serie, serie}})) return true;
  // The série is bound trimmed, cut to two characters and uppercased, so " 5a " is looked up as
  // "5A".
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT SESTIPTUR FROM UXADSES WHERE SESNUMUNI = ? AND SESNUMSER = ? ORDER BY SESTIPTUR"),
      {scope.unit, serie.trimmed().left(2).toUpper()}, [&](const db::RowReader& r) { *turmas << r.text(0); },
      error);
}

bool readClassSubjects(const Scope& scope, const ClassKey& k, QList<SubjectItem>* subjects, QString* error) {
  subjects->clear();
  if (!uxa::core::codesFit(k)) return true;
  // DISTINCT keeps each subject once even when the grid holds it on several rows. The join also
  // requires the subject register's unit to match the grid's unit.
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT DISTINCT M.MATCODMAT, M.MATDESMAT FROM UXADGRD G "
                     "JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                     "ORDER BY M.MATCODMAT"),
      {k.unit, k.year, k.serie, k.turma},
      [&](const db::RowReader& r) { subjects->append({r.text(0), r.text(1)}); }, error);
}

// The only reader without codes to check: it is bound to the scope's unit alone.
bool readUnitSubjects(const Scope& scope, QList<SubjectItem>* subjects, QString* error) {
  subjects->clear();
  return db::forEachRow(scope.db(),
                        QStringLiteral("SELECT MATCODMAT, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ? ORDER BY MATCODMAT"),
                        {scope.unit}, [&](const db::RowReader& r) { subjects->append({r.text(0), r.text(1)}); },
                        error);
}

// *has is cleared before anything else, so a rejected code, a failed query or no matching row all
// leave it false.
bool gridHasSubject(const Scope& scope, const ClassKey& k, const QString& subject, bool* has, QString* error) {
  *has = false;
  if (!uxa::core::codesFit(k, {{uxa::core::CodeKind::Subject, subject}})) return true;
  // FIRST 1 limits the result to one row, so the callback sets *has at most once.
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT FIRST 1 GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND "
                     "GRDNUMSER = ? AND GRDTIPTUR = ? AND GRDCODMAT = ?"),
      {k.unit, k.year, k.serie, k.turma, subject.trimmed()}, [&](const db::RowReader&) { *has = true; }, error);
}

QString notInGridMessage() { return QStringLiteral("Disciplina não consta na grade "); }

}  // namespace uxa::academic
