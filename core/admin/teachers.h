#pragma once
// Program 33: the users of the teachers' grade-entry module (UXADUSU rows of
// group "PRO"), the module's open/closed flag of the school year (PARSITDIG),
// the teachers' school year, and the protocol of the teachers' grade
// submissions of a bimester (UXADPROT, read and built in teacherprotocol.h).
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/forms/registerform.h"
#include "core/admin/teacherprotocol.h"
#include "core/scope.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace uxa::core {

// The rights strings of a new teacher user: no program of this system.
QString newTeacherRights();

class TFrm_SENHA_PRO : public RegisterForm {
  Q_OBJECT
 public:
  explicit TFrm_SENHA_PRO(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  QWidget* optionsPage() const { return options_; }

  // "Novo", "Editar", "Gravar", "Voltar" and "Excluir".
  bool add() override;
  bool edit() override;
  bool save() override;
  void back() override;
  bool remove() override;
  // "Executar": the module's flag and the teachers' school year.
  bool executar();
  // "Visulizar": the protocol of the chosen bimester, in the preview.
  bool visualizar();
  // Shows the school year's PARSITDIG in CBdig ("S" or "N"; any other value
  // leaves the box as it is).
  void readModuleFlag();

 protected:
  void initNewRow() override;
  bool validate() override;
  void afterSave(bool inserted) override;
  QString saveFailedText() const override;

 private:
  void showOnly(QWidget* page);
  QString unit_;
  QString year_;
  int refusals_ = 0;  // passwords refused as taken since the screen opened
  QWidget* options_ = nullptr;
  QComboBox* cbprof_ = nullptr;
  QComboBox* acesso_ = nullptr;
  QComboBox* bimestre_ = nullptr;
  QComboBox* cbdig_ = nullptr;
  QComboBox* anoTodos_ = nullptr;
  QComboBox* professorOpcoes_ = nullptr;
  QLineEdit* senha_ = nullptr;
  QLineEdit* codigo_ = nullptr;
  QLineEdit* apelido_ = nullptr;
};

}  // namespace uxa::core
