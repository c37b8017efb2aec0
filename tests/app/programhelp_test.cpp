// The help screen on a real X display, as a school's desktop shows it: the
// built program on an X server (Xvfb, the xcb platform), without a window
// manager and with one (openbox), started from the build folder and from a
// copy of its folder elsewhere. Logged in and driven through the keyboard
// (xdotool types on the server) to "90 - Ajuda", it plays a small movie: the
// movie's colours show on the screen, the web engine is loaded and the
// program is still there.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <ostream>

#include "tests/app/programdriver.h"
#include "tests/support/helpmovies.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"

namespace {

const QString kProgramDir = QStringLiteral(UXA_PROGRAM_DIR);
const QString kProgramFile = QStringLiteral(UXA_PROGRAM_FILE);
// Every wait's bound: a minute on a quiet machine, more on one busy with the
// rest of the suite (slowdown.h). What is waited for is the event itself.
int waitMs() { return uxa::test::scaledMs(60000); }

// Polls `done` every 50 ms for at most `ms`, or until `gaveUp` says there is
// no point waiting (the program ended).
bool waitFor(const std::function<bool()>& done, const std::function<bool()>& gaveUp = [] { return false; },
             int ms = waitMs()) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    if (done()) return true;
    if (gaveUp()) return false;
    QThread::msleep(50);
  }
  return done();
}

// An X server of this test (Xvfb) whose screen is a file, with a window
// manager when asked; both end with it.
class XServer {
 public:
  ~XServer() {
    for (QProcess* p : {&windowManager_, &server_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill(), p->waitForFinished();
    }
  }

  // Empty when it runs; else what went wrong.
  QString start(bool withWindowManager) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        (withWindowManager && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()))
      return QStringLiteral("Xvfb, xdotool and openbox are needed (scripts/setup.sh installs them)");
    // The server picks a free display and writes its number on its output.
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-fbdir"),
                                           screenDir_.path(), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray said;
    waitFor([&] { return said.contains('\n'); },
            [&] {
              server_.waitForReadyRead(50);
              said += server_.readAllStandardOutput();
              return server_.state() == QProcess::NotRunning;
            });
    if (!said.contains('\n'))
      return QStringLiteral("the X server did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
    display_ = QStringLiteral(":") + QString::fromLatin1(said.trimmed());
    if (!withWindowManager) return QString();
    windowManager_.setProcessEnvironment(environment());
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The manager is there once the desktop has its desktops.
    if (!waitFor([&] { return xdotool({QStringLiteral("get_num_desktops")}); },
                 [&] { return windowManager_.state() == QProcess::NotRunning; }))
      return QStringLiteral("the window manager did not start: ") +
             QString::fromLocal8Bit(windowManager_.readAllStandardError());
    return QString();
  }

