#include "academic/finalposition.h"

#include <QHash>
#include <QMap>
#include <array>

#include "academic/classgrades.h"
#include "core/codelengths.h"
#include "core/grades.h"
#include "core/roster/roster.h"
#include "core/school/unit.h"
#include "core/values.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::GradeValue;
using uxa::core::Media;

// The grade rows of one class position, by subject code.
using PositionGrades = QHash<QString, FinalSubjectGrades>;

using Pupil = uxa::roster::RosterPupil;

// One subject row to write, to UXADNOT and UXADATA.
struct SubjectRow {
  QString subject;
  Media mean;
  QString letter;   // ATATIPRES
  QString concept;  // NOTLETNOT
};

struct PupilRows {
  Pupil pupil;
  QList<SubjectRow> subjects;
  bool approved = false;  // OUTSITALU "A"
};

QString positionKey(const QString& turma, const QString& chamada) {
  return turma + QLatin1Char('|') + uxa::core::Seat::normalRoll(chamada);
}

// A student number as the tables hold it: five digits when it is a number.
QString normalRgm(const QString& text) {
  const QString t = text.trimmed();
  bool number = !t.isEmpty();
  for (QChar c : t) number = number && c.isDigit();
  return number && t.size() < 5 ? t.rightJustified(5, QLatin1Char('0')) : t;
}

// The turmas of the selection with the subjects of their grids, in code order.
bool readGrids(QSqlDatabase db, const uxa::core::ClassKey& k, QMap<QString, QStringList>* grids, QString* error) {
  QString sql = QStringLiteral(
      "SELECT DISTINCT GRDTIPTUR, GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND GRDNUMSER = ?");
  QVariantList values = {k.unit, k.year, k.serie};
  if (!k.turma.isEmpty()) {
    sql += QStringLiteral(" AND GRDTIPTUR = ?");
    values << k.turma;
  }
  sql += QStringLiteral(" ORDER BY GRDTIPTUR, GRDCODMAT");
  return db::forEachRow(
      db, sql, values, [&](const db::RowReader& r) { (*grids)[r.text(0)] << r.text(1); }, error);
}

// Subject code -> whether it may retain a student (MATREPROV "S").
bool readRetaining(QSqlDatabase db, const QString& unit, QHash<QString, bool>* retains, QString* error) {
  return db::forEachRow(
      db, QStringLiteral("SELECT MATCODMAT, MATREPROV FROM UXADMAT WHERE MATNUMUNI = ?"), {unit},
      [&](const db::RowReader& r) { retains->insert(r.text(0), r.text(1) == QLatin1String("S")); }, error);
}

// The pupils of the selection's série (or turma), in seat order; one
// student number, when given, keeps only his enrolment.
bool readPupils(const uxa::core::Scope& scope, const uxa::core::ClassKey& k, const QString& rgm, QList<Pupil>* pupils,
                QString* error) {
  uxa::roster::RosterQuery query;
  query.selection.choice = k.turma.isEmpty() ? uxa::roster::Choice::Serie : uxa::roster::Choice::Turma;
  query.selection.serie = k.serie;
  query.selection.turma = k.turma;
  if (!uxa::roster::readRoster(scope, query, pupils, error)) return false;
  if (!rgm.isEmpty()) pupils->removeIf([&](const Pupil& p) { return p.rgm != rgm; });
  return true;
}

// The grade rows of the selection by class position.
bool readGrades(QSqlDatabase db, const uxa::core::ClassKey& k, QHash<QString, PositionGrades>* grades,
                QString* error) {
  QString sql = QStringLiteral(
      "SELECT MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC FROM UXADMED "
      "WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ?");
  QVariantList values = {k.unit, k.year, k.serie};
  if (!k.turma.isEmpty()) {
    sql += QStringLiteral(" AND MEDTIPTUR = ?");
    values << k.turma;
  }
  return db::forEachRow(
      db, sql, values,
      [&](const db::RowReader& r) {
        (*grades)[positionKey(r.text(0), r.text(1))][r.text(2)].take(
            r.text(3), GradeValue::fromColumn(r.value(4)), GradeValue::fromColumn(r.value(5)));
      },
      error);
}

