#include "academic/finalposition.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <optional>

#include "academic/classgrades.h"
#include "academic/grademove.h"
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

// The grade rows of one pupil, by subject code.
using PositionGrades = QHash<QString, FinalSubjectGrades>;

// A grade row of a class position with the pupil it names (empty: nobody).
struct NamedGrade {
  QString rgm;
  QString subject;
  QString period;
  GradeValue grade;
  GradeValue recovery;
};

// What a class position keeps: its grade rows, its exemptions (subject,
// period; they name nobody) and the pupils whose enrolment of the year holds it.
struct PositionRows {
  QList<NamedGrade> grades;
  QList<QPair<QString, QString>> exemptions;
  QSet<QString> holders;
};

using Pupil = uxa::roster::RosterPupil;

// A result the school typed on the final results screen ("05").
struct TypedResult {
  GradeValue grade;
  QString letter;
};
// By class position (positionKey), then subject code.
using TypedResults = QHash<QString, QHash<QString, TypedResult>>;

// One subject row to write, to UXADNOT and UXADATA.
struct SubjectRow {
  QString subject;
  QString name;     // as the message names it (its code when it has none)
  Media mean;       // by the grades
  QString letter;   // ATATIPRES, by the grades
  QString concept;  // NOTLETNOT
  bool complete = true;  // its bimesters are typed: its final result may be written
  // The result the school typed for him: the subject's final, which the
  // transcript grade carries.
  std::optional<GradeValue> typed;
};

struct PupilRows {
  Pupil pupil;
  QList<SubjectRow> subjects;
  // What the rule says of his year now, with nothing stored: the run writes
  // the situation it gives (runSituationOf), none for a year it leaves
  // undecided.
  YearConclusion year;
  // Another enrolment holds his class position too: its final results,
  // which name no pupil, are written for neither.
  bool sharedPosition = false;
};

const QString kCouncilColumn = QStringLiteral("H.HISCONSELHO");
const QString kTransferColumn = QStringLiteral("H.HISTRAN");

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

// The transcript grade's concept the run writes: "*" for a subject that
// never retains, an empty text (not NULL) otherwise.
QString runConcept(const SubjectFlags& flags) { return flags.mayRetain ? QStringLiteral("") : QStringLiteral("*"); }

// Walks the rows of `table` in the selection: `select` names the columns
// read, `prefix` the table's columns' prefix (unit, year, série and turma
// columns are prefix + NUMUNI, `yearColumn`, NUMSER, TIPTUR); `condition`,
// when given, keeps only the rows it holds for; `order`, when given, sorts
// them.
bool forEachSelected(QSqlDatabase db, const uxa::core::ClassKey& k, const QString& select, const QString& table,
                     const QString& prefix, const QString& yearColumn, const QString& condition,
                     const QString& order, const std::function<void(const db::RowReader&)>& row, QString* error) {
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3NUMUNI = ? AND %4 = ? AND %3NUMSER = ?")
                    .arg(select, table, prefix, prefix + yearColumn);
  if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
  QVariantList values = {k.unit, k.year, k.serie};
  if (!k.turma.isEmpty()) {
    sql += QStringLiteral(" AND %1TIPTUR = ?").arg(prefix);
    values << k.turma;
  }
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  return db::forEachRow(db, sql, values, row, error);
}

// The turmas of the selection with the subjects of their grids, in code order.
bool readGrids(QSqlDatabase db, const uxa::core::ClassKey& k, QMap<QString, QStringList>* grids, QString* error) {
  return forEachSelected(
      db, k, QStringLiteral("DISTINCT GRDTIPTUR, GRDCODMAT"), QStringLiteral("UXADGRD"), QStringLiteral("GRD"),
      QStringLiteral("ANOLET"), QString(), QStringLiteral("GRDTIPTUR, GRDCODMAT"),
      [&](const db::RowReader& r) { (*grids)[r.text(0)] << r.text(1); }, error);
}

// Subject code -> what the register says of it for the decision, and its name.
bool readSubjectFlags(QSqlDatabase db, const QString& unit, QHash<QString, SubjectFlags>* flags,
                      QHash<QString, QString>* names, QString* error) {
  return db::forEachRow(
      db, QStringLiteral("SELECT MATCODMAT, MATAVANOT, MATREPROV, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ?"), {unit},
      [&](const db::RowReader& r) {
        flags->insert(r.text(0), SubjectFlags::of(r.text(1), r.text(2)));
        if (!r.text(3).isEmpty()) names->insert(r.text(0), r.text(3));
      },
      error);
}

// The pupils of the selection's série (or turma), in seat order; one
// student number, when given, keeps only his enrolment.
bool readPupils(const uxa::core::Scope& scope, const uxa::core::ClassKey& k, const QString& rgm, QList<Pupil>* pupils,
                QString* error) {
  uxa::roster::RosterQuery query =
      uxa::roster::RosterQuery::withColumns({kCouncilColumn, kTransferColumn, yearRunRecordColumn()});
  query.selection.choice = k.turma.isEmpty() ? uxa::roster::Choice::Serie : uxa::roster::Choice::Turma;
  query.selection.serie = k.serie;
  query.selection.turma = k.turma;
  if (!uxa::roster::readRoster(scope, query, pupils, error)) return false;
  if (!rgm.isEmpty()) pupils->removeIf([&](const Pupil& p) { return p.rgm != rgm; });
  return true;
}

// The grade rows of the selection by class position.
bool readGrades(QSqlDatabase db, const uxa::core::ClassKey& k, QHash<QString, PositionRows>* positions,
                QString* error) {
  return forEachSelected(
      db, k, QStringLiteral("MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDNUMMAT"),
      QStringLiteral("UXADMED"), QStringLiteral("MED"), QStringLiteral("DATLET"), QString(), QString(),
      [&](const db::RowReader& r) {
        (*positions)[positionKey(r.text(0), r.text(1))].grades
            << NamedGrade{r.text(6), r.text(2), r.text(3), GradeValue::fromColumn(r.value(4)),
                          GradeValue::fromColumn(r.value(5))};
      },
      error);
}

