#pragma once
// What every entry form says when typed data cannot be kept, and the
// question before leaving with unsaved changes.
//
// A message names the box by its caption: the text of the label that stands
// for the control (its buddy, or its row in a form layout), without the
// trailing ":" and blanks; a control without a label is named by its object
// name.
#include <QString>

class QWidget;

namespace uxa::core {

// "Data inválida em "Nascimento": 31/02/2019."
QString invalidDateMessage(const QString& caption, const QString& typed);
// "Preencha o campo "Nome"."
QString requiredFieldMessage(const QString& caption);
// "Valor "9X" inválido em "Série"."
QString invalidChoiceMessage(const QString& caption, const QString& typed);
// "Deseja sair sem gravar as alterações?"
QString unsavedChangesQuestion();

// A date box with nothing typed in it: only its mask's separators and
// blanks ("  /  /    ", "__/__/____"). Such a box stores no date.
bool isBlankDate(const QString& text);

// The caption of a control, as described above.
QString fieldCaption(const QWidget* control);

// Asks before a form with unsaved changes closes. Closing a dialog runs
// through both its close event and reject(): the question is asked once.
class LeaveGuard {
 public:
  // True when the form may close: nothing unsaved, already confirmed, or
  // the user answers Yes.
  bool mayLeave(bool unsaved);
  // The form stays open and is used again: ask again next time.
  void reset() { confirmed_ = false; }

 private:
  bool confirmed_ = false;
};

}  // namespace uxa::core
