#include "core/shell/ending.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

#include <QByteArray>

#include "core/shell/context.h"
#include "platform/db/detach.h"

namespace uxa::core {

namespace {
std::mutex& endingMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: the end may come from another thread during exit
  return *m;
}
QByteArray& endingMessage() {
  static QByteArray* m = new QByteArray;
  return *m;
}
}  // namespace

void rememberEndingDatabase(const db::ConnectionSettings& settings) {
  const QByteArray message = db::endPastDeadlineMessage(settings).toUtf8() + '\n';
  std::lock_guard<std::mutex> lock(endingMutex());
  endingMessage() = message;
}

void endPastDeadline(int exitCode) {
  // Held until the process has gone: a second caller never writes a second line.
  endingMutex().lock();
  QByteArray message = endingMessage();
  if (message.isEmpty()) message = db::endPastDeadlineMessage(db::ConnectionSettings()).toUtf8() + '\n';
  std::fputs(message.constData(), stderr);
  std::fflush(nullptr);
  ::_exit(exitCode);
}

int endProgram(int exitCode) {
  // The start set the connection's name before its first open: without one
  // the engine was never used.
  const QString name = context().connectionName;
  if (name.isEmpty()) return exitCode;
  const bool closed = db::closeDatabaseWithin(name);
  // A transaction left behind is undone at the next open: the end does not
  // wait for the engine's shutdown to undo it first.
  if (closed && !db::transactionLeftBehind() && db::shutDownEngineWithin()) return exitCode;
  if (db::engineStuck()) endPastDeadline(exitCode);
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace uxa::core
