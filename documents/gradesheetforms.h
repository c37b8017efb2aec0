#pragma once
// The report forms of the grade sheets (menu entries "69 - Notas", "70 -
// Recuperações" and "71 - Faltas"; the schools of model 6 open the _tavro
// forms). Each is a selection frame fixed on one turma: série, turma and
// bimester, the date line of the footer ("69" and "70"), "Bimestres" or
// "Recuperação Final" ("69") and "Usar Traço" (model 6, "69" and "70"). A
// search reads the sheet of the turma and names the subjects that have no
// column.
#include "core/forms/selectionframe.h"
#include "documents/gradesheets.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace uxa::documents {

class GradeSheetForm : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  GradeSheetForm(const uxa::core::Scope& scope, SheetKind kind, bool model6, QWidget* owner = nullptr);
  const GradeSheetRows& rows() const { return rows_; }
  // The sheet's options as the panel sets them now.
  SheetOptions options() const;

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

 private:
  SheetKind kind_;
  bool model6_;
  GradeSheetRows rows_;
  QLineEdit* editData_ = nullptr;
  QRadioButton* finalRecovery_ = nullptr;
  QCheckBox* usarTraco_ = nullptr;
};

// Hides the frame's choices of pupils that a form fixed on one turma does
// not offer (the whole série, one RGM and its box); the turma button stays
// shown when `showTurma`.
void keepOnlyTheTurma(QWidget* form, bool showTurma);

// Registers the six form classes in the form registry.
void registerGradeSheetForms();

}  // namespace uxa::documents
