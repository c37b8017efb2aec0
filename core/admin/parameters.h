#pragma once
// Program 30: the parameters of each school year of the unit (UXADPAR).
#include "core/forms/registerform.h"

class QLabel;

namespace uxa::core {

// "Ano Letivo Inválido."
QString invalidYearMessage();
// Whether a school year may be saved: a whole number from 1980 on.
bool validSchoolYear(const QString& year);

class TFrm_PARAMETROS_Unit : public RegisterForm {
  Q_OBJECT
 public:
  explicit TFrm_PARAMETROS_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

 protected:
  void initNewRow() override;
  bool validate() override;

 private:
  QString unit_;
};

}  // namespace uxa::core
