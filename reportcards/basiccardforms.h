#pragma once
// The report forms of the horizontal and the vertical report card, on the
// report-form frame: a search reads the selected pupils' cards (each from
// his own class), the preview and print buttons show them.
#include <QStringList>

#include "core/forms/selectionframe.h"
#include "reportcards/horizontalcard.h"
#include "reportcards/verticalcard.h"

namespace uxa::reportcards {

// "66 - Boletim Horizontal": no choice made at opening, the student number
// as typed, transferred pupils left out of whole-série and class runs.
class TREL_BOLE2 : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_BOLE2(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  const HorizontalRun& run() const { return run_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  HorizontalRun run_;
};

// "65 - Boletim Escolar Vertical": "TURMA" chosen at opening, the student
// number read as a number, the observation text kept but not printed.
class TREL_BOLE_RUV : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_BOLE_RUV(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  const VerticalRun& run() const { return run_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  VerticalRun run_;
};

// Puts both forms in the program's form registry.
void registerBasicCardForms();

}  // namespace uxa::reportcards
