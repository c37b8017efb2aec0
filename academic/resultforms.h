#pragma once
// The year-end screens of a class.
//
// Tentra_res (program 6): the final results of a class (finalresults.h) as a
// table of roll numbers by subjects; consult, correct cells, save (every
// changed cell or none; "Alteração efetuada" once committed), cancel. Cells
// typed and not saved are never dropped without the question: "Cancelar",
// "Sair", Escape and the close box ask, and "Não" keeps the table as typed.
// The série and turma boxes accept only their items.
//
// TFrm_GERACAO_POSICAO_FINAL_Unit (program 91): runs the final position
// (finalposition.h) of a série, optionally of one turma or one pupil, for the
// year in EdANO. A year whose final position is done disables the panel when
// the form opens; the run checks the year it is given again.
#include <QPointer>

#include "academic/finalresults.h"
#include "core/shell/programs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace uxa::core {
class EntryGrid;
}

namespace uxa::academic {

class Tentra_res : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tentra_res(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void consult();  // fbtn_consulta3
  void save();     // fbtn_gravar3
  void cancel();   // fbtn_cancelar3

  // A cell of the table shown holds a text the save would write.
  bool hasUnsavedChanges() const override;

 private:
  void toHeader();
  // The text cell (r, c) showed when loaded.
  QString shownText(int r, int c) const;
  bool typedOver(int r, int c) const;

  QWidget* pcab_ = nullptr;
  QWidget* pnot_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QLabel* nano_ = nullptr;
  QLabel* status_ = nullptr;
  uxa::core::EntryGrid* grid_ = nullptr;
  uxa::core::ClassKey class_;
  FinalResultsTable table_;
};

class TFrm_GERACAO_POSICAO_FINAL_Unit : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TFrm_GERACAO_POSICAO_FINAL_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void generate();  // sb1

 private:
  QWidget* ppos_ = nullptr;
  QComboBox* ano_ = nullptr;
  QComboBox* serie_ = nullptr;
  QComboBox* turma_ = nullptr;
  QLineEdit* rgm_ = nullptr;
  QLabel* status_ = nullptr;
};

// Registers both forms with the program opener.
void registerResultForms();

}  // namespace uxa::academic
