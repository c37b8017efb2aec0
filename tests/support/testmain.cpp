#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/detach.h"
#include "tests/support/clientcalls.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The embedded engine's lock files of this test process alone (inside the
  // folder FIREBIRD_LOCK names, if any): a test killed while the engine holds
  // them (a timeout) then blocks no other test. Programs this test starts
  // inherit the folder, as programs on the same database must.
  const QString base = qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") ? QDir::tempPath()
                                                                     : qEnvironmentVariable("FIREBIRD_LOCK");
  QDir().mkpath(base);
  QTemporaryDir locks(QDir(base).filePath(QStringLiteral("uxa-test-locks-XXXXXX")));
  if (locks.isValid()) qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  uxa::test::clientCallsOver = true;
  // A cancelled import undoes its rows in a thread of its own: the process
  // does not end under it.
  uxa::db::waitForRollbacksAside(60);
  return failed;
}
