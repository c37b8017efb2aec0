// A server that stops answering (the test's own server, stopped with SIGSTOP)
// under a save and under a search made from the window's thread, at each kind
// of round trip: the round trip is given up after silentServerSeconds() with
// a message naming the server, the window's thread draws meanwhile and runs
// nothing else (a timer of the window waits for the round trip's end), and
// nothing of the save reaches the database (a commit already on its way may:
// the message then says it may have been made).
//
// The server is stopped at the chosen round trip (tests/support/serverstops.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/shell/serverwaitnotice.h"

#include "platform/db/errors.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/ownserver.h"
#include "tests/support/serverstops.h"
#include "tests/support/testdatabase.h"

using uxa::test::OwnServer;
using uxa::test::TestDatabase;

namespace {

using uxa::test::StopAt;

// A window of the test's that counts what it paints.
class Paints : public QWidget {
 public:
  Paints() {
    resize(200, 100);
    show();
    // Its showing is taken (the platform says it is exposed).
    QCoreApplication::processEvents();
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// The lock time-out of these tests: the server is given up 5 s after it.
constexpr int kLockTimeout = 1;
// Far beyond the time a round trip is given, for a loaded machine; a window
// held by the silent server would wait for ever.
constexpr qint64 kAnswerWithinMs = 60000;

struct Case {
  const char* name;
  StopAt stopAt;
  // What the window's thread asks of the silent server; false with the
  // database's error when it failed.
  std::function<bool(QSqlDatabase db, QString* error)> ask;
  // Whether its error is the cut's (a refused save keeps its own reason).
  bool namesServer = true;
  // Whether the cut meets its commit on the way: the server may commit it
  // when it answers again, and the message may not say that nothing was saved.
  bool atCommit = false;
  // Whether it saves: the message says that nothing was saved and the typing
  // stays; a read's, that nothing was changed.
  bool saves = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

bool save(QSqlDatabase db, QString* error) {
  return uxa::db::runInTransaction(
      db,
      [&](QString* e) {
        return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = ? WHERE UNINUMUNI = ?"),
                                {QStringLiteral("NOME TROCADO"), QStringLiteral("01")}, e);
      },
      error);
}

// A save that asks how many rows its update changed, as a row set's does.
bool countedSave(QSqlDatabase db, QString* error) {
  int changed = 0;
  return uxa::db::runInTransaction(
      db,
      [&](QString* e) {
        return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = ? WHERE UNINUMUNI = ?"),
                                {QStringLiteral("NOME TROCADO"), QStringLiteral("01")}, e, &changed) &&
               changed == 1;
      },
      error);
}

// A save refused after its first statement ran: it rolls back.
bool refusedSave(QSqlDatabase db, QString* error) {
  const bool saved = uxa::db::runInTransaction(
      db,
      [&](QString* e) {
        if (!uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = ? WHERE UNINUMUNI = ?"),
                              {QStringLiteral("NOME TROCADO"), QStringLiteral("01")}, e))
          return false;
        *e = QStringLiteral("recusado");
        return false;
      },
      error);
  // The refusal is the action's own; the rollback was cut.
  return saved || !uxa::db::connectionCut(db.driver());
}

bool search(QSqlDatabase db, QString* error) {
  int rows = 0;
  return uxa::db::forEachRow(
             db, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNIDESUNI LIKE ?"), {QStringLiteral("E%")},
             [&](const uxa::db::RowReader&) { ++rows; }, error) &&
         rows >= 0;
}

bool firstRow(QSqlDatabase db, QString* error) {
  return uxa::db::firstRow(
      db, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNINUMUNI = ?"), {QStringLiteral("02")},
      [](const uxa::db::RowReader&) {}, error);
}

const Case kCases[] = {
    {"a save", StopAt::Now, save},
    {"a save at its prepare", StopAt::Prepare, save},
    {"a save at its execute", StopAt::Execute, save},
    {"a save at its commit", StopAt::AfterExecute, save, true, true},
    {"a save at its rollback", StopAt::AfterExecute, refusedSave, false},
    {"a save at the count of its rows", StopAt::RowCount, countedSave},
    {"a search", StopAt::Now, search, true, false, false},
    {"a search at its prepare", StopAt::Prepare, search, true, false, false},
    {"a search at its execute", StopAt::Execute, search, true, false, false},
    {"a search at its first row", StopAt::Fetch, search, true, false, false},
    {"a search at its end", StopAt::AfterLastRow, search, true, false, false},
    {"a look-up without a row at its end", StopAt::AfterLastRow, firstRow, true, false, false},
};

class SilentServer : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
    previousTimeout_ = uxa::db::lockTimeoutSeconds();
    uxa::db::setLockTimeoutSeconds(kLockTimeout);
  }
  void TearDown() override {
    uxa::db::setLockTimeoutSeconds(previousTimeout_);
    uxa::db::setServerWaitNotice({});
  }
  int previousTimeout_ = 0;
};

