// UXA: the administration program of the school's secretary's office.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStringList>
#include <cstdio>

#include "app/programforms.h"
#include "core/admin/siteexport.h"
#include "core/shell/ending.h"
#include "core/shell/mainwindow.h"
#include "core/shell/startup.h"
#include "core/shell/termination.h"
#include "core/shell/windowsshown.h"
#include "platform/messages/messages.h"
#include "utilities/backup.h"

int main(int argc, char** argv) {
  // Before anything else: a signal from the first instant on ends the run
  // through its end (it waits until the window takes it), and the guard
  // counts the end's time from it.
  uxa::core::installTerminationHandlers();
  uxa::core::guardEndDeadline();
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString noDisplay = uxa::core::missingDisplayMessage(QProcessEnvironment::systemEnvironment(), arguments);
  if (!noDisplay.isEmpty()) {
    std::fputs(noDisplay.toUtf8().constData(), stderr);
    return 1;
  }
  // No shared OpenGL contexts: asked for here, they would start the OpenGL
  // driver at every start (most of a second) for the help screen's web
  // engine alone, which plays its movies without them (helpplayermodule.cpp).
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("UXA - PARA AMBIENTE WINDOWS"));
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  uxa::core::installPortugueseTranslations();
  uxa::app::registerProgramForms();
  uxa::core::reportWindowsShown();

  uxa::core::TMENU_REL window;
  // From here on the window takes the signals, also one that came before,
  // while the start-up's message or the login is shown.
  uxa::core::endOnTerminationSignals(&window);
  // A backup or a site export cut between its renames is put back, and what
  // a writer stopped half way left goes, before anything reads those files.
  {
    const QString workDir = QDir::currentPath();
    QStringList problems = uxa::utilities::recoverUnfinishedWrites(workDir);
    QString siteProblem;
    QString siteNotice;
    if (!uxa::core::recoverSiteExport(workDir, &siteProblem, &siteNotice)) problems << siteProblem;
    if (!siteNotice.isEmpty()) problems << siteNotice;
    for (const QString& problem : problems) uxa::showError(problem);
  }
  // The database opens once the login is drawn; the login waits for it only
  // when something typed needs it before it has ended.
  // Every end passes through endProgram: the engine's shutdown has a deadline.
  if (!window.beginStartUp()) return uxa::core::endProgram(1);
  // The login first, on any display (with a window manager or none): the menu
  // appears only once a user has logged in.
  if (!window.logIn()) {
    // As a signal at the login does: an open still running is settled and the
    // connection closed before the engine's end.
    window.endRun();
    return uxa::core::endProgram(window.startRefused() ? 1 : 0);
  }
  // Without a window manager nothing maximises the window: it takes the screen itself.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  return uxa::core::endProgram(app.exec());
}
