/*
 * Loads a class's seats, grade rows, exemptions and lesson counts into a ClassGrades, and writes
 * grade changes back to UXADMED. loadClassGrades resets the target, reads the roster by seat,
 * notes roll numbers two seats share, then fills keyed maps from three tables through
 * readClassRows. ClassGrades::entry then assembles one row per pupil, subject and period, dropping
 * rows that name another pupil. saveGrades checks code lengths, runs every change inside
 * runClaimedWrites with a few retries on a duplicate-key insert, and writes audit lines only after
 * success. writeNamedGradeRow and removeNamedGradeRow touch only a row naming the pupil or nobody,
 * and give a refusal when it names another.
 */
#include "academic/classgrades.h"

#include <algorithm>
#include <functional>

#include "academic/classtables.h"
#include "academic/grademove.h"
#include "core/codelengths.h"
#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Seat;

// Key of grades and exemptions: normalized roll, trimmed subject and trimmed period joined by '|'.
// Rows read from the tables and lookups from callers thus meet despite padding.
QString gradeKey(const QString& chamada, const QString& subject, const QString& period) {
  return Seat::normalRoll(chamada) + QLatin1Char('|') + subject.trimmed() + QLatin1Char('|') +
         period.trimmed();
}

// Lessons are kept per subject and period, with no roll.
QString lessonKey(const QString& subject, const QString& period) {
  return subject.trimmed() + QLatin1Char('|') + period.trimmed();
}

// Reads `columns` of the selection's rows of table `t`: the class, and the
// subject and period when the selection names them. Only the program's own
// names go into the text; the values are bound.
bool readClassRows(QSqlDatabase db, const GradeSelection& s, const ClassTable& t, const QString& columns,
                   const std::function<void(const db::RowReader&)>& row, QString* error) {
  // Table and column names come from the ClassTable and the class condition from classCondition. A
  // subject or period that is empty after trimming adds no filter, so all of them are read.
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(columns, QLatin1String(t.table)) + classCondition(t);
  QVariantList values = classValues(s.classKey);
  if (!s.subject.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(t.subject));
    values << s.subject.trimmed();
  }
  if (!s.period.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(t.period));
    values << s.period.trimmed();
  }
  return db::forEachRow(db, sql, values, row, error);
}

bool loadSeats(const uxa::core::Scope& scope, const ClassKey& k, ClassGrades* out, QString* error) {
  // Asked as an extra roster column and read back by the same name through p.text.
  const QString pupilType = QStringLiteral("A.ALUTIPMAT");
  uxa::roster::RosterQuery query;
  query.extraColumns = {pupilType};
  QList<uxa::roster::RosterPupil> pupils;
  if (!readClassRoster(scope, k, query, &pupils, error)) return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    SeatRow s;
    s.chamada = p.chamada;
    s.rgm = p.rgm;
    s.tipoMatricula = p.tipo;
    s.nome = p.nome;
    s.tipoAluno = p.text(pupilType);
    out->seats << s;
  }
  // Must follow the seats: shared() and entry() rely on the shared rolls noted here.
  out->noteSharedSeats();
  return true;
}

// A grade column as stored, nothing for NULL.
std::optional<uxa::core::Decimal> storedColumn(const db::RowReader& r, const QString& column) {
  // Keeps the column's number beside the GradeValue, with NULL kept apart from zero.
  if (r.isNull(column)) return std::nullopt;
  return uxa::core::Decimal::fromDouble(r.value(column).toDouble());
}

bool loadGradeRows(QSqlDatabase db, const GradeSelection& s, ClassGrades* out, QString* error) {
  return readClassRows(
      db, s, kGradeTable,
      QStringLiteral("MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT"),
      [&](const db::RowReader& r) {
        GradeEntry e;
        e.chamada = r.text(QStringLiteral("MEDNUMCHA"));
        e.subject = r.text(QStringLiteral("MEDCODMAT"));
        e.period = r.text(QStringLiteral("MEDDATBIM"));
        // Every row read here counts as stored, which is how entry tells it from the default empty
        // entry.
        e.stored = true;
        e.grade = GradeValue::fromColumn(r.value(QStringLiteral("MEDVALNOT")));
        e.recovery = GradeValue::fromColumn(r.value(QStringLiteral("MEDNOTREC")));
        e.storedGrade = storedColumn(r, QStringLiteral("MEDVALNOT"));
        e.storedRecovery = storedColumn(r, QStringLiteral("MEDNOTREC"));
        e.absences = int(r.integer(QStringLiteral("MEDFALME1")));
        e.rgm = r.text(QStringLiteral("MEDNUMMAT"));
        // A later row with the same roll, subject and period replaces the earlier one in the map.
        out->addGrade(e);
      },
      error);
}

