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
  if (name.isEmpty()) return exitCode;
  const bool closed = db::closeDatabaseWithin(name);
  // A transaction left behind is undone at the next open: the end does not
  // wait for the engine's shutdown to undo it first.
  if (closed && !db::transactionLeftBehind() && db::shutDownEngineWithin()) return exitCode;
  if (db::engineStuck())
    std::fprintf(stderr,
                 "uxa: o banco de dados não fechou em %d segundos: outro programa travou no banco de dados. "
                 "O UXA terminou sem esperar.\n",
                 int(db::endDeadlineSeconds() + 0.5));
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace uxa::core
