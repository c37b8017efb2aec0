// Program 98: users and their program rights.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/accesstrace.h"
#include "core/admin/users.h"
#include "core/forms/formrules.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/guessclock.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

class UsersTest : public FormTest {
 protected:
  void user(const QString& unit, const QString& password, const QString& name, const QString& rights,
            const QString& group) {
    exec(QStringLiteral("INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUGRUPO, USUALTERA) "
                        "VALUES (?, ?, ?, ?, ?, 'S')"),
         {unit, password, name, rights, group});
  }
  void SetUp() override {
    FormTest::SetUp();
    user("01", "AAA", "ANA", QString(40, QLatin1Char('S')), "SEC");
    user("01", "BBB", "BETO", "", "SEC");
    user("01", "CCC", "CARLA", "SSS", "PRO");
    user("01", "DDD", "DORA", "SSS", "SUP");
    user("02", "EEE", "EDU", "SSS", "SEC");
    for (const char* unit : {"01", "02"})
      exec(QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, 'ESCOLA')"), {unit});
  }
  // Shows the user of `row` on the edit page.
  TFrm_SENHA_Unit* openOn(int row) {
    auto* f = open<TFrm_SENHA_Unit>();
    f->rows().moveTo(row);
    f->pages()->setCurrentWidget(f->editPage());
    return f;
  }
  QLineEdit* edit(QWidget* f, const char* name) { return f->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QListWidget* rights(QWidget* f) { return f->findChild<QListWidget*>(QStringLiteral("CLB")); }

  uxa::test::GuessClock clock;
};

}  // namespace

TEST(Rights, TheListOffersEveryProgramAndKeepsLongerStrings) {
  struct Case {
    QString rights;
    int items;
    QList<int> ticked;  // 1-based
  } cases[] = {
      {"", 101, {}},
      {"SNS", 101, {1, 3}},
      {QString(40, 'N') + "S", 101, {41}},
      {"  SN  ", 101, {1}},  // trimmed
      {QString(120, 'N') + "S", 121, {121}},
  };
  for (const Case& c : cases) {
    const QList<RightItem> items = rightsItems(c.rights);
    ASSERT_EQ(items.size(), c.items) << c.rights.toStdString();
    QList<int> ticked;
    for (int i = 0; i < items.size(); ++i)
      if (items[i].granted) ticked << i + 1;
    EXPECT_EQ(ticked, c.ticked) << c.rights.toStdString();
    EXPECT_EQ(items[0].caption, "CORVA001");
    EXPECT_EQ(items[100].caption, "CORVA101");
  }
  EXPECT_EQ(rightsString({true, false, false, true}), "SNNS");
  EXPECT_EQ(rightsString({}), "");
}

TEST_F(UsersTest, ListsTheUnitsUsersButTeachersAndSupervisors) {
  auto* f = open<TFrm_SENHA_Unit>();
  EXPECT_EQ(f->windowTitle(), "Senha");
  QStringList names;
  for (int i = 0; i < f->model()->rowCount(); ++i) names << f->model()->index(i, 0).data().toString();
  EXPECT_EQ(names, QStringList({"ANA", "BETO"}));
  EXPECT_EQ(f->model()->headerData(0, Qt::Horizontal).toString(), "Usuário");
}

