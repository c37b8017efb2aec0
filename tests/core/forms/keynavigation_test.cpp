// The two key sets of the entry forms, key by key, on a small form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"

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
