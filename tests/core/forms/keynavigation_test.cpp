// The two key sets of the entry forms, key by key, on a small form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/forms/keynavigation.h"
#include "core/forms/programform.h"

using uxa::core::KeyNavigator;
using uxa::core::NavigationKeys;

namespace {

struct Form {
  QPointer<QDialog> dialog = new QDialog;
  QLineEdit* first = new QLineEdit(dialog);
  QComboBox* combo = new QComboBox(dialog);
  QCheckBox* check = new QCheckBox(QStringLiteral("marca"), dialog);
  QLineEdit* last = new QLineEdit(dialog);
  explicit Form(NavigationKeys keys) {
    auto* l = new QVBoxLayout(dialog);
    combo->setEditable(true);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(combo), static_cast<QWidget*>(check),
                       static_cast<QWidget*>(last)})
      l->addWidget(w);
    new KeyNavigator(dialog, keys);
    dialog->show();
    QApplication::setActiveWindow(dialog);
  }
  ~Form() { delete dialog.data(); }
  QWidget* byName(const char* name) const {
    const QString n = QString::fromLatin1(name);
    if (n == "first") return first;
    if (n == "combo") return combo;
    if (n == "check") return check;
    return last;
  }
};

TEST(KeyNavigation, EachKeySetMovesTheFocusOnlyOnItsKeys) {
  struct Case {
    NavigationKeys keys;
    const char* from;
    Qt::Key key;
    const char* to;  // where the focus ends
  } cases[] = {
      {NavigationKeys::All, "first", Qt::Key_Return, "combo"},
      {NavigationKeys::All, "combo", Qt::Key_Down, "check"},
      {NavigationKeys::All, "last", Qt::Key_Up, "check"},
      {NavigationKeys::EnterInBoxes, "first", Qt::Key_Return, "combo"},
      {NavigationKeys::EnterInBoxes, "combo", Qt::Key_Enter, "check"},
      {NavigationKeys::EnterInBoxes, "first", Qt::Key_Down, "first"},
      {NavigationKeys::EnterInBoxes, "check", Qt::Key_Return, "check"},  // not a box: left to the control
  };
  for (const Case& c : cases) {
    Form f(c.keys);
    QWidget* from = f.byName(c.from);
    from->setFocus();
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, c.key);
    QWidget* now = QApplication::focusWidget();
    QWidget* expected = f.byName(c.to);
    EXPECT_TRUE(now == expected || (now && expected->isAncestorOf(now))) << c.from << " " << c.to;
  }
}

}  // namespace

// A program form docked inside the main window is a child widget, not a
// window: its keys work as in a window of its own, and a dialog opened over it
// keeps its own keys.
TEST(KeyNavigation, AFormDockedInsideAnotherWindowKeepsItsKeys) {
  QWidget main;
  auto* form = new QDialog(&main);
  form->setWindowFlags(Qt::Widget);  // as the shell docks a program form
  auto* first = new QLineEdit(form);
  auto* second = new QLineEdit(form);
  auto* l = new QVBoxLayout(form);
  l->addWidget(first);
  l->addWidget(second);
  new KeyNavigator(form, NavigationKeys::All);
  form->show();
  main.show();
  QApplication::setActiveWindow(&main);
  ASSERT_FALSE(form->isWindow());
  EXPECT_EQ(uxa::core::formOf(second), form);
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), second);
  QTest::keyClick(second, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), first);

  QDialog over(form);
  auto* box = new QLineEdit(&over);
  EXPECT_EQ(uxa::core::formOf(box), &over);
}

// Enter leaves an editable drop-down as it leaves a text box, with the typed
// text kept, whether it names an entry or not.
TEST(KeyNavigation, EnterLeavesAnEditableDropDownWithItsText) {
  for (NavigationKeys keys : {NavigationKeys::All, NavigationKeys::EnterInBoxes}) {
    for (const char* typed : {"SP", "XX", ""}) {
      Form f(keys);
      f.combo->addItems({"RJ", "SP"});
      f.combo->setCurrentIndex(-1);
      f.combo->setFocus();
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), f.check) << typed;
      EXPECT_EQ(f.combo->currentText(), QString::fromLatin1(typed));
      EXPECT_EQ(f.combo->count(), 2);
    }
  }
}

