#include "core/shell/serverwaitnotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPointer>
#include <QProgressDialog>

#include "core/shell/login.h"
#include "platform/db/errors.h"
#include "platform/db/serverwait.h"

namespace uxa::core {

QString serverWaitText(const QString& server, int seconds, ServerWaitKind kind) {
  QString after;
  switch (kind) {
    case ServerWaitKind::Read:
      after = QStringLiteral("a operação será interrompida sem alterar nada no banco de dados.");
      break;
    case ServerWaitKind::Save:
      after = QStringLiteral("nada será gravado.");
      break;
    case ServerWaitKind::TypedSave:
      after = QStringLiteral("nada será gravado e o que foi digitado continua na tela.");
      break;
  }
  return QStringLiteral("Aguarde: o servidor do banco de dados \"%1\" não responde há %2 s. Se não responder em %3 s, %4")
      .arg(server)
      .arg(seconds)
      .arg(db::silentServerSeconds())
      .arg(after);
}

QString heldRowWaitText(int seconds, int lockWait, ServerWaitKind kind) {
  const QString after = kind == ServerWaitKind::TypedSave
                            ? QStringLiteral("nada será gravado e o que foi digitado continua na tela.")
                            : QStringLiteral("nada será gravado.");
  return QStringLiteral(
             "Aguarde: a gravação espera há %1 s por um registro que outro computador está alterando. Se ele não "
             "for liberado em %2 s, %3")
      .arg(seconds)
      .arg(lockWait)
      .arg(after);
}

ServerWaitKind currentServerWaitKind() {
  // The login keeps nothing of a save: whatever it waits for, it is told
  // as a read.
  if (qobject_cast<const Tfrmpsw*>(QApplication::activeModalWidget())) return ServerWaitKind::Read;
  if (!db::lastRoundTripSaved()) return ServerWaitKind::Read;
  return db::typingKept() ? ServerWaitKind::TypedSave : ServerWaitKind::Save;
}

void showServerWait(const QString& server, int seconds, ServerWaitKind kind) {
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
    // The sentence wraps, within the screen, and shows whole.
    auto* label = new QLabel(shown);
    label->setObjectName(QStringLiteral("AguardeTexto"));
    label->setWordWrap(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    label->setMaximumWidth(screen ? qMin(560, screen->availableGeometry().width() * 3 / 4) : 560);
    shown->setLabel(label);
  }
  // A read never waits for a held row: its wait is the server's silence.
  const int lockWait = kind == ServerWaitKind::Read ? 0 : db::heldRowWaitSeconds();
  shown->setLabelText(lockWait > 0 ? heldRowWaitText(seconds, lockWait, kind) : serverWaitText(server, seconds, kind));
  shown->show();
  // An override-redirect window is on the screen once asked for (and the
  // offscreen one has no screen): painted now, not when the window system's
  // word of it is read after the round trip.
  shown->setAttribute(Qt::WA_Mapped);
  shown->repaint();
}

void showServerWaits() {
  db::setServerWaitNotice(
      [](const QString& server, int seconds) { showServerWait(server, seconds, currentServerWaitKind()); });
}

}  // namespace uxa::core
