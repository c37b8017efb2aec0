#pragma once
// The occurrence report ("BOLETIM DE OCORRÊNCIAS"): pupil by pupil, the
// occurrences counted per bimester and subject, with the type's description
// (followed by the subject's name for a type bound to a subject) and the
// count. Pupils are chosen by RGM (every school year), by série or by turma
// of a year; pupils marked transferred are left out. Every join matches the
// unit, so another unit's pupils, types or subjects never mix in.
#include <QDate>
#include <QList>
#include <QString>

#include "core/print/printable.h"
#include "core/scope.h"
#include "core/shell/programs.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace uxa::academic {

enum class OccurrenceChoice { Rgm, Serie, Turma };

struct OccurrenceReportSelection {
  OccurrenceChoice choice = OccurrenceChoice::Turma;
  QString year;
  QString serie;
  QString turma;
  QString rgm;
};

struct OccurrenceReportRow {
  QString ano, serie, turma, chamada, bim, subjectName, occurrence, qtd;
  QString rgm, nome;
};

// The série name of the pupil header ("5ª SERIE - EF"); empty for a code
// outside the table.
QString occurrenceSerieName(const QString& serie);

// The rows, in year, série, turma, roll number, bimester and subject order;
// rows without an occurrence code are left out.
bool readOccurrenceReport(const uxa::core::Scope& scope, const OccurrenceReportSelection& selection,
                          QList<OccurrenceReportRow>* rows, QString* error = nullptr);

// A4 portrait: a header per pupil, one line per row, a rule after each pupil.
uxa::core::print::Printable occurrenceReportDocument(const QList<OccurrenceReportRow>& rows, const QDate& printDate);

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
