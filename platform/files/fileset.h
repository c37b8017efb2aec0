#pragma once
// A set of files replaced as one: the backup's ten text files with their
// archive, the web site's four files with its database. Other programs read
// each file by its name, so the files stay where they are; what makes the
// set whole is a journal beside them.
//
// A run takes each file into the set before it writes anything for it
// (add): the journal, made new by the run's first add and held by it
// (an advisory lock) until the run ends, gets a line that names the file
// (relative to the journal's folder) and whether it existed, and the
// present file is kept aside as "<file>.anterior" (a second link to it, or a
// copy). The new content goes to "<file>.novo";
// putInPlace renames each one over its file, or, for a file that was not
// there, gives it the file's name as a second link (a copy where the file
// system has none) and keeps "<file>.novo" beside it as its twin; commit
// removes the journal, which is the moment the new set counts, and then the
// kept files and the twins.
//
// Until that moment the previous set can always be put back: rollback (or
// recover, for a run that was stopped or killed and left its journal behind)
// renames each kept file over its file, removes the files that did not exist
// before and the ".novo" ones (with the temporary files a writer of them left,
// "<file>.novo.XXXXXX"), and removes the journal last. A file that did not
// exist before is removed only while its twin stands beside it (the same
// file, or the same bytes): the line "0 <file>" of a journal says the run
// found no file there, and a journal alone cannot make the program remove a
// file that was there before the run (a twin takes the right to write in
// that folder, with which the file could be removed anyway). So such a file
// goes before its twin: a recovery stopped between the two finds the twin
// alone and removes it, never the file without its twin. Each step is one
// rename, link or removal, so a run killed at any point leaves either the
// whole previous set (once recovered) or the whole new one, and a recovery
// stopped half way is simply done again. A journal that a running program
// holds is never recovered: a second start during a run leaves the run
// alone, and a second run in the same folder is refused while the first
// holds it.
//
// A run stopped just after its commit leaves its kept files and twins
// beside the new set: with no journal they belong to no run, and the next
// start (recover) or the next run removes them, holding a journal
// meanwhile so that no run starting at that moment loses its own.
//
// A journal is a file anyone may write. Each set declares the files it may
// write (SetFiles), and that one declaration serves its runs and its
// recovery: a run takes in no other file, and a recovery acts on no line
// naming another (the school's database, the program's settings, the audit
// logs...), which it refuses and names. A journal longer than the lines of
// every file of its set is none of a run's: it is never read, and is moved
// aside whole under a dated name no start reads
// ("<journal>.recusado-AAAAMMDD-HHMMSS"), so the set's runs go on; it is
// named with its count of lines and its new name. Only regular files are
// renamed or removed: a kept or present file that is a link, a pipe, a
// socket or a device stops the recovery before anything is renamed, new
// content that is one stops putInPlace before it renames anything, and both
// name it (a recovery leaves such new content where it is). A run never
// opens, copies or keeps a file of the set that is none.
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <utility>

namespace uxa::files {

// The files a set may write: names in a folder, or any name with a given
// ending in a folder. A path belongs when the folder it lies in, as the
// system resolves it, is the declared folder, and that folder is no link
// (a link put in place of a folder leads nowhere the set writes).
class SetFiles {
 public:
  // `what`: the set as a sentence names it ("da cópia de segurança").
  explicit SetFiles(QString what = QString()) : what_(std::move(what)) {}
  // The files `names` (written as they are) of `folder`.
  SetFiles& named(const QString& folder, const QStringList& names);
  // Every file of `folder` whose name ends in `ending` (letter case ignored).
  SetFiles& endingIn(const QString& folder, const QString& ending);
  bool contains(const QString& path) const;
  const QString& what() const { return what_; }
  // "O arquivo <name> da pasta <folder> não é um dos arquivos <what>: o
  // programa não o grava."
  QString notOfSetMessage(const QString& path) const;
  // The most bytes a journal at `journal` can hold for this set: one line
  // per file it names (with room for its folder written another way), or
  // FileSet::kMaxJournalBytes when it takes files by their ending.
  qint64 journalBound(const QString& journal) const;
  // The kept files ("<file>.anterior") and new contents ("<file>.novo")
  // beside the set's files that stand there now as regular files.
  QStringList leftBeside() const;

