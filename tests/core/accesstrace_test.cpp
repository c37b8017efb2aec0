// Wrong passwords and refused programs: their run-log lines and the delay
// that answers a guess.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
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
      {wrongPasswordLine("01", "192.168.0.12", 1, kMoment),
       QString::fromUtf8("Senha incorreta 05/03/2026 09:07:03 Unidade:01 Estação:192.168.0.12 Tentativa:1")},
      {wrongPasswordLine("02 ", "RECEPCAO", 3, kMoment),
       QString::fromUtf8("Senha incorreta 05/03/2026 09:07:03 Unidade:02 Estação:RECEPCAO Tentativa:3")},
      // A name is one word of a sensible length, whatever the machine calls itself.
      {wrongPasswordLine("01", " SALA  DOIS\t", 1, kMoment),
       QString::fromUtf8("Senha incorreta 05/03/2026 09:07:03 Unidade:01 Estação:SALADOIS Tentativa:1")},
      {wrongPasswordLine("01", "", 1, kMoment),
       QString::fromUtf8("Senha incorreta 05/03/2026 09:07:03 Unidade:01 Estação:? Tentativa:1")},
      {wrongPasswordLine("01", QString(80, 'X'), 1, kMoment),
       QString::fromUtf8("Senha incorreta 05/03/2026 09:07:03 Unidade:01 Estação:") + QString(60, 'X') +
           " Tentativa:1"},
      {refusedProgramLine("BETO", "01", 7, kMoment), "BETO Acesso negado 05/03/2026 09:07:03 Unidade:01 Programa:007"},
      {refusedProgramLine("BETO", "01", 101, kMoment),
       "BETO Acesso negado 05/03/2026 09:07:03 Unidade:01 Programa:101"},
      {takenPasswordLine("ANA", "01", 98, 2, kMoment),
       QString::fromUtf8("ANA Senha recusada, já utilizada 05/03/2026 09:07:03 Unidade:01 Programa:098 Tentativa:2")},
      {checkedPasswordLine("ANA", "02", 33, 4, kMoment),
       QString::fromUtf8("ANA Senha conferida, não utilizada 05/03/2026 09:07:03 Unidade:02 Programa:033 Tentativa:4")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

// A desktop's name is stored in characters the database's WIN1252 holds:
// any other is written as its code, so that no name keeps a guess off the
// record and two names stay apart.
TEST(AccessTrace, ADesktopsNameIsWrittenInCharactersTheDatabaseHolds) {
  const struct {
    QString name;
    QString word;
  } cases[] = {
      {"RECEPCAO", "RECEPCAO"},
      {QString::fromUtf8("SECRETARIA-JOÃO"), QString::fromUtf8("SECRETARIA-JOÃO")},
      {QString::fromUtf8("ПК-1"), "\\u041f\\u041a-1"},
      {QString::fromUtf8("PC🙂"), "PC\\U0001f642"},
      {QString::fromUtf8("€ SALA"), "\\u20acSALA"},
      // No name begins as a known desktop's tag does.
      {"#PC", "\\u0023PC"},
      {QString::fromUtf8("\u00a0\t"), "?"},
      {QString(80, QChar(0x416)), QString("\\u0416").repeated(10)},
  };
  for (const auto& c : cases) {
    const QString word = desktopWord(c.name);
    EXPECT_EQ(word, c.word) << c.name.toStdString();
    EXPECT_EQ(desktopWord(word), word) << "a word written again is the same";
    for (const QChar ch : word) EXPECT_TRUE(ch.unicode() > 0x20 && ch.unicode() <= 0xFF && ch.unicode() != 0x7F);
  }
}

// The count reads the desktop back from the line it wrote; a line written
// before desktops were named (or any other line) names none.
TEST(AccessTrace, TheDesktopIsReadBackFromItsLine) {
  for (const QString& desktop : {QStringLiteral("192.168.0.12"), QStringLiteral("fe80::1"), QStringLiteral("RECEPCAO")})
    EXPECT_EQ(desktopOfLine(wrongPasswordLine("01", desktop, 7, kMoment)), desktop);
  EXPECT_EQ(desktopOfLine("Senha incorreta 05/03/2026 09:07:03 Unidade:01 Tentativa:2"), "");
  EXPECT_EQ(desktopOfLine(""), "");
}

// The delay doubles with every failure of the hour and stops at a minute; a
// record of many failures never wraps round to a short one.
TEST(AccessTrace, TheDelayDoublesWithEachFailureOfTheHourUpToAMinute) {
  const struct {
    int failures;
    qint64 ms;
  } cases[] = {{0, 0},        {1, 1000},      {2, 2000},      {3, 4000},          {4, 8000},
               {6, 32000},    {7, 60000},     {40, 60000},    {100000, 60000}};
  for (const auto& c : cases) EXPECT_EQ(delayOf(c.failures).count(), c.ms) << c.failures;
}

// Ten failures in a day lock the unit's guesses until a quarter of an hour
// after the newest; fewer, or a newest older than that, lock nothing.
TEST(AccessTrace, TheUnitIsLockedAQuarterOfAnHourAfterItsNewestFailureOnceTheDayHoldsTen) {
  const QDateTime now(QDate(2026, 3, 5), QTime(10, 0));
  const struct {
    const char* name;
    int lastDay;
    QDateTime newest;
    QDateTime until;  // invalid: not locked
  } cases[] = {
      {"none", 0, QDateTime(), QDateTime()},
      {"nine, the newest now", 9, now, QDateTime()},
      {"ten, the newest now", 10, now, now.addSecs(15 * 60)},
      {"ten, the newest 14 min ago", 10, now.addSecs(-14 * 60), now.addSecs(60)},
      {"ten, the newest 15 min ago", 10, now.addSecs(-15 * 60), QDateTime()},
      {"sixty, the newest 20 min ago", 60, now.addSecs(-20 * 60), QDateTime()},
      {"sixty, the newest 1 s ago", 60, now.addSecs(-1), now.addSecs(15 * 60 - 1)},
  };
  for (const auto& c : cases) {
    GuessRecord record;
    record.lastDay = c.lastDay;
    record.lastHour = std::min(c.lastDay, 7);
    record.newest = c.newest;
    EXPECT_EQ(lockedUntil(record, now), c.until) << c.name;
  }
}

// A script that guesses as fast as the rule lets it gets about a hundred
// answers a day, never more: once locked, one a quarter of an hour.
TEST(AccessTrace, AGuesserGetsAboutAHundredAnswersADay) {
  QDateTime now(QDate(2026, 3, 5), QTime(0, 0));
  const QDateTime end = now.addDays(1);
  QList<QDateTime> failures;
  int answered = 0;
  while (now < end) {
    GuessRecord record;
    for (const QDateTime& f : failures) {
      if (f <= now.addDays(-1)) continue;
      ++record.lastDay;
      if (!record.newest.isValid() || f > record.newest) record.newest = f;
    }
    const QDateTime until = lockedUntil(record, now);
    if (until.isValid()) {
      now = until;
      continue;
    }
    failures << now;
    ++answered;
    now = now.addSecs(1);
  }
  EXPECT_LE(answered, 110);
  EXPECT_GE(answered, 90);
}

TEST(AccessTrace, TheLockedMessageSaysUntilWhen) {
  const QDateTime until(QDate(2026, 3, 5), QTime(14, 35, 7));
  EXPECT_EQ(lockedMessage(GuessKind::Login, "02", "192.168.0.12", until),
            QString::fromUtf8("Senhas incorretas demais nesta estação (192.168.0.12) na unidade 02: o acesso por ela "
                              "está bloqueado até 05/03/2026 14:35:07. As outras estações entram normalmente."));
  EXPECT_EQ(lockedMessage(GuessKind::PasswordScreen, "01", "ANA", until),
            QString::fromUtf8("Senhas novas conferidas demais por ANA na unidade 01: a troca de senha está bloqueada "
                              "até 05/03/2026 14:35:07."));
  // A known desktop is locked by its mark, whatever address it comes from:
  // the message names the mark, not the address.
  GuessAnswer known;
  known.outcome = GuessAnswer::Outcome::Locked;
  known.until = until;
  known.who = "192.168.0.12";
  known.mark = "1a2b3c4d5e6f";
  EXPECT_EQ(refusalMessage(GuessKind::Login, "02", known),
            QString::fromUtf8("Senhas incorretas demais nesta estação (a da marca 1a2b3c4d5e6f em estacao.chave) na "
                              "unidade 02: o acesso por ela está bloqueado até 05/03/2026 14:35:07. As outras estações "
                              "entram normalmente."));
  known.ceiling = true;
  EXPECT_EQ(refusalMessage(GuessKind::Login, "02", known),
            QString::fromUtf8("Senhas incorretas demais nas estações conhecidas da unidade 02 nas últimas 24 horas: "
                              "até 05/03/2026 14:35:07 só entram as estações conhecidas sem senha incorreta nas "
                              "últimas 24 horas."));
}

// No delay, no wait: the test clock is not even asked.
TEST(AccessTrace, NoDelayAnswersAtOnce) {
  GuessWait wait;
  QList<qint64> waits;
  wait.setWait([&](std::chrono::milliseconds d) {
    waits << d.count();
    return true;
  });
  EXPECT_TRUE(wait.wait(std::chrono::milliseconds{0}));
  EXPECT_TRUE(wait.wait(std::chrono::milliseconds{2000}));
  EXPECT_EQ(waits, QList<qint64>{2000});
}

// The real wait runs the event loop: a run ended while it waits (a
// termination signal ends every loop) ends the wait too, and the caller is
// told that nothing is to be answered.
TEST(AccessTrace, TheRealWaitEndsWithTheRun) {
  GuessWait wait;
  bool ranMeanwhile = false;
  // Due at once: it comes in the wait's own loop, however long the machine
  // takes to get there.
  QTimer::singleShot(0, [&] {
    ranMeanwhile = true;
    QCoreApplication::exit(0);
  });
  EXPECT_FALSE(wait.wait(std::chrono::milliseconds{60000}));
  EXPECT_TRUE(ranMeanwhile);
  // Every loop of this thread was told to end; the next test's loops run again.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

// What is typed while an answer waits reaches nobody: an impatient Enter is
// no second guess. Other events (a timer here) still run.
TEST(AccessTrace, KeysPressedDuringTheWaitAreDropped) {
  QObject target;
  struct Counter : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } counter;
  target.installEventFilter(&counter);
  GuessWait wait;
  bool timerRan = false;
  // Posted during the wait, as keys the window system delivers then; the run
  // ends only once they have been handed out (posted events keep their order).
  QTimer::singleShot(0, [&] {
    timerRan = true;
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "A"));
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  EXPECT_FALSE(wait.wait(std::chrono::milliseconds{60000}));
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(counter.keys, 0);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  // After the wait a key is delivered again.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "A");
  QCoreApplication::sendEvent(&target, &key);
  EXPECT_EQ(counter.keys, 1);
}

}  // namespace
