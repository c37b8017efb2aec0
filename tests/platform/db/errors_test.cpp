#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <ibase.h>

#include "platform/db/errors.h"
#include "platform/db/heldrow.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "tests/support/desktops.h"
#include "tests/support/testdatabase.h"

using namespace uxa::db;
using uxa::test::TestDatabase;

namespace {

QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }
QString secondLine(const QString& text) { return text.section(QLatin1Char('\n'), 1); }

// Words of the engine's English that must never reach the first line.
bool speaksEnglish(const QString& line) {
  static const QRegularExpression words(QStringLiteral(
      "\\b(lock|conflict|deadlock|update|violation|truncation|string|arithmetic|overflow|shutdown|connection|"
      "unable|error|permission|duplicate|foreign|key|Firebird)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return words.match(line).hasMatch();
}

// The engine's errors that the secretary meets, as Firebird 3 gives them:
// the ISC code (iberror.h), the SQLCODE that Qt's driver hands on as
// nativeErrorCode(), the message's arguments and text, and the cause.
struct EngineCase {
  const char* name;
  ISC_STATUS isc;
  int sqlcode;
  std::initializer_list<const char*> args;
  const char* text;
  ErrorCause cause;
};

const EngineCase kEngineCases[] = {
    {"isc_lock_conflict", 335544345, -901, {}, "lock conflict on no wait transaction", ErrorCause::RowInUse},
    {"isc_lock_timeout", 335544510, -901, {}, "lock time-out on wait transaction", ErrorCause::RowInUse},
    {"isc_deadlock", 335544336, -913, {}, "deadlock", ErrorCause::RowInUse},
    {"isc_update_conflict", 335544451, -904, {}, "update conflicts with concurrent update", ErrorCause::RowInUse},
    {"isc_network_error", 335544721, -902, {"servidor"},
     "Unable to complete network request to host \"servidor\".", ErrorCause::ConnectionLost},
    {"isc_net_read_err", 335544726, -902, {}, "Error reading data from the connection.", ErrorCause::ConnectionLost},
    {"isc_net_write_err", 335544727, -902, {}, "Error writing data to the connection.", ErrorCause::ConnectionLost},
    {"isc_lost_db_connection", 335544741, -901, {}, "connection lost to database", ErrorCause::ConnectionLost},
    {"isc_shutdown", 335544528, -902, {"/dados/uxa.fdb"}, "database /dados/uxa.fdb shutdown",
     ErrorCause::ConnectionLost},
    {"isc_att_shutdown", 335544856, -902, {}, "connection shutdown", ErrorCause::ConnectionLost},
    {"isc_io_error", 335544344, -902, {"write", "/dados/uxa.fdb"},
     "I/O error during \"write\" operation for file \"/dados/uxa.fdb\"", ErrorCause::DiskError},
    {"isc_io_write_err", 335544737, -902, {}, "Error while trying to write to file", ErrorCause::DiskError},
    {"isc_no_priv", 335544352, -551, {"INSERT", "TABLE", "UXADNOT"}, "no permission for INSERT access to TABLE UXADNOT",
     ErrorCause::NoRights},
    // A file the engine may read but not write: read-only, immutable (chattr +i), another user's.
    {"isc_no_priv on the file", 335544352, -551, {"read-write", "database", "/dados/uxa.fdb"},
     "no permission for read-write access to database /dados/uxa.fdb", ErrorCause::ReadOnly},
    {"isc_read_only_trans", 335544361, -817, {}, "attempted update during read-only transaction",
     ErrorCause::ReadOnly},
    {"isc_read_only_database", 335544765, -817, {}, "attempted update on read-only database", ErrorCause::ReadOnly},
    {"isc_unique_key_violation", 335544665, -803, {"PK_UXADALU", "UXADALU"},
     "violation of PRIMARY or UNIQUE KEY constraint \"PK_UXADALU\" on table \"UXADALU\"", ErrorCause::AlreadyExists},
    {"isc_no_dup", 335544349, -803, {"IX_NOME"},
     "attempt to store duplicate value (visible to active transactions) in unique index \"IX_NOME\"",
     ErrorCause::AlreadyExists},
    {"isc_foreign_key", 335544466, -530, {"FK_NOTA", "UXADNOT"},
     "violation of FOREIGN KEY constraint \"FK_NOTA\" on table \"UXADNOT\"", ErrorCause::MissingReference},
    {"isc_foreign_key_references_present", 335544839, -530, {},
     "Foreign key references are present for the record", ErrorCause::StillReferenced},
    {"isc_string_truncation", 335544914, -802, {}, "string right truncation", ErrorCause::TooLong},
    {"isc_arith_except", 335544321, -802, {}, "arithmetic exception, numeric overflow, or string truncation",
     ErrorCause::OutOfRange},
    {"isc_not_valid", 335544347, -625, {"\"UXADALU\".\"ALUNOMALU\"", "*** null ***"},
     "validation error for column \"UXADALU\".\"ALUNOMALU\", value \"*** null ***\"", ErrorCause::RequiredEmpty},
};

// The engine's own text and SQLCODE of a one-code status vector.
void engineSays(const EngineCase& c, QString* text, long* sqlcode) {
  ISC_STATUS status[20];
  int i = 0;
  status[i++] = isc_arg_gds;
  status[i++] = c.isc;
  for (const char* a : c.args) {
    status[i++] = isc_arg_string;
    status[i++] = ISC_STATUS(reinterpret_cast<intptr_t>(a));
  }
  status[i++] = isc_arg_end;
  *sqlcode = isc_sqlcode(status);
  char buffer[512];
  const ISC_STATUS* vector = status;
  fb_interpret(buffer, sizeof buffer, &vector);
  *text = QString::fromUtf8(buffer);
}

// The form's sentence before the reason: "tente mais tarde" only where
// waiting can mend the cause.
QString saveSentence(ErrorCause cause) {
  const bool waitCures = cause == ErrorCause::RowInUse || cause == ErrorCause::ConnectionLost;
  EXPECT_EQ(curedByWaiting(cause), waitCures);
  return waitCures ? QStringLiteral("Erro ao tentar gravar registro, tente mais tarde.")
                   : QStringLiteral("Erro ao tentar gravar registro.");
}

// How the database layer hands an error on.
QString layerText(int sqlcode, const QString& text) {
  return engineText(QSqlError(QStringLiteral("Unable to execute query"), text, QSqlError::StatementError,
                              QString::number(sqlcode)));
}

}  // namespace

TEST(EngineErrors, EachCodeGivesItsCauseAndTheTableMatchesTheEngine) {
  for (const EngineCase& c : kEngineCases) {
    SCOPED_TRACE(c.name);
    QString text;
    long sqlcode = 0;
    engineSays(c, &text, &sqlcode);
    // The table is the engine's own: its client library gives the same.
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(sqlcode, c.sqlcode);

    const QString error = layerText(c.sqlcode, text);
    EXPECT_EQ(error, QStringLiteral("Firebird %1: %2 (Unable to execute query)").arg(c.sqlcode).arg(text));
    EXPECT_EQ(errorCause(error), c.cause);
    EXPECT_EQ(errorCause(QString::number(c.sqlcode), text), c.cause);
    // Without the code (a text as the driver gave it) the text still tells.
    EXPECT_EQ(errorCause(text), c.cause);

    const QString shown = errorMessage(saveFailedMessage(), error);
    EXPECT_EQ(firstLine(shown), saveSentence(c.cause) + QLatin1Char(' ') + causeSentence(c.cause));
    // A held row is a wait, said in Portuguese alone.
    EXPECT_EQ(secondLine(shown), c.cause == ErrorCause::RowInUse ? QString() : error);
    EXPECT_FALSE(speaksEnglish(firstLine(shown))) << firstLine(shown).toStdString();
  }
}

TEST(EngineErrors, ChainsAndSharedCodesAreToldByTheirText) {
  struct Case {
    const char* code;
    const char* text;
    ErrorCause cause;
  } cases[] = {
      // What Qt's driver gave for real errors (the engine's messages joined by " - ").
      {"-913", "deadlock - update conflicts with concurrent update - concurrent transaction number is 9",
       ErrorCause::RowInUse},
      {"-802", "arithmetic exception, numeric overflow, or string truncation - string right truncation - "
               "expected length 5, actual 8", ErrorCause::TooLong},
      {"-802", "arithmetic exception, numeric overflow, or string truncation - numeric value is out of range",
       ErrorCause::OutOfRange},
      {"-530", "violation of FOREIGN KEY constraint \"INTEG_5\" on table \"U\" - Foreign key references are "
               "present for the record - Problematic key value is (\"ID\" = 1)", ErrorCause::StillReferenced},
      {"-530", "violation of FOREIGN KEY constraint \"INTEG_5\" on table \"U\" - Foreign key reference target "
               "does not exist - Problematic key value is (\"P\" = 99)", ErrorCause::MissingReference},
      {"-902", "connection shutdown", ErrorCause::ConnectionLost},
      {"-902", "I/O error during \"write\" operation for file \"/dados/uxa.fdb\" - Error while trying to write to "
               "file - No space left on device", ErrorCause::DiskFull},
      {"-902", "I/O error during \"lock\" operation for file \"/dados/uxa.fdb\" - Database already opened with "
               "engine instance, incompatible with current", ErrorCause::DatabaseInUse},
      {"-904", "unavailable database", ErrorCause::ConnectionLost},
      {"-204", "Dynamic SQL Error - SQL error code = -204 - Table unknown - NOPE", ErrorCause::Other},
      {"", "Driver not loaded", ErrorCause::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString error = engineText(QSqlError(QStringLiteral("Unable to execute query"), QString::fromUtf8(c.text),
                                               QSqlError::StatementError, QString::fromLatin1(c.code)));
    EXPECT_EQ(errorCause(error), c.cause);
    const QString shown = errorMessage(QString(), error);
    EXPECT_EQ(firstLine(shown), operationFailedMessage() + QLatin1Char(' ') + causeSentence(c.cause));
    EXPECT_FALSE(speaksEnglish(firstLine(shown))) << firstLine(shown).toStdString();
  }
}

TEST(EngineErrors, OurOwnMessagesAreNeverReworded) {
  struct Case {
    const char* what;
    const char* error;
    const char* shown;
  } cases[] = {
      {"", "", ""},
      {"Erro ao tentar gravar registro, tente mais tarde.", "", "Erro ao tentar gravar registro, tente mais tarde."},
      {"", "Nenhuma série cadastrada para esta unidade.", "Nenhuma série cadastrada para esta unidade."},
      {"Não foi possível excluir.", "Registro não encontrado ou alterado por outro usuário.",
       "Não foi possível excluir.\nRegistro não encontrado ou alterado por outro usuário."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(errorCause(QString::fromUtf8(c.error)), ErrorCause::None);
    EXPECT_EQ(errorMessage(QString::fromUtf8(c.what), QString::fromUtf8(c.error)), QString::fromUtf8(c.shown));
  }
  // A message made already is handed on as it is by a caller above.
  const QString made = errorMessage(QStringLiteral("Não foi possível gravar o arquivo basesite.db."),
                                    QStringLiteral("basesite.db: SQLite 5: database is locked (Unable to commit)"));
  EXPECT_EQ(made, QStringLiteral("Não foi possível gravar o arquivo basesite.db. O banco de dados está em uso por outro "
                                 "programa.\nbasesite.db: SQLite 5: database is locked (Unable to commit)"));
  EXPECT_EQ(errorMessage(QString(), made), made);
  EXPECT_EQ(errorMessage(QStringLiteral("Importação não concluída."), made),
            QStringLiteral("Importação não concluída.\n") + made);
  // A driver's error object with no error says nothing either.
  EXPECT_EQ(errorMessage(QStringLiteral("x"), QSqlError()), QStringLiteral("x"));
}

TEST(EngineErrors, TheEnginesTextStaysOnOneLineAfterTheTableName) {
  // A batch names its table before the engine's text; the reason is still found.
  const QString error = QStringLiteral("UXADNOT: ") +
                        engineText(QSqlError(QStringLiteral("Unable to execute query"),
                                             QStringLiteral("violation of PRIMARY or UNIQUE KEY\nconstraint"),
                                             QSqlError::StatementError, QStringLiteral("-803")));
  const QString shown = errorMessage(QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."), error);
  EXPECT_EQ(shown.count(QLatin1Char('\n')), 1);
  EXPECT_EQ(firstLine(shown), QStringLiteral("Erro ao tentar gravar registro. Este registro já existe."));
  EXPECT_EQ(secondLine(shown),
            QStringLiteral("UXADNOT: Firebird -803: violation of PRIMARY or UNIQUE KEY constraint (Unable to execute query)"));
}

// What holds a row travels with the error of a wait for it: whichever
// caller shows the error names it, the engine's text (or the held-row line
// that replaces it) stays the second line, and the layer still retries.
TEST(EngineErrors, AWaitNamesWhatHoldsTheRow) {
  const QString holder = QString::fromUtf8("gravando na série 2M");
  const QString clash = QStringLiteral("Firebird -913: deadlock - update conflicts with concurrent update - concurrent "
                                       "transaction number is 252 (Could not fetch next item)");
  const QString held = heldBy(holder, clash);
  EXPECT_EQ(rowHolder(held), holder);
  EXPECT_EQ(withoutHolder(held), clash);
  EXPECT_EQ(heldBy(QStringLiteral("outra coisa"), held), held);  // the first holder named stays
  EXPECT_EQ(heldBy(QString(), clash), clash);
  EXPECT_EQ(rowHolder(clash), QString());
  EXPECT_EQ(errorCause(held), ErrorCause::RowInUse);
  EXPECT_TRUE(isConflict(held));
  const QString timedOut = heldRowError(held);
  EXPECT_EQ(rowHolder(timedOut), holder);
  EXPECT_TRUE(isLockTimeout(timedOut));
  for (const QString& error : {held, timedOut}) {
    SCOPED_TRACE(error.toStdString());
    const QString shown = errorMessage(QString::fromUtf8("Não foi possível gravar dados do Histórico."), error);
    EXPECT_EQ(shown.count(QLatin1Char('\n')), error == held ? 0 : 1);
    EXPECT_EQ(firstLine(shown), QString::fromUtf8("Não foi possível gravar dados do Histórico. Outro computador está "
                                                  "gravando na série 2M. Tente novamente em instantes."));
    // The engine's words for the clash never show; the wait's own line, in
    // Portuguese, does.
    EXPECT_EQ(secondLine(shown), error == held ? QString() : withoutHolder(error));
    EXPECT_FALSE(speaksEnglish(shown)) << shown.toStdString();
  }
}

// A connection the program cut for its server's silence fails whatever the
// client then says (a lost connection, a handle no longer valid, a cancelled
// operation): its error is the cut, never a refusal or a missing table.
TEST(EngineErrors, ACutConnectionIsTheCauseWhateverTheClientSays) {
  for (const char* text : {"Firebird -901: invalid transaction handle (expecting explicit transaction start) "
                           "(Unable to execute query)",
                           "Firebird -901: operation was cancelled (Could not fetch next item)",
                           "Firebird -902: Error reading data from the connection. (Unable to prepare statement)"}) {
    SCOPED_TRACE(text);
    const QString cut = QLatin1String(kCutConnectionMark) + QLatin1Char(' ') + QString::fromUtf8(text);
    EXPECT_EQ(errorCause(cut), ErrorCause::ConnectionLost);
  }
  // Without the mark, what the client said decides.
  EXPECT_EQ(errorCause(QStringLiteral("Firebird -901: invalid transaction handle (expecting explicit transaction "
                                      "start) (Unable to execute query)")),
            ErrorCause::Other);
}

// --- real errors of a real database ---------------------------------------

namespace {

class RealErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    QString err;
    ASSERT_TRUE(execute(tdb.db(), QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES (?, ?, ?)"),
                        {QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("ANA")}, &err))
        << err.toStdString();
  }

  // The column's width, so that one character more is too long.
  int nameWidth() {
    return scalar(tdb.db(), QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                           "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? "
                                           "AND R.RDB$FIELD_NAME = ?"),
                  {QStringLiteral("UXADALU"), QStringLiteral("ALUNOMALU")})
        .toInt();
  }

  void expectShown(const QString& error, ErrorCause cause, const char* sqlcode, const char* engineWords) {
    SCOPED_TRACE(error.toStdString());
    // What Qt's Firebird driver gives as the native code is the SQLCODE.
    EXPECT_TRUE(error.contains(QStringLiteral("Firebird %1: ").arg(QLatin1String(sqlcode))));
    EXPECT_EQ(errorCause(error), cause);
    const QString shown = errorMessage(saveFailedMessage(), error);
    EXPECT_EQ(firstLine(shown), saveSentence(cause) + QLatin1Char(' ') + causeSentence(cause));
    EXPECT_FALSE(speaksEnglish(firstLine(shown)));
    // A held row is a wait, said in Portuguese alone; other causes keep the
    // engine's words as the second line.
    if (cause == ErrorCause::RowInUse)
      EXPECT_EQ(secondLine(shown), QString()) << shown.toStdString();
    else
      EXPECT_TRUE(secondLine(shown).contains(QLatin1String(engineWords))) << shown.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(engineWords))) << error.toStdString();
  }

  TestDatabase tdb;
};

}  // namespace

