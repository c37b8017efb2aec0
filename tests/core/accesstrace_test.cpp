// Wrong passwords and refused programs: their run-log lines and the delay
// that answers a guess.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "core/accesstrace.h"

using namespace uxa::core;

namespace {

const QDateTime kMoment(QDate(2026, 3, 5), QTime(9, 7, 3));

TEST(AccessTrace, EachLineNamesTheUnitTheMomentAndWhoAndWhatWhenThereAreAny) {
  const struct {
    QString line;
    QString expected;
  } cases[] = {
      {wrongPasswordLine("01", 1, kMoment), "Senha incorreta 05/03/2026 09:07:03 Unidade:01 Tentativa:1"},
      {wrongPasswordLine("02 ", 3, kMoment), "Senha incorreta 05/03/2026 09:07:03 Unidade:02 Tentativa:3"},
      {refusedProgramLine("BETO", "01", 7, kMoment), "BETO Acesso negado 05/03/2026 09:07:03 Unidade:01 Programa:007"},
      {refusedProgramLine("BETO", "01", 101, kMoment),
       "BETO Acesso negado 05/03/2026 09:07:03 Unidade:01 Programa:101"},
      {takenPasswordLine("ANA", "01", 98, 2, kMoment),
       QString::fromUtf8("ANA Senha recusada, já utilizada 05/03/2026 09:07:03 Unidade:01 Programa:098 Tentativa:2")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

// The delay doubles with every guess of the run and stops at a minute; a run
// of many guesses never wraps round to a short one.
TEST(AccessTrace, TheDelayDoublesWithEachGuessUpToAMinute) {
  const struct {
    int guess;
    qint64 ms;
  } cases[] = {{1, 1000}, {2, 2000}, {3, 4000}, {4, 8000}, {6, 32000}, {7, 60000}, {40, 60000}, {100000, 60000}};
  for (const auto& c : cases) EXPECT_EQ(PasswordGuesses::delayOf(c.guess).count(), c.ms) << c.guess;
}

TEST(AccessTrace, EachGuessWaitsTheDelayOfItsPlaceInTheRun) {
  PasswordGuesses guesses;
  QList<qint64> waits;
  guesses.setWait([&](std::chrono::milliseconds d) {
    waits << d.count();
    return true;
  });
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(guesses.answerGuess());
  EXPECT_EQ(waits, (QList<qint64>{1000, 2000, 4000, 8000}));
  EXPECT_EQ(guesses.count(), 4);
  guesses.reset();  // a new run starts again from the first delay
  EXPECT_TRUE(guesses.answerGuess());
  EXPECT_EQ(waits.last(), 1000);
}

// The real wait runs the event loop: a run ended while it waits (a
// termination signal ends every loop) ends the wait too, and the caller is
// told that nothing is to be answered.
TEST(AccessTrace, TheRealWaitEndsWithTheRun) {
  PasswordGuesses guesses;
  bool ranMeanwhile = false;
  // Due at once: it comes in the wait's own loop, however long the machine
  // takes to get there.
  QTimer::singleShot(0, [&] {
    ranMeanwhile = true;
    QCoreApplication::exit(0);
  });
  EXPECT_FALSE(guesses.answerGuess());
  EXPECT_TRUE(ranMeanwhile);
  // Every loop of this thread was told to end; the next test's loops run again.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

}  // namespace
