#pragma once
// The report form of the bimester sheet, TREL_NORMA (menu entry "80 - Ficha
// do Bimestre"): a selection frame with série, turma and RGM and the
// bimesters "1" to "4"; an "RGM" search shows the pupil's série.
#include "core/forms/selectionframe.h"
#include "documents/bimestersheet.h"

namespace uxa::documents {

class TREL_NORMA : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_NORMA(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  const BimesterSheetRows& rows() const { return rows_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

 private:
  BimesterSheetRows rows_;
};

void registerBimesterSheetForm();

}  // namespace uxa::documents
