#pragma once
// The report forms of the minutes: Trel_ata, the minutes of grades (menu
// entry "75 -  Ata de notas"), a selection frame fixed on one turma whose
// mode group "NOTAS" chooses what the cells hold; the turma option ("ALUNOS")
// is enabled once a mode is chosen.
#include "core/forms/selectionframe.h"
#include "documents/grademinutes.h"

class QLineEdit;

namespace uxa::documents {

class Trel_ata : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit Trel_ata(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  MinutesMode mode() const { return mode_; }
  const GradeMinutesRows& rows() const { return rows_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  MinutesMode mode_ = MinutesMode::None;
  GradeMinutesRows rows_;
  QLineEdit* estatus_ = nullptr;
};

// Registers the minutes' form classes in the form registry.
void registerMinutesForms();

}  // namespace uxa::documents
