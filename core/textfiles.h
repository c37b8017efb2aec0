#pragma once
// Text files in the working directory (audit log, backups, exports, batch
// files) are Windows-1252 with CR LF line ends, as the school's other
// programs and editors read them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace uxa::core {

// Encodes `text` in the named single-byte code page ("windows-1252",
// "CP850"); a character the code page lacks becomes "?".
QByteArray encodeText(const QString& text, const char* encoding = "windows-1252");
QString decodeText(const QByteArray& bytes, const char* encoding = "windows-1252");

inline QByteArray encodeWindows1252(const QString& text) { return encodeText(text); }
inline QString decodeWindows1252(const QByteArray& bytes) { return decodeText(bytes); }

// The first character of `text` that a Windows-1252 column or file cannot
// hold, as typed (a pair of surrogates stays whole): a character the code
// page lacks (→ ✓ 😀) or a control character; tab, line feed and carriage
// return are kept only in a `multiline` text. Empty when all can be stored.
QString firstUnstorableCharacter(const QString& text, bool multiline = false);

// Appends each line followed by CR LF, creating the file when missing; the
// file is owner-only (platform/files/files.h) from then on, whatever mode it
// had. Returns false, with the reason as the secretary reads it (a full disk
// named as such), when the file cannot be opened or written; the lines it
// held before stay as they were, without a part of the new ones.
bool appendTextLines(const QString& path, const QStringList& lines,
                     const char* encoding = "windows-1252", QString* error = nullptr);

// Writes the whole file beside its name and puts it in place when whole,
// owner-only (writeWholeFile, platform/files/files.h): each line followed by
// CR LF. False, with the reason, when it was not: the file that was there
// stays.
bool writeTextFile(const QString& path, const QStringList& lines,
                   const char* encoding = "windows-1252", QString* error = nullptr);

// The lines of a text file (CR LF or LF ends; a final line end adds no empty
// line). Nothing when the file cannot be read.
std::optional<QStringList> readTextFile(const QString& path, const char* encoding = "windows-1252");

}  // namespace uxa::core
