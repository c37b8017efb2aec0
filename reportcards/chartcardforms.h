#pragma once
// The report forms of the cards with a chart, on the report-form frame:
// TREL_BOLE_ujo (the Ujo vertical card, menu entry 65 in school models 3
// and 7) and TREL_BOLE_tavro (the card with class averages, entry 63).
#include <QString>
#include <memory>

#include "core/forms/selectionframe.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/ujocard.h"

class QCheckBox;
class QPushButton;

namespace uxa::reportcards {

// The Ujo card: séries of the unit, classes "A" to "C", bimesters "1" to
// "5", the "APROV. CONSELHO" box; Enter moves on as Tab does.
class TREL_BOLE_ujo : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_BOLE_ujo(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  std::shared_ptr<const UjoCards> cards() const { return cards_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCheckBox* cbac_ = nullptr;
  std::shared_ptr<const UjoCards> cards_;
};

// The card with class averages: the class box lists the classes of the
// série chosen (UXADSES); a search warns of subjects that do not fit a page.
class TREL_BOLE_tavro : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_BOLE_tavro(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  std::shared_ptr<const ClassAverageCards> cards() const { return cards_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  void fillClasses(const QString& serie);
  std::shared_ptr<const ClassAverageCards> cards_;
};

// Makes both forms known to the program opener.
void registerChartCardForms();

}  // namespace uxa::reportcards
