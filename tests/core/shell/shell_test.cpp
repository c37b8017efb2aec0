#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeZone>
#include <QToolButton>
#include <csignal>
#include <sys/stat.h>
#include <functional>

#include "core/accesstrace.h"
#include "core/admin/runlogstore.h"
#include "core/shell/context.h"
#include "core/shell/login.h"
#include "core/shell/mainwindow.h"
#include "core/shell/programs.h"
#include "core/shell/startup.h"
#include "core/shell/termination.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "tests/support/desktops.h"
#include "tests/support/failurerows.h"
#include "tests/support/guessclock.h"
#include "tests/support/otheraddress.h"
#include "tests/support/printers.h"
#include "tests/support/smalldisk.h"
#include "tests/support/clientcalls.h"
#include "tests/support/testdatabase.h"
#include "tests/support/timezone.h"

using namespace uxa::core;
using uxa::test::TestDatabase;

namespace {

const QString kThisYear = QString::number(QDate::currentDate().year());

// Records every modal window and lets the test drive it instead of blocking.
class DrivingRunner : public uxa::ModalRunner {
 public:
  std::function<void(QDialog*)> driver;
  QStringList shown;  // object names
  QStringList classes;
  QList<QRect> geometries;
  QList<Qt::WindowFlags> flags;
  int run(QDialog* dialog) override {
    dialog->show();
    if (dialog->objectName() == QLatin1String("frmpsw")) {
      if (driver) driver(dialog);
      return 0;
    }
    shown << dialog->objectName();
    classes << dialog->property("formClass").toString();
    geometries << dialog->geometry();
    flags << dialog->windowFlags();
    if (driver) driver(dialog);
    if (dialog->isVisible()) dialog->close();
    return 0;
  }
};

// A program form standing in for the forms of later subsystems.
class DummyForm : public ProgramForm {
 public:
  DummyForm(const Scope& scope, QWidget* owner, const QString& caption) : ProgramForm(scope, owner) { setWindowTitle(caption); }
};

void registerDummy(const QString& cls, const QString& var, const QString& caption = QStringLiteral("Teste")) {
  FormRegistry::instance().add(cls, var, [caption](QWidget* owner, const Scope& scope) { return new DummyForm(scope, owner, caption); });
}

bool fillSchool(QSqlDatabase db, QString* err) {
  using uxa::db::execute;
  const QString unit = QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIESCOLA) VALUES (?, ?, ?)");
  const QString user = QStringLiteral(
      "INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUALTERA, USUGRUPO) VALUES (?, ?, ?, ?, ?, ?)");
  const QString par = QStringLiteral("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES (?, ?)");
  return execute(db, unit, {"01", QStringLiteral("ESCOLA MODELO"), 1}, err) &&
         execute(db, unit, {"02", QStringLiteral("ESCOLA MODELO 2"), 7}, err) &&
         execute(db, unit, {"03", QStringLiteral("COLÉGIO TRÊS"), 3}, err) &&
         execute(db, user, {"01", "ABC", "ANA", QString(120, QLatin1Char('S')), "S", "SEC"}, err) &&
         execute(db, user, {"01", "XYZ", "BETO", QString(61, QLatin1Char('N')), "N", "SEC"}, err) &&
         execute(db, user, {"01", "ABC", "SEGUNDA ANA", QString(120, QLatin1Char('N')), "S", "SEC"}, err) &&
         execute(db, user, {"02", "ABC", "CARLA", QString(120, QLatin1Char('S')), "S", "SEC"}, err) &&
         execute(db, user, {"03", "ABC", "DORA", QString(120, QLatin1Char('S')), "S", "SEC"}, err) &&
         execute(db, par, {"01", "2024"}, err) && execute(db, par, {"01", kThisYear}, err) &&
         execute(db, par, {"02", "1999"}, err);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    uxa::setModalRunner(&runner);
    FormRegistry::instance().clear();
  }
  void TearDown() override {
    uxa::setModalRunner(nullptr);
    FormRegistry::instance().clear();
  }

  std::unique_ptr<TMENU_REL> start(const QString& dir = QString()) {
    auto w = std::make_unique<TMENU_REL>(dir.isEmpty() ? tdb.dir() : dir);
    w->setTerminate([this] { terminated = true; });
    EXPECT_TRUE(w->startUp());
    return w;
  }

  // Types into the login as a person would and presses Enter / OK.
  void login(TMENU_REL& w, const QString& unit, const QStringList& passwords) {
    runner.driver = [&](QDialog* d) {
      auto* eduni = d->findChild<QLineEdit*>("eduni");
      auto* edsen = d->findChild<QLineEdit*>("edsen");
      QTest::keyClicks(eduni, unit);
      QTest::keyClick(eduni, Qt::Key_Return);
      for (const QString& p : passwords) {
        if (!d->isVisible()) break;
        edsen->clear();
        QTest::keyClicks(edsen, p);
        d->findChild<QPushButton*>("FBTN_ok")->click();
      }
    };
    w.openLogin();
    runner.driver = nullptr;
  }

  int logRows() {
    return uxa::db::scalar(tdb.connect("count"), "SELECT COUNT(*) FROM UXADLOG").toInt();
  }
  // The run-log rows stored: user, then the run's lines.
  QList<QPair<QString, QStringList>> storedRunLogs() {
    QList<QPair<QString, QStringList>> out;
    uxa::db::forEachRow(tdb.connect("runlog"), "SELECT LOGUSU, LOGHIS FROM UXADLOG ORDER BY LOGUSU DESC", {},
                        [&](const uxa::db::RowReader& row) {
                          out << qMakePair(row.text(0).trimmed(),
                                           QString::fromUtf8(row.value(1).toByteArray()).split("\r\n"));
                        });
    return out;
  }

  // The rows of wrong passwords: unit, then the line, oldest first.
  QStringList failureRows() {
    QStringList out;
    uxa::db::forEachRow(tdb.connect("failures"),
                        "SELECT LOGNUMUNI, LOGHIS FROM UXADLOG WHERE LOGUSU = ? ORDER BY LOGDATA",
                        {wrongPasswordName()}, [&](const uxa::db::RowReader& row) {
                          out << row.text(0).trimmed() + "|" + QString::fromUtf8(row.value(1).toByteArray());
                        });
    return out;
  }

  // A wrong password of unit 01 on record at `at` (the office clock), from `desktop` (none: an old row).
  void insertFailure(QSqlDatabase db, const QString& desktop, const QDateTime& at) {
    const QString line = desktop.isEmpty() ? QStringLiteral("Senha incorreta 01/01/2026 10:00:00 Unidade:01 Tentativa:1")
                                           : wrongPasswordLine("01", desktop, 1, at);
    QString error;
    ASSERT_TRUE(uxa::db::execute(
        db, "INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM) VALUES (?, ?, ?, ?, ?)",
        {"01", wrongPasswordName(), at, line, desktop.isEmpty() ? QVariant() : QVariant(desktop)}, &error))
        << error.toStdString();
  }

  // The moments of the rows of wrong passwords, in seconds on the rows' own clock.
  QList<qint64> failureMoments() {
    QList<qint64> out;
    uxa::db::forEachRow(tdb.connect("moments"),
                        "SELECT DATEDIFF(SECOND FROM CAST('2000-01-01 00:00:00' AS TIMESTAMP) TO LOGDATA) FROM UXADLOG "
                        "WHERE LOGUSU = ? ORDER BY LOGDATA",
                        {wrongPasswordName()},
                        [&](const uxa::db::RowReader& row) { out << qint64(row.value(0).toDouble()); });
    return out;
  }

  // A working folder of another desktop, on the same database through `relay`'s address.
  void otherDesktopFolder(QTemporaryDir& folder, const uxa::test::OtherAddress& relay) {
    ASSERT_TRUE(folder.isValid());
    for (const QString& name : QDir(tdb.dir()).entryList(QDir::Files))
      if (name != "caminho.txt") QFile::copy(QDir(tdb.dir()).filePath(name), folder.filePath(name));
    QFile caminho(folder.filePath("caminho.txt"));
    ASSERT_TRUE(caminho.open(QIODevice::WriteOnly));
    caminho.write(QStringLiteral("127.0.0.1/%1:%2\r\n").arg(relay.port()).arg(tdb.filePath()).toUtf8());
  }

  TestDatabase tdb{"shell-school", fillSchool};
  DrivingRunner runner;
  uxa::test::GuessClock clock;
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard{&sink};
  bool terminated = false;
};

}  // namespace

