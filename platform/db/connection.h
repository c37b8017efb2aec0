#pragma once
// The database connection of the program.
//
// The first line of "caminho.txt" in the working directory is the Firebird
// connection string: a local path opens the file with the embedded engine,
// "host:path" or "host/port:path" reaches a Firebird server. User and password
// come from "uxa.ini" beside it ([banco] usuario, senha), overridden by the
// environment variables ISC_USER and ISC_PASSWORD. [banco] espera: the
// seconds a save waits for a row another desktop holds (transactionstart.h).
#include <QSqlDatabase>
#include <QString>

namespace uxa::db {

struct ConnectionSettings {
  QString database;  // connection string as in caminho.txt
  QString user;
  QString password;
  int lockTimeoutSeconds = 0;  // uxa.ini [banco] espera; 0: the default (transactionstart.h)

  // True when the connection string names a server ("host:path").
  bool isRemote() const;
  QString host() const;  // empty for a local file
  int port() const;      // 3050 unless "host/port:path"
};

// "Verifique se existe o arquivo caminho.txt e se o servidor está operando!"
QString missingPathFileMessage();

// "Porta do servidor inválida no arquivo caminho.txt: "<port>" (use um número de 1 a 65535)."
QString invalidPortMessage(const QString& port);

// Reads caminho.txt (its first line) and uxa.ini (plain key=value lines, see
// readSettingsFile) of `dir`. Returns false with the message above when
// caminho.txt is missing, unreadable or empty, or with invalidPortMessage
// when it names a port outside 1 to 65535.
bool readSettings(const QString& dir, ConnectionSettings* settings, QString* message);

// Opens a connection named `connectionName` (UTF8 client character set) and
// checks that it holds the system's tables. On failure returns an invalid,
// closed database and a Portuguese message naming the connection string and
// the reason (when the engine refused, its text follows as a second line);
// it never contains the password. A local file is opened with
// the embedded engine's lock files in the database's own folder
// (platform/db/lockfolder.h).
//
// The open has a deadline (openDeadlineSeconds). An engine call blocked by
// another process (one that stopped or died holding the engine's shared
// memory) cannot be interrupted: the open runs in a thread of its own, and
// when it has not finished by the deadline this returns an invalid database,
// openDeadlineMessage as the message and `timedOut` true. The blocked call
// stays behind and the engine of this process may stay blocked with it: the
// caller ends the process with _exit, since a normal exit would wait on it.
// The connection is usable from the calling thread only, as usual.
QSqlDatabase openDatabase(const ConnectionSettings& settings, const QString& connectionName,
                          QString* message, bool* timedOut = nullptr);

// Seconds an open may take: 20, or the environment variable
// UXA_DB_OPEN_DEADLINE (a positive number of seconds; tests shorten it).
double openDeadlineSeconds();

// What to do when the open ran past its deadline, in Portuguese: for a local
// file, "O banco de dados "<path>" não abriu em 20 segundos: outro programa
// do UXA que usa este banco de dados travou. Feche os outros programas do UXA
// deste computador e abra o UXA de novo; se não resolver, reinicie o
// computador."; for a server, that the server did not answer.
QString openDeadlineMessage(const ConnectionSettings& settings);

// Closes and removes a connection opened by openDatabase.
void closeDatabase(const QString& connectionName);

// The reason a database could not be opened or read, in words for the
// secretary (a part of a sentence, without the engine's text).
QString describeError(const QString& driverText);

// True when the driver's error says that another program holds the database
// file (the embedded engine of a second copy, or a server opened on it).
bool isDatabaseInUse(const QString& driverText);
// "O banco de dados está em uso por outro programa. Para usar o UXA em vários
// computadores ao mesmo tempo, use um servidor Firebird (veja o README)."
// openDatabase gives this whole text as its message in that case.
QString databaseInUseMessage();

}  // namespace uxa::db
