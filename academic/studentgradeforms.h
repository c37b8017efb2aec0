#pragma once
// The grade screens by pupil, of dependency subjects and of exemptions. Each
// form wires its controls (named as the screens' layouts name them) to its
// store in academic/; the stores check, write in one transaction and return
// the message a form shows.
//
// Their selection boxes (série, turma, bimester, subject) accept only their
// items, and are checked again before a consultation; while a sheet is shown
// the boxes stay closed. A sheet with values typed and not saved is never
// dropped without the question: Cancelar, Sair, Escape and the close box ask
// first. The save of exemptions writes only for the class, bimester and
// subject its boxes show.
#include <QPointer>
#include <array>

#include "academic/dependencygrades.h"
#include "academic/exemptions.h"
#include "academic/studentgrades.h"
#include "core/shell/programs.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace uxa::core {
class EntryGrid;
}

namespace uxa::academic {

// Registers the three form classes with the program opener.
void registerStudentGradeForms();

// What the pupil and dependency screens share: the série and turma boxes
// (the série list read afresh each time its box takes the focus), the sheet
// grid with its save and cancel buttons, and the status line.
class SheetForm : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  ~SheetForm() override;

  // A cell typed (or being typed) since the sheet was shown, not saved.
  bool hasUnsavedChanges() const override;

 protected:
  explicit SheetForm(const uxa::core::Scope& scope, QWidget* owner);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The série list read into its box, and both class boxes limited to their items.
  void setUpClassBoxes();

  QLabel* nano_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QPushButton* consultar_ = nullptr;
  QPushButton* sair_ = nullptr;
  uxa::core::EntryGrid* stg1_ = nullptr;
  QPushButton* gravar_ = nullptr;
  QPushButton* cancelar_ = nullptr;
  QLabel* status_ = nullptr;
};

// Every grade and absence count of one pupil: one row per subject of the
// class grid, the four bimesters and P1, P2 in pairs of columns.
class Tentra_med_alu : public SheetForm {
  Q_OBJECT
 public:
  explicit Tentra_med_alu(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void consult();
  void save();
  void cancel();

 private:
  void buildUi();
  // One empty row, its subject cell showing `first`.
  void resetGrid(const QString& first = QString());
  void backToChoice();

  QGroupBox* gcab_ = nullptr;
  QLineEdit* edcha_ = nullptr;
  QLabel* lnom_ = nullptr;
  StudentSheet sheet_;
};

// Grades and absences of a dependency subject (codes 100 to 199) for one
// class and bimester, by roll number.
class Tentra_med2_DP : public SheetForm {
  Q_OBJECT
 public:
  explicit Tentra_med2_DP(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void consult();
  void save();
  void cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildUi();
  void backToSelection();

  QFrame* pcab_ = nullptr;
  QComboBox* cbbim_ = nullptr;
  QComboBox* subject_ = nullptr;
  QFrame* pnot_ = nullptr;
  DependencySheet sheet_;
};

// Exemption marks of one class, subject and bimester: a box per roll
// number 1 to 50.
class Tentra_dsp : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tentra_dsp(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void fetchSubjects();
  void showSeats();
  void save();
  void cancel();

  // A mark typed and not saved.
  bool hasUnsavedChanges() const override;

 private:
  void buildUi();
  void backToClass();
  void reopenChoice();
  // Shows the marks of the seats, every box enabled only for a seat that may be marked.
  void showMarks(const std::array<ExemptionSeat, kExemptionSeats>& seats);
  // The box whose choice is not the one of the marks shown (nullptr when all are).
  QComboBox* boxOtherThanSheet() const;

  QLabel* eano_ = nullptr;
  QFrame* pcab_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QComboBox* cbbim_ = nullptr;
  QComboBox* cbmat_ = nullptr;
  QPushButton* busca_ = nullptr;
  QPushButton* ok_ = nullptr;
  QFrame* poc_ = nullptr;
  // A box per roll number, E1 to E50.
  uxa::core::EntryGrid* marks_ = nullptr;
  QPushButton* gravar_ = nullptr;
  QPushButton* cancelar_ = nullptr;
  QPushButton* sair_ = nullptr;
  ExemptionSheet sheet_;
};

}  // namespace uxa::academic
