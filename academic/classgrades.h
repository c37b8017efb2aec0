#pragma once
// The grades of one class, read and written as typed rows.
//
// A class's grades are kept by seat (roll number), subject and period in
// UXADMED; exemptions (UXADDSP) and lessons given (UXADAUL) sit beside them
// under the same class. load() reads all of it for one class of a unit at
// once, every query bound to the class's unit, year, série and turma, so
// another unit's rows never mix in. A grade is read once into a GradeValue:
// NULL, 0 and -1 are no grade, 0.1 the real zero.
//
// save() writes the changed grade rows handed to it in one transaction (all
// or none) and, only once that transaction has committed, one audit line per
// written row.
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/cellchecks.h"
#include "core/numbers.h"
#include "core/roster/roster.h"
#include "core/scope.h"
#include "core/values.h"
#include "platform/db/sql.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::GradeValue;

// The pupil who holds a seat in the year (UXADHIS with UXADALU of the same unit).
struct SeatRow {
  QString chamada;        // roll number as stored ("07")
  QString rgm;            // student number
  QString nome;           // pupil's name
  QString tipoMatricula;  // HISTIPMAT: "T" transferred
  QString tipoAluno;      // ALUTIPMAT: "O" is left out of the class lists

  // The roll number, 0 when it is not a whole number.
  int rollNumber() const;
  // A transferred pupil's grades are shown but neither edited nor saved.
  bool editable() const { return tipoMatricula != QLatin1String("T"); }
  bool listed() const { return tipoAluno != QLatin1String("O"); }
};

// The place of a stored roll number among the roll numbers 1 to `last` ("07"
// gives 6), or nothing for one outside them or not a whole number.
std::optional<int> rollIndex(const QString& chamada, int last);

// One seat's grades in one subject and period.
struct GradeEntry {
  QString chamada;
  QString subject;  // "001"
  QString period;   // "01" to "06"
  bool stored = false;  // a grade row exists
  GradeValue grade;
  GradeValue recovery;
  int absences = 0;     // MEDFALME1; 0 when empty
  QString rgm;          // MEDNUMMAT of the stored row
  bool exempt = false;  // a UXADDSP row exempts the seat
  int lessons = 0;      // lessons given to the class (UXADAUL); 0 when none recorded
  // The grade columns as stored, nothing for NULL: the entry screens show an
  // empty column, 0 and -1 apart, though all three are no grade.
  std::optional<uxa::core::Decimal> storedGrade;
  std::optional<uxa::core::Decimal> storedRecovery;

  // The grade as the documents read it: exempt when the seat is exempt.
  GradeValue shownGrade() const { return exempt ? GradeValue::exempt() : grade; }
};

// A pupil's place in the class as a reader asks for his rows: his roll
// number and, where the reader knows it, his student number. Grade rows name
// their pupil (MEDNUMMAT): asked with the student number, a row that names
// another pupil is not his. At a number two enrolments of the year share,
// only the rows that name him are his: the rows that name nobody there
// (exemptions, and grade rows without a name) are nobody's until one of them
// moves. Asked by the roll number alone, the number's rows are read as they
// stand.
struct PupilSeat {
  PupilSeat(const QString& chamada) : chamada(chamada) {}  // NOLINT: the number alone
  PupilSeat(const char* chamada) : chamada(QString::fromLatin1(chamada)) {}  // NOLINT
  PupilSeat(const QString& chamada, const QString& rgm) : chamada(chamada), rgm(rgm) {}
  QString chamada;
  QString rgm;
};

// What load() reads: a class, and optionally only one subject and/or period.
struct GradeSelection {
  ClassKey classKey;
  QString subject;  // empty: every subject
  QString period;   // empty: every period
};

class ClassGrades {
 public:
  ClassKey classKey;
  QList<SeatRow> seats;  // roll-number order

  // The seat of a roll number (compared in two-digit form), or null.
  const SeatRow* seat(const QString& chamada) const;
  // The grades of a seat in a subject and period; a seat without a stored
  // row gives an entry with no grade, no absences, stored = false. Asked for
  // a pupil, only his rows (PupilSeat).
  GradeEntry entry(const PupilSeat& seat, const QString& subject, const QString& period) const;
  // Whether two or more enrolments of the year hold the roll number.
  bool shared(const QString& chamada) const;
  // Lessons given to the class in a subject and period, 0 when none recorded.
  int lessons(const QString& subject, const QString& period) const;
  // The stored grade rows, in roll, subject and period order.
  QList<GradeEntry> storedEntries() const;