TEST_P(SilentServer, IsGivenUpWithinItsTimeWhileTheWindowRuns) {
  OwnServer server;
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  TestDatabase school;
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  ASSERT_TRUE(uxa::db::execute(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, ?)"),
                               {QStringLiteral("01"), QStringLiteral("ESCOLA")}));

  // What the window sees while it waits: the notice, and what it asks to
  // draw (a window asked to draw at each notice); its timer, which must wait.
  bool waiting = false;
  int ticksWhileWaiting = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ticksWhileWaiting += waiting ? 1 : 0; });
  timer.start(0);
  Paints window;
  QList<int> noticed;
  QString noticedServer;
  uxa::db::setServerWaitNotice([&](const QString& name, int seconds) {
    noticed << seconds;
    noticedServer = name;
    window.update();
  });

  // A round trip the watch misses holds this thread for as long as the
  // server is stopped: the server answers again after the deadline, and the
  // times below fail the test instead of hanging it.
  uxa::test::ThawDeadline deadline(server);
  if (GetParam().stopAt == StopAt::Now)
    ASSERT_TRUE(server.freeze());
  else
    uxa::test::stopServerAt(GetParam().stopAt, [&] { server.freeze(); });
  QElapsedTimer clock;
  clock.start();
  QString error;
  waiting = true;
  const int paintsBefore = window.paints;
  const bool answered = GetParam().ask(db, &error);
  const int paintsWhileWaiting = window.paints - paintsBefore;
  waiting = false;
  const qint64 waitedMs = clock.elapsed();
  deadline.done();
  const bool stopped = GetParam().stopAt == StopAt::Now || uxa::test::serverStopped();
  uxa::test::stopServerAt(StopAt::Now, nullptr);
  ASSERT_TRUE(server.thaw());

  EXPECT_TRUE(stopped) << "the server was never stopped";

  EXPECT_FALSE(answered);
  EXPECT_GE(waitedMs, qint64(uxa::db::silentServerSeconds()) * 1000 - 1000);
  EXPECT_LT(waitedMs, kAnswerWithinMs);
  const QString message = uxa::db::errorMessage(QStringLiteral("Erro ao tentar gravar registro."), error);
  const QString nothingSaved = QStringLiteral("não respondeu em %1 s: nada foi gravado, e o que foi digitado continua "
                                              "na tela.")
                                   .arg(uxa::db::silentServerSeconds());
  const QString nothingChanged =
      QStringLiteral("não respondeu em %1 s; nada foi alterado no banco de dados.").arg(uxa::db::silentServerSeconds());
  if (GetParam().namesServer) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("Erro ao tentar gravar registro. O servidor do banco de dados \"%1\" %2")
                                       .arg(school.connectionString(),
                                            GetParam().atCommit
                                                ? QStringLiteral("não respondeu em %1 s enquanto uma gravação era "
                                                                 "confirmada: ela pode ter sido feita ou não.")
                                                      .arg(uxa::db::silentServerSeconds())
                                                : GetParam().saves ? nothingSaved : nothingChanged)))
      << message.toStdString();
    // The cut is the program's: the client's English for it would mislead.
    EXPECT_FALSE(message.contains(QLatin1String("Firebird"))) << message.toStdString();
  }
  // The window drew while it waited (a window held by the server draws
  // nothing until it answers), its timer did not run, and the notice counted
  // the seconds up to the cut, then went.
  EXPECT_GE(paintsWhileWaiting, 3);
  EXPECT_EQ(ticksWhileWaiting, 0);
  ASSERT_GE(noticed.size(), 2);
  EXPECT_GE(noticed.first(), 1);
  EXPECT_TRUE(std::is_sorted(noticed.begin(), noticed.end() - 1));
  EXPECT_GE(noticed.at(noticed.size() - 2), uxa::db::silentServerSeconds());
  EXPECT_EQ(noticed.last(), -1);
  EXPECT_EQ(noticedServer, school.connectionString());

  // Nothing of the save reached the database, but for a commit already on
  // its way, which the server may have made: then nothing says otherwise.
  QSqlDatabase other = school.connect(QStringLiteral("outro"));
  ASSERT_TRUE(other.isOpen());
  const QString stored = uxa::db::scalar(other, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNINUMUNI = ?"),
                                         {QStringLiteral("01")})
                             .toString()
                             .trimmed();
  if (GetParam().atCommit)
    EXPECT_TRUE(stored == QStringLiteral("ESCOLA") || stored == QStringLiteral("NOME TROCADO")) << stored.toStdString();
  else
    EXPECT_EQ(stored, QStringLiteral("ESCOLA"));
  if (stored != QStringLiteral("ESCOLA")) EXPECT_FALSE(message.contains(nothingSaved)) << message.toStdString();
  uxa::db::closeDatabase(QStringLiteral("outro"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentServer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A form that queued a call, started a timer and holds the focus in a box
// when its button asks the server for a row; the server is silent until the
// program's "Aguarde" is painted, so the round trip waits whatever the
// machine's speed. Nothing of the form runs until the button's handler has
// returned: the call and the timer run after it, and the box keeps the focus
// in the active window (the notice took neither), so it is never left.
TEST(SlowRoundTrip, RunsNoneOfTheFormsHandlersUntilItsHandlerReturns) {
  if (!OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
  OwnServer server;
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  TestDatabase school;
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  ASSERT_TRUE(uxa::db::execute(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, ?)"),
                               {QStringLiteral("01"), QStringLiteral("ESCOLA")}));
  // Far beyond the answer of a server that runs again: the thaw ends the wait.
  const int previousTimeout = uxa::db::lockTimeoutSeconds();
  uxa::db::setLockTimeoutSeconds(60);

  QStringList happened;
  QDialog form;
  auto* box = new QLineEdit(&form);
  auto* button = new QPushButton(QStringLiteral("Consultar"), &form);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(box);
  layout->addWidget(button);
  QObject::connect(box, &QLineEdit::editingFinished, [&] { happened << "box left"; });
  QString read;
  QObject::connect(button, &QPushButton::clicked, [&] {
    happened << "handler begins";
    read = uxa::db::scalar(db, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNINUMUNI = ?"),
                           {QStringLiteral("01")})
               .toString()
               .trimmed();
    happened << "handler ends";
  });
  form.show();
  QApplication::setActiveWindow(&form);
  box->setFocus();
  box->setText(QStringLiteral("5S"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(box->hasFocus());

  uxa::core::showServerWaits();
  struct ThawAtNotice : QObject {
    OwnServer* server = nullptr;
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("AguardeServidor") && !painted) {
        painted = true;
        server->thaw();
      }
      return false;
    }
  } thawAtNotice;
  thawAtNotice.server = &server;
  qApp->installEventFilter(&thawAtNotice);

  QMetaObject::invokeMethod(&form, [&] { happened << "queued call"; }, Qt::QueuedConnection);
  QTimer::singleShot(0, &form, [&] { happened << "zero timer"; });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { happened << "timer"; });
  timer.start(1);

  uxa::test::ThawDeadline deadline(server);
  ASSERT_TRUE(server.freeze());
  button->click();
  happened << "returned";
  deadline.done();
  // What waited runs now.
  QElapsedTimer clock;
  clock.start();
  while (!(happened.contains("queued call") && happened.contains("zero timer") && happened.contains("timer")) &&
         clock.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  qApp->removeEventFilter(&thawAtNotice);
  uxa::db::setServerWaitNotice({});
  uxa::db::setLockTimeoutSeconds(previousTimeout);

  EXPECT_TRUE(thawAtNotice.painted) << "no \"Aguarde\" painted while the server was silent";
  EXPECT_EQ(read, QStringLiteral("ESCOLA"));
  EXPECT_EQ(happened.mid(0, 3).join(" / ").toStdString(), "handler begins / handler ends / returned")
      << happened.join(" / ").toStdString();
  for (const char* after : {"queued call", "zero timer", "timer"})
    EXPECT_GT(happened.indexOf(after), happened.indexOf("returned")) << after << ": " << happened.join(" / ").toStdString();
  EXPECT_FALSE(happened.contains("box left")) << happened.join(" / ").toStdString();
  EXPECT_EQ(QApplication::activeWindow(), &form);
  EXPECT_TRUE(box->hasFocus());
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QLatin1String("AguardeServidor") && w->isVisible());
}

}  // namespace

