#pragma once
// The whole-course entry of a pupil's transcript: the year rows kept one at a
// time, the remark of a level, and every grade of the eight-year primary
// course and of the secondary course as one matrix of subjects by série.
//
// The matrix has a column per série, 1S to 8S then 1C to 3C (other séries have
// none: their rows are neither shown nor saved here). Its row of years shows
// the latest year row of each série, whatever its situation; "-" when the
// série has none. Its rows are the unit's subjects that hold at least one
// grade of the pupil, common before diversified, each group by code.
//
// A cell shows the grade of its subject under the year of its column: the
// grade as the entry by school year and the printed transcripts show it
// (transcriptGradeText: "#0.0" with the decimal comma, or the concept when the
// number is 0 or empty); and the workload as stored. A grade of another year
// of the série (a year repeated before) is kept in the database but not shown,
// since a save writes every cell under the year of its column. A subject whose
// earliest grade (by year, then série) belongs to a série whose first year row
// (by year) has the situation "R" is marked retained: all its cells show "-"
// and the save leaves it alone.
//
// saveMatrix writes, in one transaction, every cell of a row whose code is a
// subject code (a whole number from 1 to 999) in a série whose column has a
// year, unless its grade is nothing ("-") or a stored cell was not typed
// since it was read: a number from 0 to 10 with one decimal is the grade (a
// new row gets the concept " ", a stored row keeps its concept); a concept of
// up to four characters clears the number (empty clears both); the removal
// ("-1") deletes the grade. The workload is whole hours up to 9999. Of a
// grade row stored when the save runs only the columns typed are written
// (the grade with its concept, or the workload), so what another desktop
// saved in the other column meanwhile stands; a cell whose year changed since
// it was read, or whose row is no longer stored, is written whole. A typed
// column out of these ranges refuses the whole save, naming the subject and
// the série. After the commit, one audit line per saved cell, quoting the cell's
// texts as shown:
//   "<user> IN<date time> Notas his. rgm:<rgm> SERIE:<série> Discip.:<code>
//    Nota:<grade> c.h.:<workload>" (" AL" for a grade already stored),
// and for "-1" also "<user>eX <date time> outras escolas MOD2 rgm:<rgm> ano:<year>".
//
// A year row is saved or deleted at once, each in its own transaction: the
// year 1900 to 2100, a known série, the situation "A", "T", "C", "R" or none,
// the total workload a whole number or empty. A situation saved is the
// school's decision - a new row's, one other than the stored, or one typed
// since the grid showed the row, the letter shown chosen again included: the
// final position's record of the letter it wrote is withdrawn
// (typedSituation), so the letter stands even when it is the run's. A row
// saved for another of its boxes leaves the record. A year row that holds grades is
// neither deleted nor moved to another year or série (its grades would be left
// without their year); a row is not saved over another of the same year and
// série. A failure leaves the database as it was and the caller keeps the
// edits.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "transcripts/transcriptstore.h"

namespace uxa::transcripts {

// The séries of the matrix, in column order: 1S to 8S, 1C to 3C.
const QStringList& matrixSeries();
// The column of a série (0 to 10), or -1.
int matrixColumn(const QString& serie);

// The remark level of the matrix's choice: "1" for "E.F.", "2" for "E.M.".
QString matrixRemarkLevel(bool secondary);

// What a matrix cell's grade holds, read where it leaves the grid
// (readMatrixCell) or from the database: nothing ("-", never written), a
// number, a concept (empty: the number and the concept cleared) or the
// removal of the grade ("-1").
struct MatrixGrade {
  enum class Kind { Blank, Number, Concept, Remove };
  Kind kind = Kind::Blank;
  GradeValue number;  // Number: the value, stored as it is (0 is no grade, stored 0)
  QString concept;    // Concept: the text
  QString text = QStringLiteral("-");  // as the cell shows it, quoted by the audit line

  static MatrixGrade ofNumber(const uxa::core::Decimal& value, const QString& text);
  static MatrixGrade ofConcept(const QString& concept);
};

struct MatrixCell {
  MatrixGrade grade;
  std::optional<int> workload;  // whole hours (9999: no workload); nothing for a blank cell
  QString workloadText = QStringLiteral("-");  // as the cell shows it, quoted by the audit line
  bool stored = false;  // a grade row is shown here
  // The columns typed on the grid since the matrix was read (the grid's own
  // change tracking says so); a stored cell neither typed nor moved to
  // another year since is left as stored.
  bool gradeTyped = false;
  bool workloadTyped = false;
  ReadText readYear = std::nullopt;  // the year of the column when the cell was read

