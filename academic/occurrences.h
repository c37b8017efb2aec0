#pragma once
// Occurrences of the pupils of a class (UXADALOC), kept by seat (roll number
// "01" to "50"), not by pupil, in two kinds of rows:
// - count rows: how many times the seat had one occurrence type in one
//   subject and bimester (unit, year, bimester, série, turma, roll, subject
//   and type identify the row; QTD holds the count);
// - dated rows: up to three occurrence codes of the seat in one subject (or
//   "120", the secretary's office) on one date (unit, year, série, turma,
//   roll, subject and date identify the row; BIM and QTD stay empty).
//
// A sheet is loaded for one selection: a seat is open when a pupil who is
// not transferred holds it. A save checks every box first (a refused box
// stops it with a message naming the roll, nothing written), then writes
// every row in one transaction; it is committed before the save reports
// success. Rows are never deleted here: clearing a count keeps the stored
// count, emptying the codes of a dated row keeps the row with empty codes.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

using uxa::core::ClassKey;

constexpr int kOccurrenceSeats = 50;
// The subject code of the secretary's office, accepted without a grid row.
inline const QString kSecretaryOffice = QStringLiteral("120");

// The three-digit form of a typed code: trimmed; one character gets "00" in
// front, two get "0", three stay; any other length (empty too) is no code.
QString occurrenceCode(const QString& typed);

// The unit's occurrence types as "004-ATRASO", in code order.
bool readOccurrenceTypeItems(const uxa::core::Scope& scope, QStringList* items, QString* error = nullptr);

struct OccurrenceSave {
  bool ok = false;
  int written = 0;
  QString message;  // to show on failure
  QString error;    // the database's reason
  int seat = -1;    // the index of the refused box
  bool seatsChanged = false;  // a pupil left his number meanwhile: read the sheet again
};

// --- counts per bimester -----------------------------------------------------

struct CountSelection {
  ClassKey classKey;
  QString subject;     // "001"
  QString bimester;    // "01" to "04"
  QString occurrence;  // "004"
};

struct CountSeat {
  bool open = false;    // a pupil (not transferred) holds the roll number
  bool stored = false;  // a count row exists
  QString shown;        // what the box shows: the stored count ("0" when unreadable)
  QString rgm;          // the pupil the sheet showed at the roll number
};

struct CountSheet {
  CountSelection selection;
  std::array<CountSeat, kOccurrenceSeats> seats;
  QMap<QString, QStringList> shared;  // numbers two enrolments share: closed, their rows shown on neither
};

// Loads the sheet. False with the message to show: "Disciplina não consta
// na grade " when the subject is not in the class's grid, a clear message
// for an incomplete selection, or the database's reason.
bool loadCountSheet(const uxa::core::Scope& scope, const CountSelection& selection, CountSheet* out,
                    QString* error = nullptr);

// `boxes` holds the texts of roll numbers 1 to 50; only open seats are read.
// A box holding a whole number (0 included) writes it; an empty box keeps
// the stored count or writes nothing; anything else is refused.
OccurrenceSave saveCounts(const uxa::core::Scope& scope, const CountSheet& sheet,
                          const std::array<QString, kOccurrenceSeats>& boxes);

// --- codes by date -------------------------------------------------------------

// The date box's text as a date: "dd/mm/yyyy" and a real date, or an
// invalid QDate with the message to show in `message`.
QDate occurrenceDate(const QString& typed, QString* message);

struct DatedSelection {
  ClassKey classKey;
  QString subject;   // "001", or "120" for the secretary's office
  QString dateText;  // as typed, "dd/mm/yyyy"
};

struct DatedSeat {
  bool open = false;
  bool stored = false;
  std::array<QString, 3> codes;  // CODOCOR1..3 as stored
  QString rgm;                   // the pupil the sheet showed at the roll number
};

struct DatedSheet {
  DatedSelection selection;
  QDate date;
  std::array<DatedSeat, kOccurrenceSeats> seats;
  QMap<QString, QStringList> shared;  // numbers two enrolments share: closed, their rows shown on neither
};

// Loads the sheet; the date must be valid and a subject other than "120"
// in the class's grid ("Disciplina não consta na grade ").
bool loadDatedSheet(const uxa::core::Scope& scope, const DatedSelection& selection, DatedSheet* out,
                    QString* error = nullptr);

// `boxes` holds the three code boxes of roll numbers 1 to 50; open seats
// only. A stored row takes the three codes in their three-digit form; a new
// row is written when one of its boxes is not empty. A code holding a
// control character or one Windows-1252 lacks refuses the save, naming the
// roll and the character (unstorableCharacterMessage).
OccurrenceSave saveDated(const uxa::core::Scope& scope, const DatedSheet& sheet,
                         const std::array<std::array<QString, 3>, kOccurrenceSeats>& boxes);

}  // namespace uxa::academic