// The rows of one pupil, from his grid and the grades of his class position.
PupilRows rowsOf(const Pupil& p, const QStringList& grid, const PositionGrades& grades,
                 const QHash<QString, bool>& retains) {
  PupilRows out;
  out.pupil = p;
  int open = 0;
  for (const QString& subject : grid) {
    const bool mayRetain = retains.value(subject, false);
    const FinalSubjectResult result = finalSubjectResult(grades.value(subject), mayRetain);
    SubjectRow row;
    row.subject = subject;
    row.mean = result.mean;
    row.letter = result.letter;
    row.concept = mayRetain ? QStringLiteral("") : QStringLiteral("*");  // an empty text, not NULL
    if (uxa::core::abaixoDeSete(result.mean)) ++open;
    out.subjects << row;
  }
  out.approved = open == 0;
  return out;
}

// What the grade columns of UXADNOT and UXADATA receive for a mean: no
// mean is written as 0, as a mean of nothing.
QVariant meanColumn(const Media& mean) { return mean.value().value_or(uxa::core::Decimal()).toDouble(); }

// The columns a run writes to a row that exists, as read before the run:
// NULL and an empty text differ.
struct StoredRow {
  QVariantList values;
};

bool sameValues(const QVariantList& stored, const QVariantList& wanted) {
  if (stored.size() != wanted.size()) return false;
  for (int i = 0; i < stored.size(); ++i) {
    const QVariant& a = stored.at(i);
    const QVariant& b = wanted.at(i);
    if (a.isNull()) return false;
    if (b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Int) {
      if (a.toDouble() != b.toDouble()) return false;
    } else if (db::trimmedText(a) != b.toString()) {
      return false;
    }
  }
  return true;
}

// The rows of one table that the run writes: those that exist are read first
// (inside the run's transaction), a row whose columns already hold the run's
// values is left as it is, a changed one is updated, a missing one inserted.
class RowWriter {
 public:
  // `columns`: the written columns; `keys`: the key columns after the
  // selection's (unit, year, série); `where`: the selection's columns.
  RowWriter(QSqlDatabase db, const QString& table, const QStringList& where, const QStringList& keys,
            const QStringList& columns)
      : db_(db), table_(table), where_(where), keys_(keys), columns_(columns),
        insert_(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, (where + keys + columns).join(QStringLiteral(", ")),
                             markers(int(where.size() + keys.size() + columns.size())))),
        update_(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(table, assignments(columns, QStringLiteral(", ")),
                             assignments(where + keys, QStringLiteral(" AND ")))) {}

  bool read(const QVariantList& selection, QString* error) {
    stored_.clear();
    QStringList conditions;
    for (const QString& w : where_) conditions << w + QStringLiteral(" = ?");
    return db::forEachRow(
        db_,
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
            .arg(keys_.join(QStringLiteral(", ")), columns_.join(QStringLiteral(", ")), table_,
                 conditions.join(QStringLiteral(" AND "))),
        selection,
        [&](const db::RowReader& r) {
          QStringList key;
          for (int i = 0; i < keys_.size(); ++i) key << r.text(i);
          StoredRow row;
          for (int i = 0; i < columns_.size(); ++i) row.values << r.value(int(keys_.size()) + i);
          stored_.insert(key.join(QLatin1Char('|')), row);
        },
        error);
  }

  // Writes the row of `key` with `values` (one per column).
  bool write(const QVariantList& selection, const QStringList& key, const QVariantList& values, QString* error) {
    const auto found = stored_.constFind(key.join(QLatin1Char('|')));
    QVariantList keyValues;
    for (const QString& k : key) keyValues << k;
    if (found == stored_.cend()) return insert_.add(selection + keyValues + values, error);
    if (sameValues(found->values, values)) return true;
    return update_.add(values + selection + keyValues, error);
  }

 private:
  static QString markers(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
  }
  static QString assignments(const QStringList& columns, const QString& separator) {
    QStringList a;
    for (const QString& c : columns) a << c + QStringLiteral(" = ?");
    return a.join(separator);
  }

  QSqlDatabase db_;
  QString table_;
  QStringList where_, keys_, columns_;
  QHash<QString, StoredRow> stored_;
  db::Batch insert_;
  db::Batch update_;
};

QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out << QString::fromLatin1(n);
  return out;
}

bool writeRows(QSqlDatabase db, const uxa::core::Scope& scope, const QString& serie, const QList<PupilRows>& rows,
               const std::function<void(const QString&)>& progress, QString* error) {
  const QVariantList selection = {scope.unit, scope.year, serie};
  RowWriter grades(db, QStringLiteral("UXADNOT"), names({"NOTNUMUNI", "NOTANOLET", "NOTNUMSER"}),
                   names({"NOTNUMMAT", "NOTCODMAT"}), names({"NOTAVANOT", "NOTCARHOR", "NOTLETNOT"}));
  RowWriter results(db, QStringLiteral("UXADATA"), names({"ATANUMUNI", "ATADATLET", "ATANUMSER"}),
                    names({"ATATIPTUR", "ATANUMCHA", "ATACODMAT", "ATADATBIM"}),
                    names({"ATAVALNOT", "ATATIPRES", "ATALETNOT"}));
  // The school's own transcript year; the situation is written only when
  // the pupil is approved, otherwise it stays as it was.
  const QStringList yearColumns = names({"OUTNOMESC", "OUTCIDESC", "OUTESTESC", "OUTOBSESC"});
  const QStringList yearWhere = names({"OUTNUMUNI", "OUTANOLET", "OUTNUMSER"});
  RowWriter approvedYears(db, QStringLiteral("UXADOUT"), yearWhere, names({"OUTNUMMAT"}),
                          yearColumns + names({"OUTSITALU"}));
  RowWriter openYears(db, QStringLiteral("UXADOUT"), yearWhere, names({"OUTNUMMAT"}), yearColumns);
  if (!grades.read(selection, error) || !results.read(selection, error) || !approvedYears.read(selection, error) ||
      !openYears.read(selection, error))
    return false;
  // A year of this school carries the own-school mark and the unit's own
  // city and state.
  uxa::core::SchoolUnit unit;
  if (!uxa::core::readSchoolUnit(scope, &unit, error)) return false;
  const QVariantList school = {uxa::core::ownSchoolMark(), unit.city, unit.state, QStringLiteral("")};
  const QString period = QStringLiteral("00");
  const QVariant noConcept = QStringLiteral("");
  for (const PupilRows& r : rows) {
    const Pupil& p = r.pupil;
    if (progress)
      progress(QStringLiteral("  Série: ") + p.serie + QStringLiteral("   turma : ") + p.turma +
               QStringLiteral("  N.O: ") + p.chamada);
    for (const SubjectRow& s : r.subjects) {
      const QVariant mean = meanColumn(s.mean);
      if (!grades.write(selection, {p.rgm, s.subject}, {mean, 0, s.concept}, error) ||
          !results.write(selection, {p.turma, p.chamada, s.subject, period}, {mean, s.letter, noConcept}, error))
        return false;
    }
    const bool ok = r.approved
                        ? approvedYears.write(selection, {p.rgm}, school + QVariantList{QStringLiteral("A")}, error)
                        : openYears.write(selection, {p.rgm}, school, error);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void FinalSubjectGrades::take(const QString& period, const GradeValue& grade, const GradeValue& bimesterRecovery) {
  hasRows = true;
  if (period == QLatin1String("05"))
    r1 = grade;
  else if (period == QLatin1String("06"))
    r2 = grade;
  else if (period.size() == 2 && period >= QLatin1String("01") && period <= QLatin1String("04"))
    bimestres[period.toInt() - 1] = uxa::core::notaComRecuperacaoMaior(grade, bimesterRecovery);
}

FinalSubjectResult finalSubjectResult(const FinalSubjectGrades& grades, bool mayRetain) {
  FinalSubjectResult result;
  result.hasRows = grades.hasRows;
  if (grades.hasRows) result.mean = uxa::core::mediaFinal(grades.bimestres, grades.r1, grades.r2, 5);
  // A subject without grade rows cannot retain: there is nothing to judge.
  result.letter = uxa::core::resultadoAnual(result.mean, mayRetain && grades.hasRows);
  return result;
}

QString finalPositionDoneMessage() {
  return QStringLiteral("POSIÇÃO FINAL JA FOI REALIZADA PARA ESTE ANO LETIVO");
}
QString finalPositionSuccessMessage() { return QStringLiteral("Geração da posição final concluída com sucesso."); }
QString finalPositionNoSerieMessage() { return QStringLiteral("Informe a série da posição final."); }
QString finalPositionNoGridMessage() {
  return QStringLiteral("Não há grade curricular desta série no ano letivo: nada foi gerado.");
}
QString finalPositionNoPupilMessage() {
  return QStringLiteral("Nenhum aluno com notas lançadas nesta seleção: nada foi gerado.");
}

bool finalPositionDone(const uxa::core::Scope& scope, bool* done, QString* error) {
  QString e;
  const QVariant flag =
      db::scalar(scope.db(), QStringLiteral("SELECT PARSITRES FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                 {scope.unit, scope.year.trimmed()}, &e);
  if (!e.isEmpty()) {
    if (error) *error = e;
    return false;
  }
  *done = db::trimmedText(flag) == QLatin1String("S");
  return true;
}

FinalPositionResult runFinalPosition(const uxa::core::Scope& scope, const FinalPositionRequest& request,
                                     const std::function<void(const QString&)>& progress) {
  using uxa::core::CodeKind;
  if (const QString tooLong = uxa::core::tooLongCode(
          {{CodeKind::Serie, request.serie}, {CodeKind::Turma, request.turma}, {CodeKind::Rgm, request.rgm}});
      !tooLong.isEmpty())
    return uxa::core::refusedResult<FinalPositionResult>(tooLong);
  FinalPositionResult result;
  const uxa::core::ClassKey k = scope.classKey(request.serie.left(2), request.turma.left(1));
  if (k.serie.isEmpty() || k.year.isEmpty()) {
    result.message = finalPositionNoSerieMessage();
    return result;
  }
  QSqlDatabase db = scope.db();
  QString error;
  const auto failed = [&] {
    result.message = uxa::db::errorMessage(gradeSaveFailedMessage(), error);
    result.error = error;
    return result;
  };
  // The year actually run is checked, whatever year the form opened with.
  bool done = false;
  if (!finalPositionDone(scope.withYear(k.year), &done, &error)) return failed();
  if (done) {
    result.message = finalPositionDoneMessage();
    return result;
  }
  QMap<QString, QStringList> grids;
  QHash<QString, bool> retains;
  QList<Pupil> pupils;
  QHash<QString, PositionGrades> grades;
  if (!readGrids(db, k, &grids, &error) || !readRetaining(db, k.unit, &retains, &error) ||
      !readPupils(scope.withYear(k.year), k, normalRgm(request.rgm), &pupils, &error) || !readGrades(db, k, &grades, &error))
    return failed();
  if (grids.isEmpty()) {
    result.message = finalPositionNoGridMessage();
    return result;
  }
  QList<PupilRows> rows;
  for (const Pupil& p : pupils) {
    const QStringList grid = grids.value(p.turma);
    const auto position = grades.constFind(positionKey(p.turma, p.chamada));
    // A pupil whose class position holds no grade row is left out.
    if (!grid.isEmpty() && position == grades.cend()) {
      ++result.skipped;
      continue;
    }
    rows << rowsOf(p, grid, position == grades.cend() ? PositionGrades() : *position, retains);
  }
  if (rows.isEmpty()) {
    result.message = finalPositionNoPupilMessage();
    return result;
  }
  if (!db::runInTransaction(db, [&](QString* e) { return writeRows(db, scope.withYear(k.year), k.serie, rows, progress, e); },
                            &error))
    return failed();
  result.ok = true;
  result.message = finalPositionSuccessMessage();
  result.pupils = int(rows.size());
  for (const PupilRows& r : rows) result.subjects += int(r.subjects.size());
  return result;
}

}  // namespace uxa::academic
