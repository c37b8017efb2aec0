/*
 * Carries out the database steps that the transcript saves are built from. It checks that a pupil
 * is in the unit's register, and it counts, reads, inserts, updates and deletes year rows in
 * UXADOUT. It also reads every stored grade of a pupil, keyed by year, série and subject.
 * GradeWriter queues grade inserts, updates and deletes in batches that are created on first use,
 * counts the rows it queues, and finishes its batches only when done is called. Every year-row
 * statement binds unit, RGM, year and série through keyValues, in the order of kYearWhere's
 * placeholders.
 */
#include "transcripts/transcriptwrites.h"

#include "academic/finalposition.h"
#include "core/codelengths.h"
#include "core/fieldmessages.h"
#include "platform/db/errors.h"

namespace uxa::transcripts {

namespace {

// The order must match the four placeholders of kYearWhere, so any statement that appends these
// values must end with kYearWhere.
QVariantList keyValues(const YearRowKey& key) { return {key.unit, key.rgm, key.year, key.serie}; }

const char* const kYearWhere = " WHERE OUTNUMUNI = ? AND OUTNUMMAT = ? AND OUTANOLET = ? AND OUTNUMSER = ?";

// An invalid result from db::scalar is taken as a failure. Otherwise the first column becomes the
// count, and callers compare it with zero themselves.
bool positiveCount(QSqlDatabase db, const QString& sql, const QVariantList& values, int* count, QString* error) {
  const QVariant n = db::scalar(db, sql, values, error);
  if (!n.isValid()) return false;
  *count = n.toInt();
  return true;
}

// A null QVariant of type int, so the bound parameter is an integer NULL.
QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }

}  // namespace

// When the RGM does not fit its column, the count is skipped: n stays 0, registered comes out
// false and the call still returns true without any read.
bool pupilRegistered(const uxa::core::Scope& scope, const QString& rgm, bool* registered, QString* error) {
  int n = 0;
  // A number longer than the column is no pupil's.
  if (uxa::core::codesFit({{uxa::core::CodeKind::Rgm, rgm}}) &&
      !positiveCount(scope.db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
                     {scope.unit, rgm}, &n, error))
    return false;
  *registered = n > 0;
  return true;
}

TranscriptSaveResult savedResult(TranscriptSaveResult::Outcome outcome) {
  TranscriptSaveResult r;
  r.outcome = outcome;
  return r;
}

TranscriptSaveResult refusedResult(const QString& message) {
  TranscriptSaveResult r;
  r.outcome = TranscriptSaveResult::Outcome::Refused;
  r.message = message;
  return r;
}

TranscriptSaveResult failedResult(const QString& error) {
  TranscriptSaveResult r;
  r.outcome = TranscriptSaveResult::Outcome::Failed;
  // The shown message joins the generic save-failed text with the reason, while error keeps the
  // raw reason for the log.
  r.message = uxa::db::errorMessage(saveFailedMessage(), error);
  r.error = error;
  return r;
}

// Nothing returned means the pupil passes. "00000" is refused as an empty required box before any
// read, a failed read gives Failed, and a pupil missing from the register is refused as unknown.
std::optional<TranscriptSaveResult> checkPupil(const uxa::core::Scope& scope, const QString& rgm,
                                               const QString& caption) {
  if (rgm == QLatin1String("00000")) return refusedResult(uxa::core::requiredFieldMessage(caption));
  bool registered = false;
  QString error;
  if (!pupilRegistered(scope, rgm, &registered, &error)) return failedResult(error);
  if (!registered) return refusedResult(unknownStudentMessage());
  return std::nullopt;
}

bool yearRowExists(QSqlDatabase db, const YearRowKey& key, bool* exists, QString* error) {
  int n = 0;
  if (!positiveCount(db, QStringLiteral("SELECT COUNT(*) FROM UXADOUT") + QLatin1String(kYearWhere), keyValues(key),
                     &n, error))
    return false;
  *exists = n > 0;
  return true;
}

