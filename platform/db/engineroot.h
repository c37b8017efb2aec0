#pragma once
// The embedded engine's configuration root.
//
// Firebird reads its configuration from a root folder (the FIREBIRD
// environment variable, or the folder it was installed in). The installed
// character-set configuration asks the engine to look for the ICU library
// under every version number it knows ("icu_versions = default"): nearly two
// thousand failed file opens at every start, before the login can show. The
// program hands the engine a root of its own instead: the installed files by
// link (the character-set module by copy: the engine refuses it through a
// link), and a character-set configuration that names the ICU version
// already loaded into the program (Qt's) for its collations. The engine's
// own conversions look for ICU elsewhere, by a fixed list of names that does
// not read that configuration: the program loads a small library of its own
// under the first of those names (engineicu/conversionicu.c), which passes
// to the same ICU, so that search ends at its first try without a file open.
//
// The rules it keeps:
// - A FIREBIRD variable set by the site is kept as it is.
// - Nothing changes when the installed root or the loaded ICU cannot be
//   found, or the root cannot be written: the engine then searches as before.
//   The conversion library is loaded only with the program's own root (a
//   site's root may ask for the engine's default ICU, which it names after
//   the conversion library's version) and only when it was built for the
//   ICU loaded.
// - The root lives in the user's cache folder and is rewritten only when its
//   configuration differs, so programs starting together never see half a file.
// - The lock files are not the root's business (FIREBIRD_LOCK is set apart).
#include <QString>

namespace uxa::db {

// Sets FIREBIRD to the program's own root, once per process, before the
// engine is first used. Returns the root set, empty when nothing was changed.
QString prepareEmbeddedEngine();

// The character-set configuration `installed` with every ICU search narrowed
// to `icuMajor`; everything else as it is.
QString narrowedIntlConfig(const QString& installed, int icuMajor);

}  // namespace uxa::db