namespace {

// Another desktop holds the row a save writes, the server answering all
// along: for as long as the lock wait of the save's transaction, the notice
// is told of a held row (never of a silent server); the save is refused as a
// held row within that wait and the connection is not cut.
TEST(HeldRowWait, IsToldAsAHeldRowNeverAsASilentServer) {
  if (!OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
  OwnServer server;
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  TestDatabase school;
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  ASSERT_TRUE(uxa::db::execute(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, ?)"),
                               {QStringLiteral("01"), QStringLiteral("ESCOLA")}));
  const int previousTimeout = uxa::db::lockTimeoutSeconds();
  constexpr int kLockWait = 3;
  uxa::db::setLockTimeoutSeconds(kLockWait);
  // The other desktop: its update holds the row until it ends.
  QSqlDatabase other = school.connect(QStringLiteral("outra-mesa"));
  ASSERT_TRUE(other.isOpen());
  auto holding = std::make_unique<uxa::db::Transaction>(other);
  ASSERT_TRUE(holding->ok());
  ASSERT_TRUE(uxa::db::execute(other, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = 'OUTRA' WHERE UNINUMUNI = '01'")));

  QList<int> heldRowWaits;  // what the notice was told at each second
  uxa::db::setServerWaitNotice([&](const QString&, int seconds) {
    if (seconds > 0) heldRowWaits << uxa::db::heldRowWaitSeconds();
  });
  QString error;
  const bool saved = uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESUNI = 'NOSSA' WHERE UNINUMUNI = '01'"),
                                {}, err);
      },
      &error);
  uxa::db::setServerWaitNotice({});
  holding.reset();  // rolls back
  uxa::db::closeDatabase(QStringLiteral("outra-mesa"));
  uxa::db::setLockTimeoutSeconds(previousTimeout);

  EXPECT_FALSE(saved);
  EXPECT_EQ(uxa::db::errorCause(error), uxa::db::ErrorCause::RowInUse) << error.toStdString();
  EXPECT_FALSE(uxa::db::connectionCut(db.driver()));
  // The wait lasted a second at least on any machine (the engine counts the
  // lock's wait in whole seconds): every second of it was a held row's.
  ASSERT_FALSE(heldRowWaits.isEmpty());
  for (int told : heldRowWaits) EXPECT_EQ(told, kLockWait);
  EXPECT_TRUE(uxa::core::heldRowWaitText(2, kLockWait).startsWith(
      QStringLiteral("Aguarde: a gravação espera há 2 s por um registro que outro computador está alterando.")));
  EXPECT_FALSE(uxa::core::heldRowWaitText(2, kLockWait).contains(QStringLiteral("não responde")));
}

}  // namespace
