/*
 * Holds the behaviour shared by program forms: delete on close, Enter on buttons, a single
 * question before dropping unsaved values, and the opening focus. The reject and close paths share
 * leaving_, so whichever runs first asks, and the other passes.
 */
#include "core/forms/programform.h"

#include <QCloseEvent>

#include "core/forms/keynavigation.h"

#include "platform/messages/messages.h"

namespace uxa::core {

QString unsavedChangesQuestion() { return QStringLiteral("Deseja sair sem gravar as alterações?"); }

ProgramForm::ProgramForm(const Scope& scope, QWidget* owner) : QDialog(owner), scope_(scope) {
  setAttribute(Qt::WA_DeleteOnClose);
  pressButtonsOnEnter();
}

bool ProgramForm::mayDropChanges() {
  if (leaving_ || !hasUnsavedChanges()) return true;
  // "Não" returns false and leaves leaving_ unset, so a later attempt to leave asks again.
  return uxa::askYesNo(unsavedChangesQuestion());
}

void ProgramForm::closeWithoutAsking() {
  leaving_ = true;
  // A hidden form gets no close event, so it is rejected directly, bypassing the override.
  if (isVisible()) close();
  else QDialog::reject();
}

void ProgramForm::reject() {
  // reject() and the close event both run when a dialog closes: ask once.
  if (!leaving_ && !mayDropChanges()) return;
  // Set so the close event that follows does not ask again.
  leaving_ = true;
  QDialog::reject();
}

void ProgramForm::closeEvent(QCloseEvent* event) {
  if (!leaving_ && !mayDropChanges()) {
    event->ignore();
    return;
  }
  leaving_ = true;
  QDialog::closeEvent(event);
}

void ProgramForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show sets the opening focus; showing the form again keeps the focus where it
  // was.
  if (shownOnce_) return;
  shownOnce_ = true;
  focusOpeningControl(this);
}

}  // namespace uxa::core
