// The frame of the whole-year runs on a real database: the parameter row's
// guard, one transaction for every step and the flag, a cancel, and the
// audit lines that only a committed run writes.
#include <gtest/gtest.h>

#include "academic/yearlyrun.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "tests/support/fixtures.h"
#include "tests/support/ownserver.h"
#include "tests/support/serverstops.h"
#include "tests/support/testdatabase.h"

using namespace uxa::academic;

namespace {

class YearlyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2009", &runLog);
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString() << " / " << sql.toStdString();
  }
  QString text(const QString& sql) { return uxa::db::trimmedText(uxa::db::scalar(tdb.db(), sql)); }
  int classes() { return uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADCLA").toInt(); }

  void parameters(const char* unit = "01", const char* year = "2009") {
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES, PARSITMAT) VALUES (?, ?, 'N', 'N')", {unit, year});
  }

  // A step that writes one row of UXADCLA and queues its audit line.
  YearlyRunStep writeClass(const QString& serie) {
    return {QStringLiteral("Série ") + serie, [serie](YearlyRun& run, QString* error) {
              run.audit(QStringLiteral(" classe ") + serie);
              return uxa::db::execute(run.db(), "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES (?, ?, 1)",
                                      {run.scope().unit, serie}, error);
            }};
  }

  YearlyRunOptions options(YearFlag flag = YearFlag::ResultsDone, bool setFlag = false) {
    YearlyRunOptions o;
    o.flag = flag;
    o.doneMessage = "JA FOI REALIZADA";
    o.successMessage = "Concluído.";
    o.setFlag = setFlag;
    return o;
  }

  uxa::test::TestDatabase tdb;
  QStringList runLog;
  uxa::core::Scope scope;
};

}  // namespace

TEST_F(YearlyRunTest, ACommittedRunWritesEveryStepThenItsAuditLines) {
  parameters();
  QStringList progress;
  const YearlyRunResult r = runYearly(scope, options(), {writeClass("5S"), writeClass("6S")},
                                      [&](const YearlyRunProgress& p) {
                                        progress << QString("%1/%2 %3").arg(p.step).arg(p.steps).arg(p.text);
                                        return true;
                                      });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.message, "Concluído.");
  EXPECT_EQ(progress, QStringList({"1/2 Série 5S", "2/2 Série 6S"}));
  EXPECT_EQ(classes(), 2);
  EXPECT_TRUE(r.auditWritten);
  ASSERT_EQ(runLog.size(), 2);
  EXPECT_TRUE(runLog[0].startsWith("ANA ")) << runLog[0].toStdString();
  EXPECT_TRUE(runLog[0].endsWith(" classe 5S")) << runLog[0].toStdString();
  EXPECT_TRUE(runLog[1].endsWith(" classe 6S")) << runLog[1].toStdString();
}

// The run's own flag at "S" refuses it; another flag, or "S" in another
// unit's or year's row, does not. A year without a parameter row of the
// unit is refused with its own message.
TEST_F(YearlyRunTest, TheParameterRowGuardsTheRun) {
  struct Case {
    const char* what;
    const char* setup;  // statement on the parameter rows
    const char* message;
  } cases[] = {
      {"the run's flag says done", "UPDATE UXADPAR SET PARSITRES = 'S'", "JA FOI REALIZADA"},
      {"no row of the unit and year", "DELETE FROM UXADPAR WHERE PARNUMUNI = '01' AND PARDATLET = '2009'",
       "Parâmetros do ano letivo 2009 não cadastrados para esta unidade: cadastre-os antes de continuar."},
      {"another flag says done", "UPDATE UXADPAR SET PARSITMAT = 'S'", "Concluído."},
      {"another unit and year are done", "UPDATE UXADPAR SET PARSITRES = 'S' WHERE PARNUMUNI <> '01' OR PARDATLET <> '2009'",
       "Concluído."},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM UXADPAR");
    exec("DELETE FROM UXADCLA");
    runLog.clear();
    parameters();
    parameters("02", "2009");
    parameters("01", "2008");
    exec(c.setup);
    bool stepRan = false;
    const YearlyRunStep probe{"probe", [&](YearlyRun&, QString*) { return stepRan = true; }};
    const YearlyRunResult r = runYearly(scope, options(YearFlag::ResultsDone, true), {probe, writeClass("5S")});
    const bool runs = QString(c.message) == "Concluído.";
    EXPECT_EQ(r.ok, runs) << c.what;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
    EXPECT_TRUE(r.error.isEmpty()) << c.what;
    EXPECT_EQ(stepRan, runs) << c.what;
    EXPECT_EQ(classes(), runs ? 1 : 0) << c.what;
    EXPECT_EQ(runLog.size(), runs ? 1 : 0) << c.what;
  }
}

