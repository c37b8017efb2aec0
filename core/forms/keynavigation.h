#pragma once
// Keys of the entry forms: Enter and the Down arrow move the focus to the
// next control, the Up arrow to the previous one, Escape closes the form.
// Multi-line text boxes and grids keep their own keys, and so does a control
// whose property "uxaOwnEnter" is true; Enter on a button presses it.
#include <QObject>
#include <QPointer>

class QWidget;

namespace uxa::core {

class KeyNavigator : public QObject {
  Q_OBJECT
 public:
  // Watches the key presses of every control inside `form` (installed on the
  // application while the navigator lives; make it a child of the form).
  explicit KeyNavigator(QWidget* form, bool escapeCloses = true);
  ~KeyNavigator() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  bool escapeCloses_;
};

// Moves the focus from the focused control of `form` to the next (or
// previous) control that can take it.
void moveFocus(QWidget* form, bool forward);

}  // namespace uxa::core
