// The program ends on a working folder whose disk filled during the session:
// the year file keeps the year it held (never an empty file that would make
// the next start open another year), and the run log tells why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "app/programforms.h"
#include "core/shell/mainwindow.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "tests/app/loginrun.h"
#include "tests/app/programdriver.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testfiles.h"

TEST(ProgramFullDisk, TheEndKeepsTheYearFileWholeAndTheRunLogSaysWhy) {
  uxa::app::registerProgramForms();
  uxa::test::TestDatabase office(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(office.ok()) << office.error().toStdString();
  const QString work = QDir(office.dir()).filePath(QStringLiteral("trabalho"));
  const uxa::test::SmallDisk disk(work, 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  for (const char* name : {"caminho.txt", "uxa.ini"})
    ASSERT_TRUE(QFile::copy(QDir(office.dir()).filePath(name), QDir(work).filePath(name)));
  // A year the database does not list: the session ends on this year's.
  ASSERT_TRUE(uxa::test::writeBytes(QDir(work).filePath(QStringLiteral("ano.txt")), "1999\r\n"));

  uxa::RecordingSink messages;
  const uxa::ScopedMessageSink guard(&messages);
  auto window = std::make_unique<uxa::core::TMENU_REL>(work);
  ASSERT_TRUE(window->startUp());
  ASSERT_TRUE(uxa::test::logInThroughTheLogin(*window, QStringLiteral("1"), QStringLiteral("ABC")));
  EXPECT_EQ(messages.texts(), QStringList()) << "a whole year file is read without a word";
  disk.fill();
  window->endRun();
  ASSERT_TRUE(window->shutdownDone());
  window.reset();

  EXPECT_EQ(uxa::test::readBytes(QDir(work).filePath(QStringLiteral("ano.txt"))), QByteArray("1999\r\n"));
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden),
            QStringList({"ano.txt", "caminho.txt", "enche.bin", "estacao.chave", "uxa.ini"}));
  QSqlDatabase check = office.connect(QStringLiteral("check"));
  ASSERT_TRUE(check.isOpen());
  const QString log = uxa::db::scalar(check, QStringLiteral("SELECT LOGHIS FROM UXADLOG WHERE LOGUSU = ?"),
                                      {QStringLiteral("ANA")})
                          .toString();
  EXPECT_TRUE(log.contains(QStringLiteral("Espaço insuficiente no disco para gravar ano.txt: o disco da pasta ") + work))
      << log.toStdString();
}

// An empty year file (an end of an older version on a full disk) opens this
// year, and the secretary is told before she types into it.
TEST(ProgramFullDisk, AnEmptyYearFileIsToldAtTheStart) {
  uxa::app::registerProgramForms();
  uxa::test::TestDatabase office(QStringLiteral("program-office"), uxa::test::fillOffice);
  ASSERT_TRUE(office.ok()) << office.error().toStdString();
  ASSERT_TRUE(uxa::test::writeBytes(QDir(office.dir()).filePath(QStringLiteral("ano.txt")), ""));
  uxa::RecordingSink messages;
  const uxa::ScopedMessageSink guard(&messages);
  auto window = std::make_unique<uxa::core::TMENU_REL>(office.dir());
  ASSERT_TRUE(window->startUp());
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts()[0],
            QStringLiteral("O arquivo ano.txt da pasta %1 está vazio ou danificado: o ano letivo da última sessão não "
                           "pôde ser lido e o ano %2 foi aberto. Confira o ano antes de digitar.")
                .arg(office.dir(), QString::number(QDate::currentDate().year())));
  window->terminateNow();
}