// The exemptions of the selection by class position.
bool readExemptions(QSqlDatabase db, const uxa::core::ClassKey& k, QHash<QString, PositionRows>* positions,
                    QString* error) {
  return forEachSelected(
      db, k, QStringLiteral("DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM"), QStringLiteral("UXADDSP"),
      QStringLiteral("DSP"), QStringLiteral("ANOLET"), QString(), QString(),
      [&](const db::RowReader& r) {
        (*positions)[positionKey(r.text(0), r.text(1))].exemptions << qMakePair(r.text(2), r.text(3));
      },
      error);
}

// Who holds each class position of the selection: every enrolment of the
// year, whatever the run's choice of pupils.
bool readHolders(QSqlDatabase db, const uxa::core::ClassKey& k, QHash<QString, PositionRows>* positions,
                 QString* error) {
  return forEachSelected(
      db, k, QStringLiteral("HISTIPTUR, HISNUMCHA, HISNUMMAT"), QStringLiteral("UXADHIS"), QStringLiteral("HIS"),
      QStringLiteral("ANOLET"), QString(), QString(),
      [&](const db::RowReader& r) { (*positions)[positionKey(r.text(0), r.text(1))].holders.insert(r.text(2)); },
      error);
}

// The final results the school typed on "05" in the selection (the yearly
// record whose letter-grade column is NULL: a run writes an empty text).
bool readTypedResults(QSqlDatabase db, const uxa::core::ClassKey& k, TypedResults* typed, QString* error) {
  return forEachSelected(
      db, k, QStringLiteral("ATATIPTUR, ATANUMCHA, ATACODMAT, ATAVALNOT, ATATIPRES"), QStringLiteral("UXADATA"),
      QStringLiteral("ATA"), QStringLiteral("DATLET"), QStringLiteral("ATADATBIM = '00' AND ATALETNOT IS NULL"),
      QString(),
      [&](const db::RowReader& r) {
        (*typed)[positionKey(r.text(0), r.text(1))].insert(r.text(2),
                                                           {GradeValue::fromColumn(r.value(3)), r.text(4)});
      },
      error);
}

// Whether another enrolment of the year holds the pupil's position too.
bool sharedPosition(const PositionRows& position, const QString& rgm) {
  return std::any_of(position.holders.cbegin(), position.holders.cend(),
                     [&](const QString& holder) { return holder != rgm; });
}

// The grades of one pupil at his class position, as the papers read them:
// the rows that name him, and those that name nobody while he holds the
// position alone (its exemptions likewise). At a position two enrolments
// share, what names nobody is neither's. Empty: no grade row of his.
PositionGrades gradesOf(const PositionRows& position, const QString& rgm) {
  const bool alone = !sharedPosition(position, rgm);
  PositionGrades out;
  for (const NamedGrade& g : position.grades)
    if (g.rgm == rgm || (g.rgm.isEmpty() && alone)) out[g.subject].take(g.period, g.grade, g.recovery);
  if (out.isEmpty() || !alone) return out;
  for (const auto& [subject, period] : position.exemptions) out[subject].exempt(period);
  return out;
}

// The rows of one pupil, from his grid, the grades of his class position
// and the results the school typed there (by subject; none at a position
// two enrolments share); his year as the rule decides it, a typed result
// standing for the grades' (`schoolYearOver`: the school has reached its
// year's end).
PupilRows rowsOf(const Pupil& p, const QString& year, const QStringList& grid, const PositionGrades& grades,
                 const QHash<QString, TypedResult>& typed, const QHash<QString, SubjectFlags>& flags,
                 const QHash<QString, QString>& subjectNames, bool schoolYearOver) {
  PupilRows out;
  out.pupil = p;
  QList<JudgedSubject> judged;
  bool anyRow = false;
  for (const QString& subject : grid) {
    anyRow = anyRow || grades.contains(subject);
    const SubjectFlags f = flags.value(subject);
    const FinalSubjectResult result = finalSubjectResult(grades.value(subject), f);
    SubjectRow row;
    row.subject = subject;
    row.name = subjectNames.value(subject, subject);
    row.mean = result.mean;
    row.letter = result.letter;
    row.concept = runConcept(f);
    row.complete = result.complete();
    const auto school = typed.constFind(subject);
    if (school != typed.cend()) row.typed = school->grade;
    judged.append({subjectNames.value(subject, subject), f.takesGrades,
                   school == typed.cend() ? result : withTypedResult(result, school->grade, school->letter)});
    out.subjects << row;
  }
  YearFacts facts = subjectFacts(judged, anyRow, leftInYear(p.tipo, p.value(kTransferColumn).toDate(), year),
                                 p.text(kCouncilColumn).trimmed() == QLatin1String("S"));
  facts.schoolYearOver = schoolYearOver;
  out.year = yearConclusion(facts);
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
                             assignments(where + keys, QStringLiteral(" AND ")))),
        delete_(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, assignments(where + keys, QStringLiteral(" AND ")))) {}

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

  // Whether the row of `key` was stored before the run.
  bool stored(const QStringList& key) const { return stored_.contains(key.join(QLatin1Char('|'))); }
  // A written column of the row of `key` as stored before the run, trimmed;
  // empty for a row not stored.
  QString storedText(const QStringList& key, int column) const {
    const auto found = stored_.constFind(key.join(QLatin1Char('|')));
    return found == stored_.cend() ? QString() : db::trimmedText(found->values.value(column));
  }

  // The written columns of the row of `key` as stored before the run, as
  // read (NULL and an empty text apart); null for a row not stored.
  const QVariantList* storedValues(const QStringList& key) const {
    const auto found = stored_.constFind(key.join(QLatin1Char('|')));
    return found == stored_.cend() ? nullptr : &found->values;
  }

  // Deletes the row of `key`, when it was stored.
  bool remove(const QVariantList& selection, const QStringList& key, QString* error) {
    if (!stored(key)) return true;
    QVariantList keyValues;
    for (const QString& k : key) keyValues << k;
    return delete_.add(selection + keyValues, error);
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
  db::Batch delete_;
};

// Whether a stored row is one the run wrote, told from a row typed by the
// school by the values only the run writes together: a transcript grade
// with the workload 0 (the transcript screens store a grade typed without a
// workload with none, NULL) and a concept the run writes ("*" or an empty
// text, whichever the subject's register says now), a final result with its
// letter-grade column an empty text ("05" leaves it NULL).
bool runTranscriptGrade(const QVariantList& stored) {
  if (stored.size() != 3 || stored.at(1).isNull() || stored.at(1).toInt() != 0 || stored.at(2).isNull())
    return false;
  const QString concept = db::trimmedText(stored.at(2));
  return concept.isEmpty() || concept == QLatin1String("*");
}
bool runFinalResult(const QVariantList& stored) {
  return stored.size() == 3 && !stored.at(2).isNull() && db::trimmedText(stored.at(2)).isEmpty();
}