  // The environment of a program shown on this server.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
  }

  // Runs xdotool with `arguments` on this server; true when it succeeded,
  // its output in `output`.
  bool xdotool(const QStringList& arguments, QString* output = nullptr) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(uxa::test::scaledMs(10000))) {
      p.kill();
      p.waitForFinished();
      return false;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  // The visible window of process `pid` whose title matches `title` (a
  // regular expression), given the keyboard; false when there is none.
  bool focus(qint64 pid, const QString& title) const {
    QString ids;
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid), QStringLiteral("--name"), title},
                   &ids) &&
           xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.section(QLatin1Char('\n'), 0, 0)});
  }
  // Presses keys ("Return", "alt+u") or types text, on whatever has the keyboard.
  void keys(const QStringList& names) const { xdotool(QStringList{QStringLiteral("key")} + names); }
  void type(const QString& text) const { xdotool({QStringLiteral("type"), text}); }

  // How many pixels of the screen have the colour `rgb` (0xRRGGBB), give
  // or take a little; -1 when the screen cannot be read. The server keeps
  // its screen in an X window dump file (32 bits a pixel at depth 24).
  int pixelsOfColour(quint32 rgb) const {
    QFile file(QDir(screenDir_.path()).filePath(QStringLiteral("Xvfb_screen0")));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray dump = file.readAll();
    if (dump.size() < 100) return -1;
    auto header = [&](int field) { return qFromBigEndian<quint32>(dump.constData() + 4 * field); };
    const quint32 headerSize = header(0), bitsPerPixel = header(11), bytesPerLine = header(12);
    const quint32 width = header(4), height = header(5), littleEndian = header(7) == 0, colours = header(19);
    const qint64 start = qint64(headerSize) + 12LL * colours;
    if (bitsPerPixel != 32 || start + qint64(bytesPerLine) * height > dump.size()) return -1;
    int count = 0;
    for (quint32 y = 0; y < height; ++y) {
      const char* line = dump.constData() + start + qint64(y) * bytesPerLine;
      for (quint32 x = 0; x < width; ++x) {
        const char* at = line + 4 * x;
        const quint32 p = littleEndian ? qFromLittleEndian<quint32>(at) : qFromBigEndian<quint32>(at);
        bool near = true;
        for (int shift : {16, 8, 0}) near = near && qAbs(int((p >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= 4;
        count += near;
      }
    }
    return count;
  }

 private:
  QTemporaryDir screenDir_;
  QProcess server_, windowManager_;
  QString display_;
};

// True once process `pid` has loaded a library whose file name holds `name`.
bool hasLoaded(qint64 pid, const QByteArray& name) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

struct Attempt {
  enum Outcome { Played, Crashed, Missed } outcome;
  std::string what;
};

// One start of the program on `x`, in `dir`: logs in, opens "90 - Ajuda" and
// plays the movie.
Attempt playOnce(XServer& x, const QString& programFile, const QString& dir) {
  QProcess program;
  QProcessEnvironment env = x.environment();
  // The program says when it has drawn the login (keys typed before would be
  // lost) and each window it shows or that takes the keys: each key is typed
  // once the window that takes it is there.
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  env.insert(QStringLiteral("UXA_REPORT_WINDOWS"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(dir);
  program.setReadChannel(QProcess::StandardError);
  program.start(programFile, {});
  if (!program.waitForStarted(uxa::test::scaledMs(10000)))
    return {Attempt::Missed, "the program did not start: " + program.errorString().toStdString()};
  const qint64 pid = program.processId();
  QByteArray said;
  auto ended = [&] {
    if (program.state() != QProcess::NotRunning) program.waitForReadyRead(10);
    said += program.readAllStandardError();
    return program.state() == QProcess::NotRunning;
  };
  // How the program ended (or that the test ended it), and what it said.
  auto stop = [&] { return uxa::test::howItEnded(program, &said).toStdString(); };
  // Waits until the program says `line` (after position `from` of what it said).
  auto says = [&](const QByteArray& line, qsizetype from) {
    return uxa::test::waitForSaid(program, &said, line, from, waitMs());
  };
  auto crashed = [&] { return program.state() == QProcess::NotRunning && program.exitStatus() == QProcess::CrashExit; };
  auto showing = [&](const QString& title) { return waitFor([&] { return x.focus(pid, title); }, ended); };

  if (!waitFor([&] { return said.contains("uxa: login shown"); }, ended))
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the login was never drawn: " + stop()};
  if (!showing(QStringLiteral("^Usu")))
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the login has no window on the display: " + stop()};
  qsizetype from = said.size();
  x.type(QStringLiteral("1"));
  x.keys({QStringLiteral("Return")});
  x.type(QStringLiteral("ABC"));
  x.keys({QStringLiteral("Return")});
  // Without a window manager the main window is shown, but nothing gives it
  // the keys: the test does (showing).
  if (!says("uxa: shown TMENU_REL\n", from) || !showing(QStringLiteral("^Trivelqua$")))
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the main window never came: " + stop()};
  // Utilitários, its first entry "90 - Ajuda". The screen opens inside the
  // main window as the entry's key is handled. Its list has the keyboard:
  // "1 - Cadastro de Alunos", then "Ok".
  from = said.size();
  x.keys({QStringLiteral("alt+u")});
  if (!says("uxa: shown menu Utilitários\n", from))
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the menu Utilitários never came: " + stop()};
  from = said.size();
  x.keys({QStringLiteral("Return")});
  if (!says("uxa: shown TFRM_HELP\n", from))
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the help screen never came: " + stop()};
  x.type(QStringLiteral("1"));
  x.keys({QStringLiteral("Tab"), QStringLiteral("space")});

  const bool played =
      waitFor([&] { return x.pixelsOfColour(uxa::test::kMovieBackground) > 5000; }, ended);
  if (ended())
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the program ended after \"Ok\": " + stop()};
  if (!played) return {Attempt::Missed, "the movie did not show on the screen: " + stop()};
  if (!hasLoaded(pid, "libQt6WebEngineCore")) return {Attempt::Missed, "the web engine was not loaded: " + stop()};
  // A moment more with the movie playing: the program is still there.
  QThread::msleep(2000);
  if (ended())
    return {crashed() ? Attempt::Crashed : Attempt::Missed, "the program ended while the movie played: " + stop()};
  stop();
  return {Attempt::Played, {}};
}


struct Case {
  const char* what;
  bool windowManager;
  bool movedCopy;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ProgramHelp : public testing::TestWithParam<Case> {};

TEST_P(ProgramHelp, PlaysTheMovieInItsPanelAndTheProgramGoesOn) {
  if (uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the program opens its own file";
  const Case c = GetParam();
  XServer x;
  const QString noServer = x.start(c.windowManager);
  ASSERT_TRUE(noServer.isEmpty()) << noServer.toStdString();

  uxa::test::TestDatabase tdb(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  tdb.closeMain();  // the embedded engine lets one program at a time open the file
  QFile movie(QDir(tdb.dir()).filePath(QStringLiteral("cad_alunos_cd.swf")));
  ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
  movie.write(uxa::test::flashMovie({320, 240, 12, 24}));
  movie.close();
  uxa::test::CopiedProgram copy(kProgramDir, kProgramFile);
  ASSERT_TRUE(copy.ok());
  const QString programFile = c.movedCopy ? copy.program() : QDir(kProgramDir).filePath(kProgramFile);

  // On a machine busy with the rest of the suite, keys typed while the main
  // window still builds its menu may reach another control: a run whose movie
  // never showed and whose program did not crash is tried again, up to three
  // times. A crash fails at once.
  std::string missed;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const Attempt a = playOnce(x, programFile, tdb.dir());
    if (a.outcome == Attempt::Played) return;
    ASSERT_NE(a.outcome, Attempt::Crashed) << a.what;
    missed += "attempt " + std::to_string(attempt) + ": " + a.what + "\n";
  }
  FAIL() << "the movie never played in three attempts:\n" << missed;
}

INSTANTIATE_TEST_SUITE_P(OnAnXDisplay, ProgramHelp,
                         testing::Values(Case{"no window manager, build folder", false, false},
                                         Case{"no window manager, moved copy", false, true},
                                         Case{"openbox, build folder", true, false},
                                         Case{"openbox, moved copy", true, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.windowManager ? "WindowManager" : "NoWindowManager") +
                                  (info.param.movedCopy ? "MovedCopy" : "BuildFolder");
                         });

}  // namespace
