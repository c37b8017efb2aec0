// The built program on a school's server that stops answering (a frozen
// server, a network gone quiet: the test's own server stopped with SIGSTOP,
// its port still taking connections). SIGTERM, SIGHUP and "Finaliza o
// Sistema" end the program within the end's deadline wherever it waits for
// the server: in the main window (the end's run log), at the login's query,
// in the start's open. Its last line names the server that did not answer;
// the run log is left unwritten, and once the server answers again nothing
// of the run is half-written there, nor in the year file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <cctype>
#include <csignal>
#include <memory>
#include <cstdio>
#include <sys/types.h>

#include "platform/db/sql.h"
#include "tests/app/programdriver.h"
#include "tests/support/ownserver.h"
#include "tests/support/slowdown.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testfiles.h"

using uxa::test::VncKeyboard;

namespace {

const QString kProgram = QStringLiteral(UXA_PROGRAM);
// The end's deadline the program is given, and what its end may take past it
// on a machine busy with the rest of the suite.
constexpr int kEndDeadlineSeconds = 2;
// (Two seconds on a quiet machine, more on a loaded one: slowdown.h.)
const qint64 kEndSlackMs = uxa::test::scaledMs(2000);
// The lock time-out the program is given (uxa.ini): a window's thread held
// by the silent server before the end began is given it on top of the
// deadline.
constexpr int kLockTimeoutSeconds = 1;

// Where the program is when the server stops answering.
enum class Moment {
  MainWindow,  // logged in, idle: the end's run log meets the silence
  LoginQuery,  // the login's read of the users waits for the server
  Open,        // the start's open waits for the server
};

struct Case {
  const char* name;
  Moment moment;
  int signal;  // 0: the menu's "Finaliza o Sistema"
  // How it ends: 3 when its end could not wait for the server (the run log
  // or the open), 0 when the signal cut the login's wait and nothing else
  // needed the server.
  int exitCode;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class QuietServerEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!uxa::test::OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
    ASSERT_TRUE(server_.ok()) << server_.error().toStdString();
    office_ = std::make_unique<uxa::test::TestDatabase>(QStringLiteral("program-office"), uxa::test::fillOffice);
    ASSERT_TRUE(office_->ok()) << office_->error().toStdString();
    const QString ini = QDir(office_->dir()).filePath(QStringLiteral("uxa.ini"));
    QByteArray settings = uxa::test::readBytes(ini);
    ASSERT_TRUE(settings.contains("espera=5"));
    settings.replace("espera=5", "espera=" + QByteArray::number(kLockTimeoutSeconds));
    ASSERT_TRUE(uxa::test::writeBytes(ini, settings));
  }

  // The program's attachments to the office, as the server lists them.
  int attachmentsOf(qint64 pid) {
    return uxa::db::scalar(office_->db(), QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = ?"),
                           {pid})
        .toInt();
  }

  uxa::test::OwnServer server_;
  std::unique_ptr<uxa::test::TestDatabase> office_;
};

