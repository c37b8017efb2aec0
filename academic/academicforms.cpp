#include "academic/academicforms.h"

#include "academic/countforms.h"
#include "academic/gridforms.h"
#include "core/shell/programs.h"

namespace uxa::academic {

void registerForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tentra_gra"), QStringLiteral("entra_gra"), [](QWidget* owner) { return new Tentra_gra(owner); });
  // Opened by the grid screen's consult, not by the menu.
  reg.add(QStringLiteral("Tfrm_ord_grade"), QStringLiteral("frm_ord_grade"),
          [](QWidget* owner) { return new Tfrm_ord_grade(owner); });
  reg.add(QStringLiteral("Tentra_CH"), QStringLiteral("entra_CH"), [](QWidget* owner) { return new Tentra_CH(owner); });
  reg.add(QStringLiteral("Tentra_aula"), QStringLiteral("entra_aula"),
          [](QWidget* owner) { return new Tentra_aula(owner); });
}

}  // namespace uxa::academic
