#pragma once
// The state of another process, read from /proc, for tests that start
// programs and stop them (the stop library, tests/platform/db/stoptrace.c).
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

namespace uxa::test {

// The state letter of process `pid` in /proc ('T' when stopped), 0 when gone.
inline char processState(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  const int close = text.lastIndexOf(')');
  return close < 0 || close + 2 >= text.size() ? 0 : text.at(close + 2);
}

// Waits up to 30 s for `p` to stop; false when it ended or never stopped.
inline bool waitForStop(QProcess* p) {
  for (int i = 0; i < 600 && p->state() == QProcess::Running; ++i) {
    if (processState(p->processId()) == 'T') return true;
    QThread::msleep(50);
  }
  return false;
}

}  // namespace uxa::test