// A grade column's value to the hundredth, as the run compares a typed value
// with its mean.
long long hundredths(const QVariant& value) { return std::llround(value.toDouble() * 100); }

// A stored grade column as the message prints it ("9,0").
QString printedColumn(const QVariant& value) { return GradeValue::fromColumn(value).storedText(); }

QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out << QString::fromLatin1(n);
  return out;
}

// What the run does with a pupil's year row: the situation it leaves there,
// whether it writes it, and its record of what it wrote.
struct YearWrite {
  bool writeSituation = false;  // false: a typed situation stands
  QString situation;            // written when writeSituation
  QString record;               // HISTIPRES after the run (yearRunRecord), empty for none
  bool typedAgainstGrades = false;
};

// The run replaces an empty situation or the one it wrote itself (its
// record names it); any other letter was typed on the transcript and stands.
// A year the rule leaves undecided gets no situation: one the run wrote
// before is withdrawn. `decided`: the situation the rule gives now.
YearWrite yearWrite(const QString& decided, const QString& storedSituation, const QString& storedRecord) {
  const QString stored = storedSituation.trimmed();
  YearWrite w;
  if (stored.isEmpty() || yearRunSituation(storedRecord) == stored) {
    w.writeSituation = true;
    w.situation = decided;
    w.record = yearRunRecord(decided);
    return w;
  }
  w.typedAgainstGrades = (stored == QLatin1String("R") && decided == QLatin1String("A")) ||
                         (stored == QLatin1String("A") && decided == QLatin1String("R"));
  return w;
}

// "00012 (5S A nº 03)".
QString pupilAt(const Pupil& p) {
  return QStringLiteral("%1 (%2 %3 nº %4)").arg(p.rgm, p.serie, p.turma, uxa::core::Seat::normalRoll(p.chamada));
}

bool writeRows(QSqlDatabase db, const uxa::core::Scope& scope, const QString& serie, const QList<PupilRows>& rows,
               const std::function<void(const QString&)>& progress, QStringList* typedAgainstGrades,
               QStringList* typedRowsKept, QStringList* notOver, int* decided, QString* error) {
  const QVariantList selection = {scope.unit, scope.year, serie};
  RowWriter grades(db, QStringLiteral("UXADNOT"), names({"NOTNUMUNI", "NOTANOLET", "NOTNUMSER"}),
                   names({"NOTNUMMAT", "NOTCODMAT"}), names({"NOTAVANOT", "NOTCARHOR", "NOTLETNOT"}));
  RowWriter results(db, QStringLiteral("UXADATA"), names({"ATANUMUNI", "ATADATLET", "ATANUMSER"}),
                    names({"ATATIPTUR", "ATANUMCHA", "ATACODMAT", "ATADATBIM"}),
                    names({"ATAVALNOT", "ATATIPRES", "ATALETNOT"}));
  // The school's own transcript year; the situation is written only where
  // the run may decide it (yearWrite); otherwise it stays as it was.
  const QStringList yearColumns = names({"OUTNOMESC", "OUTCIDESC", "OUTESTESC", "OUTOBSESC"});
  const QStringList yearWhere = names({"OUTNUMUNI", "OUTANOLET", "OUTNUMSER"});
  RowWriter decidedYears(db, QStringLiteral("UXADOUT"), yearWhere, names({"OUTNUMMAT"}),
                         yearColumns + names({"OUTSITALU"}));
  RowWriter openYears(db, QStringLiteral("UXADOUT"), yearWhere, names({"OUTNUMMAT"}), yearColumns);
  if (!grades.read(selection, error) || !results.read(selection, error) || !decidedYears.read(selection, error) ||
      !openYears.read(selection, error))
    return false;
  // The run's record of what it wrote, on the pupil's enrolment of the year.
  db::Batch records(db, QStringLiteral("UPDATE UXADHIS SET HISTIPRES = ? WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                                       "AND HISANOLET = ?"));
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
      // A subject whose bimesters are still to come has no final result yet,
      // unless the school typed it: what an earlier run wrote for it goes,
      // what the school typed stays.
      if (!s.complete && !s.typed) {
        const QStringList gradeKey = {p.rgm, s.subject}, resultKey = {p.turma, p.chamada, s.subject, period};
        const QVariantList* grade = grades.storedValues(gradeKey);
        const QVariantList* result = results.storedValues(resultKey);
        // The run writes the grade beside a final result: a grade of the
        // same look without one was typed by an earlier version of the
        // transcript screens, which stored 0 for no workload.
        if ((grade && result && runTranscriptGrade(*grade) && !grades.remove(selection, gradeKey, error)) ||
            (!r.sharedPosition && result && runFinalResult(*result) && !results.remove(selection, resultKey, error)))
          return false;
        continue;
      }
      const QVariant mean = meanColumn(s.mean);
      const QStringList gradeKey = {p.rgm, s.subject}, resultKey = {p.turma, p.chamada, s.subject, period};
      // What the school typed stays; it is named when the grades now give
      // another value. The transcript grade the run writes is the subject's
      // final: the result typed on "05", else the grades' mean.
      const QVariantList* grade = grades.storedValues(gradeKey);
      if (grade && !runTranscriptGrade(*grade)) {
        if (s.complete && hundredths(grade->at(0)) != hundredths(mean))
          *typedRowsKept << QStringLiteral("%1: %2 %3 no histórico (pela posição final, %4)")
                                .arg(pupilAt(p), s.name, printedColumn(grade->at(0)), s.mean.printed());
      } else if (!grades.write(selection, gradeKey, {s.typed ? s.typed->columnValue() : mean, 0, s.concept},
                               error)) {
        return false;
      }
      if (r.sharedPosition) continue;
      const QVariantList* result = results.storedValues(resultKey);
      if (result && !runFinalResult(*result)) {
        const QString letter = db::trimmedText(result->at(1));
        if (s.complete && (hundredths(result->at(0)) != hundredths(mean) || letter != s.letter))
          *typedRowsKept << QStringLiteral("%1: %2 %3 %4 na ata (pela posição final, %5 %6)")
                                .arg(pupilAt(p), s.name, printedColumn(result->at(0)), letter, s.mean.printed(),
                                     s.letter);
      } else if (!results.write(selection, resultKey, {mean, s.letter, noConcept}, error)) {
        return false;
      }
    }
    const QString record = p.text(yearRunRecordColumn()).trimmed();
    const QString stored = decidedYears.storedText({p.rgm}, int(yearColumns.size()));
    const YearWrite w = yearWrite(runSituationOf(r.year), stored, record);
    if (w.typedAgainstGrades) *typedAgainstGrades << QStringLiteral("%1 (%2)").arg(p.rgm, p.serie);
    // A letter typed on the transcript is the school's decision: that year
    // is decided.
    if (!(w.writeSituation ? w.situation : stored).isEmpty())
      ++*decided;
    else
      *notOver << pupilAt(p) + QStringLiteral(": ") + undecidedReason(r.year);
    const bool ok = w.writeSituation
                        ? decidedYears.write(selection, {p.rgm}, school + QVariantList{w.situation}, error)
                        : openYears.write(selection, {p.rgm}, school, error);
    if (!ok) return false;
    // What another program left in the column is replaced only by the run's
    // own record, never erased.
    const bool own = !yearRunSituation(record).isEmpty();
    if (w.record != record && (!w.record.isEmpty() || own) &&
        !records.add({w.record.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w.record), scope.unit,
                      p.rgm, scope.year},
                     error))
      return false;
  }
  return records.done(error);
}

}  // namespace