bool loadExemptions(QSqlDatabase db, const GradeSelection& s, ClassGrades* out, QString* error) {
  return readClassRows(
      db, s, kExemptionTable, QStringLiteral("DSPNUMCHA, DSPCODMAT, DSPDATBIM"),
      [&](const db::RowReader& r) {
        out->addExemption(r.text(QStringLiteral("DSPNUMCHA")), r.text(QStringLiteral("DSPCODMAT")),
                          r.text(QStringLiteral("DSPDATBIM")));
      },
      error);
}

bool loadLessons(QSqlDatabase db, const GradeSelection& s, ClassGrades* out, QString* error) {
  // A later row for the same subject and period overwrites the count. A stored 39.6 gives 40.
  return readClassRows(
      db, s, kLessonTable, QStringLiteral("AULCODMAT, AULDATBIM, AULNUMDA1"),
      [&](const db::RowReader& r) {
        // A count of lessons, stored in a floating-point column.
        out->setLessons(r.text(QStringLiteral("AULCODMAT")), r.text(QStringLiteral("AULDATBIM")),
                        qRound(r.value(QStringLiteral("AULNUMDA1")).toDouble()));
      },
      error);
}

}  // namespace

// Zero-based index of a roll in 1..last. A roll of 7 with last 40 gives 6, while 0, 41 or text
// that does not parse give nothing.
std::optional<int> rollIndex(const QString& chamada, int last) {
  const auto n = uxa::core::parseInteger(chamada);
  if (!n || *n < 1 || *n > last) return std::nullopt;
  return int(*n) - 1;
}

int SeatRow::rollNumber() const {
  const auto n = uxa::core::parseInteger(chamada);
  // 0 when the roll does not parse.
  return n ? int(*n) : 0;
}

// Linear scan over normalized rolls; at a shared roll it returns the first seat in roster order.
const SeatRow* ClassGrades::seat(const QString& chamada) const {
  const QString roll = Seat::normalRoll(chamada);
  for (const SeatRow& s : seats)
    if (Seat::normalRoll(s.chamada) == roll) return &s;
  return nullptr;
}

GradeEntry ClassGrades::entry(const PupilSeat& seat, const QString& subject, const QString& period) const {
  const QString key = gradeKey(seat.chamada, subject, period);
  // A missing key gives a default GradeEntry with stored false.
  GradeEntry e = grades_.value(key);
  // shared matters only when the caller names the pupil by rgm. With an empty rgm, the row at the
  // roll is taken as it is.
  const bool shared = !seat.rgm.isEmpty() && this->shared(seat.chamada);
  // Another pupil's row, or at a shared number a row that names nobody, is not his.
  if (e.stored && !seat.rgm.isEmpty() && (e.rgm.isEmpty() ? shared : e.rgm != seat.rgm)) e = GradeEntry();
  // An absent or dropped row still carries the asked roll, subject and period, normalized as in
  // the key.
  if (!e.stored) {
    e.chamada = Seat::normalRoll(seat.chamada);
    e.subject = subject.trimmed();
    e.period = period.trimmed();
  }
  // Exemptions carry no rgm, so at a shared roll none applies to either pupil. Lessons depend only
  // on subject and period.
  e.exempt = !shared && exemptions_.contains(key);
  e.lessons = lessons(subject, period);
  return e;
}

bool ClassGrades::shared(const QString& chamada) const {
  // With no shared rolls, the answer is false without normalizing the roll.
  return !sharedRolls_.isEmpty() && sharedRolls_.contains(Seat::normalRoll(chamada));
}