TEST(ShellRules, UnitCodesRightsAndProgramCodes) {
  struct {
    const char* typed;
    const char* code;
  } units[] = {{"1", "01"}, {"01", "01"}, {"12", "12"}, {"", "01"}, {"ab", "01"}, {" 2", "02"}};
  for (auto& u : units) EXPECT_EQ(unitCodeFromInput(u.typed), u.code) << u.typed;

  EXPECT_EQ(programCode(21, "Cadastro de Alunos"), "Corva021-Cadastro de Alunos");
  EXPECT_EQ(numberFromCode("Corva021-Cadastro de Alunos"), 21);
  EXPECT_EQ(numberFromCode("CORVA07"), 7);  // the list window's codes
  const QString rights = "SNS" + QString(58, 'N');  // 61 characters
  EXPECT_TRUE(hasRight(rights, 1));
  EXPECT_FALSE(hasRight(rights, 2));
  EXPECT_TRUE(hasRight(rights, 3));
  EXPECT_FALSE(hasRight(rights, 0));
  EXPECT_FALSE(hasRight(rights, 62));  // shorter than the number: refused
  EXPECT_FALSE(hasRight("s", 1));      // only an upper-case S grants
}

TEST(ShellRules, MenuTableNumbersAndVariants) {
  QMap<QString, const MenuEntry*> byItem;
  for (const MenuEntry& e : menuTable()) byItem.insert(e.item, &e);
  struct {
    const char* item;
    int number;
  } numbers[] = {{"sec02", 2},   {"sec03", 2},    {"doc06", 1},    {"N67Boletimduplo1", 63},
                 {"util01", 100}, {"util11", 100}, {"util10", 9},   {"N100validaodealunos1", 78},
                 {"doc18", 78},  {"N101etiquetasespeciais1", 101}, {"N101Importaodedados1", 101},
                 {"sec10", 10},  {"sec06", 16},   {"sec05", 6}};
  for (auto& n : numbers) {
    ASSERT_TRUE(byItem.contains(n.item)) << n.item;
    EXPECT_EQ(byItem[n.item]->number, n.number) << n.item;
  }
  struct {
    const char* item;
    int model;
    const char* cls;
  } variants[] = {{"doc05", 7, "TREL_BOLE_ujo"},  {"doc05", 3, "TREL_BOLE_ujo"},   {"doc05", 1, "TREL_BOLE_RUV"},
                  {"doc23", 3, "TREL_IND_UJO"},   {"doc23", 6, "TREL_IND_tavro"}, {"doc23", 7, "TREL_IND5"},
                  {"doc09", 6, "Trel_lenco_tavro"}, {"doc09", 7, "Trel_lenco"},    {"sec11", 3, "TENTRA_OCOR_ujo"},
                  {"sec11", 0, "Tentra_ocor"},    {"doc21", 7, "TREL_BOLE7"}};
  for (auto& v : variants) EXPECT_EQ(formClassFor(*byItem[v.item], v.model), v.cls) << v.item << " " << v.model;
  EXPECT_EQ(byItem["cad01"]->caption, QStringLiteral("21  -  Cadastro de Alunos"));
  EXPECT_EQ(byItem["util10"]->caption, QStringLiteral("99  -  Associação de Irmãos"));
}

// The year is written at the end, often when the disk has filled during
// the session: the year of the last session stays, and the end is told why.
TEST(ShellRules, TheYearFileOnAFullDiskKeepsTheLastYear) {
  QTemporaryDir dir;
  const QString work = dir.filePath("trabalho");
  const uxa::test::SmallDisk disk(work, 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  ASSERT_TRUE(writeYearFile(work, "2025"));
  disk.fill();
  QString error;
  EXPECT_FALSE(writeYearFile(work, "2026", &error));
  EXPECT_TRUE(error.startsWith("Espaço insuficiente no disco para gravar ano.txt: o disco da pasta " + work))
      << error.toStdString();
  bool damaged = true;
  EXPECT_EQ(readYearFile(work, "2026", &damaged), "2025");
  EXPECT_FALSE(damaged);
  EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList({"ano.txt", "enche.bin"}));
}

TEST(ShellRules, YearFileAndYearChoice) {
  QTemporaryDir dir;
  EXPECT_EQ(readYearFile(dir.path(), "2026"), "2026");  // missing: created with the current year
  QFile f(dir.filePath("ano.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("2026\r\n"));
  f.close();
  writeYearFile(dir.path(), "2024");
  EXPECT_EQ(readYearFile(dir.path(), "2026"), "2024");
  bool damaged = true;
  EXPECT_EQ(readYearFile(dir.path(), "2026", &damaged), "2024");
  EXPECT_FALSE(damaged);
  // Garbage or an empty file: the current year, and the start is told.
  for (const char* held : {"lixo!", ""}) {
    ASSERT_TRUE(writeYearFile(dir.path(), held));
    EXPECT_EQ(readYearFile(dir.path(), "2026", &damaged), "2026") << held;
    EXPECT_TRUE(damaged) << held;
  }

  QStringList years;
  for (int y = 2000; y <= 2026; ++y) years << QString::number(y);
  EXPECT_EQ(yearIndex(years, "2026"), 26);  // past the twenty-first item too
  EXPECT_EQ(yearIndex(years, "1990"), -1);
}

TEST_F(ShellTest, LoginWithUnitOneFillsTheContext) {
  auto w = start();
  EXPECT_EQ(w->findChild<QComboBox*>("EdAnoLetivo")->currentText(), kThisYear);
  login(*w, "1", {"abc"});  // typed in lower case: the field turns it upper case
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join("|").toStdString();
  EXPECT_EQ(context().unitLabel, "01 - ESCOLA MODELO");
  EXPECT_EQ(w->findChild<QLabel*>("LUNI")->text(), "01 - ESCOLA MODELO");
  EXPECT_EQ(context().usuarioLogado, "ANA");  // the first of two users with one password
  EXPECT_EQ(context().direitosUsuario, QString(120, 'S'));
  EXPECT_EQ(context().modeloEscola, 1);
  EXPECT_EQ(w->findChild<QLabel*>("l_user")->text(),
            "Usuário:ANA - " + QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_TRUE(w->findChild<QComboBox*>("EdAnoLetivo")->isEnabled());
  EXPECT_FALSE(w->menuAction("dochCN")->isVisible());
}

TEST_F(ShellTest, AUserWhoMayNotChangeTheYearAndModelThreeShowsCursoNormal) {
  registerDummy("Trel_his_normal_ujo", "rel_his_normal_ujo");
  auto w = start();
  login(*w, "1", {"XYZ"});
  EXPECT_EQ(context().usuarioLogado, "BETO");
  EXPECT_FALSE(w->findChild<QComboBox*>("EdAnoLetivo")->isEnabled());

  auto w3 = start();
  login(*w3, "3", {"ABC"});
  EXPECT_EQ(context().modeloEscola, 3);
  EXPECT_TRUE(w3->menuAction("dochCN")->isVisible());
}

TEST_F(ShellTest, UnknownUnitIsRefusedWithoutCountingAnAttempt) {
  auto w = start();
  runner.driver = [&](QDialog* d) {
    auto* eduni = d->findChild<QLineEdit*>("eduni");
    QTest::keyClicks(eduni, "9");
    QTest::keyClick(eduni, Qt::Key_Return);  // not found: field cleared
    EXPECT_TRUE(eduni->text().isEmpty());
    QTest::keyClicks(eduni, "9");
    d->findChild<QPushButton*>("FBTN_ok")->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(static_cast<Tfrmpsw*>(d)->tentativasLogin(), 0);
  };
  w->openLogin();
  EXPECT_EQ(sink.texts(), QStringList{"Unidade invalida"});
  EXPECT_EQ(context().unitLabel, " ");
}

TEST_F(ShellTest, ThreeWrongPasswordsEndTheRunAndStillWriteTheRunLog) {
  auto w = start();
  login(*w, "1", {"ERR1", "ERR2", "ERR3"});
  EXPECT_TRUE(w->shutdownDone());
  EXPECT_FALSE(terminated);
  // The end says why; each answer came after a longer delay than the one before.
  EXPECT_EQ(sink.texts(), QStringList{loginEndedMessage()});
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000}));
  // One row per wrong password, under a name of its own: the unit, the
  // moment and the count, never what was typed; and the run's own row.
  const QStringList failures = failureRows();
  ASSERT_EQ(failures.size(), 3) << failures.join('|').toStdString();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(failures[i].startsWith("01|Senha incorreta ")) << failures[i].toStdString();
    EXPECT_TRUE(failures[i].contains(QString::fromUtf8(" Unidade:01 Estação:"))) << failures[i].toStdString();
    EXPECT_TRUE(failures[i].endsWith(QStringLiteral(" Tentativa:%1").arg(i + 1))) << failures[i].toStdString();
    EXPECT_FALSE(failures[i].contains("ERR")) << failures[i].toStdString();
  }
  const auto logs = storedRunLogs();  // by name, last first: the run's own row last
  ASSERT_EQ(logs.size(), 4);
  EXPECT_EQ(logs[3].first, "");
  EXPECT_TRUE(logs[3].second.value(0).startsWith(QString::fromUtf8("Não houve ocorrência "))) << logs[3].second.join('|').toStdString();
}

