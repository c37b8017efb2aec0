#pragma once
// Batch files of "pkzip" lines, performed without a shell.
//
// A batch file stays a text file that the user may edit (another archive
// name, other files), but nothing ever runs it: each line of the form
//     pkzip [-a] <archive> <files> ...
// is performed here with libzip (the files, with "*" and "?" matched without
// regard to letter case, are added to the archive or replace their entries;
// an archive without an extension gets ".zip"), and every other non-empty
// line is reported as not supported and left alone. A path that begins with
// a drive letter ("a:\bakuxa") goes to the folder the caller gives for that
// letter; any other relative path is taken from the working folder. "\" and
// "/" both separate folders.
//
// A batch file is a few lines: one larger than kMaxBatchBytes is refused,
// read no further than that, with a message that says so.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/zip/zip.h"

namespace uxa::zip {

constexpr qint64 kMaxBatchBytes = 64 * 1024;

struct BatchSettings {
  QString workDir;              // where relative names are found
  QMap<QChar, QString> drives;  // drive letter (small) -> its folder
  // When set, an archive is not written in place: `stage` names the file
  // that receives its new content (empty, with the reason, to refuse), which
  // starts as a copy of the archive; the caller puts it in place.
  std::function<QString(const QString& archive, QString* error)> stage;
  // When set, why the archive may not be written at all (empty when it
  // may): such a line fails with that reason and touches nothing.
  std::function<QString(const QString& archive)> refuse;
};

struct BatchLine {
  QString text;           // the line as written
  enum Outcome { Performed, NotSupported, Failed } outcome = NotSupported;
  QString archive;        // the archive written (Performed), by its own name also when staged
  QStringList files;      // the files put into it (Performed)
  QString message;        // why it failed
};

struct BatchResult {
  bool ok = false;         // the file was read and no pkzip line failed
  bool cancelled = false;  // the user cancelled during a line: that archive is as it was
  QString error;           // the batch file cannot be read, or is too large
  QList<BatchLine> lines;  // every non-empty line, in order
  QStringList unsupported() const;
  QStringList failures() const;
};

// Performs the one line `line` (see above).
BatchLine performLine(const QString& line, const BatchSettings& settings, const ZipProgress& progress = {},
                      bool* cancelled = nullptr);

// The archives that the pkzip lines of `batchFile` write, resolved as
// performLine resolves them (".zip" added, the path cleaned), in order;
// none when the file cannot be read or is too large.
QStringList batchArchives(const QString& batchFile, const BatchSettings& settings);

// Reads `batchFile` (Windows-1252, CR LF or LF) and performs its lines in
// order; a line that fails does not stop the lines after it; a cancel does.
BatchResult runBatch(const QString& batchFile, const BatchSettings& settings, const ZipProgress& progress = {});

}  // namespace uxa::zip
