#pragma once
// Driving the built program from outside, as a person at its desktop would:
// it runs on Qt's VNC platform (a screen served over the loopback) and a
// small VNC client types on its keyboard. Nothing in the program knows it is
// driven: the login, the menu and the forms take real key strokes. Also the
// office the program works in: its database content and the previous
// system's families to import.
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "platform/db/sql.h"
#include "platform/dbase/dbase.h"
#include "tests/support/previoustables.h"
#include "tests/support/slowdown.h"

namespace uxa::test {

// Processor time process `pid` has used so far, in milliseconds (-1 when it
// is gone): an idle window uses none, running work uses it all the time.
inline qint64 processorMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // The fields after the command (which may hold blanks) and its ")".
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();  // utime, stime
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// The office: unit 01, its secretary ANA (password ABC, every right) and
// this year.
inline bool fillOffice(QSqlDatabase db, QString* error) {
  using uxa::db::execute;
  return execute(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIESCOLA) VALUES (?, ?, ?)"),
                 {QStringLiteral("01"), QStringLiteral("ESCOLA MODELO"), 1}, error) &&
         execute(db,
                 QStringLiteral("INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUALTERA, USUGRUPO) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("01"), QStringLiteral("ABC"), QStringLiteral("ANA"), QString(120, QLatin1Char('S')),
                  QStringLiteral("S"), QStringLiteral("SEC")},
                 error) &&
         execute(db, QStringLiteral("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES (?, ?)"),
                 {QStringLiteral("01"), QString::number(QDate::currentDate().year())}, error);
}

