#pragma once
// The curriculum grid screen ("GRADE CURRICULAR") and its display order screen.
//
// Tentra_gra edits the grid of one class under one period: up to twenty rows
// of a subject and its teacher, typed as codes or found through the search
// panels; a ticked row leaves the grid at the save. Unknown codes are refused
// ("Não existe esse código!") before anything is written; the rows are
// written in one transaction. With "Ver a Ordem" ticked the consult opens
// Tfrm_ord_grade instead, which sets the order in which documents list the
// class's subjects (every period of the class).
#include <QList>

#include "academic/curriculum.h"
#include "academic/curriculumscreen.h"

class QCheckBox;
class QComboBox;

namespace uxa::academic {

class Tentra_gra : public CurriculumScreen {
  Q_OBJECT
 public:
  explicit Tentra_gra(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // The class chosen in the header boxes.
  ClassKey chosenClass() const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void consult();
  void save();
  void openOrder();

  QComboBox* serie_;
  QComboBox* turma_;
  QComboBox* period_;
  QCheckBox* showOrder_;
  // The class and period of the rows shown: the save writes to them.
  ClassKey class_;
  QString shownPeriod_;
  uxa::core::SerieSeen seen_ = {};  // the série in the unit's register at the consult
};

class Tfrm_ord_grade : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  // Reads the class chosen in the grid screen that owns it.
  explicit Tfrm_ord_grade(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  uxa::core::CodePanel* codePanel() const { return panel_; }

 private:
  void load();
  void save();

  ClassKey class_;
  uxa::core::SerieSeen seen_ = {};  // the série in the unit's register at the load
  QList<OrderRow> rows_;
  uxa::core::CodePanel* panel_;
};

}  // namespace uxa::academic
