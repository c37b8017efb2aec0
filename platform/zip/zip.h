#pragma once
// Zip archives, written with libzip and readable by every unzip tool.
//
// An archive is never left half written: libzip writes the new archive to a
// temporary file beside the old one and renames it over the old one only
// when every entry is in; a failure or a cancel leaves the old archive (or
// no archive) exactly as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace uxa::zip {

// Called while the archive is written with the share done (0 to 1); returns
// false to cancel, which leaves the old archive as it was.
using ZipProgress = std::function<bool(double done)>;

// Adds each of `files` to the archive at `archive` (created when missing)
// under its own file name, replacing an entry of the same name; entries
// already in the archive under other names stay. False, with the reason in
// `error`, when a file cannot be read, the archive cannot be written or the
// user cancelled.
bool addFiles(const QString& archive, const QStringList& files, QString* error = nullptr,
              const ZipProgress& progress = {});

// The names of the entries of an archive, in their order; nothing when it
// cannot be read.
std::optional<QStringList> entryNames(const QString& archive, QString* error = nullptr);

// The bytes of one entry; nothing when the archive or the entry cannot be read.
std::optional<QByteArray> readEntry(const QString& archive, const QString& name, QString* error = nullptr);

}  // namespace uxa::zip
