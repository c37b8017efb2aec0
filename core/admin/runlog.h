#pragma once
// Program 97: the run logs (UXADLOG) of one user of the current unit over a
// range of days, shown and printed (read and built in runlogstore.h).
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/admin/runlogstore.h"
#include "core/scope.h"
#include "core/shell/programs.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace uxa::core {

class Tfrm_cons_log : public ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_cons_log(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // The consult and print buttons.
  bool consultar();
  bool imprimir();

 private:
  QString unit_;
  QComboBox* usuarios_;
  QDateEdit* inicial_;
  QDateEdit* final_;
  QPlainTextEdit* memo_;
  QPushButton* imprimir_;
};

}  // namespace uxa::core