void ClassGrades::noteSharedSeats() {
  sharedRolls_.clear();
  // A roll is noted once a second seat has it. Seats 03, 05 and 03 mark only 03.
  QSet<QString> seen;
  for (const SeatRow& s : seats) {
    const QString roll = Seat::normalRoll(s.chamada);
    if (seen.contains(roll)) sharedRolls_.insert(roll);
    seen.insert(roll);
  }
}

int ClassGrades::lessons(const QString& subject, const QString& period) const {
  return lessons_.value(lessonKey(subject, period), 0);
}

QList<GradeEntry> ClassGrades::storedEntries() const {
  QList<GradeEntry> out;
  // Each stored row is returned through entry, which adds its exemption and lesson count.
  for (const GradeEntry& e : grades_) out << entry(e.chamada, e.subject, e.period);
  // Sorted by grade key: roll text, then subject, then period.
  std::sort(out.begin(), out.end(), [](const GradeEntry& a, const GradeEntry& b) {
    return gradeKey(a.chamada, a.subject, a.period) < gradeKey(b.chamada, b.subject, b.period);
  });
  return out;
}

void ClassGrades::addGrade(const GradeEntry& e) { grades_.insert(gradeKey(e.chamada, e.subject, e.period), e); }

void ClassGrades::addExemption(const QString& chamada, const QString& subject, const QString& period) {
  exemptions_.insert(gradeKey(chamada, subject, period));
}

void ClassGrades::setLessons(const QString& subject, const QString& period, int count) {
  lessons_.insert(lessonKey(subject, period), count);
}

bool readClassRoster(const uxa::core::Scope& scope, const ClassKey& k, uxa::roster::RosterQuery query,
                     QList<uxa::roster::RosterPupil>* pupils, QString* error) {
  // The class's série and turma, read by seat, replace whatever selection and order the caller's
  // query carried.
  query.selection.choice = uxa::roster::Choice::Turma;
  query.selection.serie = k.serie;
  query.selection.turma = k.turma;
  query.order = uxa::roster::RosterOrder::BySeat;
  // A copy of the scope is moved to the key's unit and year, so the caller's scope is left as it
  // was.
  uxa::core::Scope classScope = scope;
  classScope.unit = k.unit;
  classScope.year = k.year;
  return uxa::roster::readRoster(classScope, query, pupils, error);
}