// The delay is the desktop's, not the run's: three starts with one wrong
// password each wait 1, 2 and 4 s, and a right password while the hour holds
// failures waits as the next wrong one would. Another unit keeps its own.
TEST_F(ShellTest, TheDelayGrowsAcrossStartsAndARightPasswordWaitsToo) {
  for (const char* wrong : {"ERR1", "ERR2", "ERR3"}) {
    auto w = start();
    login(*w, "1", {wrong});
    EXPECT_TRUE(context().usuarioLogado.isEmpty());
  }
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000}));
  {
    auto w = start();
    login(*w, "1", {"ABC"});
    EXPECT_EQ(context().usuarioLogado, "ANA");
  }
  EXPECT_EQ(clock.waits.value(3), 8000);
  {
    auto w = start();
    login(*w, "2", {"ABC"});
    EXPECT_EQ(context().usuarioLogado, "CARLA");
  }
  EXPECT_EQ(clock.waits.size(), 4) << "unit 02 has no failure on record";
  // A right password is no failure: the record still holds three.
  EXPECT_EQ(failureRows().size(), 3);
}

// The failure is committed before the answer waits: a program killed during
// the wait (or a crash, a power cut) leaves it, and the next start counts it.
TEST_F(ShellTest, AWrongPasswordIsOnRecordBeforeTheWait) {
  QList<int> rowsDuringWaits;
  uxa::core::guessWait().setWait([&](std::chrono::milliseconds d) {
    clock.waits << d.count();
    rowsDuringWaits << failureRows().size();
    return false;  // the run ends during the wait: nothing is answered
  });
  {
    auto w = start();
    login(*w, "1", {"ERR1"});
    EXPECT_TRUE(sink.texts().isEmpty());
  }
  EXPECT_EQ(rowsDuringWaits, QList<int>{1});
  uxa::core::guessWait().setWait([&](std::chrono::milliseconds d) {
    clock.waits << d.count();
    return true;
  });
  auto w = start();
  login(*w, "1", {"ERR2"});
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000}));
}

// Ten failures of a desktop in a day lock its login for a quarter of an
// hour after the newest, a right password too, saying until when on the
// office's clock; nothing is checked, counted or waited for meanwhile. Another
// unit logs in; so would another desktop (the server tests show it).
TEST_F(ShellTest, TenFailuresOfADesktopInADayLockItsLogin) {
  QSqlDatabase db = tdb.connect("fill");
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  for (int i = 9; i >= 0; --i)  // hours ago: nine, eight ... and the newest just now
    insertFailure(db, desktop, now.at.addSecs(-i * 3600));
  auto w = start();
  login(*w, "1", {"ABC"});
  EXPECT_TRUE(context().usuarioLogado.isEmpty());
  ASSERT_EQ(sink.texts().size(), 1);
  const QString said = sink.texts().value(0);
  EXPECT_TRUE(said.startsWith(
      QStringLiteral("Senhas incorretas demais nesta estação (%1) na unidade 01: o acesso por ela está bloqueado até ")
          .arg(desktop)))
      << said.toStdString();
  const QDateTime until = QDateTime::fromString(said.section(QString::fromUtf8("até "), 1).left(19),
                                                "dd/MM/yyyy hh:mm:ss");
  EXPECT_LE(std::abs(until.secsTo(now.at.addSecs(15 * 60))), 1) << said.toStdString();
  EXPECT_TRUE(clock.waits.isEmpty());
  EXPECT_EQ(failureRows().size(), 10);
  sink.clear();
  auto w2 = start();
  login(*w2, "2", {"ABC"});
  EXPECT_EQ(context().usuarioLogado, "CARLA");
}

// On a server, other desktops' failures neither slow this one's login nor
// lock it, however many; rows from before desktops were named count for
// nobody. (Where the engine runs in the program, only its machine opens the
// file: every row is its own, the next test.)
TEST_F(ShellTest, OtherDesktopsFailuresNeitherSlowNorLockTheLogin) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "desktops at addresses of their own reach a server";
  QSqlDatabase db = tdb.connect("fill");
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  for (int i = 0; i < 12; ++i) insertFailure(db, "10.0.0.99", now.at.addSecs(-i * 60));
  for (int i = 0; i < 12; ++i) insertFailure(db, QString(), now.at.addSecs(-i * 60));
  auto w = start();
  login(*w, "1", {"ABC"});
  EXPECT_EQ(context().usuarioLogado, "ANA");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  EXPECT_TRUE(clock.waits.isEmpty());
}

// Where the engine runs in the program, every wrong password of the unit is
// this machine's, whatever desktop its line names: a machine that renames
// itself starts no count of its own.
TEST_F(ShellTest, TheEmbeddedEngineCountsEveryLoginOfTheUnitAsThisMachines) {
  if (TestDatabase::serverMode()) GTEST_SKIP() << "a server tells its desktops apart";
  QSqlDatabase db = tdb.connect("fill");
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  EXPECT_TRUE(now.oneDesktop);
  for (int i = 0; i < 3; ++i) insertFailure(db, QStringLiteral("OUTRO-NOME"), now.at.addSecs(-i * 60));
  auto w = start();
  login(*w, "1", {"ABC"});
  EXPECT_EQ(context().usuarioLogado, "ANA");
  EXPECT_EQ(clock.waits, QList<qint64>{8000});
}

// A clock set back leaves the failures dated ahead of it counting as now;
// one dated years ahead (a clock gone wrong) counts for nothing.
TEST_F(ShellTest, FailuresDatedAheadOfTheClockStillCount) {
  QSqlDatabase db = tdb.connect("fill");
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  insertFailure(db, desktop, now.at.addSecs(3 * 3600));
  insertFailure(db, desktop, now.at.addSecs(25 * 3600));
  insertFailure(db, desktop, now.at.addYears(3));
  auto w = start();
  login(*w, "1", {"ERR1"});
  EXPECT_EQ(clock.waits, QList<qint64>{2000});
}

// Two programs at one desktop guessing at once count each other: between
// them no more guesses are answered than the day allows the desktop, each
// failure is on record, and the rest are refused as locked (a guess refused
// once its row was written keeps it; the count its line gives is the
// desktop's day as it found it).
TEST_F(ShellTest, TwoProgramsOfOneDesktopGuessingAtOnceCountEachOther) {
  constexpr int kEach = 8;
  QList<GuessAnswer::Outcome> outcomes[2];
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    for (int i = 0; i < kEach; ++i) {
      Guess guess;
      guess.unit = "01";
      UserRow user;
      guess.fails = [&](QString* error) {
        return !findUser(db, "01", QStringLiteral("ERR%1%2").arg(who).arg(i), &user, error);
      };
      const GuessAnswer answer = judgeGuess(db, guess);
      if (answer.outcome == GuessAnswer::Outcome::NotRecorded) return answer.error;
      outcomes[who] << answer.outcome;
    }
    return QString();
  });
  EXPECT_EQ(errors, QStringList({"", ""}));
  int wrong = 0;
  int locked = 0;
  for (const auto& list : outcomes)
    for (GuessAnswer::Outcome o : list) (o == GuessAnswer::Outcome::Wrong ? wrong : locked) += 1;
  EXPECT_EQ(wrong, kFailuresBeforeLock);
  EXPECT_EQ(locked, 2 * kEach - kFailuresBeforeLock);
  const QStringList rows = failureRows();
  EXPECT_GE(rows.size(), kFailuresBeforeLock);
  EXPECT_LE(rows.size(), 2 * kEach);
  for (const QString& row : rows) {
    const int count = row.section("Tentativa:", 1).toInt();
    EXPECT_TRUE(count >= 1 && count <= rows.size()) << row.toStdString();
  }
}

// A guess that cannot be recorded is not checked: it is refused and says
// why, the right password as a wrong one, and no delay tells anything either.
TEST_F(ShellTest, AGuessThatCannotBeRecordedIsRefused) {
  {
    const uxa::test::UncheckedClientCalls preparing;  // the test's own trigger
    QSqlDatabase db = tdb.connect("ddl");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE EXCEPTION SEM_LOG 'sem log'")) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("CREATE TRIGGER SEM_LOG_TRG FOR UXADLOG BEFORE INSERT AS BEGIN EXCEPTION SEM_LOG; END"))
        << q.lastError().text().toStdString();
    db.commit();
    db.close();
  }
  auto w = start();
  login(*w, "1", {"ERR1", "ABC"});
  ASSERT_EQ(sink.texts().size(), 2);
  for (const QString& said : sink.texts())
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("A tentativa não pôde ser registrada no log: a senha não foi conferida.")))
        << said.toStdString();
  EXPECT_TRUE(clock.waits.isEmpty());
  EXPECT_TRUE(context().usuarioLogado.isEmpty());
}

