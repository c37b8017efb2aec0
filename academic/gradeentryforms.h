#pragma once
// Class grade entry: the grade, recovery grade and absences of every pupil of
// a class in one subject and period.
//
// Tentra_med (program 1) shows roll numbers 1 to 50 as the rows of an entry
// grid, each with three boxes of its own (E1..E50 grade, R1..R50 recovery,
// F1..F50 absences). A grade is typed in
// points and tenths with the decimal comma ("." is read as ","): one or two
// digits are whole points ("7" is 7,0, "10" is 10,0), "0" is no grade and
// "0,1" the real zero. Enter, Tab or a click away turn the typed text into
// the grade; a grade above 10,0, absences above 99 or an edit without a
// digit get a message naming the roll and keep the focus (an edit without a
// digit gets its former value back). A stored value is shown as stored
// ("-1,0" too) and kept unless typed over.
//
// Tentra_med2 (program 2) is the same job in an entry grid of up to 60 roll
// numbers, where "-" is no grade (stored as -1) and 0 is stored as 0; rolls
// without a pupil and transferred pupils ("T") are shown but not written.
// Its grade cells show a grade as stored, as the sheets print it: "10", "0",
// "7,5" (typed "10,0" shows "10" too).
//
// The selection boxes accept only their items, and while a page is shown
// they stay closed; leaving the page (Cancelar, Sair, Escape, the close box)
// with values typed and not saved asks before dropping them.
//
// Both save only the values the user changed, all rows in one transaction:
// "Alteração efetuada" is shown once it has committed; on failure the
// message is shown, nothing is written and the page stays as typed.
#include <QList>
#include <QPointer>
#include <QStringList>

#include "academic/classgrades.h"
#include "academic/gradescreens.h"
#include "core/shell/programs.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace uxa::core {
class EntryGrid;
struct GridRow;
}

namespace uxa::academic {

class CheckedBoxes;

class Tentra_med : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  static constexpr int kRolls = 50;
  explicit Tentra_med(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // The selection header's buttons, and the page's.
  void loadSubjects();  // FlatButton2
  void load();          // fbtn_consulta1
  void save();          // fbtn_gravar1
  void cancel();        // fbtn_cancelar1

  // A value typed on the page and not saved.
  bool hasUnsavedChanges() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildHeader(QWidget* strip);
  void buildPage();
  // Shows `rows` in the grid, each box under the screen's rules.
  void showRows(const QList<uxa::core::GridRow>& rows);
  // Reads the class chosen in the header into the page; false when refused.
  bool readClass();
  // After a save refused because pupils moved: the class read again, and
  // what was typed for the pupils still at their numbers typed back.
  void reloadKeepingTyped(const QString& message);
  void backToSelecting();
  QList<GradeChange> changes() const;

  QLabel* nano_;
  QWidget* pcab_;
  QComboBox* cbser_;
  QComboBox* cbtur_;
  QComboBox* cbbim_;
  QComboBox* cbmat_;
  QToolButton* consulta_;
  QWidget* pnot_;
  QLabel* status_;
  // A row per roll number 1 to 50: its grade, recovery and absences boxes.
  uxa::core::EntryGrid* grid_ = nullptr;
  CheckedBoxes* checks_ = nullptr;

  // The class whose subjects were loaded, and their codes.
  uxa::core::ClassKey subjectsClass_;
  QStringList subjectCodes_;
  // The class, subject and period on the page, and each roll's student number.
  uxa::core::ClassKey classKey_;
  QString subject_;
  QString period_;
  QStringList rgm_;
};

class Tentra_med2 : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  static constexpr int kRolls = 60;
  explicit Tentra_med2(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void load();    // fbtn_consulta2
  void save();    // fbtn_gravar2
  void cancel();  // fbtn_cancelar2
  // The subject code that load and save use: the first subject of the chosen
  // name (the first of the list when none is chosen).
  QString subjectCode() const;

  // A cell typed (or being typed) and not saved.
  bool hasUnsavedChanges() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the série list, and the turma list of the série shown, afresh.
  void readLists(QComboBox* box);
  void showGradesAsStored();
  void backToHeader();
  QList<GradeChange> changes() const;

  QGroupBox* gbcab_;
  QGroupBox* gbnot_;
  QComboBox* cbser_;
  QComboBox* cbtur_;
  QComboBox* cbbim_;
  QComboBox* subjectBox_;
  uxa::core::EntryGrid* grid_;
  QLabel* status_;
  QList<SubjectItem> subjects_;

  uxa::core::ClassKey classKey_;
  QString subject_;
  QString period_;
  // Per grid row: the student number and whether a grade row was stored.
  QStringList rgm_;
  QList<bool> stored_;
};

// Registers Tentra_med and Tentra_med2 with the program opener.
void registerGradeEntryForms();

}  // namespace uxa::academic
