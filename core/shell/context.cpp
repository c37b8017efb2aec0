#include "core/shell/context.h"

#include <QDir>

namespace uxa::core {

QString WorkingContext::filePath(const QString& name) const {
  return QDir(workDir.isEmpty() ? QDir::currentPath() : workDir).filePath(name);
}

WorkingContext& context() {
  static WorkingContext ctx;
  return ctx;
}

}  // namespace uxa::core