// A wrong password and then the right one: the run goes on; the wrong one
// and the user's refused programs are rows of their own at once. A run left
// by "Sair" after a wrong password leaves its failure, but no year file and
// no run row; the run that logged in leaves its own row.
TEST_F(ShellTest, WrongPasswordsAndRefusedProgramsAreKeptInTheRunLog) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  registerDummy("TFrm_SENHA_Unit", "Frm_SENHA_Unit", "Senha");
  {
    auto w = start();
    login(*w, "1", {"ERR1", "XYZ"});  // BETO: 61 x 'N'
    EXPECT_EQ(context().usuarioLogado, "BETO");
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join("|").toStdString();
    w->menuAction("cad10")->trigger();  // 30
    w->menuAction("util09")->trigger();  // 98
    EXPECT_EQ(sink.texts(), (QStringList{"Acesso negado.", "Acesso negado."}));
    // On record before the run ends.
    EXPECT_EQ(storedRunLogs().size(), 3);
    w->close();
  }
  {
    auto w = start();
    QFile::remove(QDir(tdb.dir()).filePath("ano.txt"));
    runner.driver = [&](QDialog* d) {
      QTest::keyClicks(d->findChild<QLineEdit*>("eduni"), "1");
      QTest::keyClicks(d->findChild<QLineEdit*>("edsen"), "ERR9");
      d->findChild<QPushButton*>("FBTN_ok")->click();
      d->findChild<QPushButton*>("Button1")->click();
    };
    w->openLogin();
    EXPECT_TRUE(terminated);
    w->close();
    EXPECT_FALSE(QFile::exists(QDir(tdb.dir()).filePath("ano.txt")));
  }
  const auto logs = storedRunLogs();  // by name, last first
  ASSERT_EQ(logs.size(), 5);
  EXPECT_EQ(logs[0].first, "BETO");
  EXPECT_EQ(logs[1].first, "BETO");
  EXPECT_EQ(logs[2].first, "BETO");
  QStringList refused;
  for (int i = 0; i < 3; ++i)
    if (logs[i].second.value(0).startsWith("BETO Acesso negado ")) refused << logs[i].second.value(0).right(12);
  refused.sort();
  EXPECT_EQ(refused, (QStringList{"Programa:030", "Programa:098"}));
  EXPECT_EQ(logs[3].first, wrongPasswordName());
  EXPECT_EQ(logs[4].first, wrongPasswordName());
  const QStringList failures = failureRows();
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].endsWith(" Tentativa:1")) << failures[0].toStdString();
  // The desktop is known since BETO's right password: its mistakes from
  // then on are counted by its mark.
  EXPECT_TRUE(failures[1].endsWith(QStringLiteral(" Marca:%1 Tentativa:1").arg(markTag(readDesktopMark(tdb.dir())))))
      << failures[1].toStdString();
  EXPECT_FALSE(failures.join("").contains("ERR"));
}

// An empty password names nobody, also where a row was stored without one,
// and it is no guess: not counted, not recorded, not waited for.
TEST_F(ShellTest, AnEmptyPasswordIsRefusedButNoGuess) {
  QString err;
  ASSERT_TRUE(uxa::db::execute(tdb.connect("fill"),
                               "INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUALTERA, USUGRUPO) "
                               "VALUES ('01', '', 'SEM SENHA', ?, 'S', 'SEC')",
                               {QString(120, 'S')}, &err))
      << err.toStdString();
  auto w = start();
  int triesAfterEmpty = -1;
  runner.driver = [&](QDialog* d) {
    QTest::keyClicks(d->findChild<QLineEdit*>("eduni"), "1");
    for (int i = 0; i < 4; ++i) d->findChild<QPushButton*>("FBTN_ok")->click();
    EXPECT_TRUE(d->isVisible());
    triesAfterEmpty = static_cast<Tfrmpsw*>(d)->tentativasLogin();
    QTest::keyClicks(d->findChild<QLineEdit*>("edsen"), "ABC");
    d->findChild<QPushButton*>("FBTN_ok")->click();
  };
  w->openLogin();
  runner.driver = nullptr;
  EXPECT_EQ(triesAfterEmpty, 0);
  EXPECT_EQ(context().usuarioLogado, "ANA");
  EXPECT_TRUE(clock.waits.isEmpty());
  EXPECT_TRUE(failureRows().isEmpty());
}

TEST_F(ShellTest, SairEndsAtOnceWithoutTheShutdownSteps) {
  auto w = start();
  QFile::remove(QDir(tdb.dir()).filePath("ano.txt"));
  runner.driver = [&](QDialog* d) { d->findChild<QPushButton*>("Button1")->click(); };
  w->openLogin();
  EXPECT_TRUE(terminated);
  w->close();  // the window goes away as the program ends
  EXPECT_FALSE(w->shutdownDone());
  EXPECT_EQ(logRows(), 0);
  EXPECT_FALSE(QFile::exists(QDir(tdb.dir()).filePath("ano.txt")));
}

TEST_F(ShellTest, ShutdownKeepsTheYearAndTheRunLog) {
  auto w = start();
  login(*w, "1", {"ABC"});
  context().memolog << "ANA linha um" << "ANA linha dois";
  auto* box = w->findChild<QComboBox*>("EdAnoLetivo");
  box->setCurrentText("2024");
  w->close();
  QFile f(QDir(tdb.dir()).filePath("ano.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("2024\r\n"));
  const uxa::test::UncheckedClientCalls reading;  // the test's own reading back
  QSqlQuery q(tdb.connect("check"));
  ASSERT_TRUE(q.exec("SELECT LOGNUMUNI, LOGUSU, LOGHIS, LOGDATA FROM UXADLOG"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "01");
  EXPECT_EQ(q.value(1).toString(), "ANA");
  EXPECT_EQ(QString::fromUtf8(q.value(2).toByteArray()), "ANA linha um\r\nANA linha dois");
  EXPECT_LE(q.value(3).toDateTime().secsTo(QDateTime::currentDateTime()), 60);
}

TEST_F(ShellTest, ToolbarIconsComeFromTheIconThemeAndQtDialogsSpeakPortuguese) {
  auto w = start();
  for (const QString& name : uxa::core::toolbarOrder()) {
    QToolButton* b = w->toolButton(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    EXPECT_FALSE(b->icon().isNull()) << name.toStdString();
    EXPECT_FALSE(b->icon().name().isEmpty()) << name.toStdString() << ": not a theme icon";
  }
  ASSERT_TRUE(uxa::core::installPortugueseTranslations());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
}

// Two desktops of one unit on a server. The reception desk, at an address
// of its own, guesses until it is locked, and the lock names it; the
// secretary's desktop logs in all the while, waiting only for her own
// mistyped password, which is her desktop's first. Each failure names
// the desktop it came from.
TEST_F(ShellTest, AGuessingDesktopLocksItselfWhileAnotherDesktopLogsIn) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "desktops at addresses of their own reach a server";
  const uxa::db::ConnectionSettings settings = tdb.settings();
  uxa::test::OtherAddress reception(settings.port());
  ASSERT_EQ(reception.error(), "");
  // The reception desk's working folder: the same database, through its address.
  QTemporaryDir receptionDir;
  ASSERT_NO_FATAL_FAILURE(otherDesktopFolder(receptionDir, reception));

  for (int run = 0; run < 4; ++run) {  // three wrong passwords a run, and the fourth run is refused
    SCOPED_TRACE(run);
    auto w = start(receptionDir.path());
    login(*w, "1", {QStringLiteral("R%1A").arg(run), QStringLiteral("R%1B").arg(run), QStringLiteral("R%1C").arg(run)});
    EXPECT_TRUE(context().usuarioLogado.isEmpty());
  }
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000}));
  const QString locked = QString::fromUtf8(
      "Senhas incorretas demais nesta estação (127.0.0.2) na unidade 01: o acesso por ela está bloqueado até ");
  ASSERT_EQ(sink.texts().size(), 5) << sink.texts().join('|').toStdString();  // three ends, two refusals
  for (int i = 3; i < 5; ++i) EXPECT_TRUE(sink.texts()[i].startsWith(locked)) << sink.texts()[i].toStdString();
  QStringList failures = failureRows();
  ASSERT_EQ(failures.size(), kFailuresBeforeLock);
  for (int i = 0; i < kFailuresBeforeLock; ++i)
    EXPECT_TRUE(failures[i].endsWith(QString::fromUtf8(" Estação:127.0.0.2 Tentativa:%1").arg(i + 1)))
        << failures[i].toStdString();

  // The secretary, at 127.0.0.1, while the reception desk is locked.
  sink.clear();
  clock.waits.clear();
  auto w = start();
  login(*w, "1", {"ERR1", "ABC"});
  EXPECT_EQ(context().usuarioLogado, "ANA");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000}));
  failures = failureRows();
  ASSERT_EQ(failures.size(), kFailuresBeforeLock + 1);
  EXPECT_TRUE(failures.last().endsWith(QString::fromUtf8(" Estação:127.0.0.1 Tentativa:1"))) << failures.last().toStdString();
}

