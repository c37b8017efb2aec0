#include "platform/zip/zip.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <zip.h>

#include "platform/files/files.h"

namespace uxa::zip {

namespace {

QString archiveError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The archive opened for reading; closed (without writing) when it goes.
class ReadArchive {
 public:
  ReadArchive(const QString& path, QString* error) {
    int code = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive_) setError(error, path + QStringLiteral(": ") + archiveError(code));
  }
  ~ReadArchive() {
    if (archive_) zip_discard(archive_);
  }
  zip_t* get() const { return archive_; }

 private:
  zip_t* archive_ = nullptr;
};

struct ProgressState {
  const ZipProgress* progress = nullptr;
  bool cancelled = false;
};

}  // namespace

bool addFiles(const QString& archive, const QStringList& files, QString* error, const ZipProgress& progress) {
  for (const QString& file : files) {
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
      setError(error, QStringLiteral("Não foi possível ler o arquivo ") + file);
      return false;
    }
  }
  // libzip opens the archive before it writes beside it: what is no regular
  // file (a pipe would hold it for ever, a link be replaced) stays as it is.
  if (uxa::isOtherThanRegularFile(archive)) {
    setError(error, uxa::notRegularFileMessage(archive));
    return false;
  }
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
  if (!za) {
    setError(error, archive + QStringLiteral(": ") + archiveError(code));
    return false;
  }
  auto fail = [&](const QString& text) {
    setError(error, text);
    zip_discard(za);  // the old archive stays as it was
    return false;
  };
  for (const QString& file : files) {
    zip_source_t* source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    if (!source) return fail(file + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za)));
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    if (zip_file_add(za, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      return fail(file + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za)));
    }
  }
  ProgressState state{&progress, false};
  if (progress) {
    zip_register_progress_callback_with_state(
        za, 0.01,
        [](zip_t*, double done, void* ud) {
          auto* s = static_cast<ProgressState*>(ud);
          if (!s->cancelled && !(*s->progress)(done)) s->cancelled = true;
        },
        nullptr, &state);
    zip_register_cancel_callback_with_state(
        za, [](zip_t*, void* ud) { return static_cast<ProgressState*>(ud)->cancelled ? 1 : 0; }, nullptr, &state);
  }
  // libzip writes the new archive beside the old one with the old one's mode,
  // or for a new archive with the mode the umask gives: the archive is
  // owner-only either way (platform/files/files.h). The umask is the
  // process's: a file another thread creates meanwhile is owner-only too,
  // which harms nothing the program writes.
  if (QFileInfo::exists(archive)) uxa::makeOwnerOnly(archive);
  const mode_t umaskBefore = ::umask(077);
  const int closed = zip_close(za);
  ::umask(umaskBefore);
  if (closed < 0) {
    zip_error_t* e = zip_get_error(za);
    const int system = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    const QString text = state.cancelled ? QStringLiteral("Operação cancelada.")
                         : system != 0 && uxa::diskFull(archive, system)
                             ? uxa::writeFailure(archive, system)
                             : archive + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za));
    return fail(text);
  }
  // A file system without modes still holds the archive: no failure here.
  uxa::makeOwnerOnly(archive);
  // libzip renames without a sync: the archive's bytes and its name reach
  // the disk now, not whenever the system flushes them.
  uxa::syncFile(archive);
  uxa::syncFolder(QFileInfo(archive).absolutePath());
  return true;
}

std::optional<QStringList> entryNames(const QString& archive, QString* error) {
  ReadArchive za(archive, error);
  if (!za.get()) return std::nullopt;
  QStringList names;
  const zip_int64_t n = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) names << QString::fromUtf8(zip_get_name(za.get(), zip_uint64_t(i), 0));
  return names;
}

std::optional<QByteArray> readEntry(const QString& archive, const QString& name, QString* error) {
  ReadArchive za(archive, error);
  if (!za.get()) return std::nullopt;
  zip_stat_t st;
  const QByteArray n = name.toUtf8();
  if (zip_stat(za.get(), n.constData(), 0, &st) < 0) {
    setError(error, name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za.get())));
    return std::nullopt;
  }
  zip_file_t* f = zip_fopen(za.get(), n.constData(), 0);
  if (!f) {
    setError(error, name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za.get())));
    return std::nullopt;
  }
  QByteArray bytes;
  char buf[65536];
  zip_int64_t got;
  while ((got = zip_fread(f, buf, sizeof buf)) > 0) bytes.append(buf, int(got));
  zip_fclose(f);
  if (got < 0) {
    setError(error, name + QStringLiteral(": erro de leitura"));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace uxa::zip
