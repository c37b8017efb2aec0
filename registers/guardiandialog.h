#pragma once
// "Dados do Responsável": the whole family record of one guardian code,
// opened from the student register's guardian button.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include "registers/widgets.h"

class QLabel;

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

class TFrm_Cadastro_Respon2_Unit : public QDialog {
  Q_OBJECT
 public:
  // Loads the family `codigo` of the unit; found() tells whether it exists
  // (the register shows the dialog only then).
  TFrm_Cadastro_Respon2_Unit(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& year,
                             const QString& codigo);
  bool found() const;
  // Saves the family (committed) and closes; a failure shows the message and
  // keeps the dialog open with what was typed.
  bool save();
  // Drops what was typed and closes.
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSqlDatabase db_;
  uxa::db::RowSet* rows_;
  uxa::core::FieldBinder binding_;
};

}  // namespace uxa::registers