namespace {

// The index of a bimester "01" to "04", or -1.
int bimesterIndex(const QString& period) {
  if (period.size() != 2 || period < QLatin1String("01") || period > QLatin1String("04")) return -1;
  return period.toInt() - 1;
}

}  // namespace

void FinalSubjectGrades::take(const QString& period, const GradeValue& grade, const GradeValue& bimesterRecovery) {
  if (period == QLatin1String("05")) {
    r1_ = grade;
    otherRows_ = true;
  } else if (period == QLatin1String("06")) {
    r2_ = grade;
    otherRows_ = true;
  } else if (const int b = bimesterIndex(period); b >= 0) {
    bimestres_[b] = uxa::core::notaComRecuperacaoMaior(grade, bimesterRecovery);
    rows_[b] = true;
    graded_[b] = graded_[b] || grade.isGrade() || bimesterRecovery.isGrade();
  } else {
    otherRows_ = true;
  }
}

void FinalSubjectGrades::exempt(const QString& period) {
  if (const int b = bimesterIndex(period); b >= 0) exempt_[b] = true;
}

uxa::core::Bimestres FinalSubjectGrades::counted() const {
  uxa::core::Bimestres out;
  for (int b = 0; b < 4; ++b)
    if (!exempt_[b]) out[b] = bimestres_[b];
  return out;
}

bool FinalSubjectGrades::hasRows() const {
  for (int b = 0; b < 4; ++b)
    if (rows_[b] && !exempt_[b]) return true;
  return otherRows_;
}

bool FinalSubjectGrades::exemptAll() const {
  return std::all_of(exempt_.begin(), exempt_.end(), [](bool e) { return e; });
}

QList<int> FinalSubjectGrades::missingBimesters() const {
  QList<int> out;
  for (int b = 0; b < 4; ++b)
    if (!exempt_[b] && !graded_[b]) out << b + 1;
  return out;
}

SubjectFlags SubjectFlags::of(const QString& matavanot, const QString& matreprov) {
  SubjectFlags f;
  f.takesGrades = matavanot.trimmed() != QLatin1String("N");
  f.mayRetain = matreprov.trimmed() == QLatin1String("S");
  return f;
}

bool FinalSubjectResult::keepsYearOpen() const { return judged && mayRetain && uxa::core::abaixoDeSete(mean); }

FinalSubjectResult finalSubjectResult(const FinalSubjectGrades& grades, const SubjectFlags& flags) {
  FinalSubjectResult result;
  result.hasRows = grades.hasRows();
  result.judged = flags.takesGrades && !grades.exemptAll();
  result.mayRetain = flags.mayRetain;
  if (result.judged) result.missingBimesters = grades.missingBimesters();
  if (result.hasRows) result.mean = uxa::core::mediaFinal(grades.counted(), grades.r1(), grades.r2(), 5);
  // A subject without grade rows cannot retain: there is nothing to judge.
  result.letter = uxa::core::resultadoAnual(result.mean, result.judged && flags.mayRetain && result.hasRows);
  return result;
}

FinalSubjectResult withTypedResult(FinalSubjectResult byGrades, const GradeValue& grade, const QString& letter) {
  byGrades.typed = true;
  byGrades.missingBimesters.clear();
  const std::optional<uxa::core::Decimal> worth = grade.worth();
  byGrades.mean = worth ? Media::of(*worth) : Media();
  byGrades.letter = letter.trimmed().toUpper();
  return byGrades;
}

YearOutcome yearOutcome(const QList<FinalSubjectResult>& subjects, bool left, bool council) {
  if (left) return YearOutcome::Left;
  // The council's approval is the school's decision on the year: it stands
  // over his grades, a retention included.
  if (council) return YearOutcome::CouncilApproved;
  const auto any = [&](bool (FinalSubjectResult::*test)() const) {
    return std::any_of(subjects.cbegin(), subjects.cend(), [&](const FinalSubjectResult& r) { return (r.*test)(); });
  };
  if (any(&FinalSubjectResult::retained)) return YearOutcome::Retained;
  return any(&FinalSubjectResult::keepsYearOpen) ? YearOutcome::Open : YearOutcome::Approved;
}

QDate yearEnd(const QString& year) { return QDate(year.trimmed().toInt(), 12, 20); }

bool leftInYear(const QString& enrolmentType, const QDate& transferDate, const QString& year) {
  if (enrolmentType.trimmed() != QLatin1String("T")) return false;
  return !transferDate.isValid() || transferDate < yearEnd(year);
}

QString yearRunRecordColumn() { return QStringLiteral("H.HISTIPRES"); }

QString yearRunRecord(const QString& situation) { return situation.trimmed().toLower(); }