namespace {

// Whether the engine lists a statement beginning with `start` as running
// (a write waiting on a row is), looked at from a connection of its own, a
// new transaction each time, for as long as a loaded machine may take.
bool statementRuns(const ConnectionSettings& settings, const QString& start) {
  const QString name = QStringLiteral("watcher");
  bool seen = false;
  {
    QString error;
    QSqlDatabase db = openDatabase(settings, name, &error);
    const QDeadlineTimer limit(60000);
    while (db.isOpen() && !limit.hasExpired()) {
      seen = scalar(db,
                    QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                   "MON$SQL_TEXT STARTING WITH ?"),
                    {start})
                 .toInt() > 0;
      if (seen) break;
      QThread::msleep(20);
    }
  }
  closeDatabase(name);
  return seen;
}

}  // namespace

TEST_F(RealErrors, ARowHeldByAnotherDesktop) {
  // Desktop 0 changes the row and commits only once desktop 1 waits on it:
  // desktop 1's transaction began before the commit.
  std::atomic<int> step{0};
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    const QString sql = QStringLiteral("UPDATE UXADALU SET ALUNOMALU = ? WHERE ALUNUMMAT = ?");
    QString err;
    Transaction tx(db);
    if (who == 0) {
      if (!execute(db, sql, {QStringLiteral("PRIMEIRO"), QStringLiteral("00001")}, &err)) return err;
      step = 1;
      while (step < 2) QThread::msleep(5);
      if (!statementRuns(tdb.settings(), QStringLiteral("UPDATE UXADALU")))
        return QStringLiteral("desktop 1 never waited on the row");
      return tx.commit(&err) ? QString() : err;
    }
    while (step < 1) QThread::msleep(5);
    if (!execute(db, QStringLiteral("SELECT COUNT(*) FROM UXADALU"), {}, &err)) return err;
    step = 2;
    if (execute(db, sql, {QStringLiteral("SEGUNDO"), QStringLiteral("00001")}, &err))
      return QStringLiteral("no conflict");
    return err;
  });
  EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
  expectShown(errors[1], ErrorCause::RowInUse, "-913", "update conflicts with concurrent update");
  EXPECT_TRUE(isConflict(errors[1]));  // and the layer still retries on it
}

