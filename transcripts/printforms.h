#pragma once
// The report forms of the printed transcripts, registered with the opener:
//
//   Trel_hist_mod4        eight-year primary course (program 61)
//   TREL_HISMED_mod4      secondary course (program 62)
//   Trel_hisFUN_9         nine-year primary course (program 90)
//   Trel_his_normal_ujo   teacher-training course (program 86)
//
// Each finds a pupil by name or by number, loads him ("b1": the padded
// number written back, his name shown beside it in "lblNomeAluno", cleared
// when the number changes or nobody is found), and previews or prints his
// transcript (transcriptdocs.h) with the remark, signatures and
// date typed on the form. The preview and print buttons appear after a pupil
// was found and hide again when used or when a later look-up fails, so every
// output follows its own look-up. The remark files are chosen in file
// dialogs; a cancelled dialog reads and writes nothing. The secondary form's
// number box keeps text that is no number and, when left for another control,
// says so and takes the focus back.
#include <QDate>
#include <QPointer>
#include <functional>

#include "core/forms/programform.h"
#include "core/print/show.h"
#include "transcripts/transcriptdocs.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace uxa::transcripts {

// "RGM NÃO EXISTE"
QString rgmMissingMessage();
// "RGM NÃO EXISTE" CR " OU NÃO É DO CURSO DE 9 ANOS."
QString nineYearRgmMissingMessage();
// "RGM em branco"
QString rgmBlankMessage();

class TranscriptForm : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  TranscriptForm(const uxa::core::Scope& scope, TranscriptCourse course, QWidget* owner = nullptr);
  ~TranscriptForm() override;

  TranscriptCourse course() const { return course_; }

  // The name search ("Localizar") and the choice of a listed pupil.
  void searchNames();
  void choosePupil(const QString& item);
  // "b1": the pupil of the number box; false (a message shown) when there is none.
  bool loadPupil();
  // The page as the boxes now stand (what preview and print show).
  TranscriptPage currentPage(QString* error = nullptr) const;
  // Preview and print; the teacher-training form previews a side.
  bool preview(TranscriptSides sides = TranscriptSides::Both);
  bool print();

  // The remark box and its files.
  void newRemark();
  bool loadRemark(const QString& path);
  bool saveRemark(const QString& path);
  // Teacher training: the letterhead box's file.
  bool saveLetterhead(const QString& path);

  // How the file buttons ask for a file (tests answer without a dialog):
  // `save`, the proposed path, the filter; an empty answer is a cancel.
  using FileAsker = std::function<QString(bool save, const QString& proposed, const QString& filter)>;
  static void setFileAsker(FileAsker asker);

  // The issue date of the eight-year and secondary pages (the "Data:" box).
  QDate issueDate() const;

 private:
  void buildUi();
  void buildSearch(QGridLayout* grid, int& row);
  void buildSignatures(QGridLayout* grid, int& row);
  void buildRemark(QGridLayout* grid, int& row);
  void numberBoxLeft();
  void refuseTextNoNumber(const QWidget* now);
  void setOutputVisible(bool visible);
  bool output(uxa::core::print::ShowMode mode, TranscriptSides sides);
  QString typedRgm() const;
  QString askFile(bool save, const QString& proposed, const QString& filter);
  void loadWorkingFiles();

  TranscriptCourse course_;
  QMetaObject::Connection numberBoxWatch_;  // the application's focus changes (secondary form)
  QString rgm_;  // the pupil found by the last look-up
  // Signatures as the look-up took them (secondary and nine-year pages).
  TranscriptInputs signatures_;

  QComboBox* names_ = nullptr;
  QPushButton* localizar_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  QLabel* pupilName_ = nullptr;
  QPushButton* b1_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* print_ = nullptr;
  QLineEdit* rgDate_ = nullptr;
  QLineEdit* rgIssuer_ = nullptr;
  QLineEdit* secretary_ = nullptr;
  QLineEdit* secretaryRg_ = nullptr;
  QLineEdit* director_ = nullptr;
  QLineEdit* directorRg_ = nullptr;
  QDateEdit* date_ = nullptr;
  QLineEdit* dateLine_ = nullptr;
  QCheckBox* equivalence_ = nullptr;
  QCheckBox* remarkForSentence_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPlainTextEdit* letterhead_ = nullptr;
};

void registerTranscriptPrintForms();

}  // namespace uxa::transcripts
