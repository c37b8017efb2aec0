#pragma once
// The report forms of the minutes: Trel_ata, the minutes of grades (menu
// entry "75 -  Ata de notas"), a selection frame fixed on one turma whose
// mode group "NOTAS" chooses what the cells hold; the turma option ("ALUNOS")
// is enabled once a mode is chosen.
#include "core/forms/selectionframe.h"
#include "documents/finalminutes.h"
#include "documents/grademinutes.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace uxa::documents {

class Trel_ata : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit Trel_ata(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  MinutesMode mode() const { return mode_; }
  const GradeMinutesRows& rows() const { return rows_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

 private:
  MinutesMode mode_ = MinutesMode::None;
  GradeMinutesRows rows_;
  QLineEdit* estatus_ = nullptr;
};

// The minutes of final results (menu entry "76 - Ata de Resultados
// Finais"): a selection frame fixed on one turma, with the side of the sheet
// ("Frente" or "Verso"), the year of the transfer cut-off (ComboBox1, the
// school year at first) and the opening paragraph of the minutes, composed
// by the search in the memo mcab for the secretary to edit and copy.
class TREL_ATAR_ruv : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_ATAR_ruv(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  const FinalMinutesRows& rows() const { return rows_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

 private:
  FinalMinutesRows rows_;
  QComboBox* cutYear_ = nullptr;
  QRadioButton* verso_ = nullptr;
  QPlainTextEdit* mcab_ = nullptr;
};

// Registers the minutes' form classes in the form registry.
void registerMinutesForms();

}  // namespace uxa::documents
