#pragma once
// The printing utilities.
//
// Tlista_cart (program 4): the student ID cards (idcards.h) of a série, a
// class or one student number, with the validity typed in MKVAL. "CHECA"
// reads the pupils and offers preview and print; each of those is used once
// per reading.
//
// Tfrm_etiq2 (program 101): the picked labels (pickedlabels.h). Pick lines
// gather in the memo (a class or one student number at a time, pupils or
// guardians as chosen); "printa" stores them for the user and previews the
// labels; the memo stays for another print.
#include "core/forms/programform.h"
#include "core/print/printable.h"
#include "utilities/idcards.h"

class QComboBox;
class QPlainTextEdit;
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

class Tfrm_etiq2 : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_etiq2(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void addPicks();  // sb1
  void clearMemo(); // b1
  void print();     // printa

 private:
  QComboBox* cbser_ = nullptr;
  QComboBox* cbtur_ = nullptr;
  QLineEdit* edrgm_ = nullptr;
  QRadioButton* rb1_ = nullptr;
  QRadioButton* rb2_ = nullptr;
  QPlainTextEdit* m1_ = nullptr;
  QToolButton* sb1_ = nullptr;
};

// Registers the forms with the program opener.
void registerCardForms();

}  // namespace uxa::utilities
