#pragma once
// The report forms of the class-council sheets (menu entry "81 - ficha
// p/conselho"): TREL_BOLE7 for most schools and TREL_fic_cons_ujo for the
// schools of model 3. Both are selection frames without a bimester and
// without an observation text; a search reads the blocks of the pupils found
// and names the subjects that have no column. A search with a student number
// that is not a whole number, or that finds nobody, says so and leaves the
// preview and print buttons hidden.
#include "core/forms/selectionframe.h"
#include "reportcards/councilsheet.h"

class QLineEdit;

namespace uxa::reportcards {

class CouncilForm : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  const CouncilRows& rows() const { return rows_; }

 protected:
  CouncilForm(const uxa::core::Scope& scope, CouncilLayout layout, const uxa::core::FrameConfig& config, QWidget* owner);
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  CouncilLayout layout_;
  CouncilRows rows_;
};

// "Ficha para o Conselho": Total and Média rows; transferred pupils left out;
// the school year shows in the read-only box EANO.
class TREL_BOLE7 : public CouncilForm {
  Q_OBJECT
 public:
  explicit TREL_BOLE7(const uxa::core::Scope& scope, QWidget* owner = nullptr);
};

// "Ficha para o Conselho", model 3: M.Anual, Recup and M.Final rows;
// transferred pupils print; Enter moves to the next box.
class TREL_fic_cons_ujo : public CouncilForm {
  Q_OBJECT
 public:
  explicit TREL_fic_cons_ujo(const uxa::core::Scope& scope, QWidget* owner = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Registers both form classes in the form registry.
void registerCouncilForms();

}  // namespace uxa::reportcards