bool countYearGrades(QSqlDatabase db, const YearRowKey& key, int* count, QString* error) {
  return positiveCount(db,
                       QStringLiteral("SELECT COUNT(*) FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTNUMMAT = ? AND "
                                      "NOTANOLET = ? AND NOTNUMSER = ?"),
                       keyValues(key), count, error);
}

// exists is cleared first, so a key with no row leaves it false. The values take year and série
// from the key and the five columns in select order.
bool readYearRow(QSqlDatabase db, const YearRowKey& key, YearRowValues* values, bool* exists, QString* error) {
  *exists = false;
  return db::forEachRow(db,
                        QStringLiteral("SELECT OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC, OUTSITALU FROM UXADOUT") +
                            QLatin1String(kYearWhere),
                        keyValues(key),
                        [&](const db::RowReader& r) {
                          *exists = true;
                          *values = {key.year, key.serie, r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)};
                        },
                        error);
}

bool removeYearRow(QSqlDatabase db, const YearRowKey& key, QString* error) {
  return db::execute(db, QStringLiteral("DELETE FROM UXADOUT") + QLatin1String(kYearWhere), keyValues(key), error);
}

// The delete runs only when no grade row exists. With 3 grades, hasGrades becomes true, the ||
// short-circuits and true is returned with nothing deleted, so the caller tells a refusal from a
// deletion by hasGrades.
bool removeYearWithoutGrades(QSqlDatabase db, const YearRowKey& key, bool* hasGrades, QString* error) {
  int grades = 0;
  if (!countYearGrades(db, key, &grades, error)) return false;
  *hasGrades = grades > 0;
  return *hasGrades || removeYearRow(db, key, error);
}

// Only the school name changes, and the other columns of the row stay as stored.
bool updateYearSchool(QSqlDatabase db, const YearRowKey& key, const QString& school, QString* error) {
  return db::execute(db, QStringLiteral("UPDATE UXADOUT SET OUTNOMESC = ?") + QLatin1String(kYearWhere),
                     QVariantList{school} + keyValues(key), error);
}

// With no total, OUTTOTCHO is stored as an integer NULL.
bool insertYearRow(QSqlDatabase db, const YearRowKey& key, const YearRowValues& v,
                   const std::optional<QVariant>& total, QString* error) {
  return db::execute(db,
                     QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, "
                                    "OUTCIDESC, OUTESTESC, OUTOBSESC, OUTSITALU, OUTTOTCHO) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {key.unit, key.rgm, key.year, key.serie, v.school, v.city, v.state, v.remark, v.situation,
                      total ? *total : nullInt()},
                     error);
}

// The SET values come before the key values of the WHERE, so the row found by key can be moved to
// newKey's year and série. Without a total, OUTTOTCHO is left as stored, unlike insertYearRow,
// which writes NULL.
bool updateYearRow(QSqlDatabase db, const YearRowKey& key, const YearRowKey& newKey, const YearRowValues& v,
                   const std::optional<QVariant>& total, QString* error) {
  QString sql = QStringLiteral("UPDATE UXADOUT SET OUTANOLET = ?, OUTNUMSER = ?, OUTNOMESC = ?, OUTCIDESC = ?, "
                               "OUTESTESC = ?, OUTOBSESC = ?, OUTSITALU = ?");
  QVariantList values{newKey.year, newKey.serie, v.school, v.city, v.state, v.remark, v.situation};
  if (total) {
    sql += QStringLiteral(", OUTTOTCHO = ?");
    values << *total;
  }
  return db::execute(db, sql + QLatin1String(kYearWhere), values + keyValues(key), error);
}

// Withdraws the final position's record for this year and série, so that a situation the school
// typed stands.
bool typedSituation(QSqlDatabase db, const YearRowKey& key, QString* error) {
  return uxa::academic::dropYearRunRecord(db, key.unit, key.rgm, key.year, key.serie, error);
}

// For example "2010|5S|012": the separator keeps "1|23" and "12|3" from giving the same key.
QString gradeRowId(const QString& year, const QString& serie, const QString& subject) {
  return year + QLatin1Char('|') + serie + QLatin1Char('|') + subject;
}