// A failing step, a step's refusal, and a cancel at the start of a step or
// in the middle of one all undo the rows written before them and the flag,
// and write no audit line.
TEST_F(YearlyRunTest, ARunThatDoesNotCommitLeavesNothingBehind) {
  const YearlyRunStep failing{"falha", [](YearlyRun& run, QString* error) {
                                // The same key twice: the database refuses it.
                                return uxa::db::execute(run.db(),
                                                        "INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES ('01', '2009')",
                                                        {}, error);
                              }};
  const YearlyRunStep refusing{"recusa", [](YearlyRun& run, QString*) {
                                 run.refuse("Não há grade curricular.");
                                 return false;
                               }};
  const YearlyRunStep counting{"alunos", [](YearlyRun& run, QString* error) {
                                 for (int i = 1; i <= 3; ++i) {
                                   if (!run.progress(QString("aluno %1").arg(i), i, 3)) return false;
                                   if (!uxa::db::execute(run.db(),
                                                         "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', ?)",
                                                         {QString("%1X").arg(i)}, error))
                                     return false;
                                 }
                                 return true;
                               }};
  // A step that does not stop when told: the run is cancelled all the same.
  const YearlyRunStep stubborn{"teimoso", [](YearlyRun& run, QString*) {
                                 run.progress("ignora");
                                 return true;
                               }};
  struct Case {
    const char* what;
    YearlyRunStep last;
    QString cancelAt;  // the progress text whose report answers "cancel"
    bool cancelled;
    const char* message;
  } cases[] = {
      {"a step fails", failing, "", false, "Erro ao tentar gravar registro. Este registro já existe."},
      {"a step refuses", refusing, "", false, "Não há grade curricular."},
      {"cancelled before a step", counting, "alunos", true, "Operação cancelada: nada foi gravado."},
      {"cancelled inside a step", counting, "aluno 2", true, "Operação cancelada: nada foi gravado."},
      {"a step goes on after the cancel", stubborn, "ignora", true, "Operação cancelada: nada foi gravado."},
  };
  parameters();
  for (const Case& c : cases) {
    QStringList seen;
    const YearlyRunResult r =
        runYearly(scope, options(YearFlag::ResultsDone, true), {writeClass("5S"), c.last}, [&](const YearlyRunProgress& p) {
          seen << p.text;
          return p.text != c.cancelAt;
        });
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.cancelled, c.cancelled) << c.what;
    // A failure's engine text follows on the line below the message.
    const QString below = r.error.isEmpty() ? QString() : QStringLiteral("\n") + r.error;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message) + below) << c.what;
    EXPECT_EQ(r.error.isEmpty(), QString(c.what) != "a step fails") << c.what;
    EXPECT_EQ(classes(), 0) << c.what;
    EXPECT_EQ(text("SELECT PARSITRES FROM UXADPAR"), "N") << c.what;
    EXPECT_TRUE(runLog.isEmpty()) << c.what;
    EXPECT_TRUE(r.auditLines.isEmpty()) << c.what;
    // Nothing is reported after the cancel.
    if (c.cancelled) EXPECT_EQ(seen.last(), c.cancelAt) << c.what;
  }
}

