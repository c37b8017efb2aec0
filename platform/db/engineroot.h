#pragma once
// The embedded engine's configuration root.
//
// Firebird reads its configuration from a root folder (the FIREBIRD
// environment variable, or the folder it was installed in). The program hands
// the engine a root of its own: the installed files by link (the
// character-set module by copy: the engine refuses it through a link), and a
// character-set configuration that names the ICU version already loaded into
// the program (Qt's). Debian's engine reads that configuration from its
// installed folder all the same (a path built into it), so the module's
// copy is what the root changes there.
//
// The ICU search itself does not read any configuration: at its first open
// the engine tries a fixed list of names for its conversion library, the
// version it ships on Windows first ("libicuuc.so.5", ICU 5.2), then every
// version from 4.19 to 7.19; some 160 names that do not exist, nearly two
// thousand failed file opens, before the login could be used. The program
// loads two small libraries of its own under the first names the engine
// tries (engineicu/: conversions and collations), each entry point passing
// to the ICU the program already uses: the engine finds them at its first
// try without a file open, and its ICU collations sort as they always did.
//
// The rules it keeps:
// - A FIREBIRD variable set by the site is kept as it is, and the engine's
//   libraries are not loaded then (the site's engine searches as before). A
//   FIREBIRD naming the program's own root (set by a program of ours that
//   started this one) is the program's.
// - Nothing changes when the installed root or the loaded ICU cannot be
//   found, or the root cannot be written, or the libraries were built for
//   another ICU: the engine then searches as before.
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
