#pragma once
// The base of every program form. It lives with the form kit, below the
// shell: the shell's opener creates forms and hands each its scope; the kits
// and the screens derive from it without knowing the shell.
#include <QDialog>
#include <QString>

#include "core/scope.h"

namespace uxa::core {

// "Deseja sair sem gravar as alterações?"
QString unsavedChangesQuestion();

// Base of every program form: shown modally, docked under the main window's
// title bar, deleted when it closes (its form variable then clears itself).
// The opener hands the form its scope (database, unit, year, user, school
// model) when it creates it and the form works in it; a form reads no global
// context.
//
// Typed values are never dropped without a question: a form that holds
// values not saved yet says so in hasUnsavedChanges(); leaving by its own
// button (reject/close), by Escape, by the window's close box or by closing
// the main window then asks unsavedChangesQuestion() once, and "Não" keeps
// the form open with everything typed. A form that reloads its rows (another
// class, bimester or subject) asks mayDropChanges() first.
//
// Keys every form keeps without wiring them: it opens with the focus on its
// first box (or the box it focused itself), and Enter on a focused button
// presses it (core/forms/keynavigation.h).
class ProgramForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProgramForm(const Scope& scope, QWidget* owner = nullptr);
  const Scope& scope() const { return scope_; }

  // True while the form holds typed values that are not saved.
  virtual bool hasUnsavedChanges() const { return false; }
  // True when the unsaved values may be dropped: nothing unsaved, already
  // confirmed for this leave, or the user answers "Sim".
  bool mayDropChanges();
  // Closes the form without asking again (the user already answered).
  void closeWithoutAsking();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Scope scope_;
  bool leaving_ = false;  // the user agreed to drop the changes of this close
  bool shownOnce_ = false;
};

}  // namespace uxa::core
