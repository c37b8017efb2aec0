/*
 * Keyboard movement through forms. KeyNavigator filters every key press of the application but
 * acts only on the focused control of its own form. It turns Enter and Down into a Tab, Up into a
 * back-Tab, Escape into closing the form, and Enter on a button into a click. pressButtonsOnEnter
 * installs a single filter that makes Enter click push and tool buttons inside dialogs.
 * openingControl and focusOpeningControl choose where a form starts. formOf gives the dialog or
 * window that owns a control, and the other helpers compare it to keep a nested dialog's controls
 * out of its parent form.
 */
#include "core/forms/keynavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace uxa::core {

// Only this constructor lets Escape close the form; the other one leaves escapeCloses_ as
// declared.
KeyNavigator::KeyNavigator(QWidget* form, bool escapeCloses) : KeyNavigator(form, NavigationKeys::All) {
  escapeCloses_ = escapeCloses;
}

// The navigator is a child of the form, so it dies with it, and its destructor removes the filter.
KeyNavigator::KeyNavigator(QWidget* form, NavigationKeys keys) : QObject(form), form_(form), keys_(keys) {
  qApp->installEventFilter(this);
}

KeyNavigator::~KeyNavigator() {
  if (qApp) qApp->removeEventFilter(this);
}

namespace {

// The form itself is excluded, and so is any control whose own dialog or window is not `form`. The
// focus policy must include Tab focus.
bool canTakeFocus(QWidget* form, QWidget* w) {
  return w && w != form && form->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
         (w->focusPolicy() & Qt::TabFocus) && formOf(w) == form;
}

// Ctrl+Enter and Alt+Enter are left to shortcuts.
bool isEnterKey(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A flat tool button takes only Space, and a push button docked in the main
// window is no dialog's default: without this, Enter on either does nothing.
class ButtonEnter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnterKey(static_cast<QKeyEvent*>(event))) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) return false;
    // A button marked "uxaOwnEnter" handles Enter itself. Buttons outside a dialog are left alone.
    if (!button->isEnabled() || button->property("uxaOwnEnter").toBool()) return false;
    if (!qobject_cast<QDialog*>(formOf(button))) return false;
    button->click();
    return true;
  }
};

}  // namespace

void pressButtonsOnEnter() {
  // The QPointer makes repeat calls do nothing while the filter lives; the filter is owned by the
  // application object.
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  installed = new ButtonEnter(qApp);
  qApp->installEventFilter(installed);
}

// Read-only text boxes do not count as inputs. Drop-downs, spin boxes and item views always do.
bool isInputBox(const QWidget* control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return !edit->isReadOnly();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return !memo->isReadOnly();
  if (auto* rich = qobject_cast<const QTextEdit*>(control)) return !rich->isReadOnly();
  return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
         qobject_cast<const QAbstractItemView*>(control);
}

QWidget* openingControl(QWidget* form) {
  if (!form) return nullptr;
  QWidget* chosen = form->focusWidget();
  // A usable input that already has the focus is kept.
  if (chosen && chosen != form && isInputBox(chosen) && canTakeFocus(form, chosen)) return chosen;
  QWidget* firstControl = nullptr;
  QWidget* w = form;
  // The guard bounds the walk if the focus chain never comes back to the form. A focusable control
  // that is not an input, such as a button, is the fallback.
  for (int guard = 0; guard < 5000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == form) break;
    if (w->focusProxy() || !canTakeFocus(form, w)) continue;
    if (isInputBox(w)) return w;
    if (!firstControl) firstControl = w;
  }
  return firstControl;
}

void focusOpeningControl(QWidget* form) {
  // The choice is deferred to the event loop, so it runs after the form is shown. An input of the
  // form that already holds the focus keeps it.
  QTimer::singleShot(0, form, [form] {
    QWidget* now = QApplication::focusWidget();
    if (now && form->isAncestorOf(now) && isInputBox(now)) return;
    if (QWidget* w = openingControl(form)) w->setFocus(Qt::TabFocusReason);
  });
}

QWidget* formOf(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget())
    if (qobject_cast<QDialog*>(w) || w->isWindow()) return w;
  return nullptr;
}

void moveFocus(QWidget* form, bool forward) {
  if (!form) return;
  QWidget* start = QApplication::focusWidget();
  // Focus outside the form starts the walk at the form, so the first or last control is chosen.
  if (!start || !form->isAncestorOf(start)) start = form;
  QWidget* w = start;
  for (int guard = 0; guard < 1000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // Coming back to the start means no other control can take the focus.
    if (!w || w == start) return;
    // The focus proxy chain: a widget whose proxy is another widget is skipped.
    if (w->focusProxy()) continue;
    if (canTakeFocus(form, w)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

bool KeyNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !form_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // Only the control that has the focus, not the parents a key travels on to.
  if (!w || w != QApplication::focusWidget() || !form_->isAncestorOf(w) || formOf(w) != form_)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl and Alt combinations are left to shortcuts.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const int k = key->key();
  if (k == Qt::Key_Escape) {
    if (keys_ == NavigationKeys::EnterInBoxes || !escapeCloses_) return false;
    form_->close();
    return true;
  }
  if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Down && k != Qt::Key_Up) return false;
  // Memos and lists use Enter and the arrows themselves.
  if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w)) return false;
  if (w->property("uxaOwnEnter").toBool()) return false;
  // A grid's cell editor: the grid moves between its cells itself.
  for (QWidget* p = w->parentWidget(); p && p != form_; p = p->parentWidget())
    if (qobject_cast<QAbstractItemView*>(p)) return false;
  // In this mode only Enter in line edits and drop-downs moves on. The arrows keep their own
  // meaning.
  if (keys_ == NavigationKeys::EnterInBoxes) {
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) return false;
    moveFocus(form_, true);
    return true;
  }
  // An editable rich text box keeps Enter and the arrows; a read-only one moves on like other
  // controls.
  if (auto* te = qobject_cast<QTextEdit*>(w); te && !te->isReadOnly()) return false;
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->click();
      return true;
    }
  }
  // Up moves back, while Down and Enter move forward. A drop-down therefore leaves on Down instead
  // of changing its item.
  moveFocus(form_, k != Qt::Key_Up);
  return true;
}

}  // namespace uxa::core
