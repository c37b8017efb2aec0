#pragma once
// The occurrence report's form: the pupils by RGM, série or turma, read and
// built by occurrenceprint.h.
#include <QDate>
#include <QList>

#include "academic/occurrenceprint.h"
#include "core/forms/programform.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace uxa::academic {

// The report's form: the pupils by RGM, série or turma (R1 to R3), checked
// (CHECA) then previewed (PRINTA). Its série and turma boxes accept only
// their items; a check reads nothing while one shows text that is no item.
class Trel_ocor : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Trel_ocor(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void choose(OccurrenceChoice choice);  // R1, R2, R3
  bool check();                          // CHECA
  bool preview();                        // PRINTA
  const QList<OccurrenceReportRow>& rows() const { return rows_; }
  void setPrintDate(const QDate& date) { printDate_ = date; }

 private:
  QComboBox* cbano_ = nullptr;
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QLineEdit* ergm_ = nullptr;
  QRadioButton* r_[3] = {};
  QPushButton* printa_ = nullptr;
  OccurrenceChoice choice_ = OccurrenceChoice::Turma;
  QList<OccurrenceReportRow> rows_;
  QDate printDate_;
};

}  // namespace uxa::academic
