#pragma once
// The import from the school's previous administration system (programs 100
// and 101): its family table "cadfam" into the guardians (UXADRES) and its
// instalment table "parcel" into the payment booklets (UXADCAR), always
// for school unit "01".
//
// The previous system's tables are dBASE files in the folder named by the
// first line of "origem.TXT" in the working directory (a relative folder lies
// under the working directory; without the file the working directory
// itself), found by name whatever the letter case of name and extension
// ("cadfam.dbf", "PARCEL.DBF", "CadFam.Dbf"). Texts are read as the old system
// stored them: leading blanks kept, padding dropped. A table that names no
// code page is read in Windows-1252 or 850, whichever gives Portuguese
// letters (or the one the user chose), and the closing message says which;
// when both read its texts as Portuguese, `monitor.ask` is asked whether to go
// on with the one chosen (a "no" cancels the import). Every table is opened
// and every question asked before the transaction that writes starts, so a
// question left open holds no row another desktop may be saving. A table is
// refused, naming the file and what is wrong, when its header does not add
// up (platform/dbase) or when it lacks a field the step reads or gives it in
// a type the step does not read as such (a memo, an unknown type, a date for
// a name): a missing field would write nothing over a stored column. A
// guardian new or already there gets the same columns
// from its family, so a second run over the same tables changes no row. The tables are read a record
// at a time, so a table of any size is imported in the same memory; the grid
// shows the first rows of the table last read.
//
// The whole import is one transaction, on a connection of its own beside
// `db`: every row written, or, when a guardian cannot be written, a table
// cannot be read or the user cancels, nothing at all. A stop never waits for
// the undo of what was written (seconds for tens of thousands of rows): on
// "Cancelar" the rollback runs in a thread of its own; when the program is
// ending (options.ending) the transaction is left to the engine, which marks
// it dead as the process ends or at the next open. A failure of the database carries the engine's text (engineText), so
// that errorMessage names its reason (a lost connection...). A booklet row the database refuses is counted as refused and the next
// one follows. A value a column cannot take (too long for it, a character the
// database cannot store, not a number, not a date) leaves that column as it
// was and the row is still written; the run counts those values and names the
// table, the record and the columns of each such row. An instalment's value
// follows one rule whether its row is new or already there (bookletValue), so
// a second run over the same tables leaves the same rows. The run reports the
// rows read, written, skipped and refused of each step.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "utilities/backup.h"
#include "utilities/unsetvalues.h"

namespace uxa::utilities {

// The source table last read, as the form's grid shows it: its field names
// and its first rows.
constexpr int kShownRows = 1000;
struct SourceTable {
  QStringList fields;
  QList<QVariantList> rows;  // kShownRows at most
};

// Where the previous system's tables are (see above); empty, with the
// reason, when that folder does not exist.
QString importSourceFolder(const QString& workDir, QString* error = nullptr);

// The text of a source value as the old engine gave it: a whole number in
// digits, a date "dd/mm/yyyy", a text as read; null as nothing.
QString sourceText(const QVariant& value);

// "characters 2 to 6" of the family code: the guardian code.
QString guardianCodeOf(const QString& codfam);
// The student number of a "parcel" student code: a code of up to four
// characters as it is; a longer one its last four characters as a number
// written with five digits ("0012345" gives "02345"). Empty when those four
// characters are not a number.
QString rgmOfStudentCode(const QString& codigo);

// The booklet type and event code of a previous system's type code
// ("10" gives "M" and 0); an unknown code gives neither.
struct BookletType {
  QVariant tipo;    // CARTIPPAG, null when not set
  QVariant evento;  // CARCODEVE, null when not set
};
BookletType bookletTypeOf(const QString& tipcar);

// The instalment's value, for a new row and an existing one alike: nominal
// less discount (0 when either is missing), or the nominal value when it was
// paid after 10/01/1950 and after its due date (the discount is lost by late
// payment).
double bookletValue(const QVariant& nominal, const QVariant& discount, const QVariant& due, const QVariant& paid);

struct ImportCounts {
  int read = 0;
  int written = 0;  // inserted or updated
  int skipped = 0;  // instalments of another year not yet in the table
  int refused = 0;  // rows the database or the mapping refused
  int unset = 0;    // values a column could not take, left unset in rows written
};

struct PreviousImportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  ImportCounts guardians, booklets;
  SourceTable shown;  // the source table last read (the form's grid)
  UnsetReport unset;  // the values left unset, of both steps
  QStringList notes;  // the code page of each table that names none
  // The closing message: the counts of each step that ran, then the notes,
  // then the rows with values left unset (the first of them by name).
  QString summary(bool guardiansRan, bool bookletsRan) const;
};

struct PreviousImportOptions {
  bool guardians = false;  // "Responsável"
  bool booklets = false;   // "Carnes"
  // The code page of the tables that name none ("windows-1252", "IBM850");
  // empty: chosen from their texts.
  QString codePage;
  // True when a stop comes from the end of the program rather than from the
  // user: the run then leaves its transaction to the engine instead of
  // undoing it (see runPreviousImport).
  std::function<bool()> ending;
};

// Runs the import from `folder` into `db` (see above). `monitor.message`
// shows "legal" once the families' table is open, before any is written;
// `monitor.progress` receives each step's share done (guardians first).
PreviousImportResult runPreviousImport(QSqlDatabase db, const QString& folder, const PreviousImportOptions& options,
                                       const TransferMonitor& monitor = {},
                                       const std::function<void(int step, int done, int total)>& stepProgress = {});

}  // namespace uxa::utilities
