#pragma once
// Keys of the entry forms, in one of two sets:
//   All           Enter and the Down arrow move the focus to the next
//                 control, the Up arrow to the previous one, Escape closes
//                 the form. Multi-line text boxes and grids keep their own
//                 keys, and so does a control whose property "uxaOwnEnter"
//                 is true, or a grid's cell editor; Enter on a button presses it.
//   EnterInBoxes  Enter in a line edit or a drop-down moves the focus to the
//                 next control, as Tab does; every other key, and Enter on
//                 any other control (or a control that keeps its own Enter,
//                 as above), is left to the control and the form (a button
//                 is pressed, pressButtonsOnEnter below).
#include <QObject>
#include <QPointer>

class QWidget;

namespace uxa::core {

enum class NavigationKeys { All, EnterInBoxes };

class KeyNavigator : public QObject {
  Q_OBJECT
 public:
  // Watches the key presses of every control inside `form` (installed on the
  // application while the navigator lives; it is a child of the form).
  explicit KeyNavigator(QWidget* form, bool escapeCloses = true);
  KeyNavigator(QWidget* form, NavigationKeys keys);
  ~KeyNavigator() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  NavigationKeys keys_ = NavigationKeys::All;
  bool escapeCloses_ = true;
};

// Moves the focus from the focused control of `form` to the next (or
// previous) control that can take it.
void moveFocus(QWidget* form, bool forward);

// Enter (or Return) on a focused push or tool button of any dialog presses
// it, as Space does: a form need not wire it, and the keys of a form (a
// control whose property "uxaOwnEnter" is true, a filter of its own) still
// come first. Installed once on the application; every program form asks for it.
void pressButtonsOnEnter();

// A box a value is typed or chosen in: a line edit, a drop-down, a spin or
// date box, a text memo, a grid or list.
bool isInputBox(const QWidget* control);
// Where `form` opens: the box the form gave the focus when it is a box that
// can take it, otherwise its first box in the focus order, otherwise its
// first control that takes the focus (a screen of buttons only); null when
// none can.
QWidget* openingControl(QWidget* form);
// Gives the focus to openingControl(form) once the form shows (after the
// events in the queue), unless the form has put it on one of its boxes by then.
void focusOpeningControl(QWidget* form);

// The form a control belongs to: its nearest dialog. A program form docked
// inside the main window is no window of its own, so a control's window()
// would be the main window; a dialog opened over a form is a form of its own.
QWidget* formOf(QWidget* control);

}  // namespace uxa::core
