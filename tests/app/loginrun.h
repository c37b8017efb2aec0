#pragma once
// The login through its own modal run, typed as a secretary types it: the
// unit, the password, "OK".
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/shell/mainwindow.h"

namespace uxa::test {

// True when `password` logged in to `unit` of `window`'s database.
inline bool logInThroughTheLogin(uxa::core::TMENU_REL& window, const QString& unit, const QString& password) {
  QTimer::singleShot(0, &window, [&window, unit, password] {
    auto* login = window.findChild<QDialog*>(QStringLiteral("frmpsw"));
    if (!login) return;
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("eduni")), unit);
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("edsen")), password);
    login->findChild<QPushButton*>(QStringLiteral("FBTN_ok"))->click();
  });
  return window.logIn();
}

}  // namespace uxa::test