  // Filled by the loader.
  void addGrade(const GradeEntry& e);
  void addExemption(const QString& chamada, const QString& subject, const QString& period);
  void setLessons(const QString& subject, const QString& period, int count);
  // Takes note of the roll numbers two seats share, once `seats` is filled.
  void noteSharedSeats();

 private:
  QHash<QString, GradeEntry> grades_;
  QSet<QString> exemptions_;
  QHash<QString, int> lessons_;
  QSet<QString> sharedRolls_;
};

// The values of a grade row, as flags of GradeChange::fields.
enum GradeField { kGradeField = 1, kRecoveryField = 2, kAbsencesField = 4, kAllGradeFields = 7 };

// One grade row to write.
struct GradeChange {
  QString chamada;
  QString rgm;  // the pupil who holds the seat (MEDNUMMAT)
  QString subject;
  QString period;
  // A grade, no grade (written 0) or the typed "-" (written -1).
  uxa::core::GradeCell grade;
  uxa::core::GradeCell recovery;
  int absences = 0;
  // The audit line after the user and the time; empty: the standard line
  // (" medias bimestrais SERIE:.. TURMA:.. BIM:.. Discip.:.. N.O:.. NOTA:.. FALTA:..").
  QString auditText;
  // The values to write into a row already stored: only those the user
  // changed, so that another desktop's change of the others stays. A row not
  // yet stored receives every value.
  int fields = kAllGradeFields;
};

struct GradeSaveResult {
  bool ok = false;
  int written = 0;
  QString message;  // the message to show on failure
  QString error;    // the database's reason
  // Refused because a pupil the screen showed moved, left or now shares his
  // number (`message` says who and where): the screen reads the class again.
  bool seatsChanged = false;
};

// Why a save of rows by position wrote nothing, when no database error is the
// reason: a pupil the screen showed moved, left or shares his number now
// (`seatsChanged`: the screen reads the class again), or a row names another.
struct SaveRefusal {
  QString message;
  bool seatsChanged = false;
};

// The message of a failed save.
QString gradeSaveFailedMessage();  // "Erro ao tentar gravar registro, tente mais tarde."

// The pupils of class `k` through the roster kit, read in the class's own
// unit and year (whatever the scope's), in seat order: `query`'s selection
// becomes the class; its types left out and extra columns are kept.
bool readClassRoster(const uxa::core::Scope& scope, const ClassKey& k, uxa::roster::RosterQuery query,
                     QList<uxa::roster::RosterPupil>* pupils, QString* error = nullptr);

// Reads a class's seats, grades, exemptions and lessons. False with the
// database's reason in `error`.
bool loadClassGrades(const uxa::core::Scope& scope, const GradeSelection& selection, ClassGrades* out,
                     QString* error = nullptr);

// Writes `changes` into UXADMED (update or insert by seat, subject and
// period) in one transaction, then one audit line per row through the scope.
// The save takes the série's positions as the register does and writes
// nothing when a change's number no longer holds the pupil it names alone
// (seatsChanged), or when its row names another pupil: a row is never
// given to another pupil.
// A failure writes nothing and no audit line. A row that another desktop
// inserted meanwhile makes the whole save run again, updating it.
GradeSaveResult saveGrades(const uxa::core::Scope& scope, const ClassKey& classKey,
                           const QList<GradeChange>& changes);

// A grade row of a position, with the pupil it is written for (MEDNUMMAT).
struct GradeRowKey {
  QString chamada;
  QString subject;
  QString period;
  QString rgm;
};

// Writes the grade row `row` in the caller's transaction: `changed` into the
// stored row when it names the pupil or nobody, `all` into a new row when
// there is none. A row that names another pupil is left as it is, and
// `refusal` says so (false, `error` empty): no save gives a row to another.
bool writeNamedGradeRow(QSqlDatabase db, const ClassKey& classKey, const GradeRowKey& row,
                        const uxa::db::ColumnValues& changed, const uxa::db::ColumnValues& all, QString* refusal,
                        QString* error);
// Removes the grade row `row` when it names the pupil or nobody; one that
// names another pupil stays, and `refusal` says so.
bool removeNamedGradeRow(QSqlDatabase db, const ClassKey& classKey, const GradeRowKey& row, QString* refusal,
                         QString* error);

// The standard audit text of a changed row.
QString gradeAuditText(const ClassKey& classKey, const GradeChange& change);

}  // namespace uxa::academic
