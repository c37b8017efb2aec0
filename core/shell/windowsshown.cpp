/*
 * When the UXA_REPORT_WINDOWS environment variable is non-empty, writes lines on the error output:
 * whether the start's database open succeeded, and when a top-level widget or dialog is shown,
 * hidden or activated. Window events come from one event filter on the whole application. The
 * filter always returns false, so every event still reaches its widget, and each line is flushed
 * at once.
 */
#include "core/shell/windowsshown.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QWidget>
#include <cstdio>

namespace uxa::core {

namespace {

// A window by its class, without its namespace; a menu by its title.
QString windowName(const QWidget* w) {
  // A menu title's '&' marks its shortcut letter and is dropped: "&Arquivo" becomes "menu
  // Arquivo".
  if (const auto* menu = qobject_cast<const QMenu*>(w))
    return QStringLiteral("menu ") + menu->title().remove(QLatin1Char('&'));
  // Keeps the part after the last "::": "uxa::forms::Tfrm_import" gives "Tfrm_import".
  return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

class WindowReporter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Only these three event types are reported; any other event leaves the filter at once.
    const char* what = type == QEvent::Show             ? "shown"
                       : type == QEvent::Hide           ? "hidden"
                       : type == QEvent::WindowActivate ? "active"
                                                        : nullptr;
    if (!what) return false;
    const auto* w = qobject_cast<const QWidget*>(watched);
    // A form docked in the main window is a dialog that is not a window.
    if (!w || !(w->isWindow() || qobject_cast<const QDialog*>(w))) return false;
    const QString line = QStringLiteral("uxa: %1 %2\n").arg(QLatin1String(what), windowName(w));
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
    return false;
  }
};

}  // namespace

void reportDatabaseOpened(bool open) {
  if (qEnvironmentVariableIsEmpty("UXA_REPORT_WINDOWS")) return;
  std::fputs(open ? "uxa: database opened\n" : "uxa: database not opened\n", stderr);
  std::fflush(stderr);
}

void reportWindowsShown() {
  // Without an application there is nothing to filter. The filter is parented to qApp, so it lives
  // as long as the application; a second call would install a second filter and print each line
  // twice.
  if (qEnvironmentVariableIsEmpty("UXA_REPORT_WINDOWS") || !qApp) return;
  qApp->installEventFilter(new WindowReporter(qApp));
}

}  // namespace uxa::core
