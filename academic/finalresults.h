#pragma once
// The final results of a class (UXADATA, the yearly record, period "00"): the
// final grade and result letter of every roll number in every subject of the
// class's grid, as a table of rolls by subjects, read and corrected cell by
// cell. Results of other periods are never read nor written here.
//
// A stored result's grade is the final mean, 0 to 10, read as a GradeValue:
// a stored 0 (the mean of a subject without grades, or a result typed 0) is
// a result without a grade and shows "0"; a cell without a result shows "-".
// A cell is typed as a grade with the decimal comma ("7,5", "6"), for a
// result that exists optionally followed by one result letter ("5R", "8a");
// "-" or an empty cell is nothing to write. A new result gets "R" below 6,0
// and "A" otherwise; a corrected grade keeps its stored letter unless a
// letter is typed with it. A saved cell clears the letter-grade column
// (ATALETNOT NULL): the mark that the result is the school's, which a run of
// the final position never removes (finalposition.h).
//
// Every query is bound to the class's unit and year; a save writes every
// changed cell or none, in one transaction.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/numbers.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

QString classWithoutGridMessage();   // "Turma não existe no ano Letivo"
QString resultUpdateFailedMessage(); // "Erro ao tentar atualizar registro."
QString resultInsertFailedMessage(); // "Erro ao tentar gravar registro."

struct ResultSubject {
  QString code;
  QString abbreviation;  // MATREDMAT
};

struct FinalResultsTable {
  QList<ResultSubject> subjects;  // the grid, in code order
  // The roll numbers shown, "01" up to the last enrolled roll that holds a
  // result ("01" alone when none does).
  QStringList chamadas;
  QStringList nomes;  // the name of the pupil enrolled at each roll shown; empty for none
  QStringList rgms;   // his student number
  // cells[row][subject]: the stored result's grade, nothing without a result.
  QList<QList<std::optional<uxa::core::GradeValue>>> cells;
  // The numbers two or more enrolments of the year share, with their holders
  // (readSharedSeats, academic/grademove.h): their results name no pupil and
  // are neither's, so such a row shows none, names no pupil and takes no
  // typing; the screen warns of each (sharedSeatWarnings).
  QMap<QString, QStringList> shared;
  bool sharedAt(int row) const { return shared.contains(chamadas.value(row)); }
};

// Reads the class's grid, enrolments and yearly results. False with the
// message when the class has no grid in the year, or on a database error.
bool loadFinalResults(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey, FinalResultsTable* out,
                      QString* message, QString* error = nullptr);

// The text a cell shows: "-" without a result, "0" for a result without a
// grade, else the stored value to two decimals with the comma and no
// trailing zeros ("7,5", "6", "0,1").
QString resultCellText(const std::optional<uxa::core::GradeValue>& result);

// A cell read for saving.
struct ResultCellValue {
  bool ok = false;
  uxa::core::GradeValue grade;  // a typed 0 is a result without a grade
  QString letter;               // the letter to store; empty: keep the stored one
};
// Reads the text of a cell for a result that `exists` or a new one (which
// gets its letter from the grade, and takes none typed).
ResultCellValue readResultCell(const QString& text, bool exists);

// One cell of the table as the form read it.
struct ResultCell {
  QString chamada;
  QString subject;
  bool changed = false;   // typed over: not "-", not empty, not as shown when loaded
  ResultCellValue value;  // as read for the result the table showed (or none)
  QString rgm;            // the pupil the table showed at the roll number; empty: nobody
  // What names the cell in a refusal: the text typed, the pupil's name and
  // the subject's abbreviation (the subject code when empty).
  QString typed;
  QString pupil;
  QString subjectName;
};

// The refusal of a changed cell that could not be read: the Part's
// "Erro ao tentar gravar registro." (a new result) or "Erro ao tentar
// atualizar registro." (a correction), then the cell by roll number, pupil
// and subject, what was typed and what the cell takes.
QString resultCellRefusedMessage(const ResultCell& cell, bool exists);

struct ResultSaveResult {
  bool ok = false;
  int written = 0;
  int refused = -1;  // the index in `cells` of the first cell refused
  QString message;   // the message to show on failure
  QString error;     // the database's reason
  bool seatsChanged = false;  // a pupil left his number meanwhile: read the table again
};

// Writes the cells that changed, inside the série's lock and only while each
// changed number still holds the pupil the table showed there alone
// (seatsChanged otherwise, nothing written). A changed cell that could not be read
// refuses the whole save with the message of its kind (correction or new
// result, as the table stands in the database, resultCellRefusedMessage)
// and nothing is written. A new
// result written without a letter gets "R" below 6,0 and "A" otherwise.
ResultSaveResult saveFinalResults(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                                  const QList<ResultCell>& cells);

}  // namespace uxa::academic
