#include "core/shell/ending.h"

#include <cstdio>
#include <unistd.h>

#include "core/shell/context.h"
#include "platform/db/detach.h"

namespace uxa::core {

int endProgram(int exitCode) {
  // The start set the connection's name before its first open: without one
  // the engine was never used.
  const QString name = context().connectionName;
  if (name.isEmpty() || (db::closeDatabaseWithin(name) && db::shutDownEngineWithin())) return exitCode;
  std::fprintf(stderr,
               "uxa: o banco de dados não fechou em %d segundos: outro programa travou no banco de dados. "
               "O UXA terminou sem esperar.\n",
               int(db::endDeadlineSeconds() + 0.5));
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace uxa::core
