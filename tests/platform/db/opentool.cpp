// A program that opens a school's database the way the program's start-up
// does (caminho.txt and uxa.ini of a working directory, openProgramDatabase)
// and says what happened on standard output, for tests that need other
// processes on a database.
//   test_opentool DIR          opens, prints "aberto", closes, ends 0
//   test_opentool DIR --hold   opens, prints "aberto" and stays until killed
//   test_opentool DIR --wait   opens, prints "aberto", and at a line on its
//                              standard input ends as the program ends
//                              (detach and engine shutdown with a deadline)
//   test_opentool DIR --save N
//                              opens, prints "aberto", and at a line on its
//                              standard input writes N run-log rows, one save
//                              each, printing "gravado" or "mensagem: <text>"
//                              for each, then ends as the program ends;
//                              with --monitor each save also reads the
//                              engine's list of connections (MON$), which
//                              the engine writes into its shared files
//   test_opentool DIR --engine attaches straight through the engine, past the
//                              program's own check that another program has
//                              the file (as another tool would, or a start
//                              that checked a moment before the other opened)
// Every message the open shows is printed as a line "mensagem: <text>"; a
// failure ends with status 1.
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <cstdio>

#include "core/shell/context.h"
#include "core/shell/ending.h"
#include "core/shell/startup.h"
#include "platform/db/connection.h"
#include "platform/db/engineroot.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/lockfolder.h"
#include "platform/messages/messages.h"

namespace {

class PrintingSink : public uxa::MessageSink {
 public:
  uxa::MsgAnswer show(const QString& text, uxa::MsgIcon, uxa::MsgButtons, const QString&) override {
    std::printf("mensagem: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
    return uxa::MsgAnswer::Ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "uso: test_opentool DIR [--hold]\n");
    return 2;
  }
  PrintingSink sink;
  uxa::setMessageSink(&sink);
  uxa::db::ConnectionSettings settings;
  QString message;
  if (!uxa::db::readSettings(args.at(1), &settings, &message)) {
    sink.show(message, uxa::MsgIcon::Error, uxa::MsgButtons::Ok, QString());
    return 1;
  }
  const QString name = QStringLiteral("opentool");
  if (args.contains(QStringLiteral("--engine"))) {
    uxa::db::prepareEmbeddedEngine();
    uxa::db::useLockFolderFor(settings.database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    if (!db.open()) {
      sink.show(db.lastError().text(), uxa::MsgIcon::Error, uxa::MsgButtons::Ok, QString());
      return 1;
    }
    std::printf("aberto\n");
    return 0;
  }
  if (!uxa::core::openProgramDatabase(settings, name, &message).isOpen()) {
    sink.show(message, uxa::MsgIcon::Error, uxa::MsgButtons::Ok, QString());
    return 1;
  }
  std::printf("aberto\n");
  std::fflush(stdout);
  if (args.contains(QStringLiteral("--hold")))
    for (;;) QThread::sleep(60);
  if (args.contains(QStringLiteral("--wait"))) {
    char line[16];
    [[maybe_unused]] const char* read = std::fgets(line, sizeof line, stdin);
    uxa::core::context().connectionName = name;
    return uxa::core::endProgram(0);
  }
  if (const int at = args.indexOf(QStringLiteral("--save")); at >= 0) {
    char line[16];
    [[maybe_unused]] const char* read = std::fgets(line, sizeof line, stdin);
    const int saves = args.value(at + 1).toInt();
    const bool monitor = args.contains(QStringLiteral("--monitor"));
    QSqlDatabase db = QSqlDatabase::database(name);
    for (int i = 0; i < saves; ++i) {
      QString error;
      const bool saved = uxa::db::runInTransaction(
          db,
          [&](QString* e) {
            if (monitor && !uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS"), {}, e).isValid())
              return false;
            return uxa::core::writeRunLog(db, QStringLiteral("01"), QStringLiteral("TESTE"),
                                          {QStringLiteral("linha %1").arg(i)}, QDateTime::currentDateTime(), e);
          },
          &error);
      if (saved)
        std::printf("gravado\n");
      else
        sink.show(uxa::db::errorMessage(QStringLiteral("O registro não foi gravado."), error), uxa::MsgIcon::Error,
                  uxa::MsgButtons::Ok, QString());
      std::fflush(stdout);
    }
    uxa::core::context().connectionName = name;
    return uxa::core::endProgram(0);
  }
  uxa::db::closeDatabase(name);
  return 0;
}
