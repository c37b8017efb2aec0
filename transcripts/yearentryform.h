#pragma once
// "NOTAS DO HISTÓRICO" (program 7): one pupil's transcript, one school year
// at a time. The secretary types the student number (RGM, "0" opens the name
// look-up), the year and the série, and keeps three things the printed
// transcripts read: the year row (school, city, state, remark, situation),
// the grades of that year and série, and the remark of the série's level.
//
// The screen moves through four states:
//   student entry  the header (GBCAB) only;
//   year row       Buscar of the header shows the year panel (GBOUT) with the
//                  stored row, or empty boxes for a new year (the série and
//                  the own-school mark proposed by an enrolment of that year);
//   remark         F8 in the remark box lays the remark panel (Pmem) over the
//                  grades area; its Cadastrar and Cancelar go back to the year;
//   grades         Buscar of the year panel confirms the row and shows the
//                  grade grid (GBNOT); Cadastrar saves the boxes and cells
//                  typed since they were read (the year row and the grades,
//                  in one transaction), goes back to student entry and says
//                  "DADOS GRAVADOS!".
//
// A year spent in this school shows the unit's name, city and state and is
// stored with the own-school mark "KOVELA". The situation "*" deletes a year
// without grades of its série (and goes back to student entry); a year with
// grades is refused with its message and nothing is stored. A student number
// that is not a pupil of the unit clears the name and is refused with
// "CODIGO NÃO EXISTE". Every refusal and failure shows its message and keeps
// what was typed on screen; leaving with typed values not saved asks first.
//
// Everything is read and written through transcripts/transcriptstore.h.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/forms/programform.h"
#include "transcripts/transcriptstore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;
class QWidget;

namespace uxa::core {
class EntryGrid;
}

namespace uxa::transcripts {

class Tentra_his2 : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tentra_his2(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // Enter in the student number box: "0" opens the name look-up; the pupil's
  // transcript is read and his name shown.
  void enterStudent();
  void consult();       // fbtn_consultar5: opens the year panel
  void confirm();       // fbtn_consulta5B: confirms the year, opens the grades
  void cancelYear();    // fbtn_cancelar5A
  void saveGrades();    // fbtn_gravar5B
  void cancelGrades();  // fbtn_cancelar5c
  void openRemark();    // F8 in EOBS
  void saveRemark();    // fbtn_gravar5
  void cancelRemark();  // fbtn_cancelar5B

  // The grid's rows with grades loaded from the database.
  int totalNotas() const { return totalNotas_; }

  bool hasUnsavedChanges() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildHeader();
  void buildYearPanel();
  void buildGradesPanel();
  void buildRemarkPanel();
  bool readPupil(const QString& rgm);
  void proposeSerie();
  void showYear();
  void loadGrid();
  void backToStudentEntry();
  void placePicker();
  void pickSubject(int index);
  void codeTyped(int row);
  const Subject* subject(const QString& code) const;
  YearEntry yearEntry() const;
  bool gradeRows(QList<GradeEntry>* out) const;
  QStringList yearTexts() const;

  QGroupBox* gbcab_;
  QLineEdit* mkrgm_;
  QLabel* lnome_;
  QLineEdit* mkano_;
  QComboBox* cbser_;
  QGroupBox* gbout_;
  QLineEdit* esco_;
  QLineEdit* ecid_;
  QLineEdit* euf_;
  QLineEdit* eobs_;
  QLineEdit* esit_;
  QGroupBox* gbnot_;
  uxa::core::EntryGrid* grid_;
  QComboBox* cbmat_;
  QWidget* pmem_;
  QPlainTextEdit* memo_;

  QList<Subject> subjects_;
  SchoolPlace place_;
  Transcript transcript_;
  bool ownSchool_ = false;  // escolaPropria
  int totalNotas_ = 0;
  bool fillingGrid_ = false;
  // What the panels showed when they were loaded or last saved.
  QStringList yearShown_;
  // A letter was typed in the situation box since the year row was shown,
  // the very letter shown included: the save makes it the school's.
  bool situationTyped_ = false;
  QString remarkShown_;
  QString remarkLevel_;
};

// Registers Tentra_his2 with the program opener.
void registerTranscriptEntryForms();

}  // namespace uxa::transcripts