namespace {

// A program form with the controls a case lays out, in focus order.
struct Screen {
  QPointer<uxa::core::ProgramForm> form = new uxa::core::ProgramForm(uxa::core::Scope{});
  QVBoxLayout* layout = new QVBoxLayout(form);
  template <class W>
  W* add(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    layout->addWidget(w);
    return w;
  }
  ~Screen() { delete form.data(); }
};

}  // namespace

// Enter on a focused button of a form presses it, once, whatever its kind,
// the form's key set or its place (a window of its own or docked in another).
TEST(KeyNavigation, EnterOnAFocusedButtonPressesIt) {
  struct Case {
    const char* what;
    bool toolButton;
    int keys;  // -1: the form's own keys, no navigator
    bool docked;
    bool ownEnter;
    int clicks;
  } cases[] = {
      {"a flat tool button", true, -1, false, false, 1},
      {"a push button", false, -1, false, false, 1},
      {"a tool button docked in the main window", true, -1, true, false, 1},
      {"a push button docked in the main window", false, -1, true, false, 1},
      {"a tool button, Enter moving on in boxes", true, int(NavigationKeys::EnterInBoxes), true, false, 1},
      {"a tool button, every key moving on", true, int(NavigationKeys::All), true, false, 1},
      {"a button that keeps its own Enter", true, -1, false, true, 0},
  };
  for (const Case& c : cases) {
    QWidget main;
    Screen s;
    auto* box = s.add(new QLineEdit, "box");
    QAbstractButton* button = c.toolButton ? static_cast<QAbstractButton*>(s.add(new QToolButton, "Disciplinas"))
                                           : s.add(new QPushButton, "Disciplinas");
    button->setProperty("uxaOwnEnter", c.ownEnter);
    if (c.keys >= 0) new KeyNavigator(s.form, NavigationKeys(c.keys));
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    if (c.docked) {
      s.form->setParent(&main, Qt::Widget);
      main.show();
    }
    s.form->show();
    QApplication::setActiveWindow(c.docked ? &main : static_cast<QWidget*>(s.form));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button) << c.what;
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(clicks, 2 * c.clicks) << c.what;
  }
}

// A form opens with the focus on its first box: past the buttons and choices
// before it, and on the box the form focused itself, if it did.
TEST(KeyNavigation, AFormOpensOnItsFirstBox) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> lay;
    const char* focused;
  } cases[] = {
      {"buttons and a disabled box before the first box",
       [](Screen& s) {
         s.add(new QToolButton, "Sair");
         s.add(new QRadioButton(QStringLiteral("RGM")), "R4");
         s.add(new QComboBox, "SERBOX")->setEnabled(false);
         s.add(new QLineEdit, "MKRGM");
         s.add(new QLineEdit, "MKVAL");
       },
       "MKRGM"},
      {"the box the form focused itself",
       [](Screen& s) {
         s.add(new QLineEdit, "first");
         s.add(new QLineEdit, "chosen")->setFocus();
       },
       "chosen"},
      {"a button the form focused itself",
       [](Screen& s) {
         s.add(new QPushButton(QStringLiteral("Sair")), "Sair")->setFocus();
         s.add(new QComboBox, "CBSER");
       },
       "CBSER"},
      {"a read-only box is passed over",
       [](Screen& s) {
         s.add(new QLineEdit, "shown")->setReadOnly(true);
         s.add(new QComboBox, "CBSER");
       },
       "CBSER"},
      {"a screen of buttons only",
       [](Screen& s) {
         s.add(new QPushButton(QStringLiteral("Ok")), "Ok");
         s.add(new QPushButton(QStringLiteral("Sair")), "Sair");
       },
       "Ok"},
  };
  for (const Case& c : cases) {
    Screen s;
    c.lay(s);
    s.form->show();
    QApplication::setActiveWindow(s.form);
    QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String(c.focused),
                 c.what);
  }
}
