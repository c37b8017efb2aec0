#pragma once
// The list window "Solicitação de Listas": the tree of numbered lists, the
// boxes that narrow them, each list's page of options, and "Buscar", which
// checks the user's right to the list (its number's position in the rights
// string) and reads its rows; "Viualizar" and "Imprimir" then show or print
// the list from those rows. A changed box asks for a new "Buscar".
#include <QPointer>

#include "core/forms/programform.h"
#include "core/print/registry.h"
#include "lists/listrows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace uxa::core {
class RadioGroup;
}

namespace uxa::lists {

// What the boxes held at the last "Buscar": the window opens with them again
// within the run.
struct ListWindowState {
  QString serie;
  QString turma;
  QString bimestre = QStringLiteral("1");
  QString chamada;
  QString professor;
  int lista = 0;
};
ListWindowState& listWindowState();

class Tfrm_face : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_face(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // "Buscar": the list chosen in the tree, its right, its rows.
  void BtokClick();
  void BtvisClick();
  void btimpClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTree();
  QWidget* buildOptions();
  void TreeView1Change(QTreeWidgetItem* item);
  void pexibebot(unsigned boxes);
  void cbserEnter();
  void hideButtons();
  void fillTeachers();
  void fillSubjects();
  uxa::core::print::DocumentOptions options(int number) const;
  void showList(bool print);

  QTreeWidget* tree_ = nullptr;
  QLabel* status_ = nullptr;
  QComboBox* serie_ = nullptr;
  QComboBox* turma_ = nullptr;
  QComboBox* bimestre_ = nullptr;
  QComboBox* chamada_ = nullptr;
  QList<QWidget*> serieRow_, turmaRow_, bimestreRow_, chamadaRow_;
  QStackedWidget* pages_ = nullptr;
  QCheckBox *nascimento_ = nullptr, *matricula_ = nullptr, *cpf_ = nullptr, *rg_ = nullptr, *ra_ = nullptr;
  QComboBox* materia_ = nullptr;
  QLineEdit* data_ = nullptr;
  QList<QPair<QCheckBox*, QString>> documents_;
  uxa::core::RadioGroup* historicoFundamental_ = nullptr;
  uxa::core::RadioGroup* historicoMedio_ = nullptr;
  QLineEdit* comunicado_ = nullptr;
  QLineEdit* entrega_ = nullptr;
  QComboBox* professor_ = nullptr;
  QComboBox* mes_ = nullptr;
  QRadioButton *pai_ = nullptr, *mae_ = nullptr, *ambos_ = nullptr;
  QPushButton* buscar_ = nullptr;
  QPushButton* visualizar_ = nullptr;
  QPushButton* imprimir_ = nullptr;
  bool seriesFilled_ = false;
  // The list that "Buscar" read, and its rows.
  int number_ = 0;
  uxa::core::print::DocumentRows rows_;
};

void registerListForms();

}  // namespace uxa::lists
