/*
 * Registers each administration program's form class with the form registry, keyed by its class
 * name and its form variable. Each entry holds a factory that builds the dialog from a scope and
 * an owner widget.
 */
#include "core/admin/adminforms.h"

#include "core/admin/help.h"
#include "core/admin/modules.h"
#include "core/admin/parameters.h"
#include "core/admin/runlog.h"
#include "core/admin/teachers.h"
#include "core/admin/units.h"
#include "core/admin/users.h"
#include "core/shell/programs.h"

namespace uxa::core {

namespace {
// The factory lambda captures nothing. Each call builds a new Form with the scope first and the
// owner second, and hands it back as a QDialog.
template <typename Form>
void add(const char* className, const char* formVariable) {
  FormRegistry::instance().add(QString::fromLatin1(className), QString::fromLatin1(formVariable),
                               [](QWidget* owner, const Scope& scope) -> QDialog* { return new Form(scope, owner); });
}
}  // namespace

void registerAdminForms() {
  add<TFrm_SENHA_Unit>("TFrm_SENHA_Unit", "Frm_SENHA_Unit");
  add<TFrm_SENHA_PRO>("TFrm_SENHA_PRO", "Frm_SENHA_PRO");
  add<Tfrm_cons_log>("Tfrm_cons_log", "frm_cons_log");
  add<TFrm_PARAMETROS_Unit>("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit");
  add<TFrm_Cadastro_Unidade_Unit>("TFrm_Cadastro_Unidade_Unit", "Frm_Cadastro_Unidade_Unit");
  add<Tfrm_cadasdro_mod>("Tfrm_cadasdro_mod", "frm_cadasdro_mod");
  add<TFRM_HELP>("TFRM_HELP", "FRM_HELP");
}

}  // namespace uxa::core