  bool typed() const { return gradeTyped || workloadTyped; }
  // The cell was read under another year than `year`: all of it is written.
  bool moved(const QString& year) const { return stored && typedSince(year, readYear); }
  bool untouched(const QString& year) const { return stored && !typed() && !moved(year); }
};

// Which texts of a matrix cell were typed.
struct MatrixTyping {
  bool grade = true;
  bool workload = true;
};

// Reads the texts typed into a matrix cell into `cell`, the columns of
// `typing` only (marked typed; the other keeps what the cell holds): false
// with the message refusing it, naming `place`. "-" as the grade is nothing
// (the workload is not checked); "-1" removes; a number from 0 to 10 with
// one decimal is a number, any other text a concept of up to four
// characters; the workload whole hours up to 9999 or blank.
bool readMatrixCell(const QString& grade, const QString& workload, const QString& place, MatrixCell* cell,
                    QString* message, MatrixTyping typing = {});

struct MatrixRow {
  QString code;  // "012"
  QString name;  // MATDESMAT
  bool retained = false;  // shown all "-" and never saved (see above)
  QList<MatrixCell> cells;  // one per série of matrixSeries()
};

struct TranscriptMatrix {
  QString rgm;
  bool registered = false;
  QString name;
  QStringList years;     // one per série of matrixSeries(); "-" when none
  QList<MatrixRow> rows;

  // A row for a subject typed by the user, all cells "-".
  static MatrixRow emptyRow(const QString& code, const QString& name);
};

// The grade of a cell as read from the database: the number (shown
// "#0.0", transcriptGradeText) or, for 0, NULL and a negative value, the
// concept.
MatrixGrade matrixGrade(const TranscriptGrade& grade);

// Whether the save takes the cell of `row` under série column `column` at all:
// a row not retained whose code is a subject code, in a série whose column
// has a year (what the cell holds decides the rest).
bool matrixCellSaved(const TranscriptMatrix& matrix, const MatrixRow& row, int column);

// A subject as the matrix's subject search shows it.
struct MatrixSubject {
  Subject subject;
  QString shortName;  // MATREDMAT
};
// The unit's subjects, common before diversified, each group by code.
bool readMatrixSubjects(const Scope& scope, QList<MatrixSubject>* out, QString* error = nullptr);

// Reads the pupil's transcript and builds the matrix (see the top of this file).
bool loadMatrix(const Scope& scope, const QString& rgm, TranscriptMatrix* out, QString* error = nullptr);

// Saves the cells of the matrix (see the top of this file). `written` counts
// the cells written or deleted.
struct MatrixSaveResult : TranscriptSaveResult {
  int written = 0;
};
MatrixSaveResult saveMatrix(const Scope& scope, const TranscriptMatrix& matrix);

// A year row of the whole-course entry, as typed in its grid.
struct YearRowEdit {
  QString year;
  QString serie;
  QString school;
  QString city;
  QString state;
  QString situation;
  QString totalWorkload;  // OUTTOTCHO: a whole number, or empty for none
  // The situation the grid showed when the row was read, while its cell was
  // not typed since; nothing once it was typed (the same letter chosen again
  // included) or for a row the save should take as typed.
  ReadText readSituation = std::nullopt;
};

// The key of a stored year row.
struct YearKey {
  QString year;
  QString serie;
};

// Inserts the row (no `stored`) or writes it over the stored row `stored`,
// keeping that row's remark of the year.
TranscriptSaveResult saveYearRow(const Scope& scope, const QString& rgm, const std::optional<YearKey>& stored,
                                 const YearRowEdit& row);
// Deletes a year row, unless it holds grades (yearHasGradesMessage).
TranscriptSaveResult deleteYearRow(const Scope& scope, const QString& rgm, const YearKey& key);

// The message refusing to move a year row that holds grades.
QString yearMoveHasGradesMessage();
// The message refusing a year row over another of the same year and série.
QString yearRowExistsMessage(const QString& year, const QString& serie);

}  // namespace uxa::transcripts