TEST_F(RealErrors, AKeyThatAlreadyExistsAndATextTooLong) {
  QString err;
  EXPECT_FALSE(execute(tdb.db(), QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES (?, ?, ?)"),
                       {QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("OUTRA")}, &err));
  expectShown(err, ErrorCause::AlreadyExists, "-803", "violation of PRIMARY or UNIQUE KEY constraint");

  const int width = nameWidth();
  ASSERT_GT(width, 0);
  err.clear();
  EXPECT_FALSE(execute(tdb.db(), QStringLiteral("UPDATE UXADALU SET ALUNOMALU = ? WHERE ALUNUMMAT = ?"),
                       {QString(width + 1, QLatin1Char('X')), QStringLiteral("00001")}, &err));
  expectShown(err, ErrorCause::TooLong, "-802", "string right truncation");
}

TEST_F(RealErrors, ASaveOfAFormGivesItsOwnSentenceThenTheReason) {
  RowSet rows;
  ASSERT_TRUE(rows.open(tdb.db(), QStringLiteral("SELECT ALUNUMUNI, ALUNUMMAT, ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ?"),
                        {QStringLiteral("01")}));
  rows.setUpdateTable(QStringLiteral("UXADALU"), {QStringLiteral("ALUNUMUNI"), QStringLiteral("ALUNUMMAT")});
  ASSERT_TRUE(rows.locate(QStringLiteral("ALUNUMMAT"), QStringLiteral("00001")));
  rows.edit();
  rows.setValue(QStringLiteral("ALUNOMALU"), QString(nameWidth() + 5, QLatin1Char('Y')));
  const SaveResult saved = saveRows(rows, QStringLiteral("Não foi possível gravar o aluno."));
  ASSERT_FALSE(saved.ok);
  EXPECT_EQ(firstLine(saved.message),
            QStringLiteral("Não foi possível gravar o aluno. Um texto é mais longo do que o campo aceita."));
  EXPECT_EQ(secondLine(saved.message), saved.error);
  EXPECT_TRUE(saved.error.contains(QLatin1String("string right truncation")));
}
