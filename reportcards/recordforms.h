#pragma once
// The report forms of the individual record: TREL_IND5 (every school model
// but 3 and 6) and TREL_IND_tavro (model 6), both on the report-form frame
// with an observation memo, the place and date line and the "Resultado
// Final" choice; the model-6 form also has the school-year box of its title.
#include <QString>

#include "core/forms/selectionframe.h"
#include "reportcards/individualrecord.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace uxa::reportcards {

class IndividualRecordForm : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  IndividualRecordForm(const uxa::core::Scope& scope, RecordLayout layout, QWidget* owner = nullptr);

  // What the last search read.
  const RecordRun& run() const { return run_; }
  // The rules of the document as the boxes stand.
  RecordRules rules() const;
  // The document of the last search, as preview and print show it.
  uxa::core::print::Printable document() { return buildDocument(lastSelection_, QString(), printDate()); }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

 private:
  RecordLayout layout_;
  RecordRun run_;
  uxa::core::print::Selection lastSelection_;
  QPlainTextEdit* memo_ = nullptr;
  QLineEdit* dateLine_ = nullptr;
  QRadioButton* sim_ = nullptr;
  QComboBox* titleYear_ = nullptr;
};

// "RELATÓRIO INDIVIDUAL", every school model but 3 and 6.
class TREL_IND5 : public IndividualRecordForm {
  Q_OBJECT
 public:
  explicit TREL_IND5(const uxa::core::Scope& scope, QWidget* owner = nullptr)
      : IndividualRecordForm(scope, RecordLayout::Default, owner) {}
};

// "RELATÓRIO INDIVIDUAL" of the schools of model 6.
class TREL_IND_tavro : public IndividualRecordForm {
  Q_OBJECT
 public:
  explicit TREL_IND_tavro(const uxa::core::Scope& scope, QWidget* owner = nullptr)
      : IndividualRecordForm(scope, RecordLayout::Tavro, owner) {}
};

// "Escolha SÉRIE, TURMA ou RGM.", "Escolha a série.", "Escolha a turma.",
// "Informe o RGM do aluno.", "Nenhum aluno encontrado para a seleção."
QString recordChoiceMessage();
QString recordSerieMessage();
QString recordTurmaMessage();
QString recordRgmMessage();
QString recordNobodyMessage();

// Registers TREL_IND5 and TREL_IND_tavro in the form registry.
void registerIndividualRecordForms();

}  // namespace uxa::reportcards