// The program's time zone moves no count: started under zones a day apart,
// its wrong passwords are one desktop's count, dated by one clock (the
// system's universal time, or the server's), and ten of them lock for a
// quarter of an hour, not for the hours between the zones.
TEST_F(ShellTest, TheCountKeepsOneClockWhateverTheTimeZone) {
  uxa::test::ScopedTimeZone zone;
  QSqlDatabase db = tdb.connect("clock");
  GuessMoment before;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &before, &desktop));
  const char* zones[] = {"XXX+12", "UTC0", "XXX-23", "America/Sao_Paulo", "XXX-23", "XXX+12",
                         "UTC0",   "XXX-14", "XXX+11", "XXX-23"};
  for (const char* name : zones) {
    SCOPED_TRACE(name);
    zone.set(name);
    auto w = start();
    login(*w, "1", {QStringLiteral("ERR%1").arg(clock.waits.size())});
    EXPECT_TRUE(context().usuarioLogado.isEmpty());
  }
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000}));
  GuessMoment after;
  ASSERT_TRUE(readGuessClock(db, &after, &desktop));
  const qint64 epoch2000 = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
  const QList<qint64> moments = failureMoments();
  ASSERT_EQ(moments.size(), 10);
  for (qint64 m : moments) {
    EXPECT_GE(m + epoch2000, before.at.toSecsSinceEpoch() - 1);
    EXPECT_LE(m + epoch2000, after.at.toSecsSinceEpoch() + 1);
  }
  // Under yet another zone the eleventh is refused, until a quarter of an
  // hour after the tenth on the office's clock.
  zone.set("XXX+05");
  sink.clear();
  auto w = start();
  login(*w, "1", {"ABC"});
  EXPECT_TRUE(context().usuarioLogado.isEmpty());
  ASSERT_EQ(sink.texts().size(), 1);
  const QDateTime until = QDateTime::fromString(sink.texts()[0].section(QString::fromUtf8("até "), 1).left(19),
                                                "dd/MM/yyyy hh:mm:ss");
  GuessMoment now;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  const qint64 left = QDateTime(now.at.date(), now.at.time(), Qt::UTC)
                          .secsTo(QDateTime(until.date(), until.time(), Qt::UTC));
  EXPECT_GT(left, 0) << sink.texts()[0].toStdString();
  EXPECT_LE(left, 15 * 60 + 1) << sink.texts()[0].toStdString();
}

// One clock for a row: started under zones thirty-two hours apart, each
// wrong password's line, its date and the run-log screen tell one moment,
// the office's, which the program's time zone does not move.
TEST_F(ShellTest, ARowsLineItsDateAndTheRunLogTellOneMoment) {
  uxa::test::ScopedTimeZone zone;
  QSqlDatabase db = tdb.connect("clock");
  GuessMoment before;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &before, &desktop));
  for (const char* name : {"XXX-20", "XXX+12"}) {
    zone.set(name);
    auto w = start();
    login(*w, "1", {QStringLiteral("ERR%1").arg(name)});
  }
  GuessMoment after;
  ASSERT_TRUE(readGuessClock(db, &after, &desktop));
  const QDateTime epoch2000(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  int rows = 0;
  uxa::db::forEachRow(
      db,
      "SELECT LOGHIS, DATEDIFF(SECOND FROM CAST('2000-01-01 00:00:00' AS TIMESTAMP) TO LOGDATA) FROM UXADLOG "
      "WHERE LOGUSU = ? ORDER BY LOGDATA",
      {wrongPasswordName()}, [&](const uxa::db::RowReader& row) {
        ++rows;
        const QString line = row.value(0).toString();
        QDateTime said = QDateTime::fromString(line.mid(16, 19), "dd/MM/yyyy hh:mm:ss");
        said.setTimeZone(QTimeZone::utc());
        const QDateTime dated = epoch2000.addSecs(qint64(row.value(1).toDouble()));
        EXPECT_EQ(said, dated) << line.toStdString();
        EXPECT_GE(dated, before.at.addSecs(-1)) << line.toStdString();
        EXPECT_LE(dated, after.at.addSecs(1)) << line.toStdString();
        QStringList listed;
        EXPECT_TRUE(runLogLines(db, "01", wrongPasswordName(), said.date(), said.date(), &listed));
        EXPECT_TRUE(listed.contains(line)) << line.toStdString() << " | " << listed.join('|').toStdString();
      });
  EXPECT_EQ(rows, 2);
}

// The office keeps logging in while the unit is past its ceiling of wrong
// passwords and her desktop's address is locked by guesses made from it by
// someone else: her desktop is known since her right password (its mark,
// owner-only, beside uxa.ini), and counts only its own mistakes. The
// reception desk, at another address and not known, is refused with the
// ceiling's sentence, its right password too.
TEST_F(ShellTest, AKnownDesktopLogsInPastTheUnitsCeilingAndItsAddressLock) {
  if (!TestDatabase::serverMode()) GTEST_SKIP() << "desktops at addresses of their own reach a server";
  uxa::test::OtherAddress reception(tdb.settings().port());
  ASSERT_EQ(reception.error(), "");
  QTemporaryDir receptionDir;
  ASSERT_NO_FATAL_FAILURE(otherDesktopFolder(receptionDir, reception));

  {
    auto w = start();
    login(*w, "1", {"ABC"});
    ASSERT_EQ(context().usuarioLogado, "ANA");
  }
  const QString markFile = QDir(tdb.dir()).filePath(desktopMarkFileName());
  EXPECT_EQ(QFile::permissions(markFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  QSqlDatabase db = tdb.connect("fill");
  GuessMoment now;
  QString desktop;
  ASSERT_TRUE(readGuessClock(db, &now, &desktop));
  QString error;
  ASSERT_TRUE(uxa::test::addFailureRows(db, "01", kSchoolCeiling, now.at, 1000, &error)) << error.toStdString();
  for (int i = 0; i < kFailuresBeforeLock; ++i) insertFailure(db, desktop, now.at.addSecs(-60 * i));

  sink.clear();
  {
    auto w = start(receptionDir.path());
    login(*w, "1", {"ABC"});
    EXPECT_TRUE(context().usuarioLogado.isEmpty());
  }
  ASSERT_EQ(sink.texts().size(), 1);
  EXPECT_TRUE(sink.texts()[0].startsWith(
      QString::fromUtf8("Senhas incorretas demais na unidade 01 nas últimas 24 horas: até ")))
      << sink.texts()[0].toStdString();
  EXPECT_TRUE(clock.waits.isEmpty());

  sink.clear();
  auto w = start();
  login(*w, "1", {"ERR1", "ABC"});
  EXPECT_EQ(context().usuarioLogado, "ANA");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000}));
  const QString last = failureRows().last();
  EXPECT_TRUE(last.endsWith(QStringLiteral(" Marca:%1 Tentativa:1").arg(markTag(readDesktopMark(tdb.dir())))))
      << last.toStdString();
}

// A mark the program cannot write (something else standing under its name,
// a full disk) leaves the desktop not known, and the login says so, naming
// the file; the secretary still logs in, and what stands there is left alone.
TEST_F(ShellTest, AMarkThatCannotBeWrittenIsNamedAtTheLogin) {
  QTemporaryDir outside;
  const QString target = outside.filePath("alvo.txt");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("da escola\n");
  }
  const QString markPath = QDir(tdb.dir()).filePath(desktopMarkFileName());
  const struct {
    const char* name;
    std::function<bool()> plant;
  } cases[] = {
      {"a directory", [&] { return QDir().mkdir(markPath); }},
      {"a link", [&] { return QFile::link(target, markPath); }},
      {"a pipe", [&] { return ::mkfifo(QFile::encodeName(markPath).constData(), 0600) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.plant());
    sink.clear();
    auto w = start();
    login(*w, "1", {"ABC"});
    EXPECT_EQ(context().usuarioLogado, "ANA");
    ASSERT_EQ(sink.texts().size(), 1) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(sink.texts()[0].startsWith(QString::fromUtf8("Esta estação não passou a ser conhecida na unidade 01")))
        << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains(desktopMarkFileName())) << sink.texts()[0].toStdString();
    EXPECT_EQ(uxa::db::scalar(tdb.connect("known"), "SELECT COUNT(*) FROM UXADEST").toInt(), 0);
    EXPECT_TRUE(QFileInfo(markPath).isSymLink() || !QFileInfo(markPath).isFile());
    QFileInfo(markPath).isDir() ? QDir(markPath).removeRecursively() : QFile::remove(markPath);
  }
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("da escola\n"));
}

