#pragma once
// The forms of the double report card ("67 - Boletim duplo") and of the
// report card for the dot-matrix printer ("64 - Boletim para Matricial").
#include "core/forms/selectionframe.h"
#include "reportcards/doublecard.h"
#include "reportcards/matrixcard.h"

class QCheckBox;
class QComboBox;

namespace uxa::reportcards {

// The double report card: two cards to a Legal sheet.
class TREL_BOLE_PARCIAL : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_BOLE_PARCIAL(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  static uxa::core::FrameConfig frameConfig();
  const DoubleCardRun& cards() const { return run_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  void addControls();
  DoubleCardRun run_;
};

// The report card for the dot-matrix printer: one text page per pupil.
// Its VERPRI button previews and its PRINTA button prints.
class TREL_IND2 : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_IND2(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  static uxa::core::FrameConfig frameConfig();
  const MatrixCardRun& cards() const { return run_; }
  // The year of the run ("ANO LETIVO:").
  QString year() const;

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  void addControls();
  MatrixCardRun run_;
  QString runYear_;
  QComboBox* anobox_ = nullptr;
  QCheckBox* cbac_ = nullptr;
};

// Registers both forms with the program opener.
void registerDoubleAndMatrixCardForms();

}  // namespace uxa::reportcards