QString yearRunSituation(const QString& record) {
  const QString r = record.trimmed();
  // Only the lower-case letters this run writes; "A", "R", "-" and the like
  // were left by other programs.
  if (r.size() != 1 || !r.at(0).isLower()) return QString();
  return r.toUpper();
}

QString namesText(const QStringList& names) {
  if (names.size() < 2) return names.value(0);
  QStringList head = names;
  const QString last = head.takeLast();
  return head.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

QString gapsText(const QList<SubjectGap>& gaps) {
  // The subjects that lack the same bimesters, in the order first met.
  QList<QPair<QList<int>, QStringList>> groups;
  for (const SubjectGap& g : gaps) {
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == g.bimesters; });
    if (found == groups.end()) {
      groups.append({g.bimesters, {}});
      found = groups.end() - 1;
    }
    found->second << g.subject;
  }
  QStringList parts;
  for (const auto& [bimesters, subjects] : groups) {
    QStringList ordinals;
    for (int b : bimesters) ordinals << QStringLiteral("%1º").arg(b);
    parts << QStringLiteral("do %1 %2 de %3")
                 .arg(namesText(ordinals), ordinals.size() == 1 ? QStringLiteral("bimestre") : QStringLiteral("bimestres"),
                      namesText(subjects));
  }
  return parts.join(QStringLiteral("; "));
}

YearConclusion yearConclusion(const YearFacts& f) {
  YearConclusion c;
  c.situation = f.stored.trimmed();
  const auto is = [&](Conclusion kind) {
    c.kind = kind;
    return c;
  };
  // Leaving during the year decides it, whatever an earlier run stored.
  if (f.outcome == YearOutcome::Left) return is(Conclusion::Left);
  if (f.storedByRun && !c.situation.isEmpty()) {
    // The run's letter stands for what the year gave when it ran: it counts
    // only while the year as it is now gives the same one.
    YearFacts now = f;
    now.stored.clear();
    now.storedByRun = false;
    YearConclusion fresh = yearConclusion(now);
    if (runSituationOf(fresh) != c.situation) {
      fresh.runSituation = c.situation;
      fresh.closed = f.closed;
      return fresh;
    }
  }
  if (c.situation == QLatin1String("A")) return is(Conclusion::Concluded);
  if (!c.situation.isEmpty()) {
    // A decision taken since the letter was typed approves him.
    if (f.outcome == YearOutcome::Approved || f.outcome == YearOutcome::CouncilApproved)
      c.mend = f.storedByRun && !f.closed ? Mend::Run : Mend::Transcript;
    return is(Conclusion::Stored);
  }
  if (f.outcome == YearOutcome::CouncilApproved) return is(Conclusion::Concluded);
  // Attended to its end, in a série whose subjects take no grades: the end
  // is the school's, when its graded séries have their last bimester typed.
  if (!f.takesGrades) {
    if (f.schoolYearOver || f.closed) return is(Conclusion::Concluded);
    c.schoolYearPending = true;
    return is(Conclusion::Undecided);
  }
  // Over by its grades or by the school's closing it; a run of the final
  // position decides nothing before.
  const bool over = (f.gaps.isEmpty() && !f.noGrid) || f.closed;
  if (!over) {
    c.gaps = f.gaps;
    c.noGrid = f.noGrid;
    return is(Conclusion::Undecided);
  }
  if (f.outcome == YearOutcome::Retained) return is(Conclusion::Retained);
  if (f.gradesMissing) {
    c.gaps = f.gaps;
    return is(Conclusion::GradesMissing);
  }
  if (f.outcome == YearOutcome::Open) {
    c.belowSeven = f.belowSeven;
    c.closed = f.closed;
    return is(Conclusion::Open);
  }
  return is(Conclusion::Concluded);
}

QString runSituationOf(const YearConclusion& c) {
  switch (c.kind) {
    case Conclusion::Concluded: return QStringLiteral("A");
    case Conclusion::Retained: return QStringLiteral("R");
    case Conclusion::Left: return QStringLiteral("T");
    default: return QString();
  }
}

QString undecidedReason(const YearConclusion& c) {
  switch (c.kind) {
    case Conclusion::Undecided:
      if (c.schoolYearPending)
        return QStringLiteral("o ano letivo da escola ainda não terminou - as séries com notas ainda não têm as "
                              "notas do 4º bimestre");
      if (c.gaps.isEmpty()) return QStringLiteral("a turma não tem grade curricular neste ano letivo");
      return QStringLiteral("faltam as notas ") + gapsText(c.gaps);
    case Conclusion::GradesMissing:
      return c.gaps.isEmpty() ? QStringLiteral("faltam notas") : QStringLiteral("faltam as notas ") + gapsText(c.gaps);
    case Conclusion::Open:
      return QStringLiteral("média abaixo de 7,0 em %1; a escola o decide com as notas de recuperação e a posição "
                            "final gerada de novo, com a situação do ano digitada em \"07 - Notas do Histórico\" "
                            "ou com a aprovação do conselho de classe")
          .arg(namesText(c.belowSeven));
    default: return QString();
  }
}

QString runChangedText(const YearConclusion& c) {
  if (c.runSituation.isEmpty()) return QString();
  const QString head = QStringLiteral(" A situação \"%1\" gravada pela posição final não vale mais: as notas, a "
                                      "grade curricular ou o conselho mudaram desde então; ")
                           .arg(c.runSituation);
  if (c.closed)
    return head + QStringLiteral("o ano está encerrado: registre a situação do ano em \"07 - Notas do Histórico\".");
  return head + QStringLiteral("gere a posição final (\"91 - Posição Final\") da série de novo.");
}

YearFacts subjectFacts(const QList<JudgedSubject>& subjects, bool anyRow, bool left, bool council) {
  YearFacts f;
  QList<FinalSubjectResult> results;
  bool missing = false, anyGraded = false;
  for (const JudgedSubject& s : subjects) {
    const FinalSubjectResult& result = s.result;
    anyGraded = anyGraded || s.takesGrades;
    missing = missing || result.gradesMissing();
    // A judged subject needs the grade of each bimester, or an exemption from it.
    if (!result.complete()) f.gaps.append({s.name, result.missingBimesters});
    if (result.keepsYearOpen())
      f.belowSeven << QStringLiteral("%1 (%2)").arg(s.name, !result.mean.value() ? QStringLiteral("sem média")
                                                                                 : result.mean.printed());
    results << result;
  }
  f.outcome = yearOutcome(results, left, council);
  f.takesGrades = subjects.isEmpty() || anyGraded;
  f.gradesMissing = missing || !anyRow;
  // A grid without subjects gives nothing to judge: its year is over only
  // when the school closes it.
  f.noGrid = subjects.isEmpty();
  return f;
}