// On a full disk the mark cannot be written either: the reason says so.
TEST(ShellRules, AMarkOnAFullDiskIsNotMadeAndSaysWhy) {
  QTemporaryDir dir;
  const QString work = dir.filePath("trabalho");
  const uxa::test::SmallDisk disk(work, 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  disk.fill();
  QString error;
  EXPECT_TRUE(makeDesktopMark(work, &error).isEmpty());
  EXPECT_TRUE(error.contains(desktopMarkFileName())) << error.toStdString();
  EXPECT_TRUE(readDesktopMark(work).isEmpty());
}

TEST_F(ShellTest, TerminationSignalsRunTheNormalShutdown) {
  for (int signal : uxa::core::kTerminationSignals) {
    auto w = start();
    login(*w, "1", {"ABC"});
    w->findChild<QComboBox*>("EdAnoLetivo")->setCurrentText("2024");
    QFile::remove(QDir(tdb.dir()).filePath("ano.txt"));
    const int before = logRows();
    uxa::core::endOnTerminationSignals(w.get());
    ASSERT_EQ(::raise(signal), 0);
    // As soon as the loop hears the signal; the minute is for a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(w->shutdownDone(), 60000);
    QFile f(QDir(tdb.dir()).filePath("ano.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << signal;
    EXPECT_EQ(f.readAll(), QByteArray("2024\r\n"));
    EXPECT_EQ(logRows(), before + 1) << signal;
  }
}

// Long work (a yearly run, an import, a backup, a big document) begins only
// while the disk of the engine's lock folder has the room its shared files
// may still take: on a full one it is refused, naming the folder.
TEST_F(ShellTest, LongWorkWaitsForRoomBesideTheEngineFiles) {
  if (TestDatabase::serverMode()) GTEST_SKIP() << "a server keeps its own lock files";
  auto w = start();
  login(*w, "1", {"ABC"});
  sink.entries.clear();
  EXPECT_TRUE(uxa::workMayBegin());
  EXPECT_TRUE(sink.entries.isEmpty()) << sink.texts().join('|').toStdString();

  // The check measures the folder the engine was given: here, one on a full disk.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const uxa::test::SmallDisk disk(dir.path(), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root)";
  disk.fill();
  const QByteArray engineFolder = qgetenv("FIREBIRD_LOCK");
  qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path()));
  const bool began = uxa::workMayBegin();
  qputenv("FIREBIRD_LOCK", engineFolder);
  EXPECT_FALSE(began);
  ASSERT_EQ(sink.entries.size(), 1);
  EXPECT_TRUE(sink.entries[0].text.startsWith(
      QStringLiteral("Não há espaço no disco da pasta \"%1\"").arg(QDir::toNativeSeparators(dir.path()))))
      << sink.entries[0].text.toStdString();
}

TEST_F(ShellTest, AYearWithoutParametersLeavesTheBoxEmptyAndProgramsAskForAYear) {
  writeYearFile(tdb.dir(), "1999");  // unit 01 has no row for it
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  auto w = start();
  auto* box = w->findChild<QComboBox*>("EdAnoLetivo");
  EXPECT_EQ(box->currentText(), "");
  EXPECT_EQ(box->count(), 2);  // the years of unit 01 only

  context().direitosUsuario = QString(120, 'S');
  w->menuAction("cad10")->trigger();
  EXPECT_EQ(sink.texts(), QStringList{"ano letivo não pode estar vazio"});
  EXPECT_TRUE(runner.shown.isEmpty());
  EXPECT_TRUE(FormRegistry::instance().variable("TFrm_PARAMETROS_Unit").isNull());

  box->setCurrentText("2024");  // the same entry again: shown this time
  w->menuAction("cad10")->trigger();
  EXPECT_EQ(runner.shown, QStringList{"Frm_PARAMETROS_Unit"});
}

TEST_F(ShellTest, RightsDecideAndTheFormIsDockedUnderTheTitle) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  registerDummy("Tentra_gra", "entra_gra", "Grade Curricular");
  registerDummy("TREL_BOLE2", "REL_BOLE2", "BOLETIM ESCOLAR - ENSINO MÉDIO");
  auto w = start();
  login(*w, "1", {"XYZ"});  // BETO: 61 x 'N'
  QString titleSeen;
  runner.driver = [&](QDialog*) { titleSeen = w->title(); };

  w->menuAction("cad10")->trigger();
  EXPECT_EQ(sink.texts(), QStringList{"Acesso negado."});
  EXPECT_EQ(w->title(), "Corva030-Parametros");  // kept until the mouse moves
  EXPECT_TRUE(runner.shown.isEmpty());

  sink.clear();
  context().direitosUsuario = "S" + QString(8, 'N') + "S" + QString(19, 'N') + "S";  // programs 1, 10, 30
  w->menuAction("cad10")->trigger();
  w->menuAction("sec10")->trigger();  // the curriculum grid checks its own number 10
  w->toolButton("SB9")->click();      // the toolbar button is the same entry
  w->menuAction("doc06")->trigger();  // "66 - Boletim Horizontal" needs the right of program 1
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join("|").toStdString();
  EXPECT_EQ(runner.shown, (QStringList{"Frm_PARAMETROS_Unit", "entra_gra", "entra_gra", "REL_BOLE2"}));
  EXPECT_EQ(titleSeen, QStringLiteral("Corva001-BOLETIM ESCOLAR - ENSINO MÉDIO"));
  const QRect g = runner.geometries.first();
  EXPECT_EQ(g.width(), 790);
  EXPECT_EQ(g.x(), w->frameGeometry().x() + 2);
  EXPECT_TRUE(runner.flags.first() & Qt::FramelessWindowHint);
}

TEST_F(ShellTest, SchoolModelVariantsPickTheirFormClass) {
  for (const char* cls : {"TREL_BOLE_ujo", "TREL_BOLE_RUV", "TREL_IND_UJO", "TREL_IND_tavro", "TREL_IND5"})
    registerDummy(cls, QString(cls).mid(1));
  auto w = start();
  login(*w, "2", {"ABC"});  // unit 02: model 7
  EXPECT_EQ(context().modeloEscola, 7);
  w->menuAction("doc05")->trigger();
  w->toolButton("SB3")->click();
  w->menuAction("doc23")->trigger();
  EXPECT_EQ(runner.classes, (QStringList{"TREL_BOLE_ujo", "TREL_BOLE_ujo", "TREL_IND5"}));
  context().modeloEscola = 6;
  w->menuAction("doc05")->trigger();
  w->menuAction("doc23")->trigger();
  EXPECT_EQ(runner.classes.mid(3), (QStringList{"TREL_BOLE_RUV", "TREL_IND_tavro"}));
}

TEST_F(ShellTest, EntriesWithoutTheirFormStayHidden) {
  registerDummy("TREL_BOLE_RUV", "REL_BOLE_RUV");  // one variant of two
  auto w = start();
  EXPECT_FALSE(w->menuAction("sec01")->isVisible());
  EXPECT_FALSE(w->menuAction("doc05")->isVisible());
  EXPECT_FALSE(w->toolButton("SB3")->isEnabled());
  EXPECT_TRUE(w->menuAction("Finalizar1")->isVisible());
  EXPECT_TRUE(w->menuAction("FinalizaoSistema1")->isVisible());
}

TEST_F(ShellTest, DataRepairIsLimitedToTheUnitAndReportsItsOutcome) {
  QSqlDatabase db = tdb.db();
  for (const char* unit : {"01", "02"}) {
    ASSERT_TRUE(uxa::db::execute(db, "INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER) VALUES (?, ?, ?, ?)",
                                 {unit, "06521", "2020", "1S"}));
  }
  auto w = start();
  login(*w, "1", {"ABC"});
  sink.answers = {uxa::MsgAnswer::Yes};
  w->menuAction("ManutenoCampos1")->trigger();
  EXPECT_EQ(sink.texts().last(), "dados histórico rgm: 06660  alterados");
  EXPECT_EQ(uxa::db::scalar(tdb.connect("c"), "SELECT COUNT(*) FROM UXADOUT WHERE OUTNUMMAT = ?", {"06660"}).toInt(), 1);
  EXPECT_EQ(uxa::db::scalar(tdb.connect("d"), "SELECT OUTNUMUNI FROM UXADOUT WHERE OUTNUMMAT = ?", {"06521"}).toString(), "02");
}

