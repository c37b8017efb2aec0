#pragma once
// A set of files replaced as one: the backup's ten text files with their
// archive, the web site's four files with its database. Other programs read
// each file by its name, so the files stay where they are; what makes the
// set whole is a journal beside them.
//
// A run takes each file into the set before it writes anything for it
// (add): the journal, made new by the run's first add and held by it
// (an advisory lock) until the run ends, gets a line that names the file
// (relative to the journal's folder) and whether it existed, and the present file is kept aside as "<file>.anterior" (a
// second link to it, or a copy). The new content goes to "<file>.novo";
// putInPlace renames each one over its file; commit removes the journal,
// which is the moment the new set counts, and then the kept files.
//
// Until that moment the previous set can always be put back: rollback (or
// recover, for a run that was stopped or killed and left its journal behind)
// renames each kept file over its file, removes the files that did not exist
// before and the ".novo" ones (with the temporary files a writer of them left,
// "<file>.novo.XXXXXX"), and removes the journal last. Each step is one
// rename, link or removal, so a run killed at any point leaves either the
// whole previous set (once recovered) or the whole new one, and a recovery
// stopped half way is simply done again. A journal that a running program
// holds is never recovered: a second start during a run leaves the run
// alone, and a second run in the same folder is refused while the first
// holds it. Recovery acts only on regular files named inside the journal's
// folder.
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>

namespace uxa::files {

// What recover also says and takes.
struct RecoverOptions {
  // Folders besides the journal's own whose files a journal may name
  // (the backup's archive folder).
  QStringList alsoIn;
  // Set when a running program holds the journal: nothing was touched.
  bool* held = nullptr;
  // The lines that named a file by an absolute path or outside those
  // folders: refused, never acted upon (the rest is recovered).
  QStringList* refused = nullptr;
};

class FileSet {
 public:
  // `journal`: the journal's path, one per set ("backup.pendente").
  explicit FileSet(QString journal);
  // A set neither committed nor rolled back is rolled back.
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  static constexpr qint64 kMaxJournalBytes = 1024 * 1024;

  // Puts back the previous files of a run that left its journal behind and
  // no longer holds it; true when there was none, a running program holds
  // it, or all went back. A failure keeps the journal for the next try. A
  // journal that is no regular file is left alone and named.
  static bool recover(const QString& journal, QString* error = nullptr,
                      const RecoverOptions& options = RecoverOptions());
  // "O diário <journal> nomeia arquivos fora da sua pasta, ...: <names>."
  static QString refusedLinesMessage(const QString& journal, const QStringList& refused);

  // Takes `target` into the set (see above) and returns the name under which
  // the caller writes its new content ("<target>.novo", not there yet); empty,
  // with the reason, when the journal or the kept copy cannot be written.
  // Adding a file again returns the same name.
  QString add(const QString& target, QString* error = nullptr);
  // Renames the new content of each file added so far over the file.
  bool putInPlace(QString* error = nullptr);
  // The new set stays.
  bool commit(QString* error = nullptr);
  // Every file added goes back to what it was before the run.
  bool rollback(QString* error = nullptr);

  static QString stagedName(const QString& target);  // "<target>.novo"
  static QString keptName(const QString& target);    // "<target>.anterior"

  struct Entry {
    QString target;
    bool existed = false;  // the file was there before the run
    bool placed = false;   // its new content is in place (this run only)
  };

 private:
  bool takeJournal(QString* error);   // makes the journal and holds it
  bool writeJournal(QString* error);  // adds the last entry's line
  void release();                     // lets the journal go

  int lock_ = -1;  // the journal, held while the run is open

  QString journal_;
  QList<Entry> entries_;
  bool open_ = false;  // added to, and neither committed nor rolled back
};

// For tests: asked before each step of a run that changes a file ("journal",
// "keep <file>", "put <file>", "commit"); answering false makes that step
// fail as a full disk would. An empty hook removes it.
void setFileSetStepHook(std::function<bool(const QString& step)> hook);

}  // namespace uxa::files