TEST_F(YearlyRunTest, TheFlagIsSetOnlyWhenAsked) {
  struct Case {
    YearFlag flag;
    bool setFlag;
    const char* sitres;
    const char* sitmat;
  } cases[] = {
      {YearFlag::ResultsDone, false, "N", "N"},
      {YearFlag::ResultsDone, true, "S", "N"},
      {YearFlag::EnrolmentsDone, true, "N", "S"},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM UXADPAR");
    exec("DELETE FROM UXADCLA");
    parameters();
    parameters("02", "2009");
    ASSERT_TRUE(runYearly(scope, options(c.flag, c.setFlag), {writeClass("5S")}).ok);
    EXPECT_EQ(text("SELECT PARSITRES || PARSITMAT FROM UXADPAR WHERE PARNUMUNI = '01'"),
              QString(c.sitres) + c.sitmat);
    EXPECT_EQ(text("SELECT PARSITRES || PARSITMAT FROM UXADPAR WHERE PARNUMUNI = '02'"), "NN");
  }
  // A run that set its flag refuses the next one.
  const YearlyRunResult again = runYearly(scope, options(YearFlag::EnrolmentsDone, true), {writeClass("6S")});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "JA FOI REALIZADA");
}

// The audit lines wait for the commit: none is written while the steps run,
// and inside a caller's open transaction they are handed back, unwritten,
// and the run's rows are the caller's to commit or undo.
TEST_F(YearlyRunTest, AuditLinesFollowTheOutermostCommit) {
  parameters();
  int linesDuringSteps = -1;
  const YearlyRunStep watch{"watch", [&](YearlyRun&, QString*) {
                              linesDuringSteps = int(runLog.size());
                              return true;
                            }};
  ASSERT_TRUE(runYearly(scope, options(), {writeClass("5S"), watch}).ok);
  EXPECT_EQ(linesDuringSteps, 0);
  EXPECT_EQ(runLog.size(), 1);

  for (const bool callerCommits : {false, true}) {
    runLog.clear();
    exec("DELETE FROM UXADCLA");
    YearlyRunResult r;
    QString error;
    const bool committed = uxa::db::runInTransaction(
        tdb.db(),
        [&](QString* err) {
          r = runYearly(scope, options(), {writeClass("7S")});
          if (!callerCommits) *err = "caller";
          return callerCommits;
        },
        &error);
    EXPECT_EQ(committed, callerCommits);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.auditWritten);
    EXPECT_EQ(r.auditLines, QStringList{" classe 7S"});
    EXPECT_TRUE(runLog.isEmpty());
    EXPECT_EQ(classes(), callerCommits ? 1 : 0);
  }
}

namespace {

class YearlyRunOnASilentServer : public uxa::test::OwnServerFirst, public YearlyRunTest {
 protected:
  void SetUp() override {
    if (!server) GTEST_SKIP() << "on a server of its own only, where one is installed";
    ASSERT_TRUE(server->ok()) << server->error().toStdString();
    YearlyRunTest::SetUp();
  }
  void TearDown() override {
    if (server) server->thaw();
    uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
    uxa::db::setLockTimeoutSeconds(0);
  }
};

}  // namespace

// A run ("92", a grid copy, a renumbering) keeps nothing typed: the server
// silent under its write, the run says that the server did not answer and
// nothing was saved, and nothing of a typing kept on a screen.
TEST_F(YearlyRunOnASilentServer, SaysNothingWasSavedAndNothingOfTyping) {
  parameters();
  uxa::db::setLockTimeoutSeconds(1);
  uxa::test::stopServerAt(uxa::test::StopAt::Execute, [this] { server->freeze(); });
  uxa::test::ThawDeadline deadline(*server);
  const YearlyRunResult r = runYearly(scope, options(), {writeClass("5S")}, {});
  deadline.done();
  const bool stopped = uxa::test::serverStopped();
  uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
  ASSERT_TRUE(server->thaw());
  ASSERT_TRUE(stopped) << "the server was never stopped";
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.startsWith(uxa::db::saveFailedMessage() +
                                   QStringLiteral(" O servidor do banco de dados \"%1\" não respondeu em %2 s: nada "
                                                  "foi gravado. Verifique")
                                       .arg(tdb.connectionString())
                                       .arg(uxa::db::silentServerSeconds())))
      << r.message.toStdString();
  EXPECT_FALSE(r.message.contains(QStringLiteral("digitado"))) << r.message.toStdString();
  EXPECT_FALSE(r.message.contains(QStringLiteral("Firebird"))) << r.message.toStdString();
  QSqlDatabase other = tdb.connect(QStringLiteral("outro"));
  ASSERT_TRUE(other.isOpen());
  EXPECT_EQ(uxa::db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM UXADCLA")).toInt(), 0);
}
