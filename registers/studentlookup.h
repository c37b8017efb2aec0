#pragma once
// The pupil look-ups: the student register's "Localizar  aluno" dialog and
// the name look-up of the transcript entry.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/forms/lookupdialog.h"
#include "core/forms/pupillookup.h"

class QCheckBox;

namespace uxa::registers {

// "Localizar  aluno": finds pupils by number or name and hands the chosen
// student number back to the register. The register keeps the memory of the
// last search (three lines: "TRUE"/"FALSE" for the surname option, the text,
// the chosen number) and the chosen number; the dialog reads and refills them.
class TFrm_CON_ALUNO_Unit : public uxa::core::LookupDialog {
  Q_OBJECT
 public:
  TFrm_CON_ALUNO_Unit(const uxa::core::Scope& scope, QWidget* owner, QSqlDatabase db, const QString& unit, QStringList* memoria,
                      QString* rgmSelecionado);
  ~TFrm_CON_ALUNO_Unit() override;

  // Before each showing: the last search comes back from the register's
  // memory (searched again, on the number chosen then), and the memory is
  // emptied.
  void prepare();
  // Finds the pupils (an empty box finds none and keeps the focus there).
  void search() override;
  void confirm();

 protected:
  void fill(const QString& text) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void goToName(const QString& prefix);

  QSqlDatabase db_;
  QString unit_;
  QStringList* memoria_;
  QString* rgmSelecionado_;
  QString typeAhead_;
  QCheckBox* sobrenome_;
};

// "Localizar aluno...": the name look-up of the transcript entry. "OK" writes
// the chosen student number into the box MKRGM of the open transcript entry
// form (form variable entra_his2) and closes. It searches the unit of the
// scope its opener handed it: the look-up is modal, so the unit cannot change
// under it.
class TFrm_CON_ALUNO_his : public uxa::core::PupilNameLookup {
  Q_OBJECT
 public:
  explicit TFrm_CON_ALUNO_his(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void ok() override;
};

}  // namespace uxa::registers
