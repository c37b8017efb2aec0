#include "core/shell/serverwaitnotice.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include "platform/db/serverwait.h"

namespace uxa::core {

QString serverWaitText(const QString& server, int seconds) {
  return QStringLiteral(
             "Aguarde: o servidor do banco de dados \"%1\" não responde há %2 s. Se não responder em %3 s, nada "
             "será gravado e o que foi digitado continua na tela.")
      .arg(server)
      .arg(seconds)
      .arg(db::silentServerSeconds());
}

void showServerWaits() {
  db::setServerWaitNotice([](const QString& server, int seconds) {
    static QPointer<QProgressDialog> shown;
    if (seconds < 0) {
      delete shown.data();
      return;
    }
    if (!shown) {
      // Nothing but paints is delivered while the round trip waits
      // (serverwait.h): the notice is a window that no platform activates
      // (the active window and its focus stay where they are, so no box is
      // left meanwhile) and that is drawn without waiting for the window
      // system to say so. Keys and clicks wait for the round trip's end
      // anyway, and it goes before that.
      shown = new QProgressDialog(QApplication::activeWindow(), Qt::ToolTip);
      shown->setObjectName(QStringLiteral("AguardeServidor"));
      shown->setWindowTitle(QStringLiteral("Aguarde"));
      shown->setAttribute(Qt::WA_ShowWithoutActivating);
      // Without a frame of the window manager's, its own.
      shown->setAttribute(Qt::WA_StyledBackground);
      shown->setStyleSheet(
          QStringLiteral("QProgressDialog { border: 1px solid palette(dark); background: palette(window); }"));
      shown->setCancelButton(nullptr);
      shown->setRange(0, 0);
      shown->setMinimumDuration(0);
    }
    shown->setLabelText(serverWaitText(server, seconds));
    shown->show();
    // An override-redirect window is on the screen once asked for (and the
    // offscreen one has no screen): painted now, not when the window system's
    // word of it is read after the round trip.
    shown->setAttribute(Qt::WA_Mapped);
    shown->repaint();
  });
}

}  // namespace uxa::core