// Reads all of the pupil's grade rows in the unit, across every year. A NULL grade or workload
// becomes nothing and a NULL concept becomes empty. out is assigned only after the whole read
// succeeds.
bool readStoredGrades(QSqlDatabase db, const QString& unit, const QString& rgm, StoredGrades* out, QString* error) {
  StoredGrades grades;
  if (!db::forEachRow(db,
                      QStringLiteral("SELECT NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR "
                                     "FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTNUMMAT = ?"),
                      {unit, rgm},
                      [&](const db::RowReader& r) {
                        const QVariant grade = r.value(3), workload = r.value(5);
                        grades.insert(gradeRowId(r.text(0), r.text(1), r.text(2)),
                                      {grade.isNull() ? std::nullopt
                                                      : std::optional<uxa::core::Decimal>(
                                                            uxa::core::Decimal::fromDouble(grade.toDouble())),
                                       r.value(4).isNull() ? QString() : r.value(4).toString(),
                                       workload.isNull() ? std::nullopt : std::optional<int>(workload.toInt())});
                      },
                      error))
    return false;
  *out = grades;
  return true;
}

// A batch is prepared only when its first row needs it, and the slot keeps it for later rows.
uxa::db::Batch& GradeWriter::batch(std::optional<uxa::db::Batch>& slot, const QString& sql) {
  if (!slot) slot.emplace(db_, sql);
  return *slot;
}

// A workload of 0 is cleared before the comparison, so a typed 0 against a stored NULL counts as
// unchanged and is never written as 0. An equal row queues nothing and leaves written_ as it is. A
// stored row is updated, and a missing one is inserted.
bool GradeWriter::writeChanged(const GradeKey& key, const GradeValues* stored, const GradeValues& typed,
                               QString* error) {
  GradeValues row = typed;
  if (row.workload == 0) row.workload.reset();
  if (stored && *stored == row) return true;
  ++written_;
  // No grade is bound as a NULL of type double.
  const QVariant grade = row.grade ? QVariant(row.grade->toDouble()) : QVariant(QMetaType::fromType<double>());
  const QVariant workload = row.workload ? QVariant(*row.workload) : nullInt();
  if (stored)
    return batch(update_, QStringLiteral("UPDATE UXADNOT SET NOTAVANOT = ?, NOTLETNOT = ?, NOTCARHOR = ? WHERE "
                                         "NOTNUMUNI = ? AND NOTNUMMAT = ? AND NOTANOLET = ? AND NOTNUMSER = ? AND "
                                         "NOTCODMAT = ?"))
        .add({grade, row.concept, workload, key.unit, key.rgm, key.year, key.serie, key.subject}, error);
  return batch(insert_, QStringLiteral("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, "
                                       "NOTAVANOT, NOTLETNOT, NOTCARHOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
      .add({key.unit, key.rgm, key.year, key.serie, key.subject, grade, row.concept, workload}, error);
}

// With no stored row there is nothing to delete, and nothing is counted.
bool GradeWriter::removeStored(const GradeKey& key, const GradeValues* stored, QString* error) {
  if (!stored) return true;
  ++written_;
  return batch(remove_, QStringLiteral("DELETE FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTNUMMAT = ? AND NOTANOLET = ? "
                                       "AND NOTNUMSER = ? AND NOTCODMAT = ?"))
      .add({key.unit, key.rgm, key.year, key.serie, key.subject}, error);
}

// Finishes the update, insert and delete batches in that order. After a failure the remaining
// batches still finish but get no error pointer, so the first failure's reason is the one kept.
// The result is false if any batch failed.
bool GradeWriter::done(QString* error) {
  bool ok = true;
  for (std::optional<uxa::db::Batch>* slot : {&update_, &insert_, &remove_})
    if (*slot) ok = (*slot)->done(ok ? error : nullptr) && ok;
  return ok;
}

}  // namespace uxa::transcripts
