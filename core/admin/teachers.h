#pragma once
// Program 33: the users of the teachers' grade-entry module (UXADUSU rows of
// group "PRO"), the module's open/closed flag of the school year (PARSITDIG),
// the teachers' school year, and the protocol of the teachers' grade
// submissions of a bimester (UXADPROT).
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/forms/registerform.h"
#include "core/scope.h"
#include "platform/textprint/textdocument.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace uxa::core {

// The rights strings of a new teacher user: no program of this system.
QString newTeacherRights();

// One submission of the protocol list.
struct ProtocolRow {
  QString materia;    // MATDESMAT
  QString professor;  // PRONOMPRO
  QString serie;      // PROTNUMSER
  QString turma;      // PROTTIPTUR
  QDate data;         // PROTDATREG
};

// The submissions of a unit, school year and bimester, in subject-code order.
// False with the database's text on failure.
bool readProtocol(QSqlDatabase db, const QString& unit, const QString& year, const QString& bimester,
                  QList<ProtocolRow>* rows, QString* error = nullptr);

// The same for the scope's unit and year.
bool readProtocol(const Scope& scope, const QString& bimester, QList<ProtocolRow>* rows, QString* error = nullptr);

// The printed protocol list: the heading on lines 1 to 6 (the date only on
// the first page), one submission per line from line 7 to line 58, a new page
// only when another submission follows line 58.
textprint::TextDocument protocolDocument(const QString& year, const QString& bimester, const QDate& today,
                                         const QList<ProtocolRow>& rows);

// "Não há protocolos no Bimestre."
QString noProtocolMessage();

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
  QWidget* options_ = nullptr;
  QComboBox* cbprof_ = nullptr;
  QComboBox* acesso_ = nullptr;
  QComboBox* bimestre_ = nullptr;
  QComboBox* cbdig_ = nullptr;
  QComboBox* anoTodos_ = nullptr;
  QComboBox* professorOpcoes_ = nullptr;
  QLineEdit* codigo_ = nullptr;
  QLineEdit* apelido_ = nullptr;
};

}  // namespace uxa::core
