#pragma once
// Files of the working directory are named without regard to letter case
// ("caminho.txt", "TIMBRE.RTF", "FOTO.BMP" ...).
#include <QString>

namespace uxa {

// The existing file at `path`, or the one in the same folder whose name
// differs only in letter case; empty when there is none.
QString findFileIgnoringCase(const QString& path);

}  // namespace uxa
