/*
 * Builds a Scope by copying the one WorkingContext field by field; that context is a
 * function-local static, made on the first call.
 */
#include "core/shell/context.h"

#include <QDir>

namespace uxa::core {

QString WorkingContext::filePath(const QString& name) const {
  return QDir(workDir.isEmpty() ? QDir::currentPath() : workDir).filePath(name);
}

Scope currentScope() {
  WorkingContext& ctx = context();
  Scope s;
  s.connectionName = ctx.connectionName;
  s.unit = ctx.unitCode();
  s.unitName = ctx.schoolName();
  s.year = ctx.year.trimmed();
  s.user = ctx.usuarioLogado;
  s.rights = ctx.direitosUsuario;
  s.model = ctx.modeloEscola;
  s.workDir = ctx.workDir;
  s.logo = ctx.logo;
  s.timbre = ctx.timbre;
  s.today = ctx.today.isValid() ? ctx.today : QDate::currentDate();
  // The run log is pointed to rather than copied, so the audit lines of every scope built here
  // land in the one memolog.
  s.runLog = &ctx.memolog;
  return s;
}

WorkingContext& context() {
  static WorkingContext ctx;
  return ctx;
}

}  // namespace uxa::core