namespace {

// The terms of the questions about the school's year's end, over an
// enrolment H of the scope's unit and year:
//   - `held`: H is not gone during the year (its values: unit, year, the
//     year's end);
//   - `graded`: H's class position holds a bimester grade in a subject that
//     takes grades (its values: unit, year);
//   - `lacking`: a subject R of H's grid (kGridOfEnrolment, or R with
//     kSubjectOfGrid where kEnrolmentGrid holds), registered as N, takes
//     grades and has at H's position neither a grade of the 4th bimester nor
//     an exemption from it (no values).
struct YearEndTerms {
  QString held, graded, lacking;
  QVariantList heldValues, gradedValues;
};

const QString kEnrolmentGrid = QStringLiteral(
    "R.GRDNUMUNI = H.HISNUMUNI AND R.GRDANOLET = H.HISANOLET AND R.GRDNUMSER = H.HISNUMSER "
    "AND R.GRDTIPTUR = H.HISTIPTUR");
const QString kSubjectOfGrid =
    QStringLiteral("LEFT JOIN UXADMAT N ON N.MATNUMUNI = R.GRDNUMUNI AND N.MATCODMAT = R.GRDCODMAT");
const QString kGridOfEnrolment = QStringLiteral("JOIN UXADGRD R ON ") + kEnrolmentGrid + QLatin1Char(' ') + kSubjectOfGrid;

YearEndTerms yearEndTerms(const uxa::core::Scope& scope) {
  const QString year = scope.year.trimmed();
  const QString takesGrades = QStringLiteral("(%1.MATAVANOT IS NULL OR %1.MATAVANOT <> 'N')");
  YearEndTerms t;
  t.held = QStringLiteral(
      "H.HISNUMUNI = ? AND H.HISANOLET = ? AND NOT (H.HISTIPMAT = 'T' AND (H.HISTRAN IS NULL OR H.HISTRAN < ?))");
  t.heldValues = {scope.unit, year, QDateTime(yearEnd(year), QTime(0, 0))};
  t.graded =
      QStringLiteral(
          "EXISTS (SELECT 1 FROM UXADMED D LEFT JOIN UXADMAT M ON M.MATNUMUNI = D.MEDNUMUNI AND M.MATCODMAT = D.MEDCODMAT "
          "WHERE D.MEDNUMUNI = ? AND D.MEDDATLET = ? AND D.MEDNUMSER = H.HISNUMSER AND D.MEDTIPTUR = H.HISTIPTUR "
          "AND D.MEDNUMCHA = H.HISNUMCHA AND D.MEDDATBIM IN ('01', '02', '03', '04') "
          "AND (D.MEDVALNOT > 0 OR D.MEDNOTREC > 0) AND %1)")
          .arg(takesGrades.arg(QLatin1String("M")));
  t.gradedValues = {scope.unit, year};
  t.lacking =
      QStringLiteral(
          "%1 AND NOT EXISTS (SELECT 1 FROM UXADMED F WHERE F.MEDNUMUNI = H.HISNUMUNI AND F.MEDDATLET = H.HISANOLET "
          "AND F.MEDNUMSER = H.HISNUMSER AND F.MEDTIPTUR = H.HISTIPTUR AND F.MEDNUMCHA = H.HISNUMCHA "
          "AND F.MEDCODMAT = R.GRDCODMAT AND F.MEDDATBIM = '04' AND (F.MEDVALNOT > 0 OR F.MEDNOTREC > 0)) "
          "AND NOT EXISTS (SELECT 1 FROM UXADDSP X WHERE X.DSPNUMUNI = H.HISNUMUNI AND X.DSPANOLET = H.HISANOLET "
          "AND X.DSPNUMSER = H.HISNUMSER AND X.DSPTIPTUR = H.HISTIPTUR AND X.DSPNUMCHA = H.HISNUMCHA "
          "AND X.DSPCODMAT = R.GRDCODMAT AND X.DSPDATBIM = '04')")
          .arg(takesGrades.arg(QLatin1String("N")));
  return t;
}

QString openYearPupilKey(const QString& serie, const QString& turma, const QString& chamada, const QString& rgm) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada + QLatin1Char('|') + rgm;
}

}  // namespace

bool schoolYearOver(const uxa::core::Scope& scope, bool* over, QString* error) {
  const QString year = scope.year.trimmed();
  // Within a reading run (a whole-school print) it is read once.
  db::ReadingRun* run = db::ReadingRun::of(scope.db());
  std::any* kept = run ? &run->kept(QStringLiteral("schoolYearOver|%1|%2").arg(scope.unit, year)) : nullptr;
  if (const bool* held = kept ? std::any_cast<bool>(kept) : nullptr) {
    *over = *held;
    return true;
  }
  // Two existence questions, each stopping at its first row: is there a
  // pupil with bimester grades in subjects that take grades (a class
  // position with such a grade, held by an enrolment of the year not gone
  // during it), and is there such a pupil lacking, in a subject of his
  // grid that takes grades, a grade of the 4th bimester or an exemption from
  // it. The second walks the enrolments beside their grids' subjects and
  // looks each 4th bimester up by its key; only a pair without one asks
  // whether the position holds grades at all.
  const YearEndTerms t = yearEndTerms(scope);
  const QString sql = QStringLiteral(
                          "SELECT CASE WHEN EXISTS (SELECT 1 FROM UXADHIS H WHERE %1 AND %2) THEN 1 ELSE 0 END, "
                          "CASE WHEN EXISTS (SELECT 1 FROM UXADHIS H %4 WHERE %1 AND %3 AND %2) THEN 1 ELSE 0 END "
                          "FROM RDB$DATABASE")
                          .arg(t.held, t.graded, t.lacking, kGridOfEnrolment);
  bool read = false;
  const bool ok = db::firstRow(
      scope.db(), sql, t.heldValues + t.gradedValues + t.heldValues + t.gradedValues,
      [&](const db::RowReader& r) {
        read = true;
        *over = r.value(0).toInt() == 1 && r.value(1).toInt() == 0;
      },
      error);
  if (ok && !read) *over = false;
  if (ok && kept) *kept = *over;
  return ok;
}

