// One password at the login, judged as the login judges it, for tests of a
// desktop frozen or cut off in the middle of its guess: it stops itself
// (SIGSTOP) at its n-th step, a step being the begin of a transaction, or a
// statement run or a row fetched from the database.
//   test_guesstool DATABASE UNIT PASSWORD N
// DATABASE is the connection string (host/port:path); the user and password
// are ISC_USER's and ISC_PASSWORD's. It prints "parado N" just before it
// stops, and at its end "fim <outcome> <steps>" (outcome: certa, errada,
// bloqueada, naoregistrada, naoconferida); with N past its last step it
// never stops.
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "core/accesstrace.h"
#include "core/shell/login.h"
#include "platform/db/connection.h"
#include "tests/support/clientcalls.h"

namespace {

std::atomic<int> steps{0};
int stopAt = 0;

void onClientCall(uxa::test::ClientCall call, bool ended, ISC_STATUS) {
  using uxa::test::ClientCall;
  const bool step = (call == ClientCall::Begin && !ended) ||
                    ((call == ClientCall::Execute || call == ClientCall::Fetch) && ended);
  if (!step || ++steps != stopAt) return;
  std::printf("parado %d\n", stopAt);
  std::fflush(stdout);
  std::raise(SIGSTOP);
}

const char* outcomeWord(uxa::core::GuessAnswer::Outcome outcome) {
  using Outcome = uxa::core::GuessAnswer::Outcome;
  switch (outcome) {
    case Outcome::Right: return "certa";
    case Outcome::Wrong: return "errada";
    case Outcome::Locked: return "bloqueada";
    case Outcome::NotRecorded: return "naoregistrada";
    case Outcome::NotChecked: return "naoconferida";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "uso: test_guesstool BANCO UNIDADE SENHA N\n");
    return 2;
  }
  // Not a test: nothing here runs on a window's thread.
  uxa::test::clientCallsOver = true;
  uxa::db::ConnectionSettings settings;
  settings.database = args[1];
  settings.user = qEnvironmentVariable("ISC_USER");
  settings.password = qEnvironmentVariable("ISC_PASSWORD");
  QString error;
  QSqlDatabase db = uxa::db::openDatabase(settings, QStringLiteral("guess"), &error);
  if (!db.isOpen()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  const QString unit = args[2];
  const QString password = args[3];
  stopAt = args[4].toInt();
  uxa::core::Guess guess;
  guess.unit = unit;
  guess.fails = [&](QString* error) {
    uxa::core::UserRow user;
    return !uxa::core::findUser(db, unit, password, &user, error);
  };
  uxa::test::setClientCallHook(&onClientCall);
  const uxa::core::GuessAnswer answer = uxa::core::judgeGuess(db, guess);
  uxa::test::setClientCallHook(nullptr);
  std::printf("fim %s %d\n", outcomeWord(answer.outcome), steps.load());
  std::fflush(stdout);
  // The engine's end is no part of what is tested.
  std::_Exit(0);
}