TEST_F(UsersTest, EveryChangeOfPageShowsTheCurrentUser) {
  auto* f = openOn(0);
  EXPECT_EQ(edit(f, "Ed_USUNUMUNI")->text(), "01");
  EXPECT_EQ(edit(f, "Ed_USUSENHA")->text(), "AAA");
  EXPECT_EQ(edit(f, "Ed_USUSENHA")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit(f, "Ed_USUDESUSU")->text(), "ANA");
  ASSERT_EQ(rights(f)->count(), 101);
  EXPECT_EQ(rights(f)->item(39)->checkState(), Qt::Checked);
  EXPECT_EQ(rights(f)->item(40)->checkState(), Qt::Unchecked);
  f->pages()->setCurrentWidget(f->listPage());
  f->rows().moveTo(1);
  f->pages()->setCurrentWidget(f->editPage());
  EXPECT_EQ(edit(f, "Ed_USUDESUSU")->text(), "BETO");
  EXPECT_EQ(rights(f)->item(0)->checkState(), Qt::Unchecked);
  // "Fechar" closes the form.
  QPointer<QWidget> form(f);
  f->findChild<QPushButton*>("BtnFechar")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

TEST_F(UsersTest, AlterarStoresTheBoxesAndRightsAndLogsWithoutThePassword) {
  auto* f = openOn(0);
  edit(f, "Ed_USUSENHA")->setText("zz9");
  edit(f, "Ed_USUDESUSU")->setText("ana maria");
  rights(f)->item(0)->setCheckState(Qt::Unchecked);
  rights(f)->item(100)->setCheckState(Qt::Checked);  // program 101 can be granted
  f->findChild<QPushButton*>("BtnAlterar")->click();
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  const QString expectedRights = "N" + QString(39, 'S') + QString(60, 'N') + "S";
  EXPECT_EQ(rowsOf("SELECT USUSENHA, USUDESUSU, USUPGMS FROM UXADUSU WHERE USUNUMUNI = '01' AND USUGRUPO = 'SEC' "
                   "ORDER BY USUSENHA"),
            QStringList({"BBB|BETO|", "ZZ9|ANA MARIA|" + expectedRights}));
  // The audit line names the user but never the password.
  const QStringList memo = uxa::core::context().memolog;
  ASSERT_EQ(memo.size(), 1);
  EXPECT_TRUE(memo[0].startsWith("ANA al ")) << memo[0].toStdString();
  EXPECT_TRUE(memo[0].endsWith(" Adm. Senha  Login:ANA MARIA")) << memo[0].toStdString();
  EXPECT_FALSE(memo[0].contains("ZZ9"));
  const QStringList file = auditFile();
  ASSERT_GE(file.size(), 2);
  EXPECT_EQ(file[1], memo[0]);
  EXPECT_FALSE(file.join("").contains("ZZ9"));
  // The page shows the saved user again.
  EXPECT_EQ(edit(f, "Ed_USUSENHA")->text(), "ZZ9");
}

TEST_F(UsersTest, APasswordOfAnotherUserOfTheUnitIsRefused) {
  auto* f = openOn(1);  // BETO
  edit(f, "Ed_USUSENHA")->setText("AAA");  // ANA's
  f->save();
  EXPECT_EQ(messages.texts(), QStringList{"Senha já utilizada por outro usuário desta unidade."});
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'BETO'").toString(), "BBB");
  // Answered as a wrong password at the login is: the box emptied, the try on record at once.
  EXPECT_EQ(edit(f, "Ed_USUSENHA")->text(), "");
  QStringList guesses = guessRows();
  ASSERT_EQ(guesses.size(), 1);
  EXPECT_TRUE(guesses[0].startsWith("01|(senha recusada)|ANA Senha recusada")) << guesses[0].toStdString();
  EXPECT_FALSE(guesses[0].contains("AAA"));
  EXPECT_TRUE(uxa::core::context().memolog.isEmpty());
  // Another unit's password, or the user's own, is accepted.
  messages.clear();
  edit(f, "Ed_USUSENHA")->setText("EEE");
  EXPECT_TRUE(f->save());
  EXPECT_TRUE(f->save());
  EXPECT_TRUE(messages.entries.isEmpty());
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'BETO'").toString(), "EEE");
  // Free, given by a user who may give passwords: no guess; the second kept the stored one.
  EXPECT_EQ(guessRows().size(), 1);
}

// Whether a password is taken is a guess here as at the login: each taken
// one waits the user's growing delay and is on record with the user who
// typed it, never the password, and the third closes the screen saying why.
// A free one is the screen's own work, given at once and unrecorded.
TEST_F(UsersTest, TakenPasswordsAreAnsweredSlowlyAndTheThirdClosesTheScreen) {
  QPointer<TFrm_SENHA_Unit> f = openOn(1);  // BETO
  f->show();  // on the screen, as the opener shows it
  const QString inUse = passwordInUseMessage();
  const struct Step {
    const char* password;
    const char* name;
    bool saved;
    QString message;
    const char* guessRowEnd;  // of the step's run-log row; none when nothing was checked
  } steps[] = {
      {"AAA", "BETO", false, inUse, "(senha recusada)|ANA Senha recusada, já utilizada * Unidade:01 Programa:098 Tentativa:1"},
      {"EEE", "BETO", true, "", nullptr},     // free
      {"EEE", "ROBERTO", true, "", nullptr},  // no new password
      {"AAA", "ROBERTO", false, inUse, "(senha recusada)|ANA Senha recusada, já utilizada * Unidade:01 Programa:098 Tentativa:2"},
      {"AAA", "ROBERTO", false, passwordScreenClosedMessage(),
       "(senha recusada)|ANA Senha recusada, já utilizada * Unidade:01 Programa:098 Tentativa:3"},
  };
  int rows = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.password);
    ASSERT_FALSE(f.isNull());
    messages.clear();
    edit(f, "Ed_USUSENHA")->setText(step.password);
    edit(f, "Ed_USUDESUSU")->setText(step.name);
    EXPECT_EQ(f->save(), step.saved);
    EXPECT_EQ(messages.texts(), step.message.isEmpty() ? QStringList() : QStringList{step.message});
    const QStringList guesses = guessRows();
    ASSERT_EQ(guesses.size(), rows += step.guessRowEnd ? 1 : 0);
    if (step.guessRowEnd) {
      const QStringList parts = QString::fromUtf8(step.guessRowEnd).split('*');
      EXPECT_TRUE(guesses.last().startsWith("01|" + parts[0])) << guesses.last().toStdString();
      EXPECT_TRUE(guesses.last().endsWith(parts[1])) << guesses.last().toStdString();
    }
  }
  // Three taken passwords, each answered later than the one before; the free one and the name alone waited for nothing.
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(rowsOf("SELECT USUNUMUNI, USUSENHA, USUDESUSU FROM UXADUSU WHERE USUSENHA = 'EEE' ORDER BY USUNUMUNI"),
            QStringList({"01|EEE|ROBERTO", "02|EEE|EDU"}));
  for (const QString& row : guessRows() + uxa::core::context().memolog) {
    EXPECT_FALSE(row.contains("AAA")) << row.toStdString();
    EXPECT_FALSE(row.contains("EEE")) << row.toStdString();
  }
}

