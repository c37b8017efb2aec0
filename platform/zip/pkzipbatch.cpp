#include "platform/zip/pkzipbatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>

#include "platform/files/files.h"

namespace uxa::zip {

namespace {

QString unixPath(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// The real path of a name of the batch: a drive letter goes to its folder,
// a relative name to the working folder. Empty, with `message`, for a drive
// that has no folder.
QString resolve(const QString& name, const BatchSettings& settings, QString* message) {
  QString path = unixPath(name);
  static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):/?"));
  const QRegularExpressionMatch m = drive.match(path);
  if (m.hasMatch()) {
    const QChar letter = m.captured(1).at(0).toLower();
    if (!settings.drives.contains(letter)) {
      *message = QStringLiteral("Unidade %1: não configurada").arg(letter.toUpper());
      return QString();
    }
    return QDir(settings.drives.value(letter)).filePath(path.mid(m.capturedLength()));
  }
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  return QDir(settings.workDir).filePath(path);
}

// The words of a pkzip line after its command and options (the archive,
// then the files); empty for any other line, or one without files.
QStringList pkzipWords(const QString& line) {
  QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return {};
  const QString command = words.takeFirst().toLower();
  if (command != QLatin1String("pkzip") && command != QLatin1String("pkzip.exe")) return {};
  // "-a" (add, the default) is the only option performed.
  while (!words.isEmpty() && words.first().startsWith(QLatin1Char('-'))) {
    if (words.first().compare(QLatin1String("-a"), Qt::CaseInsensitive) != 0) return {};
    words.removeFirst();
  }
  if (words.size() < 2) return {};
  return words;
}

// The archive a line's first word names: resolved, ".zip" added when it has
// no extension, the path cleaned; empty, with `message`, when it cannot be.
QString archivePath(const QString& word, const BatchSettings& settings, QString* message) {
  QString archive = resolve(word, settings, message);
  if (archive.isEmpty()) return archive;
  if (QFileInfo(archive).suffix().isEmpty()) archive += QStringLiteral(".zip");
  return QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
}

// The text of the batch file; false, with the reason, when it cannot be
// read or is too large.
bool readBatch(const QString& batchFile, QString* text, QString* error) {
  // A pipe or a device of the batch's name is never opened waiting on it.
  QFile file;
  if (!uxa::openForReading(file, batchFile, error)) return false;
  // Read only that far: the size a file system gives may be none (a pipe).
  const QByteArray bytes = file.read(kMaxBatchBytes + 1);
  if (bytes.size() > kMaxBatchBytes) {
    *error = QStringLiteral("%1: arquivo de lote com mais de %2 KB, não executado")
                 .arg(QDir::toNativeSeparators(batchFile))
                 .arg(kMaxBatchBytes / 1024);
    return false;
  }
  QStringDecoder decoder("windows-1252");
  *text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
  return true;
}

QStringList batchLines(const QString& text) {
  QStringList out;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.trimmed().isEmpty()) out << line;
  }
  return out;
}

}  // namespace

QStringList BatchResult::unsupported() const {
  QStringList out;
  for (const BatchLine& l : lines)
    if (l.outcome == BatchLine::NotSupported) out << l.text;
  return out;
}

QStringList BatchResult::failures() const {
  QStringList out;
  for (const BatchLine& l : lines)
    if (l.outcome == BatchLine::Failed) out << l.text + QStringLiteral(": ") + l.message;
  return out;
}

BatchLine performLine(const QString& line, const BatchSettings& settings, const ZipProgress& progress,
                      bool* cancelled) {
  BatchLine out;
  out.text = line;
  QStringList words = pkzipWords(line);
  if (words.isEmpty()) return out;
  auto failed = [&](const QString& message) {
    out.outcome = BatchLine::Failed;
    out.message = message;
    return out;
  };
  QString message;
  const QString archive = archivePath(words.takeFirst(), settings, &message);
  if (archive.isEmpty()) return failed(message);
  if (settings.refuse) {
    message = settings.refuse(archive);
    if (!message.isEmpty()) return failed(message);
  }
  if (!QFileInfo(QFileInfo(archive).absolutePath()).isDir())
    return failed(QStringLiteral("Pasta inexistente: ") + QFileInfo(archive).absolutePath());

  // What the line writes: the archive itself, or the caller's stand-in for it.
  QString target = archive;
  if (settings.stage) {
    target = settings.stage(archive, &message);
    if (target.isEmpty()) return failed(message);
    // The stand-in starts as the archive's copy, told of the archive.
    if (!QFileInfo::exists(target) && QFileInfo::exists(archive) && !uxa::copyWholeFile(archive, target, &message))
      return failed(message.replace(target, archive).replace(QFileInfo(target).fileName(), QFileInfo(archive).fileName()));
  }

  QStringList files;
  for (const QString& word : words) {
    const QString path = resolve(word, settings, &message);
    if (path.isEmpty()) return failed(message);
    const QFileInfo info(path);
    const QDir dir(info.absolutePath());
    const QStringList names = dir.entryList({info.fileName()}, QDir::Files, QDir::Name);  // case ignored
    for (const QString& n : names) {
      const QString file = dir.filePath(n);
      const QString absolute = QFileInfo(file).absoluteFilePath();
      if (absolute != QFileInfo(archive).absoluteFilePath() && absolute != QFileInfo(target).absoluteFilePath() &&
          !files.contains(file))
        files << file;
    }
  }
  if (files.isEmpty()) return failed(QStringLiteral("Nenhum arquivo encontrado"));
  QString error;
  bool userCancelled = false;
  ZipProgress watch = progress;
  if (progress)
    watch = [&](double done) {
      if (progress(done)) return true;
      userCancelled = true;
      return false;
    };
  if (!addFiles(target, files, &error, watch)) {
    if (cancelled) *cancelled = userCancelled;
    // The stand-in's name means nothing to the user: the archive's does,
    // whether the text gives its path or its name beside its folder.
    return failed(error.replace(target, archive).replace(QFileInfo(target).fileName(), QFileInfo(archive).fileName()));
  }
  out.outcome = BatchLine::Performed;
  out.archive = archive;
  out.files = files;
  return out;
}

QStringList batchArchives(const QString& batchFile, const BatchSettings& settings) {
  QString text, error;
  if (!readBatch(batchFile, &text, &error)) return {};
  QStringList out;
  for (const QString& line : batchLines(text)) {
    const QStringList words = pkzipWords(line);
    if (words.isEmpty()) continue;
    const QString archive = archivePath(words.first(), settings, &error);
    if (!archive.isEmpty() && !out.contains(archive)) out << archive;
  }
  return out;
}

BatchResult runBatch(const QString& batchFile, const BatchSettings& settings, const ZipProgress& progress) {
  BatchResult result;
  QString text;
  if (!readBatch(batchFile, &text, &result.error)) return result;
  bool ok = true;
  for (const QString& line : batchLines(text)) {
    bool cancelled = false;
    result.lines << performLine(line, settings, progress, &cancelled);
    if (result.lines.last().outcome == BatchLine::Failed) ok = false;
    if (cancelled) {
      result.cancelled = true;
      break;
    }
  }
  result.ok = ok;
  return result;
}

}  // namespace uxa::zip
