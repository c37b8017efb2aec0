#pragma once
// The occurrence screens and the list of pupils in recovery.
//
// Tentra_ocor ("Ocorrências do aluno"): how many times each pupil of a class
// had one occurrence type in one subject and bimester, a box per roll number
// 1 to 50 in the rows of an entry grid. TENTRA_OCOR_ujo (the same program for schools of model 3): up to
// three occurrence codes per pupil for one subject (or "120 - Secretaria")
// and one date, the export of the year for the web site and the occurrence
// report. TFRM_RECUPERACAO1_UNIT: the list of pupils below the pass mark in a
// bimester, previewed or printed. Each form wires its controls, named as the
// screens' layouts name them, to its store in academic/.
//
// Rules the forms keep: the drop-down boxes of a class, subject, type or
// bimester accept only their items, checked again before a load; boxes typed
// and not saved are never dropped without unsavedChangesQuestion() ("Sair",
// "Cancelar", Escape, the close box, the report opened over the rows), and
// "Não" keeps them as typed; a save refuses a control character or one that
// Windows-1252 lacks, naming the box and the character, before it writes.
#include <QDate>
#include <array>

#include "academic/occurrences.h"
#include "academic/recoverylist.h"
#include "core/shell/programs.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace uxa::core {
class EntryGrid;
class RadioGroup;
}

namespace uxa::academic {

// Registers the occurrence screens, the occurrence report and the recovery
// list with their class names and form variables.
void registerOccurrenceForms();

class Tentra_ocor : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tentra_ocor(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void load();    // Button1
  void save();    // SpeedButton1
  void cancel();  // BCAN

  // A box of the rows shown differs from what the load put in it.
  bool hasUnsavedChanges() const override;

 private:
  void backToHeader();

  QFrame* pcab_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QComboBox* cbmat_ = nullptr;
  QComboBox* cboco_ = nullptr;
  QComboBox* cbbim_ = nullptr;
  QFrame* poc_ = nullptr;
  // A row per roll number, its count in the box "E" and the roll.
  uxa::core::EntryGrid* grid_ = nullptr;
  CountSheet sheet_;
};

class TENTRA_OCOR_ujo : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TENTRA_OCOR_ujo(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void firstStep();         // Btok1
  void load();              // btok
  void save();              // SpeedButton1
  void cancel();            // BCAN
  void exportOccurrences(); // Button3
  void printOccurrences();  // Button4

  // A code box of the rows shown differs from what the load put in it.
  bool hasUnsavedChanges() const override;

 private:
  void toFirstStep();
  // Rows hidden, the header back at its first step.
  void backToHeader();
  int columns() const;

  QFrame* pcab_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QPushButton* btok1_ = nullptr;
  QComboBox* cbmat_ = nullptr;
  QLineEdit* mkdat_ = nullptr;
  QWidget* colunas_ = nullptr;
  QRadioButton* rb_[3] = {};
  QPushButton* btok_ = nullptr;
  QFrame* poc_ = nullptr;
  std::array<std::array<QLineEdit*, 3>, kOccurrenceSeats> boxes_{};
  DatedSheet sheet_;
};

class TFRM_RECUPERACAO1_UNIT : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TFRM_RECUPERACAO1_UNIT(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void refillSubjects();  // leaving the year, série, turma or bimester
  bool load();            // CHECA
  bool preview();         // PRINTA1
  bool print();           // PRINTA2
  const RecoveryList& list() const { return list_; }

  void setPrintDate(const QDate& date) { printDate_ = date; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool showList(bool preview);

  QComboBox* year_ = nullptr;
  QComboBox* serie_ = nullptr;
  QComboBox* turma_ = nullptr;
  QComboBox* subject_ = nullptr;
  QComboBox* bimester_ = nullptr;
  uxa::core::RadioGroup* mode_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* print_ = nullptr;
  RecoveryList list_;
  QDate printDate_;
};

}  // namespace uxa::academic