// The record, not the opening, decides: a screen opened again (on another
// start, another desktop) goes on with the user's delay, and once the day
// holds ten of her taken passwords her password check is refused for a
// quarter of an hour, saying until when, without checking or saving anything.
TEST_F(UsersTest, TheUsersChecksGoOnAcrossOpeningsAndLockHerPasswordChecks) {
  const char* passwords[] = {"AAA", "QQ1", "QQ2", "AAA"};
  for (int opening = 0; opening < 2; ++opening) {
    for (int i = 0; i < 2; ++i) {
      auto* f = openOn(1);  // BETO
      edit(f, "Ed_USUSENHA")->setText(passwords[opening * 2 + i]);
      f->save();
      f->closeWithoutAsking();
    }
  }
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000}));
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(tdb.db(), &now, &desktop));
  for (int i = 0; i < 8; ++i)
    exec("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM) VALUES ('01', ?, ?, ?, 'ANA')",
         {takenPasswordName(), now.at.addSecs(-3 * 3600 - i),
          takenPasswordLine("ANA", "01", 98, 1, now.at)});
  // Another user's checks, however many, are hers.
  for (int i = 0; i < 12; ++i)
    exec("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM) VALUES ('01', ?, ?, ?, 'ANAMARIA')",
         {checkedPasswordName(), now.at.addSecs(-60 - i), checkedPasswordLine("ANAMARIA", "01", 33, 1, now.at)});
  messages.clear();
  auto* f = openOn(1);
  edit(f, "Ed_USUSENHA")->setText("QQ3");
  EXPECT_FALSE(f->save());
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith(
      QString::fromUtf8("Senhas novas conferidas demais por ANA na unidade 01: a troca de senha está bloqueada até ")))
      << messages.texts()[0].toStdString();
  EXPECT_EQ(clock.waits.size(), 2);
  EXPECT_EQ(guessRows().size(), 22);
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'BETO'").toString(), "QQ2");
  // The other boxes still save: only a new password is a check.
  messages.clear();
  edit(f, "Ed_USUSENHA")->setText("QQ2");
  edit(f, "Ed_USUDESUSU")->setText("ROBERTO");
  EXPECT_TRUE(f->save());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
}

