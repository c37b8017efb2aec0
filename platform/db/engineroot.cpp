#include "platform/db/engineroot.h"

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace uxa::db {

namespace {

// The ICU common library loaded into this process (Qt's), with its major
// version; empty when none is.
struct LoadedIcu {
  QString path;
  int major = 0;
};

LoadedIcu loadedIcu() {
  LoadedIcu found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const QString path = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
        static const QRegularExpression name(QStringLiteral("/libicuuc\\.so\\.(\\d+)"));
        const QRegularExpressionMatch m = name.match(path);
        if (!m.hasMatch()) return 0;
        auto* icu = static_cast<LoadedIcu*>(data);
        icu->path = path;
        icu->major = m.captured(1).toInt();
        return 1;
      },
      &found);
  return found;
}

// The engine's installed root: Debian puts it beside the libraries.
QString installedRoot(const LoadedIcu& icu) {
  const QStringList candidates = {QFileInfo(icu.path).absolutePath() + QStringLiteral("/firebird/3.0"),
                                  QStringLiteral("/opt/firebird")};
  for (const QString& root : candidates)
    if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")) &&
        QFileInfo::exists(root + QStringLiteral("/intl/fbintl.conf")))
      return root;
  return {};
}

// `link` points at `target`, made when missing.
bool ensureLink(const QString& target, const QString& link) {
  const QFileInfo info(link);
  if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return true;
  if (info.isSymLink() || info.exists()) QFile::remove(link);
  return QFile::link(target, link) || QFileInfo(link).isSymLink();
}

// `copy` is a copy of `source`, written whole when missing or different in
// size or age. (The engine refuses its character-set module through a link.)
bool ensureCopy(const QString& source, const QString& copy) {
  const QFileInfo from(source), to(copy);
  if (to.isFile() && !to.isSymLink() && to.size() == from.size() && to.lastModified() >= from.lastModified())
    return true;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(copy);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(in.readAll());
  if (!out.commit()) return false;
  QFile(copy).setPermissions(in.permissions());
  return true;
}

// `path` holds `text`, written whole (never half) when it differs.
bool ensureText(const QString& path, const QByteArray& text) {
  QFile current(path);
  if (current.open(QIODevice::ReadOnly) && current.readAll() == text) return true;
  current.close();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text);
  return file.commit();
}

// Loads the engine's ICU libraries for the loaded ICU (engineicu/): the files
// "libicuuc.so.5" and "libicui18n.so.5" in the folder "engine-icu<major>"
// beside the program (or where the build put them). Once loaded, the engine's
// first try at those names finds them without a look at the disk. False when
// there are none for this ICU: the engine then searches as before.
bool loadEngineIcu(int icuMajor) {
  const QString folder = QStringLiteral("engine-icu%1").arg(icuMajor);
  QStringList folders = {
      QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath(folder)};
#ifdef UXA_ENGINE_ICU_FILE
  // The build's own, for the tests and tools that run from other folders.
  const QFileInfo built(QStringLiteral(UXA_ENGINE_ICU_FILE));
  if (built.dir().dirName() == folder) folders << built.absolutePath();
#endif
  for (const QString& dir : folders) {
    const QString conversions = dir + QStringLiteral("/libicuuc.so.5");
    const QString collations = dir + QStringLiteral("/libicui18n.so.5");
    // The collations' first: the engine names the collations' ICU after the
    // conversions' one, so the conversions' alone would leave the collations
    // without any.
    if (!QFileInfo::exists(conversions) || !QFileInfo::exists(collations)) continue;
    if (::dlopen(QFile::encodeName(collations).constData(), RTLD_NOW | RTLD_LOCAL) &&
        ::dlopen(QFile::encodeName(conversions).constData(), RTLD_NOW | RTLD_LOCAL))
      return true;
  }
  return false;
}

// The program's own root: in the user's cache folder; empty when there is none.
QString ownRoot() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("uxa/firebird3"));
}

QString buildRoot() {
  // A FIREBIRD naming the program's own root was set by a program of ours
  // that started this one (a test, a tool): it is ours, not the site's.
  if (qEnvironmentVariableIsSet("FIREBIRD") && qEnvironmentVariable("FIREBIRD") != ownRoot()) return {};
  const LoadedIcu icu = loadedIcu();
  if (icu.major <= 0) return {};
  const QString installed = installedRoot(icu);
  if (installed.isEmpty()) return {};
  QFile intl(installed + QStringLiteral("/intl/fbintl.conf"));
  if (!intl.open(QIODevice::ReadOnly)) return {};
  const QString intlText = narrowedIntlConfig(QString::fromUtf8(intl.readAll()), icu.major);

  const QString root = ownRoot();
  if (root.isEmpty()) return {};
  if (!QDir().mkpath(root + QStringLiteral("/intl"))) return {};
  // Everything but the character-set configuration is the installed one.
  for (const QString& entry : QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (entry == QLatin1String("intl")) continue;
    if (!ensureLink(QDir(installed).filePath(entry), QDir(root).filePath(entry))) return {};
  }
  const QDir installedIntl(installed + QStringLiteral("/intl"));
  for (const QString& entry : installedIntl.entryList(QDir::Files)) {
    if (entry == QLatin1String("fbintl.conf")) continue;
    if (!ensureCopy(installedIntl.filePath(entry), root + QStringLiteral("/intl/") + entry)) return {};
  }
  if (!ensureText(root + QStringLiteral("/intl/fbintl.conf"), intlText.toUtf8())) return {};
  loadEngineIcu(icu.major);
  return root;
}

}  // namespace

QString narrowedIntlConfig(const QString& installed, int icuMajor) {
  QString text = installed;
  static const QRegularExpression versions(QStringLiteral("(icu_versions\\s*=\\s*)[^\\r\\n]*"));
  text.replace(versions, QStringLiteral("\\1%1").arg(icuMajor));
  return text;
}

QString prepareEmbeddedEngine() {
  static const QString root = [] {
    const QString r = buildRoot();
    if (!r.isEmpty()) qputenv("FIREBIRD", QFile::encodeName(r));
    return r;
  }();
  return root;
}

}  // namespace uxa::db