bool readSchoolYearOpening(const uxa::core::Scope& scope, SchoolYearOpening* out, QString* error) {
  *out = SchoolYearOpening();
  QSqlDatabase db = scope.db();
  const YearEndTerms t = yearEndTerms(scope);
  // The pupils the school's year waits for, in the unit's order of séries.
  QList<OpenYearPupil> pupils;
  if (!db::forEachRow(
          db,
          QStringLiteral("SELECT H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT, A.ALUNOMALU FROM UXADHIS H "
                         "LEFT JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                         "LEFT JOIN UXADCLA C ON C.CLANUMUNI = H.HISNUMUNI AND C.CLACODSER = H.HISNUMSER "
                         "WHERE %1 AND EXISTS (SELECT 1 FROM UXADGRD R %4 WHERE %5 AND %3) AND %2 "
                         "ORDER BY C.CLANUMSEQ NULLS LAST, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT")
              .arg(t.held, t.graded, t.lacking, kSubjectOfGrid, kEnrolmentGrid),
          t.heldValues + t.gradedValues,
          [&](const db::RowReader& r) {
            if (pupils.size() < kOpenYearPupilsNamed)
              pupils.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), {}});
            else
              ++out->more;
          },
          error))
    return false;
  if (pupils.isEmpty()) {
    // Nobody to wait for: either no pupil has grades yet, or the year has
    // just ended.
    QString e;
    const QVariant graded = db::scalar(
        db, QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM UXADHIS H WHERE %1 AND %2) THEN 1 ELSE 0 END "
                           "FROM RDB$DATABASE")
                .arg(t.held, t.graded),
        t.heldValues + t.gradedValues, &e);
    if (!e.isEmpty()) {
      if (error) *error = e;
      return false;
    }
    out->anyGraded = graded.toInt() == 1;
    return true;
  }
  out->anyGraded = true;
  // Their subjects still without the 4th bimester.
  QHash<QString, int> at;
  QStringList marks;
  QVariantList rgms;
  for (int i = 0; i < pupils.size(); ++i) {
    const OpenYearPupil& p = pupils[i];
    at.insert(openYearPupilKey(p.serie, p.turma, p.chamada, p.rgm), i);
    if (!rgms.contains(p.rgm)) {
      rgms << p.rgm;
      marks << QStringLiteral("?");
    }
  }
  if (!db::forEachRow(
          db,
          QStringLiteral("SELECT H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT, R.GRDCODMAT, N.MATDESMAT "
                         "FROM UXADHIS H %1 WHERE %2 AND H.HISNUMMAT IN (%3) AND %4 ORDER BY R.GRDCODMAT")
              .arg(kGridOfEnrolment, t.held, marks.join(QStringLiteral(", ")), t.lacking),
          t.heldValues + rgms,
          [&](const db::RowReader& r) {
            const auto i = at.constFind(openYearPupilKey(r.text(0), r.text(1), r.text(2), r.text(3)));
            if (i == at.constEnd()) return;
            const QString name = r.text(5);
            pupils[*i].subjects << (name.isEmpty() ? r.text(4) : name);
          },
          error))
    return false;
  out->pupils = pupils;
  return true;
}

QString schoolYearOpeningText(const SchoolYearOpening& o) {
  const QString closed = QStringLiteral(
      "ou quando o ano for encerrado (\"Resultados Efetuados\" S em \"30 - Cadastro de Parametros\").");
  if (!o.anyGraded)
    return QStringLiteral("Nenhum aluno tem notas lançadas neste ano letivo: o ano letivo da escola termina quando as "
                          "séries com notas tiverem as notas do 4º bimestre, ") +
           closed;
  if (o.pupils.isEmpty())
    return QStringLiteral("As séries com notas já têm agora as notas do 4º bimestre: peça o documento de novo.");
  // What to do first, with the count, so that a message box cut to its
  // first lines still says it; then the pupils, one a line.
  const int count = int(o.pupils.size()) + o.more;
  QStringList lines{QStringLiteral("Faltam as notas do 4º bimestre (ou a dispensa) de %1 aluno(s)%2; o ano letivo da "
                                   "escola termina quando forem digitadas, ")
                            .arg(count)
                            .arg(o.more > 0 ? QStringLiteral(", os %1 primeiros abaixo").arg(o.pupils.size())
                                            : QString()) +
                    closed.chopped(1) + QLatin1Char(':')};
  for (const OpenYearPupil& p : o.pupils)
    lines << QStringLiteral("%1 %2 nº %3 - %4 (RGM %5): %6")
                 .arg(p.serie, p.turma, uxa::core::Seat::normalRoll(p.chamada), p.name, p.rgm, namesText(p.subjects));
  return lines.join(QLatin1Char('\n'));
}

bool dropYearRunRecord(QSqlDatabase db, const QString& unit, const QString& rgm, const QString& year,
                       const QString& serie, QString* error) {
  const QString where = QStringLiteral(" WHERE HISNUMUNI = ? AND HISNUMMAT = ? AND HISANOLET = ? AND HISNUMSER = ?");
  const QVariantList key = {unit, rgm, year, serie};
  QStringList records;
  if (!db::forEachRow(db, QStringLiteral("SELECT HISTIPRES FROM UXADHIS") + where, key,
                      [&](const db::RowReader& r) { records << r.text(0); }, error))
    return false;
  // Only the run's own record goes; what another program left stays.
  for (const QString& record : records)
    if (!yearRunSituation(record).isEmpty() &&
        !db::execute(db, QStringLiteral("UPDATE UXADHIS SET HISTIPRES = NULL") + where + QStringLiteral(" AND HISTIPRES = ?"),
                     key + QVariantList{record}, error))
      return false;
  return true;
}

QString typedSituationsStoodMessage(const QStringList& pupils) {
  return QStringLiteral("A situação digitada no histórico foi mantida, embora as notas decidam outra, para: %1. "
                        "Confira-a em \"07 - Notas do Histórico\".")
      .arg(pupils.join(QStringLiteral(", ")));
}