TEST_F(ShellTest, UnreachableDatabaseShowsOneClearMessage) {
  QFile f(QDir(tdb.dir()).filePath("caminho.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("/nao/existe/uxa.fdb\r\n");
  f.close();
  auto w = start();
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Não foi possível conectar ao banco de dados \"/nao/existe/uxa.fdb\": "
                                                     "arquivo do banco de dados não encontrado.")});
}

// Types a unit and a password into the login and returns the messages it showed.
QStringList ShellTest_loginMessages(TMENU_REL& w, DrivingRunner& runner, uxa::RecordingSink& sink) {
  sink.clear();
  runner.driver = [&](QDialog* d) {
    auto* eduni = d->findChild<QLineEdit*>("eduni");
    QTest::keyClicks(eduni, "1");
    QTest::keyClick(eduni, Qt::Key_Return);
    d->findChild<QLineEdit*>("edsen")->setText("ABC");
    d->findChild<QPushButton*>("FBTN_ok")->click();
    d->findChild<QPushButton*>("Button1")->click();
  };
  w.openLogin();
  runner.driver = nullptr;
  return sink.texts();
}

TEST_F(ShellTest, AnUnreachableDatabaseIsNamedAtLoginNotAnInvalidUnit) {
  QFile f(QDir(tdb.dir()).filePath("caminho.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("/nao/existe/uxa.fdb\r\n");
  f.close();
  auto w = start();
  const QStringList texts = ShellTest_loginMessages(*w, runner, sink);
  ASSERT_FALSE(texts.isEmpty());
  for (const QString& t : texts) {
    EXPECT_NE(t, uxa::core::invalidUnitMessage());
    EXPECT_TRUE(t.startsWith(QStringLiteral("O banco de dados não está conectado: "))) << t.toStdString();
  }
}

TEST_F(ShellTest, ADamagedDatabaseNeverLeadsToALoginWithAnEmptyYear) {
  {
    QSqlDatabase spoil = tdb.connect("spoil");
    QString err;
    ASSERT_TRUE(uxa::db::execute(spoil, "ALTER TABLE UXADPAR DROP CONSTRAINT PK_UXADPAR", {}, &err)) << err.toStdString();
    ASSERT_TRUE(uxa::db::execute(spoil, "ALTER TABLE UXADPAR DROP PARDATLET", {}, &err)) << err.toStdString();
    const uxa::test::UncheckedClientCalls spoiling;
    spoil.close();
  }
  auto w = start();
  ASSERT_FALSE(w->connectionError().isEmpty());
  const QStringList texts = ShellTest_loginMessages(*w, runner, sink);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.first().startsWith(QStringLiteral("O banco de dados não está conectado: "))) << texts.first().toStdString();
  EXPECT_FALSE(w->shutdownDone());
  EXPECT_TRUE(context().usuarioLogado.isEmpty());
}

TEST_F(ShellTest, MissingPathFileEndsTheStart) {
  QFile::remove(QDir(tdb.dir()).filePath("caminho.txt"));
  TMENU_REL w(tdb.dir());
  EXPECT_FALSE(w.startUp());
  EXPECT_EQ(sink.texts(), QStringList{"Verifique se existe o arquivo caminho.txt e se o servidor está operando!"});
}

TEST_F(ShellTest, ScreenshotsOfLoginAndMainWindow) {
  auto w = start();
  w->resize(1024, 700);
  w->show();
  const QString out = QDir(QStringLiteral(UXA_SCREENSHOT_DIR)).filePath("");
  QDir().mkpath(out);
  runner.driver = [&](QDialog* d) {
    QTest::keyClicks(d->findChild<QLineEdit*>("eduni"), "1");
    QTest::keyClick(d->findChild<QLineEdit*>("eduni"), Qt::Key_Return);
    QTest::keyClicks(d->findChild<QLineEdit*>("edsen"), "abc");
    EXPECT_TRUE(d->grab().save(out + "/login.png"));
    d->findChild<QPushButton*>("FBTN_ok")->click();
  };
  w->openLogin();
  QApplication::processEvents();
  EXPECT_TRUE(w->grab().save(out + "/mainwindow.png"));
}

TEST_F(ShellTest, LetterheadIsLoadedCentred) {
  QFile f(QDir(tdb.dir()).filePath("TIMBRE.RTF"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Col\\'e9gio Modelo\\par Rua A, 1\\par}");
  f.close();
  auto w = start();
  auto* timbre = w->findChild<QTextEdit*>("timbre");
  ASSERT_NE(timbre, nullptr);
  EXPECT_EQ(timbre->toPlainText().trimmed(), QStringLiteral("Colégio Modelo\nRua A, 1"));
  EXPECT_EQ(timbre->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_FALSE(context().timbre.isEmpty());
}

namespace {

// A program form whose contents need `height` pixels.
class TallForm : public ProgramForm {
 public:
  TallForm(const Scope& scope, QWidget* owner, int height) : ProgramForm(scope, owner) {
    setWindowTitle(QStringLiteral("Alta"));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("primeiro"));
    setMinimumHeight(height);
  }
};

QPoint placeIn(QWidget* w, QWidget* window) { return w->mapTo(window, QPoint(0, 0)); }

}  // namespace

TEST_F(ShellTest, ProgramFormsSitInsideTheMainWindowWhichStaysVisibleAndInactive) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  FormRegistry::instance().add("Tcad_mat", "cad_mat", [](QWidget* owner, const Scope& scope) { return new TallForm(scope, owner, 300); });
  FormRegistry::instance().add("TFrm_Cadastro_Area_Unit", "Frm_Cadastro_Area_Unit",
                               [](QWidget* owner, const Scope& scope) { return new TallForm(scope, owner, 900); });
  auto w = start();
  login(*w, "1", {"ABC"});
  w->resize(1024, 768);
  w->show();
  QApplication::processEvents();
  QWidget* title = w->findChild<QWidget*>("Ptitulo");
  const int top = placeIn(title, w.get()).y() + 70;
  const int bottom = placeIn(w->centralWidget(), w.get()).y() + w->centralWidget()->height();

  struct Seen {
    bool window = true, menuOn = true, toolbarOn = true, titleOn = true, shown = false;
    QPoint at;
    QSize size;
    int scrollRange = -1;
    QString title;
  };
  QMap<QString, Seen> seen;
  runner.driver = [&](QDialog* d) {
    QApplication::processEvents();
    Seen s;
    s.window = d->isWindow();
    s.at = placeIn(d, w.get());
    s.size = d->size();
    s.menuOn = w->menuBar()->isEnabled() && w->menuBar()->isVisible();
    s.toolbarOn = w->toolButton("SB9")->isEnabled();
    s.titleOn = title->isEnabled();
    s.shown = w->menuBar()->isVisible() && title->isVisible() && w->toolButton("SB9")->isVisible();
    s.scrollRange = w->dockArea()->verticalScrollBar()->maximum();
    s.title = w->title();
    seen.insert(d->objectName(), s);
  };
  w->menuAction("cad10")->trigger();  // fits the space left
  w->menuAction("cad07")->trigger();  // taller than the space left: the area scrolls
  w->resize(1024, 400);
  QApplication::processEvents();
  w->menuAction("cad05")->trigger();  // a small window: the form keeps its height and scrolls

  for (const char* name : {"Frm_PARAMETROS_Unit", "Frm_Cadastro_Area_Unit", "cad_mat"}) {
    ASSERT_TRUE(seen.contains(name)) << name;
    const Seen& s = seen[name];
    EXPECT_FALSE(s.window) << name;
    EXPECT_EQ(s.at, QPoint(2, top)) << name;
    EXPECT_EQ(s.size.width(), 790) << name;
    EXPECT_FALSE(s.menuOn) << name;
    EXPECT_FALSE(s.toolbarOn) << name;
    EXPECT_FALSE(s.titleOn) << name;
    EXPECT_TRUE(s.shown) << name;
  }
  EXPECT_EQ(seen["Frm_PARAMETROS_Unit"].size.height(), bottom - top);
  EXPECT_EQ(seen["Frm_PARAMETROS_Unit"].scrollRange, 0);
  EXPECT_EQ(seen["Frm_PARAMETROS_Unit"].title, "Corva030-Parametros");
  EXPECT_EQ(seen["Frm_Cadastro_Area_Unit"].size.height(), 900);
  EXPECT_GT(seen["Frm_Cadastro_Area_Unit"].scrollRange, 0);
  EXPECT_EQ(seen["cad_mat"].size.height(), 300);
  EXPECT_GT(seen["cad_mat"].scrollRange, 0);
  // Closed: everything is active again and the area is empty.
  EXPECT_TRUE(w->menuBar()->isEnabled());
  EXPECT_TRUE(w->toolButton("SB9")->isEnabled() || !w->menuAction("sec10")->property("available").toBool());
  EXPECT_TRUE(title->isEnabled());
  EXPECT_FALSE(w->dockArea()->isVisible());
  EXPECT_TRUE(FormRegistry::instance().variable("Tcad_mat").isNull());
}

TEST_F(ShellTest, AFormOpenedFromADockedFormCoversItUntilItCloses) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  registerDummy("Tentra_gra", "entra_gra", "Grade Curricular");
  auto w = start();
  login(*w, "1", {"ABC"});
  w->resize(1024, 768);
  w->show();
  QPointer<QDialog> outer;
  bool outerActiveUnder = true, innerDocked = false, outerBackAfter = false;
  runner.driver = [&](QDialog* d) {
    if (d->objectName() == "Frm_PARAMETROS_Unit") {
      outer = d;
      abrePrograma(10, "Tentra_gra");
      outerBackAfter = d->isEnabled() && d->isVisible() && !w->menuBar()->isEnabled();
    } else {
      outerActiveUnder = outer && outer->isEnabled();
      innerDocked = !d->isWindow() && placeIn(d, w.get()) == placeIn(outer, w.get());
    }
  };
  w->menuAction("cad10")->trigger();
  EXPECT_EQ(runner.shown, (QStringList{"Frm_PARAMETROS_Unit", "entra_gra"}));
  EXPECT_FALSE(outerActiveUnder);
  EXPECT_TRUE(innerDocked);
  EXPECT_TRUE(outerBackAfter);
  EXPECT_TRUE(w->menuBar()->isEnabled());
}

TEST_F(ShellTest, EveryMenuOpensFromTheKeyboard) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  registerDummy("Tfrm_face", "frm_face", "Listas");
  registerDummy("Trel_hist_mod4", "rel_hist_mod4");
  auto w = start();
  w->resize(1024, 768);
  w->show();
  QApplication::setActiveWindow(w.get());
  QMenuBar* bar = w->menuBar();
  // Each visible menu of the bar and of its sub-menus has its own underlined letter.
  std::function<void(QWidget*, const QList<QAction*>&)> checkLetters = [&](QWidget* owner, const QList<QAction*>& actions) {
    QSet<QChar> letters;
    for (QAction* a : actions) {
      if (!a->isVisible() || a->isSeparator()) continue;
      if (!a->menu() && owner != bar) continue;  // numbered entries are reached with the arrows
      const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
      EXPECT_FALSE(mnemonic.isEmpty()) << a->text().toStdString();
      const QChar letter = a->text().at(a->text().indexOf('&') + 1).toUpper();
      EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
      letters.insert(letter);
      if (a->menu()) checkLetters(a->menu(), a->menu()->actions());
    }
  };
  checkLetters(bar, bar->actions());

  // Alt and a letter open their menu; F10 opens the first menu.
  QTest::keyClick(w.get(), Qt::Key_D, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), "Documentos");
  popup->close();
  bar->setActiveAction(nullptr);
  QApplication::setActiveWindow(w.get());  // closing a pop-up leaves no active window offscreen
  QTest::keyClick(w.get(), Qt::Key_F10);
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction()->menu()->objectName(), "Secretaria");
  popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  popup->close();
  bar->setActiveAction(nullptr);
  QApplication::setActiveWindow(w.get());
  QTest::keyClick(w.get(), Qt::Key_D, Qt::AltModifier);
  popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // In the open menu the sub-menu's letter opens it.
  QTest::keyClick(popup, Qt::Key_H);
  QWidget* sub = QApplication::activePopupWidget();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->objectName(), QStringLiteral("Histórico"));
  while (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
}

