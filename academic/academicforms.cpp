/*
 * Registers four curriculum form factories with the shared form registry, each under a class name
 * and a form variable name. Each factory builds its form from an owner widget and a scope.
 */
#include "academic/academicforms.h"

#include "academic/countforms.h"
#include "academic/gridforms.h"
#include "core/shell/programs.h"

namespace uxa::academic {

void registerForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // Each factory passes the scope first and the owner second to the form's constructor, the
  // reverse of the lambda's parameter order.
  reg.add(QStringLiteral("Tentra_gra"), QStringLiteral("entra_gra"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_gra(scope, owner); });
  // Opened by the grid screen's consult, not by the menu.
  reg.add(QStringLiteral("Tfrm_ord_grade"), QStringLiteral("frm_ord_grade"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_ord_grade(scope, owner); });
  reg.add(QStringLiteral("Tentra_CH"), QStringLiteral("entra_CH"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_CH(scope, owner); });
  reg.add(QStringLiteral("Tentra_aula"), QStringLiteral("entra_aula"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_aula(scope, owner); });
}

}  // namespace uxa::academic
