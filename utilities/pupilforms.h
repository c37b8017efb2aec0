#pragma once
// The utility forms over the student register.
//
// TFrm_ASSOCIA_IRMAO (program 9): the association of siblings (siblings.h).
// Five boxes take student numbers, each with a look-up by name
// (TFrm_CON_ALUNO_asso) that fills its box only when a pupil is picked with
// "OK"; "check" shows the names found, "associate" writes them in one
// transaction and clears the form. Enter and the Down arrow move on, the Up
// arrow back, Escape leaves.
//
// Tfrm_val_aluno (program 78): the reservation of a student number
// (reservation.h), beside the last number issued.
#include <QList>

#include "core/forms/pupillookup.h"
#include "core/forms/programform.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace uxa::utilities {

// "Localizar aluno..." of the association: the name look-up of the form kit,
// modal, whose double click picks too.
class TFrm_CON_ALUNO_asso : public uxa::core::PupilNameLookup {
  Q_OBJECT
 public:
  explicit TFrm_CON_ALUNO_asso(const uxa::core::Scope& scope, QWidget* owner = nullptr);
};

class TFrm_ASSOCIA_IRMAO : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit TFrm_ASSOCIA_IRMAO(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void check();      // SpeedButton2
  void associate();  // sbExecute
  void clearAll();   // sbnovo
  // The look-up of box `i` (0 the principal, 1..4 the siblings).
  void lookUp(int i);

 private:
  QList<QLineEdit*> boxes_;
  QList<QLabel*> names_;
  QLineEdit* transp_ = nullptr;
};

class Tfrm_val_aluno : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_val_aluno(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  void reserve();  // sb1

 private:
  void showLast();

  QLabel* lger_ = nullptr;
  QLineEdit* ergm_ = nullptr;
  QToolButton* sb1_ = nullptr;
};

// Registers the forms with the program opener.
void registerPupilForms();

}  // namespace uxa::utilities
