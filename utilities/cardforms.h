#pragma once
// The printing utilities.
//
// Tlista_cart (program 4): the student ID cards (idcards.h) of a série, a
// class or one student number, with the validity typed in MKVAL. "CHECA"
// reads the pupils and offers preview and print; each of those is used once
// per reading.
#include "core/forms/programform.h"
#include "core/print/printable.h"
#include "utilities/idcards.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace uxa::utilities {

class Tlista_cart : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tlista_cart(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void check();    // CHECA
  void preview();  // visua
  void print();    // PRINTA
  // The cards read by the last check, as they print.
  const uxa::core::print::Printable& document() const { return document_; }

 private:
  void choose();

  QRadioButton* r2_ = nullptr;
  QRadioButton* r3_ = nullptr;
  QRadioButton* r4_ = nullptr;
  QComboBox* serbox_ = nullptr;
  QComboBox* turbox_ = nullptr;
  QLineEdit* mkrgm_ = nullptr;
  QLineEdit* mkval_ = nullptr;
  QToolButton* visua_ = nullptr;
  QToolButton* printa_ = nullptr;
  uxa::core::print::Printable document_;
};

// Registers the forms with the program opener.
void registerCardForms();

}  // namespace uxa::utilities
