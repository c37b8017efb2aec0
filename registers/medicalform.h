#pragma once
// "CADASTRO  DE FICHA MEDICA": the pupil's medical questionnaire, one row of
// UXADFIC per pupil and unit (the row without a school year).
#include <QDialog>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include "registers/widgets.h"

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

class TFRM_FICHA_MEDICA : public QDialog {
  Q_OBJECT
 public:
  TFRM_FICHA_MEDICA(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& rgm,
                    const QString& nome);

  // Stores the answers (committed) and closes; a failure shows the message
  // and keeps the form open with the answers.
  bool save();
  // Drops the answers and closes; a pupil's first questionnaire leaves no row.
  void cancel();
  bool isNewRow() const { return novo_; }

  // The answer boxes "N"/"S" and the doctor choice by column.
  static QStringList yesNoColumns();
  static QStringList diseaseColumns();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSqlDatabase db_;
  QString unit_;
  QString rgm_;
  bool novo_ = false;
  uxa::db::RowSet* rows_;
  uxa::core::FieldBinder binding_;
  QTabWidget* pages_ = nullptr;
};

}  // namespace uxa::registers
