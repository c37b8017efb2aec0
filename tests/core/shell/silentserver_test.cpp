// The shell on a school's server that went silent and was cut (the test's
// own server stopped with SIGSTOP, serverwait.h): the login names the
// server that did not answer, never a wrong unit, also at a retry once the
// server answers; the end writes the run's row of the run log through a new
// connection when the server answers again, and says it could not when it
// does not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>

#include "core/shell/ending.h"
#include "core/shell/login.h"
#include "core/shell/mainwindow.h"
#include "platform/messages/messages.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transactionstart.h"
#include "tests/support/ownserver.h"
#include "tests/support/testdatabase.h"

using uxa::test::OwnServer;
using uxa::test::TestDatabase;

namespace {

// The lock time-out of these tests: the server is given up 5 s after it.
constexpr int kLockTimeout = 1;

class SilentServerShell : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
    previousTimeout_ = uxa::db::lockTimeoutSeconds();
    uxa::db::setLockTimeoutSeconds(kLockTimeout);
    server_ = std::make_unique<OwnServer>();
    ASSERT_TRUE(server_->ok()) << server_->error().toStdString();
    school_ = std::make_unique<TestDatabase>();
    ASSERT_TRUE(school_->ok()) << school_->error().toStdString();
    ASSERT_TRUE(uxa::db::execute(school_->db(), "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES (?, ?)",
                                 {"01", "ESCOLA"}));
    uxa::core::rememberEndingDatabase(school_->settings());
  }
  void TearDown() override {
    if (server_) server_->thaw();
    school_.reset();
    server_.reset();
    uxa::db::setLockTimeoutSeconds(previousTimeout_);
  }

  // Stops the server under a read of the window's thread until the
  // connection is cut for its silence; the server stays stopped.
  void cutBySilence() {
    ASSERT_TRUE(server_->freeze());
    QString error;
    EXPECT_FALSE(uxa::db::scalar(school_->db(), "SELECT COUNT(*) FROM UXADUNI", {}, &error).isValid());
    ASSERT_TRUE(uxa::db::connectionCut(school_->db().driver())) << error.toStdString();
  }

  int runRows(const QString& user) {
    QSqlDatabase other = school_->connect(QStringLiteral("contagem"));
    return uxa::db::scalar(other, "SELECT COUNT(*) FROM UXADLOG WHERE LOGUSU = ?", {user}).toInt();
  }

  int previousTimeout_ = 0;
  std::unique_ptr<OwnServer> server_;
  std::unique_ptr<TestDatabase> school_;
};

// Drives the login as a person would: the unit and Enter while the server is
// silent, then OK once it answers again, then "Sair".
class LoginDriver : public uxa::ModalRunner {
 public:
  std::function<void()> thaw;
  int run(QDialog* dialog) override {
    dialog->show();
    if (dialog->objectName() != QLatin1String("frmpsw")) return 0;
    auto* eduni = dialog->findChild<QLineEdit*>("eduni");
    QTest::keyClicks(eduni, "1");
    QTest::keyClick(eduni, Qt::Key_Return);
    thaw();
    dialog->findChild<QLineEdit*>("edsen")->setText("ABC");
    dialog->findChild<QPushButton*>("FBTN_ok")->click();
    dialog->findChild<QPushButton*>("Button1")->click();
    return 0;
  }
};

}  // namespace

// The login's own dialog: the Enter that met the silence and the retry once
// the server answers both name the server, and say how to go on.
TEST_F(SilentServerShell, TheLoginDialogSaysTheServerDidNotAnswerAtEnterAndAtTheRetry) {
  uxa::RecordingSink sink;
  const uxa::ScopedMessageSink guard(&sink);
  LoginDriver driver;
  driver.thaw = [this] { server_->thaw(); };
  uxa::setModalRunner(&driver);
  {
    uxa::core::TMENU_REL window(school_->dir());
    window.setTerminate([] {});
    ASSERT_TRUE(window.startUp());
    uxa::db::setLockTimeoutSeconds(kLockTimeout);  // the start read uxa.ini
    ASSERT_TRUE(server_->freeze());
    window.openLogin();
  }
  uxa::setModalRunner(nullptr);
  const QStringList texts = sink.texts();
  ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
  for (const QString& t : texts) {
    EXPECT_NE(t, uxa::core::invalidUnitMessage());
    EXPECT_TRUE(t.startsWith(QStringLiteral("A unidade não pôde ser procurada. O servidor do banco de dados \"%1\" "
                                            "não respondeu em %2 s")
                                 .arg(school_->connectionString())
                                 .arg(uxa::db::silentServerSeconds())))
        << t.toStdString();
  }
}

TEST_F(SilentServerShell, TheLoginNamesTheSilentServerNeverAnInvalidUnitAndFindsItOnceItAnswers) {
  cutBySilence();
  // At the Enter that met the silence, and at a retry while it is still
  // silent: the retry waits for the server once more and says so.
  for (int attempt = 0; attempt < 2; ++attempt) {
    QCoreApplication::processEvents();  // the window's thread back in its loop
    uxa::core::UnitRow unit;
    QString error;
    EXPECT_FALSE(uxa::core::findUnit(school_->db(), "01", &unit, &error));
    ASSERT_FALSE(error.isEmpty()) << "a unit that could not be looked for is no missing unit";
    const QString message = uxa::core::unitNotReadMessage(error);
    EXPECT_NE(message, uxa::core::invalidUnitMessage());
    EXPECT_TRUE(message.startsWith(QStringLiteral("A unidade não pôde ser procurada. O servidor do banco de dados "
                                                  "\"%1\" não respondeu em %2 s")
                                       .arg(school_->connectionString())
                                       .arg(uxa::db::silentServerSeconds())))
        << message.toStdString();
    // Nobody is sent to close the program: the next try opens the connection again.
    EXPECT_TRUE(message.contains(QStringLiteral("tente de novo"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("abra o programa"))) << message.toStdString();
  }
  // It answers again: the next look-up opens the connection again and finds the unit.
  ASSERT_TRUE(server_->thaw());
  QCoreApplication::processEvents();
  uxa::core::UnitRow unit;
  QString error;
  EXPECT_TRUE(uxa::core::findUnit(school_->db(), "01", &unit, &error)) << error.toStdString();
  EXPECT_FALSE(uxa::db::connectionCut(school_->db().driver()));
}

TEST_F(SilentServerShell, TheRunRecordGoesThroughANewConnectionOnceTheServerAnswers) {
  cutBySilence();
  ASSERT_TRUE(server_->thaw());
  EXPECT_TRUE(uxa::core::writeRunRecord(school_->db(), "01", "ANA", {"linha da execução"},
                                        QDateTime::currentDateTime()));
  EXPECT_FALSE(uxa::core::runRecordLost());
  EXPECT_EQ(runRows("ANA"), 1);
}

// Last: the record that no server takes marks the process for good.
TEST_F(SilentServerShell, ZARunRecordNoServerTakesIsSaidAndGivesTheEndItsStatus) {
  qputenv("UXA_DB_OPEN_DEADLINE", "2");
  cutBySilence();
  EXPECT_FALSE(uxa::core::writeRunRecord(school_->db(), "01", "BIA", {"linha"}, QDateTime::currentDateTime()));
  EXPECT_TRUE(uxa::core::runRecordLost());
  qunsetenv("UXA_DB_OPEN_DEADLINE");
  ASSERT_TRUE(server_->thaw());
  EXPECT_EQ(runRows("BIA"), 0);
}
