#pragma once
// The statements that write the transcript tables, shared by the entry by
// school year and the whole-course matrix. They run inside the caller's
// transaction and bind every value; none of them checks what it is given.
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
};

bool yearRowExists(QSqlDatabase db, const YearRowKey& key, bool* exists, QString* error);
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

// The key of a grade row (UXADNOT).
struct GradeKey {
  QString unit;
  QString rgm;
  QString year;
  QString serie;
  QString subject;
};

// Grade rows written and deleted through statements prepared once.
class GradeWriter {
 public:
  explicit GradeWriter(QSqlDatabase db) : db_(db) {}
  // Writes the row of `key` with all three values: updates it when `stored`
  // says it exists, inserts it when it says it does not, and updates or
  // inserts it when the caller does not know.
  bool write(const GradeKey& key, const QVariant& grade, const QString& concept, int workload,
             std::optional<bool> stored, QString* error);
  bool remove(const GradeKey& key, QString* error);
  bool done(QString* error);

 private:
  uxa::db::Batch& batch(std::optional<uxa::db::Batch>& slot, const QString& sql);

  QSqlDatabase db_;
  std::optional<uxa::db::Batch> upsert_;
  std::optional<uxa::db::Batch> update_;
  std::optional<uxa::db::Batch> insert_;
  std::optional<uxa::db::Batch> remove_;
};

}  // namespace uxa::transcripts
