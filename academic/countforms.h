#pragma once
// The screens that keep a number per subject of a class's grid.
//
// Tentra_CH ("CARGA HORÁRIA"): the annual workload of each subject of a
// série (the subjects of its class "A"); with "Aulas dadas" ticked the save
// also sets the lessons given of the class in `edtur` for bimesters "01" to
// "04" to a quarter of each workload, in the same transaction.
// Tentra_aula ("Aulas dadas por turma"): the lessons given to a class in a
// period. Both check every number before the save writes anything, and the
// typed text (no control character, nothing Windows-1252 lacks) before that.
#include <QList>

#include "academic/curriculum.h"
#include "academic/curriculumscreen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace uxa::academic {

class Tentra_CH : public CurriculumScreen {
  Q_OBJECT
 public:
  explicit Tentra_CH(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // The rows, or the seeding of the lessons, changed since the consult.
  bool hasUnsavedChanges() const override;

 private:
  void consult();
  void save();

  QComboBox* serie_;
  QLineEdit* seedTurma_;
  QCheckBox* seed_;
  bool consultedSeed_ = false;  // "Aulas dadas" as the consult left it
  QString shownSerie_;
  uxa::core::SerieSeen seen_ = {};  // the série in the unit's register at the consult
  QList<SubjectCount> rows_;
};

class Tentra_aula : public CurriculumScreen {
  Q_OBJECT
 public:
  explicit Tentra_aula(const uxa::core::Scope& scope, QWidget* owner = nullptr);

 private:
  void consult();
  void save();

  QComboBox* serie_;
  QComboBox* turma_;
  QComboBox* period_;
  ClassKey class_;
  QString shownPeriod_;
  uxa::core::SerieSeen seen_ = {};  // the série in the unit's register at the consult
  QList<SubjectCount> rows_;
};

}  // namespace uxa::academic