 private:
  struct Rule {
    QString folder;
    QStringList names;
    QString ending;
  };
  QString what_;
  QList<Rule> rules_;
};

// What recover also says.
struct RecoverOptions {
  // Set when a running program holds the journal: nothing was touched.
  bool* held = nullptr;
  // The lines that named a file not of the set (by an absolute path, out of
  // its folders, or a file it does not write): refused, never acted upon
  // (the rest is recovered).
  QStringList* refused = nullptr;
  // The lines "0 <file>" whose file stands there and is not the run's (its
  // twin is not beside it): the file was there before, and is kept.
  QStringList* kept = nullptr;
  // The files of the run undone, as its journal names them: those that were
  // there before it and are again what they were, and those it brought,
  // which are gone.
  QStringList* restored = nullptr;
  QStringList* removed = nullptr;
  // The message of a journal refused for its length and moved aside.
  QString* setAside = nullptr;
};

class FileSet {
 public:
  // `journal`: the journal's path, one per set ("backup.pendente");
  // `files`: what the set may write.
  FileSet(QString journal, SetFiles files);
  // A set neither committed nor rolled back is rolled back.
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  static constexpr qint64 kMaxJournalBytes = 1024 * 1024;

  // Puts back the previous files of a run that left its journal behind and
  // no longer holds it; true when there was none, a running program holds
  // it, all went back, or it was refused for its length and moved aside.
  // A failure keeps the journal for the next try. A journal that is no
  // regular file is left alone and named. With no journal left, the kept
  // files and twins of a finished run go.
  static bool recover(const QString& journal, const SetFiles& files, QString* error = nullptr,
                      const RecoverOptions& options = RecoverOptions());
  // recover, and what it did in the secretary's words: `notice` tells of
  // the run undone, of lines refused, of files kept and of a journal moved
  // aside (empty when there was nothing to say); `error` why the previous
  // set could not be put back.
  static bool recoverAndTell(const QString& journal, const SetFiles& files, QString* error, QString* notice);
  // "A gravação <what> foi interrompida e o programa a desfez (diário
  // <journal>): ficam os arquivos anteriores <restored>; os arquivos que ela
  // criava foram removidos: <removed>."
  static QString undoneMessage(const QString& journal, const SetFiles& files, const QStringList& restored,
                               const QStringList& removed);
  // "O diário <journal> nomeia arquivos que não são <what>, ...: <names>."
  static QString refusedLinesMessage(const QString& journal, const SetFiles& files, const QStringList& refused);
  // "O diário <journal> dá como novos arquivos que a gravação <what>
  // interrompida não gravou, que o programa mantém: <names>."
  static QString keptFilesMessage(const QString& journal, const SetFiles& files, const QStringList& kept);

  // Takes `target` into the set (see above) and returns the name under which
  // the caller writes its new content ("<target>.novo", not there yet); empty,
  // with the reason, when the file is not of the set or no regular file, or
  // the journal or the kept copy cannot be written. Adding a file again
  // returns the same name.
  QString add(const QString& target, QString* error = nullptr);
  // Puts the new content of each file added so far in place (see above).
  bool putInPlace(QString* error = nullptr);
  // The new set stays.
  bool commit(QString* error = nullptr);
  // Every file added goes back to what it was before the run.
  bool rollback(QString* error = nullptr);

  static QString stagedName(const QString& target);  // "<target>.novo"
  static QString keptName(const QString& target);    // "<target>.anterior"
  // `text` (a failure told of the staged file) told of `target`, the name
  // the secretary knows.
  static QString toldOfTarget(const QString& target, QString text);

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
  SetFiles files_;
  QList<Entry> entries_;
  bool open_ = false;  // added to, and neither committed nor rolled back
};

// For tests: asked before each step that changes a file. A run: "journal",
// "keep <file>", "put <file>", "commit", then "tidy <file>" for each file
// (its kept file or twin goes). A recovery or a rollback: "unstage <file>"
// (its new content goes), "restore <file>" and "unkeep <file>" (the kept
// file goes back, and its second name goes), "remove <file>" (a file the
// run brought), "unjournal"; and "stray <name>" for each kept file or twin
// a finished run left. Answering false makes that step fail as a full disk
// would (a kept file or twin left after the commit simply stays). An empty
// hook removes it.
void setFileSetStepHook(std::function<bool(const QString& step)> hook);

}  // namespace uxa::files
