// The right password at the login beside a day of wrong ones: with 0, 5,000
// and 50,000 wrong passwords of the unit in the last day (as guesses from
// thousands of addresses leave them), the time from the password's judgement
// to the desktop let in (what the login asks of the database: the guess
// counted, put on record and counted again, the check, its row taken away
// again, the desktop remembered), at one known desktop and at four at once,
// five rounds each; beside it, the answer a desktop not known gets (let in
// while the unit is under its ceiling, refused past it). Prints the rounds
// (first, best, median) and the peak memory; then, beside the day of
// 50,000, the right password at a known desktop while another desktop is
// frozen in the middle of its guess, and while 24 locked desktops guess in a
// loop. Fails when a right password at
// a known desktop was not let in at once (refused, or made to wait), when a
// desktop not known got the wrong answer, or when a first or median round
// missed the goal.
// Run: build/bench/bench_login [host/port]  (embedded engine by default;
// with a server, ISC_USER and ISC_PASSWORD give its user).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "core/accesstrace.h"
#include "core/shell/login.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/db/transactionstart.h"
#include "tests/support/desktops.h"
#include "tests/support/failurerows.h"
#include "tools/demo/demo.h"

namespace {

using uxa::core::GuessAnswer;

constexpr int kDesktops = 4;
constexpr int kRounds = 5;
const int kDayRows[] = {0, 5000, 50000};
const QString kUnit = QStringLiteral("01");
const QString kPassword = QStringLiteral("BANCO7");
// Goal: a right password at a known desktop is let in within a second,
// whatever the day holds, also four at once: to the secretary, at once. On
// the development machine it takes a few milliseconds.
constexpr double kGoalMs = 1000;

// The peak resident memory of this process so far, in MB.
double peakMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

// What the login asks of the database for one password: the judgement and,
// when let in, the desktop remembered.
GuessAnswer logIn(QSqlDatabase db, const QString& mark) {
  uxa::core::Guess guess;
  guess.unit = kUnit;
  guess.mark = mark;
  guess.fails = [db](QString* error) {
    uxa::core::UserRow user;
    return !uxa::core::findUser(db, kUnit, kPassword, &user, error);
  };
  GuessAnswer answer = uxa::core::judgeGuess(db, guess);
  // A desktop the login could not remember was not let in as the program lets it in.
  if (answer.outcome == GuessAnswer::Outcome::Right && !mark.isEmpty() &&
      !uxa::core::rememberDesktop(db, kUnit, mark, &answer.error))
    answer.outcome = GuessAnswer::Outcome::NotRecorded;
  return answer;
}

bool letInAtOnce(const GuessAnswer& answer) {
  return answer.outcome == GuessAnswer::Outcome::Right && answer.delay.count() == 0;
}

// Rounds of the right password at the known desktop of `mark`: how many
// were not let in at once.
int knownDesktopRounds(QSqlDatabase db, const QString& mark, uxa::bench::Rounds* rounds) {
  int notLetIn = 0;
  uxa::bench::runRounds(
      kRounds,
      [&] {
        QElapsedTimer t;
        t.start();
        if (!letInAtOnce(logIn(db, mark))) ++notLetIn;
        return uxa::bench::ms(t);
      },
      rounds);
  return notLetIn;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  QString error;
  if (!uxa::demo::createDemoDatabase(tmp.path(), uxa::demo::Size::Small, uxa::demo::kDefaultSeed, &error))
    return uxa::bench::fail(QStringLiteral("demo: ") + error);
  uxa::db::ConnectionSettings settings;
  if (!uxa::db::readSettings(tmp.path(), &settings, &error)) return uxa::bench::fail(error);
  if (argc > 1) settings.database = QString::fromLocal8Bit(argv[1]) + QLatin1Char(':') + settings.database;
  QSqlDatabase db = uxa::db::openDatabase(settings, QStringLiteral("bench"), &error);
  if (!db.isOpen()) return uxa::bench::fail(error);
  if (!uxa::db::execute(db,
                        QStringLiteral("INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUALTERA, "
                                       "USUGRUPO) VALUES (?, ?, 'BANCO', 'S', 'S', 'SEC')"),
                        {kUnit, kPassword}, &error))
    return uxa::bench::fail(error);

  // Four desktops where the right password was given.
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  QStringList marks;
  for (int who = 0; who < kDesktops; ++who) {
    folders.push_back(std::make_unique<QTemporaryDir>());
    marks << uxa::core::makeDesktopMark(folders.back()->path(), &error);
    if (marks.last().isEmpty() || !uxa::core::rememberDesktop(db, kUnit, marks.last(), &error))
      return uxa::bench::fail(QStringLiteral("mark: ") + error);
  }

  uxa::bench::Verdict verdict;
  std::printf("%s engine; right password of unit %s at known desktops, %d rounds each; goal %.0f ms\n",
              settings.isRemote() ? "server" : "embedded", qPrintable(kUnit), kRounds, kGoalMs);
  for (int rows : kDayRows) {
    // The day: the unit's wrong passwords spread over the last 22 hours.
    if (!uxa::db::execute(db, QStringLiteral("DELETE FROM UXADLOG WHERE LOGUSU = ?"),
                          {uxa::core::wrongPasswordName()}, &error))
      return uxa::bench::fail(error);
    uxa::core::GuessMoment now;
    QString desktop;
    if (!uxa::core::readGuessClock(db, &now, &desktop, &error)) return uxa::bench::fail(error);
    // One statement of many rows, which a loaded server may take longer
    // over than a round trip is given before its connection is cut.
    uxa::db::setLockTimeoutSeconds(600);
    const bool filled =
        rows == 0 || uxa::test::addFailureRows(db, kUnit, rows, now.at, 22 * 3600 * 1000 / rows, &error);
    uxa::db::setLockTimeoutSeconds(0);
    if (!filled) return uxa::bench::fail(error);
    const int held = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?"),
                                     {uxa::core::wrongPasswordName()})
                         .toInt();
    verdict.check(held == rows, QStringLiteral("%1 wrong passwords asked for, %2 written").arg(rows).arg(held));

    uxa::bench::Rounds one, four, stranger;
    int notLetIn = knownDesktopRounds(db, marks[0], &one);
    // Four desktops, connected, give their passwords together: the round
    // lasts until the last of them is let in.
    for (int round = 0; round < kRounds; ++round) {
      double took[kDesktops] = {};
      const QStringList errors = uxa::test::runDesktops(settings, kDesktops, [&](QSqlDatabase own, int who) {
        QElapsedTimer t;
        t.start();
        const GuessAnswer answer = logIn(own, marks[who]);
        took[who] = uxa::bench::ms(t);
        return letInAtOnce(answer) ? QString() : QStringLiteral("desktop %1 not let in: %2").arg(who).arg(answer.error);
      });
      four.add(*std::max_element(took, took + kDesktops));
      for (const QString& e : errors)
        if (!e.isEmpty()) ++notLetIn;
    }
    // A desktop not known: let in under the ceiling, refused past it. Its
    // answer reads at most the ceiling's rows, however many the day holds.
    // Where the engine runs in the program every desktop not known is this
    // machine, whose own count the day's rows already lock.
    const auto strangerAnswered = [&](const GuessAnswer& a) {
      return rows == 0 ? a.outcome == GuessAnswer::Outcome::Right
                       : a.outcome == GuessAnswer::Outcome::Locked && a.ceiling == settings.isRemote();
    };
    GuessAnswer answer;
    int strangerWrong = 0;
    uxa::bench::runRounds(
        kRounds,
        [&] {
          QElapsedTimer t;
          t.start();
          answer = logIn(db, QString());
          const double took = uxa::bench::ms(t);
          if (!strangerAnswered(answer)) ++strangerWrong;
          return took;
        },
        &stranger);
    const bool strangerRight = strangerWrong == 0;
    std::printf("%6d wrong passwords in the day: one desktop %s; four at once %s; a desktop not known (%s) %s\n",
                rows, qPrintable(one.text()), qPrintable(four.text()),
                answer.outcome == GuessAnswer::Outcome::Right ? "let in" : "refused", qPrintable(stranger.text()));
    verdict.check(notLetIn == 0, QStringLiteral("%1 wrong passwords: %2 right passwords at known desktops not let in "
                                                "at once")
                                     .arg(rows)
                                     .arg(notLetIn));
    verdict.check(strangerRight, QStringLiteral("%1 wrong passwords: a desktop not known got the wrong answer").arg(rows));
    verdict.goal(QStringLiteral("%1 rows, one desktop, first round").arg(rows), one.first(), kGoalMs);
    verdict.goal(QStringLiteral("%1 rows, one desktop, median").arg(rows), one.median(), kGoalMs);
    verdict.goal(QStringLiteral("%1 rows, four at once, first round").arg(rows), four.first(), kGoalMs);
    verdict.goal(QStringLiteral("%1 rows, four at once, median").arg(rows), four.median(), kGoalMs);
  }
  // Beside the day of 50,000: the right password at a known desktop while
  // another desktop is frozen in the middle of its guess (its row written
  // and not committed, another's committed with its check never ended, the
  // unit's row held by a save that never ends), and while 24 locked desktops
  // guess in a loop (refused from a read: desktops not known, past the
  // unit's ceiling on a server, this machine's own count on the embedded engine).
  const auto knownRounds = [&](const char* beside, uxa::bench::Rounds* rounds) {
    const int notLetIn = knownDesktopRounds(db, marks[0], rounds);
    verdict.check(notLetIn == 0, QStringLiteral("beside %1: %2 right passwords not let in at once").arg(beside).arg(notLetIn));
    verdict.goal(QStringLiteral("beside %1, first round").arg(beside), rounds->first(), kGoalMs);
    verdict.goal(QStringLiteral("beside %1, median").arg(beside), rounds->median(), kGoalMs);
  };
  {
    QString held;
    const QString pending = QStringLiteral(
        "INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM, LOGVEZ) "
        "VALUES (?, ?, CURRENT_TIMESTAMP, 'Senha incorreta', '10.9.9.9', -1)");
    if (!uxa::db::execute(db, pending, {kUnit, uxa::core::wrongPasswordName()}, &held)) return uxa::bench::fail(held);
    uxa::test::HeldRows frozenInsert(settings, pending, {kUnit, uxa::core::wrongPasswordName()}, 600);
    uxa::test::HeldRows frozenSave(settings, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = UNIDESUNI WHERE UNINUMUNI = ?"),
                                   {kUnit}, 600);
    if (!frozenInsert.held(&held) || !frozenSave.held(&held)) return uxa::bench::fail(QStringLiteral("frozen: ") + held);
    uxa::bench::Rounds beside;
    knownRounds("a frozen desktop", &beside);
    std::printf("beside a frozen desktop (50,000 wrong passwords in the day): one known desktop %s\n",
                qPrintable(beside.text()));
  }
  {
    constexpr int kLocked = 24;
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0}, answered{0};
    std::thread guessers([&] {
      uxa::test::runDesktops(settings, kLocked, [&](QSqlDatabase own, int) {
        while (!stop) (logIn(own, QString()).outcome == GuessAnswer::Outcome::Locked ? refused : answered) += 1;
        return QString();
      });
    });
    QElapsedTimer busy;
    busy.start();
    while (refused < kLocked && busy.elapsed() < 60000) QThread::msleep(10);
    uxa::bench::Rounds beside;
    knownRounds("24 locked desktops", &beside);
    stop = true;
    guessers.join();
    verdict.check(answered == 0, QStringLiteral("%1 guesses of locked desktops answered").arg(answered.load()));
    std::printf("beside 24 locked desktops guessing in a loop (%d refused meanwhile): one known desktop %s\n",
                refused.load(), qPrintable(beside.text()));
  }
  std::printf("peak memory %.1f MB\n", peakMb());
  return verdict.exitCode();
}
