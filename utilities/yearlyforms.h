#pragma once
// The once-a-year utility forms, each over its run (yearlyguard.h):
//
// Tfrm_copiat_grade (program 95): the copy of the curriculum grid
// (gridcopy.h). The origin is searched first (its rows shown), then copied
// into the target year, série and turma; "Cópia Finalizada" once committed.
//
// TFRM_ORD_ALFA (program 93): the alphabetical renumbering of a turma of the
// working year (renumbering.h); "Ordenação Terminada" once committed.
//
// TFrm_AutoMtric_Unit (program 92): the automatic enrolment of the working
// year's pupils into the next year (autoenrolment.h).
//
// Each form reads its flag when it opens: a year already done shows the
// message and keeps the working panel disabled, only the exit stays usable.
// A run shows a progress bar with a "Cancelar" button; cancelling, or a
// failure, leaves nothing written and says so. While a run goes on the
// working panel and the exit are disabled, and Escape or the close box
// cancel the run instead of closing the form.
#include <QList>

#include "core/forms/programform.h"
#include "utilities/gridcopy.h"
#include "utilities/renumbering.h"
#include "utilities/yearlyguard.h"

class QComboBox;
class QRadioButton;
class QLabel;
class QTableWidget;
class QToolButton;
class QWidget;

namespace uxa::utilities {

class RunProgress;

// The frame of a yearly form: the guard when it opens, the run with its
// progress, and the leave that a run in progress turns into a cancel.
class YearlyForm : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  YearlyForm(const uxa::core::Scope& scope, QWidget* owner, const YearlyOperation& operation);

  void reject() override;
  bool runInProgress() const;

 protected:
  // Reads the flag (after the panel is built): done keeps `panel` disabled.
  void applyGuard(QWidget* panel);
  // Runs `run` with the progress bar, the panel and `exit` disabled
  // meanwhile, then shows the result's message; returns the result.
  uxa::academic::YearlyRunResult runWithProgress(
      const std::function<uxa::academic::YearlyRunResult(const uxa::academic::YearlyRunMonitor&)>& run,
      QWidget* exit);
  void closeEvent(QCloseEvent* event) override;

  RunProgress* progress_ = nullptr;
  QWidget* panel_ = nullptr;
  bool guarded_ = false;  // the year's flag says done

 private:
  YearlyOperation operation_;
};

class Tfrm_copiat_grade : public YearlyForm {
  Q_OBJECT
 public:
  explicit Tfrm_copiat_grade(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void search();   // fbtn_consulta1
  void copy();     // sb1
  void restart();  // btcancela

 private:
  QWidget* gcab_ = nullptr;
  QComboBox* cbano_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QComboBox* cbano2_ = nullptr;
  QComboBox* cbser2_ = nullptr;
  QComboBox* cbtur2_ = nullptr;
  QTableWidget* origin_ = nullptr;
  QTableWidget* target_ = nullptr;
  QToolButton* sb1_ = nullptr;
  QToolButton* exit_ = nullptr;
  QList<GridOriginRow> rows_;
  std::optional<uxa::core::SchoolSeries> seen_;  // the unit's séries at the search
};

class TFRM_ORD_ALFA : public YearlyForm {
  Q_OBJECT
 public:
  explicit TFRM_ORD_ALFA(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void execute();  // sb1 (through B1)
  RollOrder order() const;

 private:
  QComboBox* serbox_ = nullptr;
  QComboBox* turbox_ = nullptr;
  QRadioButton* r1_ = nullptr;
  QRadioButton* r2_ = nullptr;
  QRadioButton* r3_ = nullptr;
  QLabel* name_ = nullptr;
  QToolButton* sb1_ = nullptr;
  QToolButton* exit_ = nullptr;
};

class TFrm_AutoMtric_Unit : public YearlyForm {
  Q_OBJECT
 public:
  explicit TFrm_AutoMtric_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void execute();  // sb1

 private:
  QLabel* status_ = nullptr;
  QToolButton* sb1_ = nullptr;
  QToolButton* exit_ = nullptr;
};

// Registers the yearly forms with the program opener.
void registerYearlyForms();

}  // namespace uxa::utilities
