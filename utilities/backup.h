#pragma once
// The backup of the school's main tables to text files (program 96).
//
// Ten tables, whole (every unit, every year), each to one file of the
// working directory named after the table in small letters ("uxadalu.txt"):
// a header line of the table's column names, then one line per row in the
// table's order, the values joined by ";", Windows-1252, CR LF after every
// line. A value is written as the school's other programs read it: null as
// nothing, a date "dd/mm/yyyy" (and " hh:mm:ss" when it has a time of day),
// a whole number in digits, a real number in its shortest form with up to 15
// significant digits and the decimal comma (7,5; 8; 0,1). The rows of
// "uxadhis.txt" end with one more ";", and "uxadalu.txt" carries the student
// number twice (columns 2 and 6).
//
// A value that holds ";", a carriage return or a line feed would shift the
// columns of its row or split it in two: each such character is written as a
// blank, so the row stays one row with its columns in place, and the run
// reports a warning naming the table and the row (the file format stays as
// the other programs read it; nothing is quoted).
//
// Then the batch file "bak.bat" ("pkzip a:\bakuxa *.txt") is written unless
// the marker file "bak.bak" exists (a batch edited by the school stays), and
// its pkzip lines are performed with libzip into the backup folder that
// stands for drive A: (created when it is missing); no shell runs the batch.
//
// The ten files and the archives the batch writes are replaced as one set
// (platform/files/fileset.h, journal "backup.pendente" of the working
// directory): a run that fails, is cancelled or is killed at any step leaves
// the previous backup exactly as it was, and the next run first puts back
// what a killed one left half done. When the backup folder cannot be made or
// written, the ten files are still replaced (the school may compress them
// later) and the run says which folder it could not use. The memo's last line
// says "Processo finalizado... " only when an archive was written.
#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "core/scope.h"

namespace uxa::files {
class FileSet;
}

