/*
 * Tests reading the connection settings, parsing a connection string into host and port, reading a
 * bounded first line, and opening a database with each failure turned into one Portuguese message.
 * readSettings takes the database from the first line of caminho.txt, the user, password and lock
 * wait from the [banco] section of uxa.ini, and lets ISC_USER and ISC_PASSWORD override the ini.
 * Tests that change those two variables save them first and put them back at the end. The opening
 * tests go through openDatabase and describeError, and the immutable-file and wrong-password tests
 * run only where the platform or the server mode allows.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "platform/db/connection.h"
#include "platform/db/fbadmin.h"
#include "platform/files/files.h"
#include "tests/support/clientcalls.h"
#include "tests/support/testdatabase.h"

using namespace uxa::db;
using uxa::test::TestDatabase;

namespace {
// The ASSERT inside a void helper returns only from the helper, so the write is skipped when the
// open fails. The QFile closes as it goes out of scope, so the text is on disk before readSettings
// reads it.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}
}  // namespace

TEST(Settings, MissingOrEmptyPathFileGivesTheStartMessage) {
  QTemporaryDir dir;
  ConnectionSettings s;
  QString msg;
  EXPECT_FALSE(readSettings(dir.path(), &s, &msg));
  EXPECT_EQ(msg, QStringLiteral("Verifique se existe o arquivo caminho.txt e se o servidor está operando!"));
  writeFile(dir.filePath("caminho.txt"), "\r\n");
  // Cleared so the second check cannot pass on text left by the first call, where caminho.txt did
  // not exist at all.
  msg.clear();
  EXPECT_FALSE(readSettings(dir.path(), &s, &msg));
  EXPECT_EQ(msg, missingPathFileMessage());
}

TEST(Settings, ReadsFirstLineIniAndEnvironmentOverrides) {
  QTemporaryDir dir;
  // The upper-case file name is still found, only the first line is taken, and "servidor/3051:"
  // gives host servidor and port 3051; "espera= 7" shows the blank before the number is allowed.
  writeFile(dir.filePath("CAMINHO.TXT"), "servidor/3051:/dados/uxa.fdb\r\nsegunda linha\r\n");
  writeFile(dir.filePath("uxa.ini"), "[banco]\r\nusuario=secret\r\nsenha=abc\r\nespera= 7\r\n");
  const QByteArray oldUser = qgetenv("ISC_USER"), oldPass = qgetenv("ISC_PASSWORD");
  // Both variables are unset so that the values of uxa.ini are the ones read first.
  qunsetenv("ISC_USER");
  qunsetenv("ISC_PASSWORD");
  ConnectionSettings s;
  QString msg;
  ASSERT_TRUE(readSettings(dir.path(), &s, &msg));
  EXPECT_EQ(s.database, "servidor/3051:/dados/uxa.fdb");
  EXPECT_EQ(s.user, "secret");
  EXPECT_EQ(s.password, "abc");
  EXPECT_EQ(s.lockTimeoutSeconds, 7);
  EXPECT_TRUE(s.isRemote());
  EXPECT_EQ(s.host(), "servidor");
  EXPECT_EQ(s.port(), 3051);
  // Read again into the same settings: the environment now wins over the ini.
  qputenv("ISC_USER", "outro");
  qputenv("ISC_PASSWORD", "xyz");
  ASSERT_TRUE(readSettings(dir.path(), &s, &msg));
  EXPECT_EQ(s.user, "outro");
  EXPECT_EQ(s.password, "xyz");
  // An empty saved value is taken as "was unset".
  if (oldUser.isEmpty()) qunsetenv("ISC_USER"); else qputenv("ISC_USER", oldUser);
  if (oldPass.isEmpty()) qunsetenv("ISC_PASSWORD"); else qputenv("ISC_PASSWORD", oldPass);
}

TEST(Settings, PasswordsAreReadAsWrittenAndPortsChecked) {
  const QByteArray oldUser = qgetenv("ISC_USER"), oldPass = qgetenv("ISC_PASSWORD");
  qunsetenv("ISC_USER");
  qunsetenv("ISC_PASSWORD");
  struct Case {
    const char* name;
    QByteArray ini;
    const char* password;
  };
  // Passwords are taken as written after the first '=': commas, semicolons, quotes, backslashes
  // and a trailing blank are kept. The section name matches in any case, and blanks around the key
  // are allowed. A key in another section, or a ';' comment line, leaves the password empty.
  const Case cases[] = {
      {"comma and semicolon", "[banco]\r\nsenha=a,b;c\r\n", "a,b;c"},
      {"quotes and backslash", "[BANCO]\nsenha=\"x\\y\"\n", "\"x\\y\""},
      {"trailing blank kept", "[banco]\r\nsenha=abc \r\n", "abc "},
      {"equals sign inside", "[banco]\r\n senha =k=v\r\n", "k=v"},
      {"another section's key", "[outra]\r\nsenha=no\r\n[banco]\r\n; senha=comentario\r\n", ""},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    writeFile(dir.filePath("caminho.txt"), "/dados/uxa.fdb\r\n");
    writeFile(dir.filePath("uxa.ini"), c.ini);
    ConnectionSettings s;
    QString msg;
    ASSERT_TRUE(readSettings(dir.path(), &s, &msg)) << c.name;
    EXPECT_EQ(s.password, QString::fromLatin1(c.password)) << c.name;
  }
  // Only non-empty values need putting back, because both variables were unset at the start of
  // this test.
  if (!oldUser.isEmpty()) qputenv("ISC_USER", oldUser);
  if (!oldPass.isEmpty()) qputenv("ISC_PASSWORD", oldPass);

  // Port 0, port 65536 and a non-number are refused; 65535 below is accepted, so the upper bound
  // is inclusive.
  for (const char* text : {"servidor/0:/d/uxa.fdb", "servidor/65536:/d/uxa.fdb", "servidor/x:/d/uxa.fdb"}) {
    QTemporaryDir dir;
    writeFile(dir.filePath("caminho.txt"), text);
    ConnectionSettings s;
    QString msg;
    EXPECT_FALSE(readSettings(dir.path(), &s, &msg)) << text;
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Porta do servidor inválida no arquivo caminho.txt"))) << text;
  }
  QTemporaryDir dir;
  writeFile(dir.filePath("caminho.txt"), "servidor/65535:/d/uxa.fdb");
  ConnectionSettings s;
  QString msg;
  EXPECT_TRUE(readSettings(dir.path(), &s, &msg));
}

TEST(Settings, HugeOneLineFilesAreReadOnlyAsFarAsNeeded) {
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("caminho.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/dados/uxa.fdb");
    f.write(QByteArray(8 * 1024 * 1024, 'x'));
  }
  // The read stops at kMaxLineBytes instead of taking the whole 8 MiB line. A missing file gives a
  // null array, and "\r\n" ends a line without leaving the CR.
  EXPECT_EQ(uxa::readFirstLine(dir.filePath("caminho.txt")).size(), uxa::kMaxLineBytes);
  EXPECT_TRUE(uxa::readFirstLine(dir.filePath("nada.txt")).isNull());
  writeFile(dir.filePath("curta.txt"), "2026\r\nresto");
  EXPECT_EQ(uxa::readFirstLine(dir.filePath("curta.txt")), QByteArray("2026"));
}

TEST(Settings, ConnectionStringKinds) {
  struct Case {
    const char* text;
    bool remote;
    const char* host;
    int port;
  } cases[] = {
      {"/var/dados/uxa.fdb", false, "", 3050},
      {"C:\\UXA\\UXA.GDB", false, "", 3050},
      {"C:/UXA/UXA.GDB", false, "", 3050},
      {"servidor:C:\\UXA\\UXA.GDB", true, "servidor", 3050},
      {"127.0.0.1/3051:/tmp/x.fdb", true, "127.0.0.1", 3051},
      {"./uxa.fdb", false, "", 3050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConnectionSettings s;
    s.database = QString::fromLatin1(c.text);
    EXPECT_EQ(s.isRemote(), c.remote);
    EXPECT_EQ(s.host(), QString::fromLatin1(c.host));
    EXPECT_EQ(s.port(), c.port);
  }
}

// Each failure gives the database name and one reason in a fixed sentence, never echoes the
// password, and leaves no connection registered under the given name. Nothing is expected to
// listen on port 1 of the local machine.
TEST(Open, UnreachableDatabasesGiveOneClearMessageWithoutThePassword) {
  QTemporaryDir dir;
  struct Case {
    QString database;
    QString reason;
  } cases[] = {
      {dir.filePath("nao-existe.fdb"), "arquivo do banco de dados não encontrado"},
      {"127.0.0.1/1:/tmp/x.fdb", "servidor 127.0.0.1 não responde na porta 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database.toStdString());
    ConnectionSettings s{c.database, "SYSDBA", "segredo123"};
    QString msg;
    QSqlDatabase db = openDatabase(s, "unreachable", &msg);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(msg, QStringLiteral("Não foi possível conectar ao banco de dados \"%1\": %2.")
                       .arg(c.database, c.reason));
    EXPECT_FALSE(msg.contains("segredo123"));
    EXPECT_FALSE(QSqlDatabase::contains("unreachable"));
  }
}

TEST(Open, NotADatabaseFile) {
  QTemporaryDir dir;
  // 8192 bytes of 'x': a file that exists but is not a database gives a reason containing
  // "inválido".
  writeFile(dir.filePath("lixo.fdb"), QByteArray(8192, 'x'));
  ConnectionSettings s{dir.filePath("lixo.fdb"), "SYSDBA", "x"};
  QString msg;
  EXPECT_FALSE(openDatabase(s, "garbage", &msg).isOpen());
  EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados"))) << msg.toStdString();
  EXPECT_TRUE(msg.contains(QStringLiteral("inválido"))) << msg.toStdString();
}

// What the engine says when it opens a file, as Qt's driver gives it (the
// engine's text, then the driver's), and the reason the start message gives.
// A file the engine may read but not write (read-only, immutable, another
// user's) is never "em uso", even where a path holds the word "lock".
TEST(Open, EachOpenFailureIsToldByItsOwnReason) {
  // A file that cannot be written and a lock folder the engine may not enter both map to this one
  // reason.
  const QString notWritable = QStringLiteral(
      "o arquivo do banco de dados não pode ser gravado (somente leitura, protegido contra alteração ou de outro "
      "usuário do sistema); verifique as permissões do arquivo e da sua pasta");
  struct Case {
    const char* driverText;
    QString reason;
  } cases[] = {
      // chmod a-w for another user, chattr +i for anyone (seen with isql-fb and the program).
      {"no permission for read-write access to database /dados/uxa.fdb Error opening database", notWritable},
      {"no permission for read-write access to database /srv/lock/uxa.fdb Error opening database", notWritable},
      // The engine's lock folder of another user.
      {"operating system directive access failed - Permission denied - /tmp/firebird/ Error opening database",
       notWritable},
      {"I/O error during \"lock\" operation for file \"/dados/uxa.fdb\" - Database already opened with engine "
       "instance, incompatible with current Error opening database",
       "banco de dados em uso por outro programa"},
      {"I/O error during \"open\" operation for file \"/dados/x.fdb\" - Error while trying to open file - No such "
       "file or directory Error opening database",
       "arquivo do banco de dados não encontrado ou inválido"},
      {"Your user name and password are not defined. Error opening database",
       "usuário ou senha do banco de dados não aceitos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driverText);
    EXPECT_EQ(describeError(QString::fromUtf8(c.driverText)), c.reason);
  }
  // The second case's path holds "/srv/lock/"; the in-use test must look at the engine's words,
  // not at the path.
  EXPECT_FALSE(isDatabaseInUse(QString::fromUtf8(cases[1].driverText)));
}

// The real engine on an immutable file (chattr +i: even root may not write
// it), where the file system lets the test set the flag.
TEST(Open, AnImmutableFileSaysItCannotBeWritten) {
  if (TestDatabase::serverMode()) GTEST_SKIP() << "the server opens files as its own user";
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ConnectionSettings s = tdb.settings();
  // The test's own connection is closed, so openDatabase must open the file anew after the flag is
  // set.
  closeDatabase(tdb.db().connectionName());
  const QString path = tdb.filePath();
  // Runs chattr through the shell with the path in single quotes and stderr discarded; it is true
  // only on exit status 0.
  const auto chattr = [&](const char* flag) {
    return std::system(QStringLiteral("chattr %1 '%2' 2>/dev/null").arg(QLatin1String(flag), path).toLocal8Bit().constData()) == 0;
  };
  if (!chattr("+i")) GTEST_SKIP() << "chattr +i is not allowed here";
  // Made only after +i succeeded, so "-i" is run on the way out of the test only when the flag was
  // actually set.
  struct Unflag {
    std::function<bool(const char*)> run;
    ~Unflag() { run("-i"); }
  } unflag{chattr};
  QString msg;
  EXPECT_FALSE(openDatabase(s, "immutable", &msg).isOpen());
  // Only the first line is checked; it ends with the reason, and any engine text follows on later
  // lines.
  const QString first = msg.section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(first.contains(QStringLiteral("não pode ser gravado"))) << msg.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("em uso"))) << msg.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("não pôde ser lido"))) << msg.toStdString();
}

TEST(Open, DatabaseWithoutTheSystemTablesIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("vazio.fdb");
  QString err;
  {
    const uxa::test::UncheckedClientCalls making;  // the tools make databases, never a window
    // The database has a single unrelated table, so it opens at the engine level but lacks the
    // tables the program checks for.
    ASSERT_TRUE(createDatabase(path, "SYSDBA", "x", "CREATE TABLE OUTRA (A INTEGER);", &err)) << err.toStdString();
  }
  ConnectionSettings s{path, "SYSDBA", "x"};
  QString msg;
  EXPECT_FALSE(openDatabase(s, "notables", &msg).isOpen());
  EXPECT_EQ(msg, QStringLiteral("Não foi possível conectar ao banco de dados \"%1\": o banco de dados não "
                                "contém as tabelas do sistema.")
                     .arg(path));
}

TEST(Open, WrongCredentialsOnAServer) {
  // The embedded engine ignores the password, so a wrong one can only be refused in server mode.
  if (!uxa::test::TestDatabase::serverMode()) GTEST_SKIP() << "the embedded engine checks no password";
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ConnectionSettings s = tdb.settings();
  s.password = "errada";
  QString msg;
  EXPECT_FALSE(openDatabase(s, "wrongpass", &msg).isOpen());
  // The reason ends the first line; the engine's own text is the second.
  EXPECT_TRUE(msg.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("usuário ou senha do banco de dados não aceitos.")))
      << msg.toStdString();
  EXPECT_TRUE(msg.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Firebird "))) << msg.toStdString();
  EXPECT_FALSE(msg.contains("errada"));
}