// The administrator's morning: thirty new passwords, one of them taken by
// mistake. Only that one is a guess (on record, a second's wait); the
// others are saved at once and leave no guess behind.
TEST_F(UsersTest, TheAdministratorGivesThirtyPasswordsWithoutWaiting) {
  auto* f = openOn(1);  // BETO
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    messages.clear();
    const bool taken = i == 12;
    edit(f, "Ed_USUSENHA")->setText(taken ? QStringLiteral("AAA") : QStringLiteral("N%1").arg(i));
    EXPECT_EQ(f->save(), !taken);
    EXPECT_EQ(messages.texts(), taken ? QStringList{passwordInUseMessage()} : QStringList());
  }
  EXPECT_EQ(clock.waits, QList<qint64>{1000});
  EXPECT_EQ(guessRows().size(), 1);
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'BETO'").toString(), "N29");
}

// A unit's screen tells nothing of another unit's passwords: a user taken
// to another unit goes there without a password, whatever was typed and
// whether it is taken there or not; that unit's own screen gives him one.
TEST_F(UsersTest, AUserMovedToAnotherUnitGoesWithoutAPasswordWhateverWasTyped) {
  for (const char* typed : {"EEE", "QQQ", ""}) {  // EDU's in unit 02, nobody's, none
    SCOPED_TRACE(typed);
    exec("UPDATE UXADUSU SET USUNUMUNI = '01', USUSENHA = 'BBB' WHERE USUDESUSU = 'BETO'");
    auto* f = openOn(1);  // BETO
    messages.clear();
    edit(f, "Ed_USUNUMUNI")->setText("2");
    edit(f, "Ed_USUSENHA")->setText(typed);
    EXPECT_TRUE(f->save());
    EXPECT_EQ(messages.texts(), QStringList{movedWithoutPasswordMessage("BETO", "02")});
    EXPECT_EQ(rowsOf("SELECT USUNUMUNI, USUSENHA FROM UXADUSU WHERE USUDESUSU = 'BETO'"), QStringList{"02|<null>"});
  }
  EXPECT_EQ(movedWithoutPasswordMessage("BETO", "02"),
            QString::fromUtf8("BETO passou para a unidade 02 sem senha: a senha é dada na tela \"98\" da unidade 02."));
  EXPECT_TRUE(clock.waits.isEmpty());
  EXPECT_TRUE(guessRows().isEmpty());
}

