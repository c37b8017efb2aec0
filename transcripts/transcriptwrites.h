#pragma once
// The statements that write the transcript tables, shared by the entry by
// school year and the whole-course matrix. They run inside the caller's
// transaction and bind every value; none of them checks what it is given.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/scope.h"
#include "platform/db/sql.h"
#include "transcripts/transcriptstore.h"

namespace uxa::transcripts {

// Whether `rgm` (five digits) is a pupil of the scope's unit.
bool pupilRegistered(const uxa::core::Scope& scope, const QString& rgm, bool* registered, QString* error);

// Results of a save.
TranscriptSaveResult savedResult(TranscriptSaveResult::Outcome outcome = TranscriptSaveResult::Outcome::Saved);
TranscriptSaveResult refusedResult(const QString& message);
TranscriptSaveResult failedResult(const QString& error);

// The refusal of a student number (five digits) that is "00000" (naming the
// box `caption`) or not a pupil of the unit, a failure to read the register,
// or nothing.
std::optional<TranscriptSaveResult> checkPupil(const uxa::core::Scope& scope, const QString& rgm,
                                               const QString& caption);

// The key of a year row (UXADOUT).
struct YearRowKey {
  QString unit;
  QString rgm;
  QString year;
  QString serie;
};

// The other columns of a year row.
struct YearRowValues {
  QString year;
  QString serie;
  QString school;
  QString city;
  QString state;
  QString remark;
  QString situation;

  bool operator==(const YearRowValues& o) const {
    return year == o.year && serie == o.serie && school == o.school && city == o.city && state == o.state &&
           remark == o.remark && situation == o.situation;
  }
};

bool yearRowExists(QSqlDatabase db, const YearRowKey& key, bool* exists, QString* error);
// The row of `key` as stored now (its year and série are the key's); `exists`
// false when there is none.
bool readYearRow(QSqlDatabase db, const YearRowKey& key, YearRowValues* values, bool* exists, QString* error);
// The grades (UXADNOT rows) of the key's year and série.
bool countYearGrades(QSqlDatabase db, const YearRowKey& key, int* count, QString* error);
bool removeYearRow(QSqlDatabase db, const YearRowKey& key, QString* error);
// Deletes the year row unless grades of its year and série exist
// (`hasGrades`), which would be left without their year.
bool removeYearWithoutGrades(QSqlDatabase db, const YearRowKey& key, bool* hasGrades, QString* error);
bool updateYearSchool(QSqlDatabase db, const YearRowKey& key, const QString& school, QString* error);
// `total` is OUTTOTCHO; nothing leaves it out (a NULL when inserting, the
// stored value when updating).
bool insertYearRow(QSqlDatabase db, const YearRowKey& key, const YearRowValues& values,
                   const std::optional<QVariant>& total, QString* error);
// Writes `values` (year and série included) into the row of `key`.
bool updateYearRow(QSqlDatabase db, const YearRowKey& key, const YearRowKey& newKey, const YearRowValues& values,
                   const std::optional<QVariant>& total, QString* error);

// Makes the situation of the key's year row the school's: the final
// position's record of the letter it wrote is withdrawn from the pupil's
// enrolment of that year and série (academic/finalposition.h,
// dropYearRunRecord), so that a letter typed here stands as typed even when
// it is the one the run wrote before.
bool typedSituation(QSqlDatabase db, const YearRowKey& key, QString* error);

// The key of a grade row (UXADNOT).
struct GradeKey {
  QString unit;
  QString rgm;
  QString year;
  QString serie;
  QString subject;
};

// A grade row's values, as stored or as a save would store them.
struct GradeValues {
  std::optional<uxa::core::Decimal> grade;  // NOTAVANOT, nothing for NULL
  QString concept;                          // NOTLETNOT as stored
  std::optional<int> workload;              // NOTCARHOR, nothing for NULL

  bool operator==(const GradeValues& o) const {
    return grade == o.grade && concept == o.concept && workload == o.workload;
  }
  bool operator!=(const GradeValues& o) const { return !(*this == o); }
};

// A pupil's grade rows as stored when a save runs, by gradeRowId: the entry
// screens read them inside the saving transaction and write a row only where
// it changes.
using StoredGrades = QHash<QString, GradeValues>;
QString gradeRowId(const QString& year, const QString& serie, const QString& subject);
bool readStoredGrades(QSqlDatabase db, const QString& unit, const QString& rgm, StoredGrades* out, QString* error);

// Grade rows written and deleted through statements prepared once.
class GradeWriter {
 public:
  explicit GradeWriter(QSqlDatabase db) : db_(db) {}
  // Writes `row` unless it is what `stored` holds (null: no row is stored).
  // A row written here is typed by the school: a workload of 0 (none typed)
  // is stored as none, NULL, never the 0 the final position writes, so that
  // a run of the final position tells the school's grade from its own and
  // keeps it (academic/finalposition.h).
  bool writeChanged(const GradeKey& key, const GradeValues* stored, const GradeValues& row, QString* error);
  // Deletes the row that `stored` says exists (null: nothing to delete).
  bool removeStored(const GradeKey& key, const GradeValues* stored, QString* error);
  // The rows written or deleted.
  int written() const { return written_; }
  bool done(QString* error);

 private:
  uxa::db::Batch& batch(std::optional<uxa::db::Batch>& slot, const QString& sql);

  QSqlDatabase db_;
  int written_ = 0;
  std::optional<uxa::db::Batch> update_;
  std::optional<uxa::db::Batch> insert_;
  std::optional<uxa::db::Batch> remove_;
};

}  // namespace uxa::transcripts
