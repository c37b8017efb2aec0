#pragma once
// Files of the working directory are named without regard to letter case
// ("caminho.txt", "TIMBRE.RTF", "FOTO.BMP" ...).
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QMap>
#include <QString>

namespace uxa {

// The existing file at `path`, or the one in the same folder whose name
// differs only in letter case; empty when there is none.
QString findFileIgnoringCase(const QString& path);

// The small files of the working directory hold a line or a few: they are
// read only that far, so a damaged or hostile file cannot exhaust memory.
constexpr qint64 kMaxLineBytes = 4096;
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

// The first line of the file at `path` without its line end, reading at most
// `maxBytes` bytes (a longer line is cut there). Null when it cannot be read.
QByteArray readFirstLine(const QString& path, qint64 maxBytes = kMaxLineBytes);

// The values of a settings file of "[section]" lines and "key=value" lines,
// keyed "section/key" (section and key in small letters, blanks around them
// removed). The value is everything after the first "=" up to the line end,
// as written: no quoting, no escapes, blanks kept, so a password with "," ";"
// '"' "\" or a trailing blank is read as it stands. Lines beginning with ";"
// or "#" are comments. Only the first `maxBytes` bytes are read; the text is
// UTF-8.
QMap<QString, QString> readSettingsFile(const QString& path, qint64 maxBytes = kMaxSettingsBytes);

// Whether `path` names a regular file (not a symbolic link, a pipe, a
// socket or a device), and whether something other than one stands there.
// The program writes, empties, removes and changes the mode of regular
// files only: whatever else stands under a name it uses is left alone,
// never opened in a way that waits on it, and named in a refusal.
bool isRegularFile(const QString& path);
bool isOtherThanRegularFile(const QString& path);
// "Não foi possível gravar o arquivo <name> na pasta <folder>: no lugar dele
// há um atalho, um canal ou um dispositivo, ..."
QString notRegularFileMessage(const QString& path);

// Opens the file at `path` for reading when it is a regular file (a link
// to one included), never waiting on a pipe or a device; false, with the
// reason as the secretary reads it, when it cannot.
bool openForReading(QFile& file, const QString& path, QString* error = nullptr);

// Opens the file at `path` for appending (created owner-only when missing,
// made owner-only when it was not), never through a link and never waiting
// on a pipe; false, with the reason as the secretary reads it, when it
// cannot.
bool openForAppend(QFile& file, const QString& path, QString* error = nullptr);

// Removes the temporary files that a writer stopped half way left beside
// `path`: "<path>.XXXXXX" (six letters or digits), as libzip names them.
// Only for names of the program's own (a ".novo" file, a journal): a
// school's "<file>.antigo" would match too. Returns how many went.
int removeTemporaries(const QString& path);

// Removes from `folder` the files that a WholeFile stopped half way (a kill,
// a power cut) left beside their names: only names of the form WholeFile
// gives them, and only those no running writer holds. Returns how many went.
int removeUnfinishedFiles(const QString& folder);

// Whether writing the file at `path` failed for want of room: the system's
// error `systemError` says a full disk or an exhausted quota, or, when the
// writer kept none (0), the disk has not a block left.
bool diskFull(const QString& path, int systemError);

// Why writing the file at `path` failed, as the secretary reads it: a full
// disk (diskFull) says "Espaço insuficiente no disco" with the file's name
// and its folder; a folder that does not exist or takes no files says so;
// any other failure says the file could not be written, with the system's
// or the writer's text (`detail`) as a second line.
QString writeFailure(const QString& path, int systemError, const QString& detail = QString());

// What the program writes holds the school's pupils, guardians and grades:
// every file it creates on the secretary's request is readable and writable
// by the desktop account that ran it alone, as uxa.ini is, whatever the
// umask the program was started with.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives the file at `path` the owner-only mode; false when it cannot, or
// when it is no regular file (a link's target keeps its mode).
bool makeOwnerOnly(const QString& path);

// Syncs the file at `path` (its bytes, not only its name) to the disk;
// false, with errno set, when the disk did not take them.
bool syncFile(const QString& path);
// Syncs the folder `folder`, so that a rename in it outlives a power cut.
// A file system that cannot sync a folder is not a failure.
void syncFolder(const QString& folder);

// A whole file: its content goes to a file beside its name
// ("<name>.uxa-XXXXXX", owner-only from its creation) that commit() puts in
// place only when every byte reached the disk: the writes kept no error,
// the file holds as many bytes as were written, and it was synced before the
// rename (the folder after it). A stop, a signal, a kill, a power cut or a
// full disk leaves the file that was there before, or none; a WholeFile
// dropped without commit() removes what it wrote. Writers that need a
// device (QPdfWriter) write to it as to any QIODevice.
class WholeFile : public QIODevice {
 public:
  explicit WholeFile(QString path);
  ~WholeFile() override;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Creates the file beside the name and opens the device for writing
  // (first removing what a killed writer of the same name left beside it,
  // as removeUnfinishedFiles would); false, with the reason as the
  // secretary reads it, when it cannot.
  bool create(QString* error = nullptr);
  // Puts the file in place (see above); false, with the reason, when any
  // write, the sync or the rename failed: the file that was there stays.
  bool commit(QString* error = nullptr);
  // Drops what was written.
  void cancel();

  const QString& fileName() const { return path_; }
  // The system's error of the first write that failed; 0 when none did.
  int systemError() const { return systemError_; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool drain();  // writes the buffer out
  bool fail(QString* error);

  QString path_;
  QString temp_;
  QString target_;  // the name, or what it links to
  int fd_ = -1;
  QByteArray buffer_;
  qint64 written_ = 0;  // bytes handed to the device
  int systemError_ = 0;  // the first error a write met
  bool failed_ = false;
};

// Writes `bytes` as the whole file at `path` through a WholeFile.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies the regular file at `source` to `target` through a WholeFile. A
// source that is no regular file (a pipe, a socket, a device, a link) is
// never opened in a way that waits on it, nor copied: false, naming it.
// Other failures as WholeFile tells them (a full disk names `target` and
// its folder).
bool copyWholeFile(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace uxa