QString typedResultsKeptMessage(const QStringList& rows) {
  return QStringLiteral("Os resultados digitados pela escola foram mantidos, embora as notas deem outro valor:\n%1\n"
                        "Confira-os em \"05 - Resultados por turma (ATA)\" e em \"07 - Notas do Histórico\".")
      .arg(rows.join(QLatin1Char('\n')));
}

QString sharedPositionsResultsMessage(const QStringList& pupils) {
  return QStringLiteral("Os resultados por disciplina da ata não foram gravados no número que outro aluno também "
                        "ocupa, para: %1. Mude um deles de número (opção 6 do cadastro de alunos) e gere de novo.")
      .arg(pupils.join(QStringLiteral(", ")));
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
QString yearsNotOverMessage(const QStringList& pupils) {
  return QStringLiteral("A situação do ano não foi gerada para %1 aluno(s), cujo ano ainda não está decidido (nem o "
                        "resultado das disciplinas incompletas):\n%2")
      .arg(pupils.size())
      .arg(pupils.join(QLatin1Char('\n')));
}

QString finalPositionEndMessage(int decided, int undecided, int skipped) {
  const QString left =
      skipped > 0 ? QStringLiteral(" %1 aluno(s) sem nenhuma nota lançada ficaram de fora.").arg(skipped) : QString();
  if (undecided == 0)
    return QStringLiteral("Geração da posição final concluída com sucesso: %1 aluno(s) com a situação do ano "
                          "decidida.")
               .arg(decided) +
           left;
  return QStringLiteral("Posição final gerada: %1 aluno(s) com a situação do ano decidida e %2 com o ano ainda não "
                        "decidido.")
             .arg(decided)
             .arg(undecided) +
         left;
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
  // Everything is read and written inside the série's lock, so that no
  // pupil moves between the grades read for him and the results written.
  enum class Stop { None, NoGrid, NoPupil };
  Stop stop = Stop::None;
  QList<PupilRows> rows;
  if (!db::runInTransaction(
          db,
          [&](QString* e) {
            stop = Stop::None;
            rows.clear();
            result.skipped = 0;
            result.typedAgainstGrades.clear();
            result.typedRowsKept.clear();
            result.sharedPositions.clear();
            result.notOver.clear();
            result.decided = 0;
            QMap<QString, QStringList> grids;
            QHash<QString, SubjectFlags> flags;
            QHash<QString, QString> subjectNames;
            QList<Pupil> pupils;
            QHash<QString, PositionRows> positions;
            TypedResults typed;
            if (!lockSeriePositions(db, k.unit, k.serie, e) || !readGrids(db, k, &grids, e) ||
                !readSubjectFlags(db, k.unit, &flags, &subjectNames, e) ||
                !readPupils(scope.withYear(k.year), k, normalRgm(request.rgm), &pupils, e) ||
                !readGrades(db, k, &positions, e) || !readExemptions(db, k, &positions, e) ||
                !readHolders(db, k, &positions, e) || !readTypedResults(db, k, &typed, e))
              return false;
            if (grids.isEmpty()) {
              stop = Stop::NoGrid;
              return true;
            }
            // A class whose subjects take no grades is decided by the
            // school's year's end, read once and only for such a class.
            std::optional<bool> yearOver;
            for (const Pupil& p : pupils) {
              const QStringList grid = grids.value(p.turma);
              const bool ungraded = !grid.isEmpty() && std::none_of(grid.cbegin(), grid.cend(), [&](const QString& s) {
                return flags.value(s).takesGrades;
              });
              if (ungraded && !yearOver) {
                bool over = false;
                if (!schoolYearOver(scope.withYear(k.year), &over, e)) return false;
                yearOver = over;
              }
              const PositionRows position = positions.value(positionKey(p.turma, p.chamada));
              const PositionGrades grades = gradesOf(position, p.rgm);
              // A pupil without a grade row of his own is left out.
              if (!grid.isEmpty() && grades.isEmpty()) {
                ++result.skipped;
                continue;
              }
              // A typed result names a number, not a pupil: at a number two
              // enrolments share it is neither's.
              const bool shared = sharedPosition(position, p.rgm);
              rows << rowsOf(p, k.year, grid, grades,
                             shared ? QHash<QString, TypedResult>() : typed.value(positionKey(p.turma, p.chamada)),
                             flags, subjectNames, yearOver.value_or(false));
              rows.last().sharedPosition = shared;
              if (shared) result.sharedPositions << pupilAt(p);
            }
            if (rows.isEmpty()) {
              stop = Stop::NoPupil;
              return true;
            }
            return writeRows(db, scope.withYear(k.year), k.serie, rows, progress, &result.typedAgainstGrades,
                             &result.typedRowsKept, &result.notOver, &result.decided, e);
          },
          &error))
    return failed();
  if (stop == Stop::NoGrid) {
    result.message = finalPositionNoGridMessage();
    return result;
  }
  if (stop == Stop::NoPupil) {
    result.message = finalPositionNoPupilMessage();
    return result;
  }
  result.ok = true;
  result.message = finalPositionEndMessage(result.decided, int(result.notOver.size()), result.skipped);
  if (!result.typedAgainstGrades.isEmpty())
    result.message += QStringLiteral("\n\n") + typedSituationsStoodMessage(result.typedAgainstGrades);
  if (!result.typedRowsKept.isEmpty())
    result.message += QStringLiteral("\n\n") + typedResultsKeptMessage(result.typedRowsKept);
  if (!result.sharedPositions.isEmpty())
    result.message += QStringLiteral("\n\n") + sharedPositionsResultsMessage(result.sharedPositions);
  // Last, as its list of pupils may be long: the box shows its first lines
  // and keeps the whole list behind its details.
  if (!result.notOver.isEmpty()) result.message += QStringLiteral("\n\n") + yearsNotOverMessage(result.notOver);
  result.pupils = int(rows.size());
  for (const PupilRows& r : rows) {
    result.subjects += int(r.subjects.size());
    // Only a subject whose bimesters are all typed, or whose result the
    // school typed, has its rows written.
    for (const SubjectRow& s : r.subjects) result.subjectRowsWritten += s.complete || s.typed ? 1 : 0;
  }
  return result;
}

}  // namespace uxa::academic
