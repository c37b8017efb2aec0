// Program 97: the run-log viewer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/accesstrace.h"
#include "core/admin/runlog.h"
#include "core/admin/runlogstore.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/timezone.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

class RunLogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    auto user = [this](const char* unit, const char* name, const QVariant& group) {
      exec("INSERT INTO UXADUSU (USUNUMUNI, USUDESUSU, USUGRUPO) VALUES (?, ?, ?)", {unit, name, group});
    };
    user("01", "ANA", "SEC");
    user("01", "SUSI", "SUP");
    user("01", "PROF UM", "PRO");
    user("02", "EDU", "SEC");
  }
  void run(const char* unit, const char* user, const QDateTime& when, const QString& text) {
    exec("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS) VALUES (?, ?, ?, ?)", {unit, user, when, text});
  }
};

}  // namespace

TEST(RunLogPrint, LinesAreCutAt78AndPagesGoOnFromTheirSecondLine) {
  QStringList lines;
  for (int i = 1; i <= 61; ++i) lines << QStringLiteral("linha %1").arg(i);
  lines[0] = QString(80, 'x');
  const uxa::textprint::TextDocument doc = runLogDocument(lines);
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.page(0).textAt(1, 1), QString(78, 'x'));
  EXPECT_EQ(doc.page(0).textAt(60, 1), "linha 60");
  EXPECT_EQ(doc.page(1).textAt(1, 1), "");
  EXPECT_EQ(doc.page(1).textAt(2, 1), "linha 61");
  EXPECT_EQ(runLogDocument({}).pageCount(), 1);
}

TEST_F(RunLogTest, TheUserListLeavesOutSupervisorsAndOtherUnits) {
  EXPECT_EQ(runLogUsers(tdb.db(), "01"),
            QStringList({"ANA", "PROF UM", "(senha incorreta)", "(senha recusada)", "(senha conferida)"}));
}

TEST_F(RunLogTest, TheRunsOfTheUserOnTheChosenDaysWholeFinalDayIncluded) {
  run("01", "ANA", QDateTime(QDate(2009, 3, 9), QTime(23, 59, 59)), "antes");
  run("01", "ANA", QDateTime(QDate(2009, 3, 10), QTime(0, 0)), "primeira\r\nsegunda linha");
  run("01", "ANA", QDateTime(QDate(2009, 3, 12), QTime(23, 59, 30)), "Não houve ocorrência 12/03/2009 23:59:30");
  run("01", "ANA", QDateTime(QDate(2009, 3, 13), QTime(0, 0)), "depois");
  run("01", "PROF UM", QDateTime(QDate(2009, 3, 11), QTime(8, 0)), "outro usuário");
  run("02", "ANA", QDateTime(QDate(2009, 3, 11), QTime(8, 0)), "outra unidade");
  QStringList lines;
  QString err;
  ASSERT_TRUE(runLogLines(tdb.db(), "01", " ANA ", QDate(2009, 3, 10), QDate(2009, 3, 12), &lines, &err))
      << err.toStdString();
  const QString rule(55, '-');
  EXPECT_EQ(lines, QStringList({"primeira", "segunda linha", rule, "Não houve ocorrência 12/03/2009 23:59:30", rule}));
  ASSERT_TRUE(runLogLines(tdb.db(), "01", "ANA", QDate(2009, 3, 12), QDate(2009, 3, 10), &lines, &err));
  EXPECT_TRUE(lines.isEmpty());
  // A name that would break a quoted SQL text is only a value.
  ASSERT_TRUE(runLogLines(tdb.db(), "01", "X' OR '1'='1", QDate(2000, 1, 1), QDate(2030, 1, 1), &lines, &err));
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(RunLogTest, ConsultShowsTheRunsAndPrintingPrintsTheMemo) {
  // The boxes propose the run's day: the scope's, not the clock's.
  const QDate today(2009, 3, 11);
  uxa::core::context().today = today;
  run("01", "ANA", QDateTime(today, QTime(9, 0)), "ANA al 01/01/2009 09:00:00 Adm. Senha  Login:BETO");
  auto* f = open<Tfrm_cons_log>();
  EXPECT_EQ(f->windowTitle(), "Consulta do log");
  auto* users = f->findChild<QComboBox*>("CBusu");
  EXPECT_EQ(users->count(), 5);
  EXPECT_EQ(f->findChild<QDateEdit*>("DATAINICIAL")->date(), today);
  EXPECT_EQ(f->findChild<QDateEdit*>("DATAFINAL")->date(), today);
  auto* print = f->findChild<QPushButton*>("verpri");
  EXPECT_TRUE(print->isHidden());
  f->findChild<QPushButton*>("fbtn_consulta1")->click();
  auto* memo = f->findChild<QPlainTextEdit*>("Mhis");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->toPlainText(), "ANA al 01/01/2009 09:00:00 Adm. Senha  Login:BETO\n" + QString(55, '-'));
  EXPECT_FALSE(print->isHidden());
  print->click();
  EXPECT_TRUE(print->isHidden());
  // The same preview as every other print, holding the memo's lines.
  EXPECT_TRUE(printed.empty());
  ASSERT_EQ(runner.previews.size(), 1u);
  QStringList texts;
  for (const auto& item : runner.previews[0].pages.at(0).items) texts << item.text;
  EXPECT_TRUE(texts.join('\n').contains("ANA al 01/01/2009 09:00:00 Adm. Senha  Login:BETO")) << texts.join('|').toStdString();
  // Another user with no runs: the memo is empty.
  users->setCurrentText("PROF UM");
  EXPECT_TRUE(f->consultar());
  EXPECT_EQ(memo->toPlainText(), "");
  // Printing no line says so instead of a page with only its heading.
  messages.clear();
  EXPECT_FALSE(f->imprimir());
  EXPECT_EQ(messages.texts(), QStringList{"Nenhum registro encontrado."});
  EXPECT_EQ(runner.previews.size(), 1u);
}

