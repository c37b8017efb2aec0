#pragma once
// "Cadastro de Alunos": find or start a pupil and keep, in one save, the
// pupil, the year's enrolment and the family; the options box opens the
// pupil's other documents and the medical questionnaire.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "core/forms/formrules.h"
#include "core/shell/programs.h"
#include "registers/studentstore.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace uxa::core {
class RadioGroup;
}

namespace uxa::registers {

using uxa::core::RadioGroup;
class TFrm_CON_ALUNO_Unit;
class TFRM_FICHA_MEDICA;

class TFrm_CadAluno_Unit : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TFrm_CadAluno_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  ~TFrm_CadAluno_Unit() override;

  // The buttons' actions.
  void localizar();
  void novo();
  void gravar();
  void cancelar();
  void ir();
  void abreResponsavel();

  EntryMode mode() const { return mode_; }
  QImage foto() const { return foto_; }
  QString arquivoFoto() const { return arquivoFoto_; }
  // The register's memory of the last look-up and the chosen number.
  QStringList memoriaConsulta() const { return memoria_; }

  // The options of the options box that open forms of other programs:
  // class names, by option number.
  static QStringList optionClasses(int option);
  // The individual record's form class of a school model (option 2), as menu entry 83 opens it.
  static QString individualRecordClass(int model);

  // "A série não pode ser alterada na transferência de turma."
  static QString transferSerieMessage();

  // A pupil on screen holds changes that were not saved.
  bool hasUnsavedChanges() const override { return mode_ != EntryMode::None && changed_; }

 private:
  // The screen, built part by part.
  void buildUi();
  QHBoxLayout* buildTopBar();
  QHBoxLayout* buildEnrolment();
  QGridLayout* buildPersonal();
  QGridLayout* buildFamily();
  void buildRemarks();
  void connectActions();
  void setBrowse();
  void setEdit();
  void clearBoxes();
  void fillPupil(const QVariantMap& aluno);
  void fillEnrolment(const QVariantMap& matricula);
  void fillFamily(const QVariantMap& familia);
  void showPhoto(const QString& rgm);
  void onBoxChanged();
  void normalizeSearchBox();
  // The drop-downs of class and personal codes, whose text must be one of
  // their values.
  QList<QComboBox*> choiceBoxes() const;
  // Before `box` is checked: an erased box holds nothing, a roll number is
  // read as a number ("7" is "07").
  void tidyChoice(QComboBox* box);
  // Shows the remarks panel with the focus in its memo.
  void showRemarks();
  void updateOptions();
  StudentEntry entry() const;
  // What the boxes hold now, as StudentEntry::shown keeps it.
  StudentBoxes boxes() const;
  void log(const QString& line);
  // The save of gravar(), with the class transfer's move of the grades when
  // given; true when saved.
  bool save(const std::optional<GradeTransfer>& transfer);
  bool openOption(int option);
  bool openTarget(const QString& className, int program, const std::function<void(QDialog*)>& setup);

  EntryMode mode_ = EntryMode::None;
  QString familiaCarregada_;
  QString serieCarregada_;
  // What the boxes showed when the stored pupil was read (while editing).
  std::optional<StudentBoxes> shown_;
  QStringList memoria_;
  QString rgmSelecionado_;
  QImage foto_;
  QString arquivoFoto_;
  bool loading_ = false;
  bool changed_ = false;
  QPointer<TFrm_CON_ALUNO_Unit> consulta_;
  QPointer<QDialog> responsavel_;
  QPointer<TFRM_FICHA_MEDICA> fichaMedica_;

  // Top bar
  QLineEdit* localizar_ = nullptr;
  QPushButton* btnLocalizar_ = nullptr;
  QPushButton* btnNovo_ = nullptr;
  QComboBox* opcoes_ = nullptr;
  QPushButton* btIr_ = nullptr;
  QPushButton* btFecha_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* fotoLabel_ = nullptr;
  // Enrolment
  QWidget* pnMatricula_ = nullptr;
  QComboBox* serie_ = nullptr;
  QComboBox* turma_ = nullptr;
  QComboBox* numero_ = nullptr;
  QComboBox* periodo_ = nullptr;
  QComboBox* tipoMatricula_ = nullptr;
  QLineEdit* dataMatricula_ = nullptr;
  QLineEdit* dataTransf_ = nullptr;
  QPushButton* btnGravar_ = nullptr;
  QPushButton* btnCancelar_ = nullptr;
  // Personal data
  QWidget* pnPessoais_ = nullptr;
  QLineEdit* nome_ = nullptr;
  QComboBox* sexo_ = nullptr;
  QLineEdit* nacionalidade_ = nullptr;
  QLineEdit* naturalidade_ = nullptr;
  QComboBox* estado_ = nullptr;
  QLineEdit* nascimento_ = nullptr;
  QLineEdit* dataEntrada_ = nullptr;
  QLineEdit* rg_ = nullptr;
  QLineEdit* expRg_ = nullptr;
  QLineEdit* ra_ = nullptr;
  QLineEdit* certidao_ = nullptr;
  QLineEdit* livro_ = nullptr;
  QLineEdit* folha_ = nullptr;
  QComboBox* noveAnos_ = nullptr;
  RadioGroup* cor_ = nullptr;
  QPushButton* btnObs_ = nullptr;
  QWidget* pnObs_ = nullptr;
  QPlainTextEdit* obs_ = nullptr;
  // Family
  QLineEdit* codResp_ = nullptr;
  QToolButton* sbCadRespon_ = nullptr;
  RadioGroup* respFinanceiro_ = nullptr;
  RadioGroup* respPedagogico_ = nullptr;
  QLineEdit* nomePai_ = nullptr;
  QLineEdit* nomeMae_ = nullptr;
  QLineEdit* nomeTerceiro_ = nullptr;
  QLineEdit* email_ = nullptr;
  QLineEdit* telefone_ = nullptr;
  QLineEdit* cep_ = nullptr;
  QLineEdit* bairro_ = nullptr;
  QLineEdit* cidade_ = nullptr;
  QLineEdit* endereco_ = nullptr;
  QLineEdit* uf_ = nullptr;
};

}  // namespace uxa::registers
