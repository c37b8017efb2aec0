/*
 * Fills the program's form registry with this layer's register forms. Each entry pairs a class
 * name and a form variable name with a factory that builds a new form from the scope, under the
 * given owner. Nothing here opens a form; it only makes the forms known by name.
 */
#include "registers/registers.h"

#include "core/shell/programs.h"
#include "registers/masterregisters.h"
#include "registers/studentform.h"
#include "registers/studentlookup.h"

namespace uxa::registers {

// Adds eight forms, and each call of a factory makes a fresh instance.
void registerForms() {
  // Every add below goes to the one registry returned by instance().
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // The factories receive the owner first, while the form constructors take the scope first and
  // the owner second.
  reg.add(QStringLiteral("TFrm_CadAluno_Unit"), QStringLiteral("Frm_CadAluno_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_CadAluno_Unit(scope, owner); });
  reg.add(QStringLiteral("Tcad_res"), QStringLiteral("cad_res"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tcad_res(scope, owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Prof_Unit"), QStringLiteral("Frm_Cadastro_Prof_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_Cadastro_Prof_Unit(scope, owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Classe_Unit"), QStringLiteral("Frm_Cadastro_Classe_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_Cadastro_Classe_Unit(scope, owner); });
  reg.add(QStringLiteral("Tcad_mat"), QStringLiteral("cad_mat"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tcad_mat(scope, owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Ocorrencia_Unit"), QStringLiteral("Frm_Cadastro_Ocorrencia_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_Cadastro_Ocorrencia_Unit(scope, owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Area_Unit"), QStringLiteral("Frm_Cadastro_Area_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_Cadastro_Area_Unit(scope, owner); });
  // Opened by the transcript entry, not by the menu.
  reg.add(QStringLiteral("TFrm_CON_ALUNO_his"), QStringLiteral("Frm_CON_ALUNO_his"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_CON_ALUNO_his(scope, owner); });
}

}  // namespace uxa::registers