TEST_P(QuietServerEnd, EndsWithinTheDeadlineNamingTheServer) {
  const Case& c = GetParam();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("UXA_DB_END_DEADLINE"), QString::number(kEndDeadlineSeconds));
  if (c.moment == Moment::Open) ASSERT_TRUE(server_.freeze());
  const quint16 port = uxa::test::freeLocalPort();
  QProcess program;
  const uxa::test::KillOnLeave killer{program};
  QByteArray said;
  const QString started = uxa::test::startUntilLogin(program, kProgram, env, office_->dir(), port, &said);
  ASSERT_TRUE(started.isEmpty()) << started.toStdString();
  const qint64 pid = program.processId();
  VncKeyboard keys;
  ASSERT_TRUE(uxa::test::connectKeyboard(keys, port));

  if (c.moment == Moment::Open) {
    QThread::msleep(500);  // the open has begun and waits
  } else {
    for (int i = 0; i < 3000 && attachmentsOf(pid) == 0 && program.state() == QProcess::Running; ++i)
      QThread::msleep(20);
    ASSERT_EQ(attachmentsOf(pid), 1) << "the program did not attach within 60 s";
    if (c.moment == Moment::LoginQuery) ASSERT_TRUE(server_.freeze());
    if (c.moment == Moment::MainWindow) {
      ASSERT_TRUE(uxa::test::logInAsAna(program, keys, &said)) << "no main window: " << said.toStdString();
      ASSERT_TRUE(server_.freeze());
    } else {
      keys.type(QStringLiteral("1"));
      keys.stroke(VncKeyboard::Return);
      keys.type(QStringLiteral("ABC"));
      keys.stroke(VncKeyboard::Return);
      QThread::msleep(1500);  // the login's read waits
    }
  }
  ASSERT_EQ(program.state(), QProcess::Running) << said.toStdString();

  const qsizetype beforeEnd = said.size();
  const qint64 endMs = uxa::test::requestEnd(program, keys, c.signal, kEndDeadlineSeconds + 30, &said);
  ASSERT_TRUE(server_.thaw());
  ASSERT_GE(endMs, 0) << c.name << ": still running";
  std::printf("%-45s with the server silent, ended in %lld ms, status %d\n", c.name, static_cast<long long>(endMs),
              program.exitCode());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
  const QString errors = QString::fromUtf8(said);
  const QString ending = QString::fromUtf8(said.mid(beforeEnd));
  // A signal during the login's read may also be taken by the end's guard
  // while the window's thread still waits for the cut read: the program then
  // ends at the guard's limit, naming the server, as when the end itself
  // waits.
  const bool byTheGuard = c.moment == Moment::LoginQuery && program.exitCode() == 3 &&
                          ending.contains(QStringLiteral("o UXA terminou sem esperar por ele"));
  if (!byTheGuard) EXPECT_EQ(program.exitCode(), c.exitCode) << said.toStdString();
  EXPECT_LE(endMs, (kLockTimeoutSeconds + kEndDeadlineSeconds) * 1000 + kEndSlackMs);
  if (c.exitCode == 3 || byTheGuard)
    EXPECT_TRUE(errors.contains(QStringLiteral("o servidor do banco de dados")) &&
                errors.contains(QStringLiteral("não respondeu")))
        << said.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("outro programa"))) << said.toStdString();
  // The end is said on the terminal, and no box waits there for an answer
  // nobody will give.
  if (c.signal && !byTheGuard)
    EXPECT_TRUE(ending.contains(QStringLiteral("uxa: %1 recebido: o UXA termina.")
                                    .arg(c.signal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGHUP"))))
        << said.toStdString();
  EXPECT_FALSE(ending.contains(QStringLiteral("uxa: shown QMessageBox"))) << said.toStdString();

  // The server answers again: the run's connection is gone with its process,
  // and the run log it was writing is not there.
  for (int i = 0; i < 250 && attachmentsOf(pid) > 0; ++i) QThread::msleep(20);
  EXPECT_EQ(attachmentsOf(pid), 0);
  EXPECT_EQ(uxa::db::scalar(office_->db(), QStringLiteral("SELECT COUNT(*) FROM UXADLOG")).toInt(), 0);
  // The year file, when the run came to write it, is whole.
  QFile year(QDir(office_->dir()).filePath(QStringLiteral("ano.txt")));
  static const QRegularExpression wholeYear(QStringLiteral("^[0-9]{4}\\r\\n$"));
  if (year.open(QIODevice::ReadOnly)) EXPECT_TRUE(wholeYear.match(QString::fromLatin1(year.readAll())).hasMatch());
}

const Case kCases[] = {
    {"SIGTERM in the main window", Moment::MainWindow, SIGTERM, 3},
    {"SIGHUP in the main window", Moment::MainWindow, SIGHUP, 3},
    {"FinalizaOSistema in the main window", Moment::MainWindow, 0, 3},
    {"SIGTERM at the login's query", Moment::LoginQuery, SIGTERM, 0},
    {"SIGTERM in the start's open", Moment::Open, SIGTERM, 3},
};

INSTANTIATE_TEST_SUITE_P(Ends, QuietServerEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
