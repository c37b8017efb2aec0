// Start-up benchmark: from process start to the login dialog on the screen,
// on the default demo school (embedded database).
//   build/bench/bench_startup [folder]
// The folder gets the demo school when it has none. Each run starts a fresh
// process (this program with --child) and times it until the login shows.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/shell/mainwindow.h"
#include "platform/messages/messages.h"
#include "tools/demo/demo.h"

namespace {

class StopAtLogin : public uxa::ModalRunner {
 public:
  int run(QDialog* dialog) override {
    dialog->show();
    QApplication::processEvents();
    std::printf("LOGIN_SHOWN\n");
    std::fflush(stdout);
    std::_Exit(0);
  }
};

int child(const QString& dir, int argc, char** argv) {
  QApplication app(argc, argv);
  StopAtLogin runner;
  uxa::setModalRunner(&runner);
  uxa::core::TMENU_REL window(dir);
  if (!window.startUp()) return 1;
  window.showMaximized();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && QByteArray(argv[1]) == "--child") return child(QString::fromLocal8Bit(argv[2]), argc, argv);

  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
  if (!QFile::exists(dir + QStringLiteral("/uxa.fdb"))) {
    QString error;
    if (!uxa::demo::createDemoDatabase(dir, uxa::demo::Size::Default, uxa::demo::kDefaultSeed, &error)) {
      std::fprintf(stderr, "demo: %s\n", qPrintable(error));
      return 1;
    }
  }
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dir});
    p.waitForFinished(60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!p.readAllStandardOutput().contains("LOGIN_SHOWN")) {
      std::fprintf(stderr, "the login did not show: %s\n", p.readAllStandardError().constData());
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("process start to login dialog (default demo school, embedded): %.0f ms median, %.0f ms best\n",
              times[times.size() / 2], times.front());
  return 0;
}
