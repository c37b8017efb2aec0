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
      shown = new QProgressDialog(QApplication::activeWindow());
      shown->setObjectName(QStringLiteral("AguardeServidor"));
      shown->setWindowTitle(QStringLiteral("Aguarde"));
      shown->setCancelButton(nullptr);
      shown->setRange(0, 0);
      shown->setMinimumDuration(0);
      shown->setWindowModality(Qt::ApplicationModal);
    }
    shown->setLabelText(serverWaitText(server, seconds));
    shown->show();
  });
}

}  // namespace uxa::core