TEST_F(RunLogTest, DateBoxesTakeADateAsTyped) {
  auto* f = open<uxa::core::Tfrm_cons_log>();
  f->show();
  QApplication::setActiveWindow(f);
  auto* users = f->findChild<QComboBox*>("CBusu");
  struct Case {
    const char* typed;
    QDate date;
  } cases[] = {{"01/01/2020", QDate(2020, 1, 1)}, {"1/1/2020", QDate(2020, 1, 1)},
               {"15072021", QDate(2021, 7, 15)}, {"31/12/2019", QDate(2019, 12, 31)}};
  for (const char* name : {"DATAINICIAL", "DATAFINAL"}) {
    auto* box = f->findChild<QDateEdit*>(name);
    auto* text = box->findChild<QLineEdit*>();
    for (const Case& c : cases) {
      for (bool byMouse : {false, true}) {
        box->setDate(QDate(2026, 12, 12));
        users->setFocus();
        if (byMouse)
          QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
        else
          box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box->date(), c.date) << name << " " << c.typed << (byMouse ? " (click)" : " (tab)");
      }
    }
  }
}

// The failed log-ins of the unit are listed under a name of their own, each
// with its moment, the desktop it came from and its count, as they were
// recorded when they happened; another unit's are not.
TEST_F(RunLogTest, FailedLogInsAreShownUnderTheirOwnName) {
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(tdb.db(), &now, &desktop));
  for (const char* unit : {"01", "02", "01"}) {
    Guess guess;
    guess.unit = QString::fromLatin1(unit);
    guess.fails = [](QString*) { return true; };
    const GuessAnswer answer = judgeGuess(tdb.db(), guess);
    ASSERT_EQ(answer.outcome, GuessAnswer::Outcome::Wrong) << answer.error.toStdString();
    EXPECT_EQ(answer.who, desktop);
  }
  const QDate today = now.at.date();
  uxa::core::context().today = today;
  auto* f = open<Tfrm_cons_log>();
  f->findChild<QDateEdit*>("DATAFINAL")->setDate(today.addDays(1));  // a run past midnight
  f->findChild<QComboBox*>("CBusu")->setCurrentText("(senha incorreta)");
  ASSERT_TRUE(f->consultar());
  const QStringList lines = f->findChild<QPlainTextEdit*>("Mhis")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(lines[2 * i].startsWith("Senha incorreta ")) << lines[2 * i].toStdString();
    EXPECT_TRUE(lines[2 * i].endsWith(QStringLiteral(" Unidade:01 Estação:%1 Tentativa:%2").arg(desktop).arg(i + 1)))
        << lines[2 * i].toStdString();
    EXPECT_EQ(lines[2 * i + 1], QString(55, '-'));
  }
}

// The guesses' rows are dated by a clock nobody at a desktop moves, but the
// screen is asked for the office's days: a failure is listed on the day the
// office's clock shows, even where the office's day and the rows' clock's
// day differ (a zone thirteen hours away from universal time).
TEST_F(RunLogTest, FailedLogInsAreListedOnTheOfficesDay) {
  const bool afternoon = QDateTime::currentDateTimeUtc().time().hour() >= 12;
  uxa::test::ScopedTimeZone zone(afternoon ? "XXX-13" : "XXX+13");
  Guess guess;
  guess.unit = QStringLiteral("01");
  guess.fails = [](QString*) { return true; };
  ASSERT_EQ(judgeGuess(tdb.db(), guess).outcome, GuessAnswer::Outcome::Wrong);
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(tdb.db(), &now, &desktop));
  const QDate today = now.at.date();
  const struct {
    QDate from, to;
    int lines;
  } cases[] = {{today, today, 2}, {today.addDays(-1), today.addDays(-1), 0}, {today.addDays(1), today.addDays(1), 0}};
  for (const auto& c : cases) {
    QStringList lines;
    ASSERT_TRUE(runLogLines(tdb.db(), "01", wrongPasswordName(), c.from, c.to, &lines));
    EXPECT_EQ(lines.size(), c.lines) << c.from.toString(Qt::ISODate).toStdString() << " " << lines.join('|').toStdString();
  }
}
