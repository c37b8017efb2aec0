#include "registers/registers.h"

#include "core/shell/programs.h"
#include "registers/masterregisters.h"
#include "registers/studentform.h"
#include "registers/studentlookup.h"

namespace uxa::registers {

void registerForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TFrm_CadAluno_Unit"), QStringLiteral("Frm_CadAluno_Unit"),
          [](QWidget* owner) { return new TFrm_CadAluno_Unit(owner); });
  reg.add(QStringLiteral("Tcad_res"), QStringLiteral("cad_res"), [](QWidget* owner) { return new Tcad_res(owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Prof_Unit"), QStringLiteral("Frm_Cadastro_Prof_Unit"),
          [](QWidget* owner) { return new TFrm_Cadastro_Prof_Unit(owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Classe_Unit"), QStringLiteral("Frm_Cadastro_Classe_Unit"),
          [](QWidget* owner) { return new TFrm_Cadastro_Classe_Unit(owner); });
  reg.add(QStringLiteral("Tcad_mat"), QStringLiteral("cad_mat"), [](QWidget* owner) { return new Tcad_mat(owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Ocorrencia_Unit"), QStringLiteral("Frm_Cadastro_Ocorrencia_Unit"),
          [](QWidget* owner) { return new TFrm_Cadastro_Ocorrencia_Unit(owner); });
  reg.add(QStringLiteral("TFrm_Cadastro_Area_Unit"), QStringLiteral("Frm_Cadastro_Area_Unit"),
          [](QWidget* owner) { return new TFrm_Cadastro_Area_Unit(owner); });
  // Opened by the transcript entry, not by the menu.
  reg.add(QStringLiteral("TFrm_CON_ALUNO_his"), QStringLiteral("Frm_CON_ALUNO_his"),
          [](QWidget* owner) { return new TFrm_CON_ALUNO_his(owner); });
}

}  // namespace uxa::registers
