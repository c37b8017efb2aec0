#pragma once
// Files of the working directory are named without regard to letter case
// ("caminho.txt", "TIMBRE.RTF", "FOTO.BMP" ...).
#include <QByteArray>
#include <QFileDevice>
#include <QMap>
#include <QString>

class QSaveFile;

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

// Removes the temporary files that a writer stopped half way left beside
// `path`: "<path>.XXXXXX" (six letters or digits), as libzip and QSaveFile
// name them. Only for names of the program's own (a ".novo" file, a journal):
// a school's "<file>.antigo" would match too. Returns how many went.
int removeTemporaries(const QString& path);

// Whether writing the file at `path` failed for want of room: the system's
// error `systemError` says a full disk or an exhausted quota, or, when the
// writer kept none (0), the disk has not a block left.
bool diskFull(const QString& path, int systemError);

// Why writing the file at `path` failed, as the secretary reads it: a full
// disk (diskFull) says "Espaço insuficiente no disco" with the file's name;
// any other failure says the file could not be written, with the system's
// or the writer's text (`detail`) as a second line.
QString writeFailure(const QString& path, int systemError, const QString& detail = QString());

// What the program writes holds the school's pupils, guardians and grades:
// every file it creates on the secretary's request is readable and writable
// by the desktop account that ran it alone, as uxa.ini is, whatever the
// umask the program was started with.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives the file at `path` the owner-only mode; false when it cannot.
bool makeOwnerOnly(const QString& path);

// Opens `file` for writing: its content goes to a file beside its name,
// owner-only from its creation, that commit() puts in place only when whole
// (a stop, a signal, a kill or a full disk leaves the file that was there
// before, or none). False, with the reason as the secretary reads it, when
// it cannot be created.
bool openWholeFile(QSaveFile& file, QString* error = nullptr);

// Puts `file` (opened by openWholeFile and written) in place; false, with
// the reason, when the write or the rename failed: the file that was there
// before stays.
bool commitWholeFile(QSaveFile& file, QString* error = nullptr);

// Writes `bytes` as the whole file at `path` through the two above.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace uxa
