#pragma once
// "Localizar aluno...": the unit's pupils, of any year, whose names begin
// with the typed text (core/roster/pupilsearch.h), in a look-up dialog whose
// "OK" (btnOK) hands the chosen student number back to its opener.
#include "core/forms/lookupdialog.h"

namespace uxa::core {

class PupilNameLookup : public LookupDialog {
  Q_OBJECT
 public:
  explicit PupilNameLookup(const Scope& scope, QWidget* owner = nullptr);

  // The number of the grid's current row (empty when none) and, for "OK",
  // the dialog accepted with it.
  QString current();
  virtual void ok();
  QString picked() const { return picked_; }

 protected:
  void fill(const QString& text) override;

 private:
  QString picked_;
};

}  // namespace uxa::core
