#pragma once
// Program 8, "08 - Notas do Histórico Mod 2": a pupil's whole transcript on
// one screen. The header finds the pupil (MKRGM, BUSCAR); the year panel
// (GBOUT) lists the pupil's year rows in a grid (DBGout) typed in place, each
// row saved or deleted at once through the store (a letter chosen on a row's
// situation cell is saved as typed, the one it shows chosen again included),
// and F8 there opens the
// remark of the chosen level (Pmem); BUSCAR of the year panel loads every
// grade as one matrix of subjects by série (STG1), saved as a whole by
// GRAVAR (transcripts/transcriptmatrix.h holds the rules of both).
//
// States: student entry (header only), year rows, remark (year panel
// disabled under the remark panel) and matrix (F2 shows the year panel
// disabled above it, for reading). The matrix stays on screen until its save
// is committed; a refused or failed save names its reason and keeps every
// typed cell. Leaving the matrix, the remark or the form with typed values
// not saved asks first.
#include <QList>
#include <QPointer>
#include <QString>

#include "core/forms/programform.h"
#include "transcripts/transcriptmatrix.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class QFrame;
class QPushButton;

namespace uxa::core {
class EntryGrid;
}

namespace uxa::transcripts {

class TFrm_dig_hist : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TFrm_dig_hist(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  bool hasUnsavedChanges() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildHeader();
  void buildYearPanel();
  void buildMatrixPanel();
  void buildRemarkPanel();

  void showStudentEntry();
  void searchStudent();
  void fillYearRows(const QList<TranscriptYear>& years);
  void applyYearRow(int row);
  // The situation shown chosen again on its cell, which changes no text.
  void situationChosenAgain(int row);
  void insertYearRow();
  void deleteYearRow();
  void openRemark();
  void saveRemarkText();
  void leaveRemark();
  void loadMatrix();
  void fillMatrix(const TranscriptMatrix& matrix);
  void matrixCellChanged(QTableWidgetItem* item);
  void pesqmat(int row);
  void searchSubjectByName(const QString& text);
  void closeSubjectSearch();
  void toggleYearPanel();
  void saveMatrix();
  void leaveMatrix();
  // The matrix as typed, its typed cells read as they leave the grid; false
  // after the message refusing the first bad one.
  bool typedMatrix(TranscriptMatrix* out) const;
  int firstNewRow() const { return 2 + loadedRows_; }

  QString rgm_;  // the pupil found by the last search, five digits
  QList<MatrixSubject> subjects_;
  QList<MatrixRow> loaded_;  // the rows of the last load
  int loadedRows_ = 0;
  int searchRow_ = -1;       // the code cell the subject search fills
  int foundSubject_ = -1;    // the subject the search box shows
  bool filling_ = false;     // the form itself writes into a grid
  QString remarkLoaded_;
  QList<int> pendingYearRows_;  // rows of DBGout typed but not saved

  QGroupBox* gbcab_ = nullptr;
  QLineEdit* mkrgm_ = nullptr;
  QLabel* lnome_ = nullptr;
  QGroupBox* gbout_ = nullptr;
  QTableWidget* dbgout_ = nullptr;
  QRadioButton* rbf_ = nullptr;
  QRadioButton* rbm_ = nullptr;
  QGroupBox* gbnota_ = nullptr;
  uxa::core::EntryGrid* stg1_ = nullptr;
  QFrame* pmmat_ = nullptr;
  QLineEdit* ematd_ = nullptr;
  QList<QLabel*> subjectTexts_;  // MATCODMAT, MATDESMAT, MATREDMAT, MATGRAMAT, MATTIPMAT
  QFrame* pmem_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QLabel* lespera_ = nullptr;
};

// Adds TFrm_dig_hist (form variable Frm_dig_hist) to the form registry.
void registerTranscriptMatrixForms();

}  // namespace uxa::transcripts