// The previous system's families, every one a new guardian of unit 01.
inline bool writeFamilies(const QString& folder, int families, QString* error) {
  QList<QVariantList> rows;
  rows.reserve(families);
  for (int n = 1; n <= families; ++n)
    rows << QVariantList{QStringLiteral("0%1").arg(n, 5, 10, QLatin1Char('0')),
                         QStringLiteral("JOSÉ DA SILVA %1").arg(n), QString::number(n % 1000), 5550000 + n,
                         QStringLiteral("MARIA DA SILVA %1").arg(n), QStringLiteral("5555-0000"),
                         QStringLiteral("RUA DAS ACÁCIAS"), QString::number(n % 2000),
                         QStringLiteral("CENTRO"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                         QStringLiteral("01000-000"), QString(), QStringLiteral("3333-0000")};
  return uxa::dbase::writeTable(QDir(folder).filePath(QStringLiteral("cadfam.dbf")),
                                uxa::test::previousFamilyFields(), rows, QStringLiteral("LDID/87"), {}, error) &&
         uxa::dbase::writeTable(QDir(folder).filePath(QStringLiteral("parcel.dbf")),
                                uxa::test::previousInstalmentFields(), {}, QStringLiteral("LDID/87"), {}, error);
}

// How `program` ended, for a failure message: by itself with its exit status,
// by a signal (named), or not at all (it is then ended here, and the message
// says the test ended it), followed by what it wrote on its standard error
// (`said`, what was read of it so far, and the rest). A test that starts the
// program says this wherever the program did not do what the test waited for.
inline QString howItEnded(QProcess& program, QByteArray* said) {
  QString how;
  if (program.state() != QProcess::NotRunning && !program.waitForFinished(0)) {
    how = QStringLiteral("it was still running (ended by the test)");
    // Through its end, so that the next start finds the database as a run leaves it.
    program.terminate();
    if (!program.waitForFinished(scaledMs(10000))) {
      program.kill();
      program.waitForFinished();
    }
  } else if (program.exitStatus() == QProcess::CrashExit) {
    // For a process a signal ended, QProcess keeps the signal's number as its exit code.
    how = QStringLiteral("it was ended by signal %1 (%2)")
              .arg(program.exitCode())
              .arg(QString::fromLocal8Bit(strsignal(program.exitCode())));
  } else {
    how = QStringLiteral("it ended by itself with exit status %1").arg(program.exitCode());
  }
  *said += program.readAllStandardError();
  return how + (said->trimmed().isEmpty() ? QStringLiteral("; nothing on its standard error")
                                          : QStringLiteral("; its standard error:\n") + QString::fromLocal8Bit(*said));
}

// A free port on the loopback for the program's screen.
inline quint16 freeLocalPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// How long a step of the program may take before the test gives up on it: a
// start, a window coming up, a statement. A minute on a quiet machine, more
// on one loaded by other work (slowdown.h); only a bound for a step that
// never comes.
inline int stepLimitMs() { return scaledMs(60000); }

// Reads what `program` says on its error output into `said` until `line`
// comes at or after position `from` of it (where `said` stood before the
// step that makes the program say it), for at most `limitMs`. False when
// the program ended or did not say it in time.
inline bool waitForSaid(QProcess& program, QByteArray* said, const QByteArray& line, qsizetype from,
                        int limitMs = stepLimitMs()) {
  const QDeadlineTimer limit(limitMs);
  for (;;) {
    *said += program.readAllStandardError();
    if (said->indexOf(line, from) >= 0) return true;
    if (program.state() != QProcess::Running || limit.hasExpired()) return false;
    program.waitForReadyRead(50);
  }
}

// Waits until the program started with UXA_REPORT_WINDOWS says that its
// start's open of the database has ended (core/shell/windowsshown.h): true
// when the database opened, false when it did not, when the program ended or
// when it said nothing within the step's limit. The files the program holds
// tell nothing of it: the engine opens the database's file, closes it and
// opens it again on its way.
inline bool waitForDatabaseOpened(QProcess& program, QByteArray* said) {
  const QDeadlineTimer limit(stepLimitMs());
  for (;;) {
    *said += program.readAllStandardError();
    if (said->contains("uxa: database opened\n")) return true;
    if (said->contains("uxa: database not opened\n")) return false;
    if (program.state() != QProcess::Running || limit.hasExpired()) return false;
    program.waitForReadyRead(50);
  }
}

// Starts the built program `exe` in `dir` with `env`, on Qt's VNC screen at
// `port`, saying on its standard error each window it shows and each that
// takes the keys (core/shell/windowsshown.h) and when its login is drawn;
// false when it did not start.
inline bool startOnScreen(QProcess& program, const QString& exe, QProcessEnvironment env, const QString& dir,
                          quint16 port) {
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1024x768:port=%1").arg(port));
  env.insert(QStringLiteral("UXA_REPORT_LOGIN_SHOWN"), QStringLiteral("1"));
  env.insert(QStringLiteral("UXA_REPORT_WINDOWS"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(dir);
  program.setReadChannel(QProcess::StandardError);
  program.start(exe, {});
  return program.waitForStarted(scaledMs(10000));
}

// Starts the program as startOnScreen does and waits until it says it has
// drawn its login (at most a minute, for a machine loaded by other work).
// Empty when it has; what went wrong otherwise. What it wrote on standard
// error so far goes to `said`.
inline QString startUntilLogin(QProcess& program, const QString& exe, QProcessEnvironment env, const QString& dir,
                               quint16 port, QByteArray* said) {
  if (!startOnScreen(program, exe, std::move(env), dir, port))
    return QStringLiteral("the program did not start: ") + program.errorString();
  if (!waitForSaid(program, said, "uxa: login shown", 0))
    return QStringLiteral("no login drawn: ") + howItEnded(program, said);
  return QString();
}

// The keyboard of a program shown on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=N): protocol 3.3 without authentication, key
// events only.
class VncKeyboard {
 public:
  // X key symbols of the keys the tests press.
  enum Key : quint32 { Return = 0xff0d, Tab = 0xff09, Up = 0xff52, Alt = 0xffe9, Space = 0x20 };

  // Connects to the screen on `port` of this machine; false while nothing
  // serves it yet.
  bool open(quint16 port) {
    socket_.abort();
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!socket_.waitForConnected(1000)) return false;
    if (!read(12).startsWith("RFB ")) return false;
    socket_.write("RFB 003.003\n");
    const QByteArray security = read(4);
    if (security.size() != 4 || qFromBigEndian<quint32>(security.constData()) != 1) return false;
    socket_.write(QByteArray(1, '\1'));  // a shared session
    const QByteArray init = read(24);
    if (init.size() != 24) return false;
    read(int(qFromBigEndian<quint32>(init.constData() + 20)));  // the desktop's name
    return true;
  }

  // Presses and releases `key`, with `modifier` held when given.
  void stroke(quint32 key, quint32 modifier = 0) {
    if (modifier) send(modifier, true);
    send(key, true);
    send(key, false);
    if (modifier) send(modifier, false);
  }
  // Types `text` (letters, digits, blanks).
  void type(const QString& text) {
    for (const QChar c : text) stroke(c.unicode());
  }

 private:
  void send(quint32 key, bool down) {
    QByteArray event(8, '\0');
    event[0] = 4;  // KeyEvent
    event[1] = down ? 1 : 0;
    qToBigEndian(key, event.data() + 4);
    socket_.write(event);
    socket_.waitForBytesWritten(1000);
  }
  QByteArray read(int size) {
    QByteArray out;
    while (out.size() < size) {
      if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(5000)) break;
      out += socket_.read(size - out.size());
    }
    return out;
  }

  QTcpSocket socket_;
};

// Kills the program when the test leaves, however it leaves: nothing a test
// starts outlives it.
struct KillOnLeave {
  QProcess& program;
  ~KillOnLeave() {
    program.kill();
    program.waitForFinished(10000);
  }
};

// Connects `keys` to the program's screen at `port`, trying for a minute.
inline bool connectKeyboard(VncKeyboard& keys, quint16 port) {
  const QDeadlineTimer limit(stepLimitMs());
  while (!keys.open(port)) {
    if (limit.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// Types the user ANA's login (unit 1, password ABC) and waits until the
// main window takes the keys; false when it did not come.
inline bool logInAsAna(QProcess& program, VncKeyboard& keys, QByteArray* said) {
  const qsizetype from = said->size();
  keys.type(QStringLiteral("1"));
  keys.stroke(VncKeyboard::Return);
  keys.type(QStringLiteral("ABC"));
  keys.stroke(VncKeyboard::Return);
  return waitForSaid(program, said, "uxa: active TMENU_REL\n", from);
}

// Opens the main window's menu whose title begins with `letter` (Alt and the
// letter) and waits until it is shown as `menu` ("Secretaria").
inline bool openMenu(QProcess& program, VncKeyboard& keys, QByteArray* said, char letter, const QString& menu) {
  const qsizetype from = said->size();
  keys.stroke(quint32(letter), VncKeyboard::Alt);
  return waitForSaid(program, said, "uxa: shown menu " + menu.toUtf8() + "\n", from);
}

// Ends the program by `signal`, or by the menu's "Finaliza o Sistema" when
// it is 0, and waits for its end at most `seconds`. The time from the
// request to the end; -1 when it did not end.
inline qint64 requestEnd(QProcess& program, VncKeyboard& keys, int signal, int seconds, QByteArray* said) {
  // Secretaria, its last entry "Finaliza o Sistema".
  if (!signal && !openMenu(program, keys, said, 's', QStringLiteral("Secretaria"))) return -1;
  QElapsedTimer clock;
  clock.start();
  if (signal) {
    ::kill(pid_t(program.processId()), signal);
  } else {
    keys.stroke(VncKeyboard::Up);
    keys.stroke(VncKeyboard::Return);
  }
  const bool ended = program.waitForFinished(seconds * 1000);
  *said += program.readAllStandardError();
  return ended ? clock.elapsed() : -1;
}

}  // namespace uxa::test