TEST_F(ShellTest, SubMenusWithoutAVisibleEntryAreHidden) {
  registerDummy("Trel_hist_mod4", "rel_hist_mod4");
  registerDummy("Trel_his_normal_ujo", "rel_his_normal_ujo");
  auto w = start();
  auto menuShown = [&](const char* name) { return w->findChild<QMenu*>(name)->menuAction()->isVisible(); };
  EXPECT_TRUE(menuShown("Documentos"));
  EXPECT_TRUE(menuShown("Histórico"));
  EXPECT_FALSE(menuShown("Lençol"));
  EXPECT_FALSE(menuShown("Declarações"));
  EXPECT_FALSE(menuShown("Cadastros"));
  EXPECT_TRUE(menuShown("Utilitários"));  // "Manutenção (Campos/dados)" needs no form

  // A sub-menu whose only entry shows for one school model.
  FormRegistry::instance().clear();
  registerDummy("Trel_his_normal_ujo", "rel_his_normal_ujo");
  auto w3 = start();
  EXPECT_FALSE(w3->findChild<QMenu*>("Histórico")->menuAction()->isVisible());
  login(*w3, "3", {"ABC"});
  EXPECT_TRUE(w3->findChild<QMenu*>("Histórico")->menuAction()->isVisible());
}

TEST_F(ShellTest, TheLoginSaysWhetherSomebodyLoggedIn) {
  struct Case {
    const char* name;
    QStringList passwords;  // empty: "Sair"
    bool loggedIn;
  };
  for (const Case& c : {Case{"right password", {"ABC"}, true}, Case{"three wrong", {"E1", "E2", "E3"}, false},
                        Case{"Sair", {}, false}}) {
    SCOPED_TRACE(c.name);
    terminated = false;
    auto w = start();
    runner.driver = [&](QDialog* d) {
      if (c.passwords.isEmpty()) {
        d->findChild<QPushButton*>("Button1")->click();
        return;
      }
      QTest::keyClicks(d->findChild<QLineEdit*>("eduni"), "1");
      for (const QString& p : c.passwords) {
        auto* edsen = d->findChild<QLineEdit*>("edsen");
        edsen->clear();
        QTest::keyClicks(edsen, p);
        d->findChild<QPushButton*>("FBTN_ok")->click();
      }
    };
    EXPECT_EQ(w->logIn(), c.loggedIn);
    // The main window was never shown for a login that failed.
    EXPECT_FALSE(w->isVisible());
    runner.driver = nullptr;
    w->setTerminate([] {});
  }
}

TEST_F(ShellTest, AMessageBoxClosingKeepsTheOpenScreensTitle) {
  registerDummy("TFrm_PARAMETROS_Unit", "Frm_PARAMETROS_Unit", "Parametros");
  auto w = start();
  login(*w, "1", {"ABC"});
  w->show();
  QString titleAfterActivation;
  runner.driver = [&](QDialog*) {
    // A message box closed over the screen gives the activation back to the window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    titleAfterActivation = w->title();
  };
  w->menuAction("cad10")->trigger();
  EXPECT_EQ(titleAfterActivation, "Corva030-Parametros");
}

TEST_F(ShellTest, ADatabaseHeldByAnotherProgramEndsTheStartWithItsMessage) {
  if (TestDatabase::serverMode()) GTEST_SKIP() << "a server shares the file between its clients";
  const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
  if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
  // Our own connection lets go of the file so that the other program takes it.
  const QString name = tdb.db().connectionName();
  const uxa::test::UncheckedClientCalls ownConnection;  // the test's own letting go and taking back
  QSqlDatabase::database(name, false).close();
  QProcess other;
  other.setProgram(isql);
  other.setArguments({QStringLiteral("-user"), QStringLiteral("SYSDBA"), tdb.filePath()});
  other.start();
  ASSERT_TRUE(other.waitForStarted());
  other.write("SELECT 'HOLDING' FROM RDB$DATABASE;\n");
  // As long as isql may take to start on a loaded machine (a minute).
  const QDeadlineTimer limit(60000);
  QByteArray seen;
  while (!seen.contains("HOLDING") && other.state() == QProcess::Running && !limit.hasExpired()) {
    other.waitForReadyRead(100);
    seen += other.readAllStandardOutput();
  }
  ASSERT_TRUE(seen.contains("HOLDING")) << seen.toStdString();

  TMENU_REL w(tdb.dir());
  w.setTerminate([] {});
  EXPECT_FALSE(w.startUp());
  EXPECT_EQ(sink.texts(), QStringList{uxa::db::databaseInUseMessage()});

  other.write("QUIT;\n");
  other.closeWriteChannel();
  other.waitForFinished();
  QSqlDatabase::database(name, true);
}