namespace uxa::utilities {

struct BackupTable {
  QString table;         // "UXADALU"
  QString orderBy;       // the ORDER BY columns
  QString header;        // the exact header line
  bool trailingSeparator = false;
  QString before, after;  // the memo lines around the table
  QString fileName() const { return table.toLower() + QStringLiteral(".txt"); }
  QStringList columns() const { return header.split(QLatin1Char(';')); }
};

// The ten tables in the order a run writes them.
const QList<BackupTable>& backupTables();

// The text of one value in a backup line (see above); a ";" or a line break
// inside it is not replaced here.
QString backupValue(const QVariant& value);
// The field as written: ";", CR and LF become blanks. `changed` says
// whether one was replaced.
QString backupField(const QString& text, bool* changed = nullptr);

// What a run tells the form while it works. `progress` receives the share
// done (0 to 1) and answers false to cancel.
struct TransferMonitor {
  std::function<void(const QString& line)> line;
  std::function<void(const QColor& colour)> colour;
  std::function<bool(double done)> progress;
  std::function<void(const QString& message)> message;  // a message box, shown at once
  std::function<bool(const QString& question)> ask;      // a yes/no question; none counts as yes
};

struct BackupResult {
  bool ok = false;         // the run reached its end
  bool cancelled = false;  // the user cancelled: the previous backup is intact
  QString error;           // why the run stopped (a file, the database)
  QStringList warnings;    // the values whose ";" or line break became a blank
  int rows = 0;            // rows written in all ten files
};

// Puts back the previous backup in `dir` when a run was killed half way
// (see above); false, with the reason, when it cannot. A run still going
// (in this program or another) holds its journal and is left alone. Lines of
// the journal naming any file but the ten, "bak.bat" and the archives that
// the pkzip lines of "bak.bat" write in the backup folder are refused, and a
// file a line gives as new that the run did not write stays (the rest is put
// back). A journal longer than the backup writes is refused whole and moved
// aside, so backups go on. `notice` says each of these, and names the files
// of a run undone; the kept files and twins a run stopped after its commit
// left go without a word.
bool recoverBackup(const QString& dir, QString* error = nullptr, QString* notice = nullptr);

// What the start does before anything reads the working directory `workDir`:
// a backup cut between its renames is put back (recoverBackup), so the ten
// files are never left part new and part old; and the files that the
// program's whole-file writer left half written beside their names (a kill,
// a power cut; uxa::removeUnfinishedFiles) go from the working directory and
// the backup folder. The messages of what was undone, refused or set aside
// and of what could not be put back; none when nothing was left.
QStringList recoverUnfinishedWrites(const QString& workDir);

// Writes the ten files into `dir` as one set (see above).
BackupResult writeBackupFiles(QSqlDatabase db, const QString& dir, const TransferMonitor& monitor = {});

// "pkzip a:\bakuxa *.txt"
QString backupBatchLine();
// The folder that stands for drive A:: uxa.ini [backup] pasta of the working
// directory, "backup" when not set; a relative folder lies under `workDir`.
QString backupFolder(const QString& workDir);
// "Não há Disco no drive A:" CR "Tente novamente."
QString noDiskMessage();

// The backup folder made ready for a run (the drive probe): created when
// missing (the folder itself only: a parent that is not there, such as a
// drive not mounted, is never stood in for), then tried with a file. A
// problem stands for "no disk in drive A:".
struct BackupFolder {
  QString path;
  bool created = false;
  QString problem;  // why it cannot be used; empty when it can
};
BackupFolder prepareBackupFolder(const QString& workDir);

// What performing a batch did.
struct BatchOutcome {
  bool ok = false;         // read, and no pkzip line failed
  bool cancelled = false;  // the user cancelled: that archive stays as it was
  QString error;           // why not ok
  int archives = 0;        // pkzip lines performed
};

// Performs the pkzip lines of the batch `batchName` of the working directory
// with libzip, the drive A: being the backup folder; reports each line that
// is not a pkzip line, and each failure, in the memo. With `set`, each
// archive is written as a file of that set, put in place with it; without,
// only an archive (".zip", a regular file or none) of the working directory
// or of the backup folder is written, and a line naming one elsewhere fails,
// naming it.
BatchOutcome performBatch(const QString& workDir, const QString& batchName, const TransferMonitor& monitor,
                          uxa::files::FileSet* set = nullptr);

// A whole backup run: the memo lines and colours, the ten files, "bak.bat",
// the archive on drive A: (or the no-disk message) and the audit line
// " backup ". The run stops at a file, database or archive error
// (BackupResult.error) with the previous backup as it was and no audit line.
BackupResult runBackup(const uxa::core::Scope& scope, const TransferMonitor& monitor);

// --- the web-site files ------------------------------------------------------
// "pkzip internet basesite.db aluno.txt respons.txt discip.txt media.txt":
// the site's database is "basesite.db" on this platform.
QString interBatchLine();

// The export of the site's files into the working directory (exportaSite):
// false, with the reason, when it stops.
using SiteExport = std::function<bool(const QString& dir, QString* error)>;

struct SiteFilesResult {
  bool ok = false;
  QString error;
};

// A web-site run for the school year `ano`: the export, "inter.bat" written
// when there is none (an existing one, edited by the school, is kept), its
// pkzip lines performed into "internet.zip" (drive A: is not looked at; an
// edited line writes only where the backup's may, see performBatch), the
// audit line " Arq. da Internet " and the closing memo lines. An export that
// fails, or an "inter.bat" that cannot be written, stops the run with no
// archive and no audit line.
SiteFilesResult runSiteFiles(const uxa::core::Scope& scope, const QString& ano, const TransferMonitor& monitor,
                             const SiteExport& exportFiles);

// The audit line of a run: user, two blanks, date and time, then `text`.
QString transferAuditLine(const uxa::core::Scope& scope, const QString& text);

}  // namespace uxa::utilities
