#pragma once
// The frame of the report forms: choose a whole série ("SÉRIE"), one class
// ("TURMA") or one student ("RGM") and a bimester, search, then preview or
// print the form's document; an observation text typed or kept in *.BOL
// files prints on every document of the run.
//
// Each report form derives from SelectionFrame, hands it a FrameConfig
// (which séries and class letters it offers, the default choice, which
// enrolments it leaves out, how it reads the student number, whether an
// "RGM" search copies the student's série and class back) and supplies the
// read and build steps of its document. The preview and print buttons stay
// hidden until a search has run and hide again when used or when a later
// search fails, so every preview or print follows its own search.
//
// A search refuses, before any statement runs, a drop-down box whose text is
// no item of it and a student number longer than the five digits a student
// number has (rgmTooLongMessage, naming the box). A document whose search
// found nothing is not shown (core/print/show.h says so); the preview
// proposes a PDF name of the document, série and class. The observation
// files are read only up to kObservationFileLimit, and a memo is written to
// a file only when every character can be stored (refuseUnstorableText).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/print/show.h"
#include "core/roster/roster.h"
#include "core/scope.h"
#include "core/forms/programform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace uxa::core {

// The largest observation file "Abrir" reads: 1 MB.
constexpr qint64 kObservationFileLimit = 1024 * 1024;
// "O arquivo "AVISO.BOL" é grande demais (mais de 1 MB)."
QString observationFileTooLargeMessage(const QString& path);

struct FrameConfig {
  print::SerieList serieList = print::SerieList::All;
  // When not empty, the série box offers these and the unit's séries are not read.
  QStringList fixedSeries;
  QStringList classLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                           QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")};
  print::Choice defaultChoice = print::Choice::None;
  print::StudentFilter filter;
  // The columns of the pupil ("A.ALUDATNAS") or enrolment ("H.HISTIPPER")
  // the form's document prints beyond the roster's own, and the roster's
  // order (série, class and roll number unless the document lists by name).
  QStringList extraColumns;
  roster::RosterOrder order = roster::RosterOrder::BySeat;
  print::RgmReading rgmReading = print::RgmReading::AsTyped;
  bool rgmCopiesClass = false;  // "RGM": the série and class boxes take the student's
  // "RGM": the search writes the number it reads back into the box ("10"
  // becomes "00010") and shows the pupil found beside it (label
  // "lblNomeAluno"), so a wrong digit shows before anything prints. The
  // name clears when the number changes and when nobody is found.
  bool rgmShowsPupil = false;
  bool observation = true;      // the form has the observation text
  QString leaveButton = QStringLiteral("SpeedButton4");
  // The names of the preview and print buttons (a form may have them the other way round).
  QString previewButton = QStringLiteral("PRINTA");
  QString printButton = QStringLiteral("verpri");
  // The caption of a fourth choice, every pupil of the school year
  // ("GERAL"), and its radio button's name; empty: no such choice.
  QString wholeYearCaption;
  QString wholeYearButton = QStringLiteral("rb4");
};

class SelectionFrame : public ProgramForm {
  Q_OBJECT
 public:
  SelectionFrame(const Scope& scope, const FrameConfig& config, QWidget* owner = nullptr);

  const FrameConfig& config() const { return config_; }

  // The radio buttons R1, R2, R3: clear, enable and disable the boxes.
  void choose(print::Choice choice);
  print::Choice choice() const { return choice_; }
  // The fourth choice (FrameConfig::wholeYearCaption): every pupil of the
  // year; the selection then has no choice of its own and the boxes are off.
  void chooseWholeYear();
  bool wholeYear() const { return wholeYear_; }
  // What the boxes say now (the student number read as the form reads it).
  print::Selection selection() const;

  // "Consultar": the roster of the selection (the configured enrolment
  // types left out, extra columns and order), then the form's own reading. Shows
  // the preview and print buttons; false (a message shown) on failure, and
  // when no choice is made yet (no statement runs; the user is asked to choose).
  bool search();
  const QList<roster::RosterPupil>& students() const { return students_; }

  // "Visualizar" and "Imprimir": hide both buttons, then build and show.
  bool previewDocument();
  bool printDocument();

  // The observation text: "Novo", and the files behind "Abrir" and "Gravar"
  // (Windows-1252, CR LF; a name without extension gets ".BOL"). A file over
  // kObservationFileLimit is refused unread; a memo holding a character the
  // file cannot store is refused unwritten (false and a message each).
  void newObservation();
  bool loadObservation(const QString& path);
  bool saveObservation(const QString& path);
  QString observation() const;

  // How "Abrir" and "Gravar" ask for a file name (tests answer without a
  // dialog); empty: the file dialogs.
  using FileAsker = std::function<QString(bool save, const QString& folder)>;
  static void setFileAsker(FileAsker asker);

  // The date documents print (today unless set).
  void setPrintDate(const QDate& date) { printDate_ = date; }
  QDate printDate() const { return printDate_.isValid() ? printDate_ : scope().today; }

 protected:
  // The form's reading after the students (grades, grid...); false with the
  // database's text on failure.
  virtual bool readDocument(const print::Selection& selection, QString* error);
  // The form's document of the students found by the last search.
  virtual print::Printable buildDocument(const print::Selection& selection, const QString& observation,
                                         const QDate& printDate) = 0;

  // The panel where a form adds controls of its own.
  QWidget* panel() const { return panel_; }

 private:
  void buildControls();
  bool showOutput(print::ShowMode mode);
  void hideOutputButtons();

  FrameConfig config_;
  print::Choice choice_ = print::Choice::None;
  bool wholeYear_ = false;
  QList<roster::RosterPupil> students_;
  print::Selection searched_;
  QDate printDate_;

  QWidget* panel_ = nullptr;
  QRadioButton* r1_ = nullptr;
  QRadioButton* r2_ = nullptr;
  QRadioButton* r3_ = nullptr;
  QRadioButton* rAll_ = nullptr;
  QComboBox* serbox_ = nullptr;
  QComboBox* turbox_ = nullptr;
  QComboBox* bimbox_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  QLabel* pupilName_ = nullptr;  // FrameConfig::rgmShowsPupil
  QPushButton* printa_ = nullptr;
  QPushButton* verpri_ = nullptr;
  QPlainTextEdit* mobs_ = nullptr;
};

}  // namespace uxa::core