QString gradeSaveFailedMessage() { return QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."); }

bool loadClassGrades(const uxa::core::Scope& scope, const GradeSelection& selection, ClassGrades* out,
                     QString* error) {
  *out = ClassGrades();
  out->classKey = selection.classKey;
  // An unfitting class or subject code gives an empty ClassGrades and success.
  if (!uxa::core::codesFit(selection.classKey, {{uxa::core::CodeKind::Subject, selection.subject}})) return true;
  const QSqlDatabase db = scope.db();
  // Seats load first, so shared rolls are noted before any entry is asked for. The chain stops at
  // the first failure.
  return loadSeats(scope, selection.classKey, out, error) && loadGradeRows(db, selection, out, error) &&
         loadExemptions(db, selection, out, error) && loadLessons(db, selection, out, error);
}

QString gradeAuditText(const ClassKey& classKey, const GradeChange& c) {
  return QStringLiteral(" medias bimestrais ") + classKey.auditText() + QStringLiteral(" BIM:") + c.period +
         QStringLiteral(" Discip.:") + c.subject + QStringLiteral(" N.O:") + Seat::normalRoll(c.chamada) +
         QStringLiteral(" NOTA:") + c.grade.grade().storedText() + QStringLiteral(" FALTA:") + QString::number(c.absences);
}

namespace {

const QStringList& gradeKeyColumns() {
  // Same order as keyValues in writeNamedGradeRow and removeNamedGradeRow: unit, year, série,
  // turma, roll, subject, period.
  static const QStringList keys = {QStringLiteral("MEDNUMUNI"), QStringLiteral("MEDDATLET"), QStringLiteral("MEDNUMSER"),
                                   QStringLiteral("MEDTIPTUR"), QStringLiteral("MEDNUMCHA"), QStringLiteral("MEDCODMAT"),
                                   QStringLiteral("MEDDATBIM")};
  return keys;
}

// No row of the position names the pupil or nobody: true when there is none
// at all, false with `refusal` when the row there names another pupil.
bool rowOfAnother(QSqlDatabase db, const QString& keyCondition, const QVariantList& keyValues, const GradeRowKey& row,
                  QString* refusal, QString* error) {
  QString readError;
  const QVariant other = db::scalar(db, QStringLiteral("SELECT MEDNUMMAT FROM UXADMED WHERE ") + keyCondition,
                                    keyValues, &readError);
  // An invalid value means both a failed read and no row, so the read error decides between them.
  if (!readError.isEmpty()) {
    *error = readError;
    return false;
  }
  // No row at the key: an insert may go ahead, or the delete had nothing to do.
  if (!other.isValid()) return true;
  *refusal = gradeRowOfAnotherMessage(row.chamada, row.subject.trimmed(), row.period.trimmed(), db::trimmedText(other));
  return false;
}

}  // namespace

bool writeNamedGradeRow(QSqlDatabase db, const ClassKey& k, const GradeRowKey& row, const db::ColumnValues& changed,
                        const db::ColumnValues& all, QString* refusal, QString* error) {
  const QVariantList keyValues = {k.unit, k.year, k.serie, k.turma, Seat::normalRoll(row.chamada),
                                  row.subject.trimmed(), row.period.trimmed()};
  // The seven key columns, each bound as "= ?" and joined by AND.
  const QString keyCondition = gradeKeyColumns().join(QStringLiteral(" = ? AND ")) + QStringLiteral(" = ?");
  QStringList sets;
  QVariantList values;
  for (const auto& [column, value] : changed) {
    sets << column + QStringLiteral(" = ?");
    values << value;
  }
  // The update also stamps the pupil's rgm onto a row that named nobody.
  sets << QStringLiteral("MEDNUMMAT = ?");
  // Bound in placeholder order: the changed values, the rgm for SET, the seven key values, then
  // the rgm of the ownership test.
  values << row.rgm << keyValues << row.rgm;
  int updated = 0;
  if (!db::execute(db,
                   QStringLiteral("UPDATE UXADMED SET %1 WHERE %2 AND (MEDNUMMAT = ? OR MEDNUMMAT IS NULL OR "
                                  "MEDNUMMAT = '')")
                       .arg(sets.join(QStringLiteral(", ")), keyCondition),
                   values, error, &updated))
    return false;
  // An updated row named him or nobody. With nothing updated, either no row exists or another
  // pupil's row is there.
  if (updated > 0) return true;
  if (!rowOfAnother(db, keyCondition, keyValues, row, refusal, error)) return false;
  QStringList columns = gradeKeyColumns();
  QVariantList inserted = keyValues;
  // A new row gets every value, not only the changed ones.
  for (const auto& [column, value] : all) {
    columns << column;
    inserted << value;
  }
  columns << QStringLiteral("MEDNUMMAT");
  inserted << row.rgm;
  return db::execute(db,
                     QStringLiteral("INSERT INTO UXADMED (%1) VALUES (%2)")
                         .arg(columns.join(QStringLiteral(", ")),
                              QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                     inserted, error);
}

bool removeNamedGradeRow(QSqlDatabase db, const ClassKey& k, const GradeRowKey& row, QString* refusal,
                         QString* error) {
  const QString keyCondition = gradeKeyColumns().join(QStringLiteral(" = ? AND ")) + QStringLiteral(" = ?");
  const QVariantList keyValues = {k.unit, k.year, k.serie, k.turma, Seat::normalRoll(row.chamada),
                                  row.subject.trimmed(), row.period.trimmed()};
  int removed = 0;
  if (!db::execute(db,
                   QStringLiteral("DELETE FROM UXADMED WHERE ") + keyCondition +
                       QStringLiteral(" AND (MEDNUMMAT = ? OR MEDNUMMAT IS NULL OR MEDNUMMAT = '')"),
                   keyValues + QVariantList{row.rgm}, error, &removed))
    return false;
  // Nothing deleted: true when no row exists, a refusal when another pupil's row is there.
  if (removed > 0) return true;
  return rowOfAnother(db, keyCondition, keyValues, row, refusal, error);
}

namespace {

// Writes one change: only its changed values into a stored row, every value
// into a new one.
bool writeChange(QSqlDatabase db, const ClassKey& k, const GradeChange& c, QString* refusal, QString* error) {
  db::ColumnValues changed;
  // fields is a bit set. kGradeField with kAbsencesField updates MEDVALNOT and MEDFALME1 and
  // leaves MEDNOTREC as stored.
  if (c.fields & kGradeField) changed.append({QStringLiteral("MEDVALNOT"), c.grade.columnValue()});
  if (c.fields & kRecoveryField) changed.append({QStringLiteral("MEDNOTREC"), c.recovery.columnValue()});
  if (c.fields & kAbsencesField) changed.append({QStringLiteral("MEDFALME1"), c.absences});
  const db::ColumnValues all = {{QStringLiteral("MEDVALNOT"), c.grade.columnValue()},
                                {QStringLiteral("MEDNOTREC"), c.recovery.columnValue()},
                                {QStringLiteral("MEDFALME1"), c.absences}};
  return writeNamedGradeRow(db, k, {c.chamada, c.subject, c.period, c.rgm}, changed, all, refusal, error);
}

// Another desktop inserted the same new row first: running the save again
// finds and updates it.
bool insertedMeanwhile(const QString& error) {
  // Matches the engine's text for a duplicate primary or unique key.
  return error.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive);
}

}  // namespace

GradeSaveResult saveGrades(const uxa::core::Scope& scope, const ClassKey& k, const QList<GradeChange>& changes) {
  // The class key is checked first, then each change's subject, roll and rgm. The first too-long
  // code refuses the whole save before anything is written.
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty())
    return uxa::core::refusedResult<GradeSaveResult>(tooLong);
  // A code of a row longer than its column is refused naming its box before
  // anything is written: the engine would only refuse it in its own words.
  for (const GradeChange& c : changes)
    if (const QString tooLong = uxa::core::tooLongCode({{uxa::core::CodeKind::Subject, c.subject},
                                                        {uxa::core::CodeKind::Roll, c.chamada},
                                                        {uxa::core::CodeKind::Rgm, c.rgm}});
        !tooLong.isEmpty())
      return uxa::core::refusedResult<GradeSaveResult>(tooLong);
  GradeSaveResult result;
  const QSqlDatabase db = scope.db();
  QList<SeatClaim> claims;
  // One claim per change, so every roll is checked against the rgm the screen showed.
  for (const GradeChange& c : changes) claims << SeatClaim{c.chamada, c.rgm};
  // Inside the série's lock, as the register: every row still belongs to the
  // pupil the screen showed at its number, or nothing is written.
  const auto write = [&](QString* refusal, QString* error) {
    for (const GradeChange& c : changes)
      if (!writeChange(db, k, c, refusal, error)) return false;
    return true;
  };
  bool ok = false;
  // Up to five attempts. A retry happens only on a duplicate-key error outside an outer
  // transaction that is not a lock timeout. When two desktops insert the same new row, the loser's
  // next attempt finds it and updates it.
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    const ClaimedSave saved = runClaimedWrites(db, k, claims, write);
    // A refusal ends the save at once, with no retry, reporting whether seats changed.
    if (!saved.refusal.isEmpty()) {
      result.message = saved.refusal;
      result.seatsChanged = saved.seatsChanged;
      return result;
    }
    ok = saved.ok;
    result.error = saved.error;
    if (!ok && (db::Transaction::active(db) || !insertedMeanwhile(result.error) || db::isLockTimeout(result.error)))
      break;
  }
  if (!ok) {
    // The engine's text is kept in result.error and joined to the fixed save message.
    result.message = db::errorMessage(gradeSaveFailedMessage(), result.error);
    return result;
  }
  // The rows are committed: now their audit lines.
  for (const GradeChange& c : changes)
    scope.audit(c.auditText.isEmpty() ? gradeAuditText(k, c) : c.auditText);
  result.ok = true;
  // Counts the changes, each written once.
  result.written = int(changes.size());
  return result;
}

}  // namespace uxa::academic
