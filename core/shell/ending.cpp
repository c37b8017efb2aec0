#include "core/shell/ending.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

#include <QByteArray>
#include <QUuid>

#include "core/shell/context.h"
#include "core/shell/startup.h"
#include "platform/db/detach.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/messages/runningwork.h"

namespace uxa::core {

namespace {
std::mutex& endingMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: the end may come from another thread during exit
  return *m;
}
db::ConnectionSettings& endingDatabase() {
  static db::ConnectionSettings* s = new db::ConnectionSettings;
  return *s;
}

[[noreturn]] void endWith(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fputs(bytes.constData(), stderr);
  std::fflush(nullptr);
  ::_exit(kEndCutStatus);
}
}  // namespace

void rememberEndingDatabase(const db::ConnectionSettings& settings) {
  std::lock_guard<std::mutex> lock(endingMutex());
  endingDatabase() = settings;
}

namespace {
std::atomic<bool> g_runRecordLost{false};
// While the end writes the run's row: an end cut meanwhile says the row was not written.
std::atomic<bool> g_runRecordPending{false};

struct PendingRunRecord {
  PendingRunRecord() { g_runRecordPending = true; }
  ~PendingRunRecord() { g_runRecordPending = false; }
};
}  // namespace

bool writeRunRecord(QSqlDatabase db, const QString& unitCode, const QString& user, const QStringList& memo,
                    const QDateTime& now) {
  const PendingRunRecord pending;
  QString error;
  if (writeRunLog(db, unitCode, user, memo, now, &error)) return true;
  if (db::errorCause(error) == db::ErrorCause::ConnectionLost) {
    // The run's connection is gone for good (a cut one stays cut): the row
    // goes through a new one when the server answers again.
    db::ConnectionSettings settings;
    {
      std::lock_guard<std::mutex> lock(endingMutex());
      settings = endingDatabase();
    }
    const QString name = QStringLiteral("uxa-registro-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString message;
    bool timedOut = false;
    bool written = false;
    {
      QSqlDatabase again = db::openDatabase(settings, name, &message, &timedOut);
      if (again.isOpen())
        written = writeRunLog(again, unitCode, user, memo, now, &error);
      else
        error = message;
    }
    // An open past its deadline belongs to the thread still waiting in it.
    if (!timedOut) db::closeDatabase(name);
    if (written) return true;
  }
  g_runRecordLost = true;
  // Our sentence first; the engine's words, if any, on the line below it.
  const QByteArray line =
      (db::errorMessage(QStringLiteral("uxa: o registro desta execução não foi gravado no banco de dados."), error) +
       QLatin1Char('\n'))
          .toUtf8();
  std::fputs(line.constData(), stderr);
  std::fflush(stderr);
  return false;
}

bool runRecordLost() { return g_runRecordLost.load(); }

namespace {
QString cutLine(const EndCut& cut) {
  const QString seconds = QString::number(cut.seconds);
  if (cut.endBegun) {
    // What holds a local database (another program stuck in the engine, a
    // full disk under its files) is not seen from here.
    return cut.remote ? QStringLiteral(
                            "uxa: o servidor do banco de dados \"%1\" não respondeu em %2 segundos: o UXA terminou "
                            "sem esperar por ele.")
                            .arg(cut.database, seconds)
                      : QStringLiteral(
                            "uxa: o banco de dados não fechou em %1 segundos: o UXA terminou sem esperar por ele.")
                            .arg(seconds);
  }
  QStringList running = cut.work;
  if (cut.saveRunning)
    running << QStringLiteral("uma gravação no banco de dados");
  else if (cut.statementRunning)
    running << QStringLiteral("uma operação no banco de dados");
  const QString what = running.join(QStringLiteral(", "));
  if (cut.saveRunning || cut.statementRunning) {
    if (cut.remote)
      return QStringLiteral(
                 "uxa: o servidor do banco de dados \"%1\" não respondeu em %2 segundos (%3): o UXA terminou sem "
                 "esperar por ele; o que não foi gravado ficou como estava.")
          .arg(cut.database, seconds, what);
    return QStringLiteral(
               "uxa: o banco de dados não respondeu em %1 segundos (%2): o UXA terminou sem esperar por ele; o "
               "que não foi gravado ficou como estava.")
        .arg(seconds, what);
  }
  if (!running.isEmpty())
    return QStringLiteral("uxa: %1 não parou em %2 segundos: o UXA terminou sem esperar.").arg(what, seconds);
  return QStringLiteral("uxa: a janela do programa não respondeu em %1 segundos: o UXA terminou sem esperar por ela.")
      .arg(seconds);
}
}  // namespace

QString endCutLine(const EndCut& cut) {
  const QString line = cutLine(cut);
  if (!cut.runRecordPending) return line;
  // Its commit may have reached the server before it went silent: unconfirmed, not lost.
  return line + QStringLiteral(" O banco de dados não confirmou o registro desta execução.");
}

namespace {
// Held until the process has gone: a second caller never writes a second line.
[[noreturn]] void endCut(EndCut cut) {
  endingMutex().lock();
  const db::ConnectionSettings& settings = endingDatabase();
  cut.remote = settings.isRemote();
  cut.database = settings.database;
  // Once the end's own steps run, the window's thread and the guard say the
  // same line when one of them goes past its deadline.
  cut.endBegun = cut.endBegun || db::endBeganAt().has_value();
  cut.runRecordPending = g_runRecordPending.load();
  if (cut.endBegun) cut.seconds = qRound(db::endDeadlineSeconds());
  endWith(endCutLine(cut));
}
}  // namespace

void endPastDeadline() {
  EndCut cut;
  cut.endBegun = true;
  endCut(cut);
}

void endCutByGuard(int seconds) {
  EndCut cut;
  cut.work = runningWorkNames();
  cut.saveRunning = db::saveRunning();
  cut.statementRunning = db::statementRunning();
  cut.seconds = seconds;
  endCut(cut);
}

int endProgram(int exitCode) {
  if (exitCode == 0 && runRecordLost()) exitCode = kRunRecordLostStatus;
  // The start set the connection's name before its first open: without one
  // the engine was never used.
  const QString name = context().connectionName;
  if (name.isEmpty()) return exitCode;
  const bool closed = db::closeDatabaseWithin(name);
  // A transaction left behind is undone at the next open: the end does not
  // wait for the engine's shutdown to undo it first.
  if (closed && !db::transactionLeftBehind() && db::shutDownEngineWithin()) return exitCode;
  if (db::engineStuck()) endPastDeadline();
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace uxa::core
