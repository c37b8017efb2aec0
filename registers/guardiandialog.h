#pragma once
// "Dados do Responsável": the whole family record of one guardian code,
// opened from the student register's guardian button.
#include <QSqlDatabase>
#include <QString>

#include "core/forms/recorddialog.h"

namespace uxa::registers {

class TFrm_Cadastro_Respon2_Unit : public uxa::core::RecordDialog {
  Q_OBJECT
 public:
  // Loads the family `codigo` of the unit; found() tells whether it exists
  // (the register shows the dialog only then).
  TFrm_Cadastro_Respon2_Unit(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& year,
                             const QString& codigo);
  // save() writes the family (committed) and closes; a failure shows the
  // message and keeps the dialog open with what was typed.

 protected:
  void beforeWrite() override;
};

}  // namespace uxa::registers