// A user moved to another unit is kept under the code the login makes of
// what is typed; a unit no login could find is refused and nothing is stored.
TEST_F(UsersTest, AUnitIsKeptAsTheLoginReadsItAndAnUnknownOneIsRefused) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {{"2", "02"}, {" 2", "02"}, {"02", "02"}, {"1", "01"}, {"9", nullptr}, {"A", nullptr}, {"-1", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    exec("UPDATE UXADUSU SET USUNUMUNI = '01' WHERE USUDESUSU = 'BETO'");
    auto* f = openOn(1);  // BETO
    messages.clear();
    edit(f, "Ed_USUNUMUNI")->setText(c.typed);
    EXPECT_EQ(f->save(), c.stored != nullptr);
    const QStringList said = !c.stored                       ? QStringList{"Unidade invalida"}
                             : QString(c.stored) == "01" ? QStringList()
                                                             : QStringList{movedWithoutPasswordMessage("BETO", c.stored)};
    EXPECT_EQ(messages.texts(), said);
    EXPECT_EQ(scalar("SELECT USUNUMUNI FROM UXADUSU WHERE USUDESUSU = 'BETO'").toString(),
              c.stored ? c.stored : "01");
  }
  // A move checks no password, here or there.
  EXPECT_TRUE(clock.waits.isEmpty());
}

// Every box holds no more than its column keeps: a long name is cut as it is
// typed, never refused by the database in its own words.
TEST_F(UsersTest, TheBoxesHoldNoMoreThanTheirColumns) {
  auto* f = openOn(0);
  const struct {
    const char* box;
    int length;
  } boxes[] = {{"Ed_USUNUMUNI", 2}, {"Ed_USUSENHA", 5}, {"Ed_USUDESUSU", 40}};
  for (const auto& b : boxes) EXPECT_EQ(edit(f, b.box)->maxLength(), b.length) << b.box;
  edit(f, "Ed_USUDESUSU")->clear();
  uxa::test::typeText(edit(f, "Ed_USUDESUSU"), QString(50, 'X'));
  EXPECT_TRUE(f->save());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(scalar("SELECT USUDESUSU FROM UXADUSU WHERE USUSENHA = 'AAA' AND USUNUMUNI = '01'").toString(),
            QString(40, 'X'));
}

TEST_F(UsersTest, AFailedSaveShowsOperacaoCancelada) {
  auto* f = openOn(1);
  exec("UPDATE UXADUSU SET USUPGMS = 'S' WHERE USUDESUSU = 'BETO'");  // changed by another desktop
  edit(f, "Ed_USUDESUSU")->setText("ROBERTO");
  EXPECT_FALSE(f->save());
  ASSERT_EQ(messages.entries.size(), 1);
  // The form's sentence, and below it why the row could not be written.
  EXPECT_EQ(messages.entries[0].text, "Operação cancelada, tente mais tarde.\nRegistro não encontrado ou alterado por outro usuário.");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Error);
  EXPECT_EQ(edit(f, "Ed_USUDESUSU")->text(), "ROBERTO");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADUSU WHERE USUDESUSU = 'BETO'").toInt(), 1);
  EXPECT_TRUE(uxa::core::context().memolog.isEmpty());
}

// A character the columns cannot hold is refused naming the box, whichever
// box; nothing is stored and no audit line written.
TEST_F(UsersTest, ACharacterThatCannotBeStoredIsRefusedNamingTheBox) {
  struct Case {
    const char* box;
    const char* caption;
    QString typed;
    QString character;
  } cases[] = {
      {"Ed_USUDESUSU", "Usuário", QString::fromUtf8("ANA ✓"), QString::fromUtf8("✓")},
      {"Ed_USUSENHA", "Senha", QString::fromUtf8("A😀"), QString::fromUtf8("😀")},
      {"Ed_USUDESUSU", "Usuário", QStringLiteral("ANA") + QChar(0x07), QString(QChar(0x07))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto* f = openOn(0);
    edit(f, c.box)->setText(c.typed);
    messages.clear();
    EXPECT_FALSE(f->save());
    EXPECT_EQ(messages.texts(),
              QStringList{unstorableCharacterMessage(QString::fromUtf8(c.caption), c.character)});
    EXPECT_EQ(rowsOf("SELECT USUSENHA, USUDESUSU FROM UXADUSU WHERE USUDESUSU = 'ANA'"), QStringList{"AAA|ANA"});
    EXPECT_TRUE(uxa::core::context().memolog.isEmpty());
  }
}
