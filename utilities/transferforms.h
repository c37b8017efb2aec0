#pragma once
// The backups, web-site files, exports and imports, registered with the opener:
//   Tfrm_backup        program 96: the backup to text files, the web-site
//                      files ("Arq. Internet") and, up to 09/07/2009, the
//                      grade import from "alfa.mdb";
//   Tfrm_export_aluno  program 94: the student and guardian files;
//   Tfrm_import        programs 100/101: guardians and payment booklets
//                      from the previous school system.
// The forms only wire their controls to the widget-free runs of
// uxa_transfers; every run shows its progress in a bar with "Cancelar".
#include <QPointer>
#include <QWidget>
#include <memory>
#include <functional>

#include "core/forms/programform.h"
#include "platform/messages/runningwork.h"
#include "utilities/backup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QComboBox;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace uxa::utilities {

void registerTransferForms();

// A progress bar and its "Cancelar" button, hidden between runs. While a run
// goes on the window keeps repainting and the button is heard; the run then
// stops and leaves what it replaces as it was.
class TransferProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TransferProgress(QWidget* parent);
  // Shows the bar; the answer hands the share done (0 to 1) to the bar and
  // is false once "Cancelar" was pressed.
  std::function<bool(double)> start();
  void finish();
  bool running() const { return running_; }
  void cancel() { cancelled_ = true; }

 private:
  QProgressBar* bar_;
  QPushButton* cancel_;
  bool running_ = false;
  bool cancelled_ = false;
  // From start() to finish(): the program does not end under the run.
  std::unique_ptr<uxa::RunningWork> work_;
};

// Program 96.
class Tfrm_backup : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_backup(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  void reject() override;

  // The last day the grade import from "alfa.mdb" is offered.
  static QDate importDeadline();

 private:
  void sb1Click();
  void runBackup();
  void runSiteFiles();
  void bt1Click();
  TransferMonitor monitor();

  QString ano_;  // the school year when the form was opened
  QToolButton* sb1_;
  QCheckBox* cb1_;
  QTextEdit* m1_;
  QPushButton* fbtnSair_;
  QPushButton* bt1_;
  QTableWidget* dbg1_;
  TransferProgress* progress_;
};

// Program 94.
class Tfrm_export_aluno : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_export_aluno(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  void reject() override;

 private:
  void sb1Click();
  // The série and turma boxes hold codes that fit their columns.
  bool boxesFit() const;

  // The last run was refused: "Gerar" waits for boxes that fit.
  bool refused_ = false;
  QRadioButton* rb1_;
  QRadioButton* rb2_;
  QComboBox* cbser_;
  QComboBox* cbtur_;
  QToolButton* sb1_;
  QLabel* llin_;
  QTextEdit* m1_;
  QPushButton* fbtnSair_;
  TransferProgress* progress_;
};

// Programs 100 and 101.
class Tfrm_import : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_import(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  void reject() override;

 private:
  void b1Click();

  QLineEdit* editAno_;
  QCheckBox* ckres_;
  QCheckBox* ckcar_;
  QComboBox* cbpagina_;
  QProgressBar* pgres_;
  QProgressBar* pgpag_;
  QPushButton* b1_;
  QPushButton* fechar_;
  QTableWidget* dbgrid1_;
  TransferProgress* progress_;
};

// Fills a read-only grid with a table's field names and rows.
void showRows(QTableWidget* grid, const QStringList& fields, const QList<QVariantList>& rows);

}  // namespace uxa::utilities
