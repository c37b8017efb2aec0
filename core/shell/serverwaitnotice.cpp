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
    shown = new QProgressDialog(QApplication::activeWindow());
    shown->setObjectName(QStringLiteral("AguardeServidor"));
    shown->setWindowTitle(QStringLiteral("Aguarde"));
    shown->setCancelButton(nullptr);
    shown->setRange(0, 0);
    shown->setMinimumDuration(0);
    shown->setWindowModality(Qt::ApplicationModal);
    // The sentence wraps, within the screen, and shows whole.
    auto* label = new QLabel(shown);
    label->setObjectName(QStringLiteral("AguardeTexto"));
    label->setWordWrap(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    label->setMaximumWidth(screen ? qMin(560, screen->availableGeometry().width() * 3 / 4) : 560);
    shown->setLabel(label);
  }
  shown->setLabelText(serverWaitText(server, seconds, kind));
  shown->show();
}

void showServerWaits() {
  db::setServerWaitNotice(
      [](const QString& server, int seconds) { showServerWait(server, seconds, currentServerWaitKind()); });
}

}  // namespace uxa::core
