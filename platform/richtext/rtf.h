#pragma once
// Reading and writing the RTF of a letterhead ("timbre.rtf", UNIDTIMBRE).
//
// The subset kept: paragraphs, paragraph alignment (left, centre, right,
// justified), bold, italic, underline, font family and size, line breaks and
// tabs. Text comes as plain characters, \'xx escapes in Windows-1252 and (when
// reading) \uN escapes. Everything else is read past safely: unknown control
// words are ignored, and destinations that hold no letterhead text (font and
// colour tables, style sheets, document info, pictures, objects, headers and
// footers, {\*\...} groups) are skipped whole.
#include <QByteArray>
#include <QString>
#include <memory>

class QTextDocument;

namespace uxa::richtext {

// A letterhead is a page of text: larger files or deeper nesting are refused
// before they are read, so a damaged or hostile file cannot exhaust memory.
constexpr qint64 kMaxRtfBytes = 4 * 1024 * 1024;
constexpr int kMaxRtfDepth = 300;

// Why `rtf` is refused, in words for the secretary: too large or nested too
// deeply ("" otherwise).
QString rtfRefusal(const QByteArray& rtf);

// Replaces the contents of `doc` with the RTF text `rtf`. Returns false (and
// leaves `doc` empty) when `rtf` does not start with "{\rtf" or rtfRefusal
// gives a reason; a malformed body
// (unbalanced braces, a truncated escape) still yields what could be read.
bool readRtf(const QByteArray& rtf, QTextDocument* doc);

// A new document read from `rtf` (empty when it is not RTF).
std::unique_ptr<QTextDocument> documentFromRtf(const QByteArray& rtf);

// The RTF text of `doc` (ANSI code page 1252; characters outside it as \uN).
QByteArray writeRtf(const QTextDocument& doc);

// The plain text of an RTF letterhead, paragraphs separated by '\n'.
QString rtfToPlainText(const QByteArray& rtf);

// File helpers: read the whole file / write it atomically. False on an I/O
// error (or, when reading, on a file that rtfRefusal refuses; a file larger
// than kMaxRtfBytes is not read at all). `refusal` receives the reason.
bool loadRtfFile(const QString& path, QTextDocument* doc, QString* refusal = nullptr);
bool saveRtfFile(const QTextDocument& doc, const QString& path);

}  // namespace uxa::richtext
