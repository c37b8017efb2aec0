#include "platform/db/connection.h"

#include "platform/db/engineroot.h"
#include "platform/db/errors.h"
#include "platform/db/lockfolder.h"
#include "platform/db/serverwait.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "platform/files/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace uxa::db {

namespace {

// The remote part of a connection string: "host:path", "host/port:path".
// A single letter before ':' is a Windows drive, not a host.
bool splitRemote(const QString& connection, QString* host, int* port) {
  const int colon = connection.indexOf(QLatin1Char(':'));
  if (colon <= 1) return false;
  if (connection.startsWith(QLatin1Char('/')) || connection.startsWith(QLatin1Char('.'))) return false;
  const QString left = connection.left(colon);
  if (left.contains(QLatin1Char('\\'))) return false;
  const int slash = left.indexOf(QLatin1Char('/'));
  if (host) *host = slash < 0 ? left : left.left(slash);
  if (port) {
    bool ok = false;
    const int p = slash < 0 ? 3050 : left.mid(slash + 1).toInt(&ok);
    *port = slash < 0 ? 3050 : (ok ? p : 3050);
  }
  return true;
}

// False when the connection string names a port that is not a whole number
// from 1 to 65535 ("host/port:path"); `text` receives what was written.
bool validPort(const QString& connection, QString* text) {
  QString host;
  if (!splitRemote(connection, &host, nullptr)) return true;
  const QString left = connection.left(connection.indexOf(QLatin1Char(':')));
  const int slash = left.indexOf(QLatin1Char('/'));
  if (slash < 0) return true;
  *text = left.mid(slash + 1);
  bool ok = false;
  const int p = text->toInt(&ok);
  return ok && p >= 1 && p <= 65535;
}

// The tables whose presence tells a database of this system.
const char* const kRequiredTables[] = {"UXADUNI", "UXADPAR", "UXADUSU", "UXADLOG"};

bool holdsSystemTables(QSqlDatabase db) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral(
      "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? OR RDB$RELATION_NAME = ? "
      "OR RDB$RELATION_NAME = ? OR RDB$RELATION_NAME = ?"));
  for (const char* t : kRequiredTables) q.addBindValue(QString::fromLatin1(t));
  const int expected = int(sizeof kRequiredTables / sizeof kRequiredTables[0]);
  return q.exec() && q.next() && q.value(0).toInt() == expected;
}

// One attempt at opening a connection. A process that stopped or died while
// it held the engine's shared memory leaves every engine call of another
// process on that memory blocked for good, and such a call cannot be
// interrupted: the attempt runs in a thread of its own, and the caller waits
// for it only until the deadline. The connection is made and checked in that
// thread and then handed to the caller's thread (its driver moved there), so
// opening costs no second attach.
struct Attempt {
  enum Outcome { Opened, Refused, Foreign };
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;       // the attempt has ended (under mutex)
  bool abandoned = false;  // the caller stopped waiting (under mutex)
  Outcome outcome = Refused;
  QString driverText;  // the driver's error when refused
  QString technical;   // the same for the technician's line (engineText)
};

std::shared_ptr<Attempt> startAttempt(const ConnectionSettings& settings, const QString& name) {
  auto attempt = std::make_shared<Attempt>();
  QThread* const caller = QThread::currentThread();
  std::thread([attempt, settings, name, caller] {
    // The open waits for the database as a statement does (the end's last
    // line names it when the server never answers).
    const StatementRunning opening;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    Attempt::Outcome outcome = Attempt::Refused;
    QString driverText;
    QString technical;
    if (!db.open()) {
      driverText = db.lastError().text();
      technical = engineText(db.lastError());
    }
    else
      outcome = holdsSystemTables(db) ? Attempt::Opened : Attempt::Foreign;
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (outcome == Attempt::Opened && !attempt->abandoned) {
      db.driver()->moveToThread(caller);
      db = QSqlDatabase();
    } else {
      // Nobody takes this connection: it ends here, in the thread that owns it,
      // before the caller learns the outcome.
      lock.unlock();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      lock.lock();
    }
    attempt->outcome = outcome;
    attempt->driverText = driverText;
    attempt->technical = technical;
    attempt->done = true;
    attempt->finished.notify_all();
  }).detach();
  return attempt;
}

}  // namespace

bool ConnectionSettings::isRemote() const { return splitRemote(database, nullptr, nullptr); }

QString ConnectionSettings::host() const {
  QString h;
  return splitRemote(database, &h, nullptr) ? h : QString();
}

int ConnectionSettings::port() const {
  int p = 3050;
  splitRemote(database, nullptr, &p);
  return p;
}

QString invalidPortMessage(const QString& port) {
  return QStringLiteral("Porta do servidor inválida no arquivo caminho.txt: \"%1\" (use um número de 1 a 65535).")
      .arg(port);
}

QString missingPathFileMessage() {
  return QStringLiteral("Verifique se existe o arquivo caminho.txt e se o servidor está operando!");
}

bool readSettings(const QString& dir, ConnectionSettings* settings, QString* message) {
  const QDir d(dir);
  const QString path = findFileIgnoringCase(d.filePath(QStringLiteral("caminho.txt")));
  const QString first = path.isEmpty() ? QString() : QString::fromLocal8Bit(readFirstLine(path)).trimmed();
  if (first.isEmpty()) {
    if (message) *message = missingPathFileMessage();
    return false;
  }
  QString portText;
  if (!validPort(first, &portText)) {
    if (message) *message = invalidPortMessage(portText);
    return false;
  }
  settings->database = first;
  settings->user = QStringLiteral("SYSDBA");
  settings->password.clear();
  settings->lockTimeoutSeconds = 0;
  const QString ini = findFileIgnoringCase(d.filePath(QStringLiteral("uxa.ini")));
  if (!ini.isEmpty()) {
    const QMap<QString, QString> values = readSettingsFile(ini);
    settings->user = values.value(QStringLiteral("banco/usuario"), settings->user).trimmed();
    settings->password = values.value(QStringLiteral("banco/senha"));
    settings->lockTimeoutSeconds = values.value(QStringLiteral("banco/espera")).trimmed().toInt();
  }
  const QByteArray envUser = qgetenv("ISC_USER");
  const QByteArray envPassword = qgetenv("ISC_PASSWORD");
  if (!envUser.isEmpty()) settings->user = QString::fromLocal8Bit(envUser);
  if (!envPassword.isEmpty()) settings->password = QString::fromLocal8Bit(envPassword);
  return true;
}

bool isDatabaseInUse(const QString& driverText) {
  const QString t = driverText.toLower();
  // A file the program may not write fails its lock too: that is no other program.
  if (cannotBeWritten(driverText)) return false;
  // The embedded engine of another process holds the file's lock.
  return t.contains(QLatin1String("already opened with engine instance")) ||
         (t.contains(QLatin1String("i/o error")) && t.contains(QLatin1String("\"lock\" operation")));
}

QString databaseInUseMessage() {
  return QStringLiteral(
      "O banco de dados está em uso por outro programa. Para usar o UXA em vários computadores ao mesmo "
      "tempo, use um servidor Firebird (veja o README).");
}

QString describeError(const QString& driverText) {
  const QString t = driverText.toLower();
  // Before "in use" and "lock": a path or a system text may hold those words.
  if (cannotBeWritten(driverText))
    return QStringLiteral(
        "o arquivo do banco de dados não pode ser gravado (somente leitura, protegido contra alteração ou de outro "
        "usuário do sistema); verifique as permissões do arquivo e da sua pasta");
  if (isDatabaseInUse(driverText)) return QStringLiteral("banco de dados em uso por outro programa");
  if (t.contains(QLatin1String("user name and password")) || t.contains(QLatin1String("login")))
    return QStringLiteral("usuário ou senha do banco de dados não aceitos");
  if (t.contains(QLatin1String("no such file")) || t.contains(QLatin1String("i/o error")) ||
      t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("file is not")))
    return QStringLiteral("arquivo do banco de dados não encontrado ou inválido");
  if (t.contains(QLatin1String("network")) || t.contains(QLatin1String("connection refused")) ||
      t.contains(QLatin1String("host")) || t.contains(QLatin1String("connection shutdown")))
    return QStringLiteral("servidor do banco de dados fora do ar ou inacessível");
  if (t.contains(QLatin1String("lock")) || t.contains(QLatin1String("in use")))
    return QStringLiteral("banco de dados em uso exclusivo por outro programa");
  if (t.contains(QLatin1String("update conflict")) || t.contains(QLatin1String("deadlock")))
    return QStringLiteral("registro em uso por outro usuário");
  if (t.contains(QLatin1String("violation of primary")) || t.contains(QLatin1String("unique key")))
    return QStringLiteral("registro já existe");
  // The engine's own words go to the technician's line, never here.
  return QStringLiteral("o banco de dados não pôde ser lido");
}

QSqlDatabase openDatabase(const ConnectionSettings& settings, const QString& connectionName,
                          QString* message, bool* timedOut) {
  if (timedOut) *timedOut = false;
  auto fail = [&](const QString& reason) {
    if (message)
      *message = QStringLiteral("Não foi possível conectar ao banco de dados \"%1\": %2.")
                     .arg(settings.database, reason);
    closeDatabase(connectionName);
    return QSqlDatabase();
  };
  if (settings.database.trimmed().isEmpty()) {
    if (message) *message = missingPathFileMessage();
    return QSqlDatabase();
  }
  if (settings.lockTimeoutSeconds > 0) setLockTimeoutSeconds(settings.lockTimeoutSeconds);
  if (!settings.isRemote()) prepareEmbeddedEngine();
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
    return fail(QStringLiteral("o driver do Firebird (QIBASE) não está instalado"));

  // A server that does not answer would keep the client waiting for minutes:
  // check quickly that something listens there first.
  if (settings.isRemote()) {
    QTcpSocket probe;
    probe.connectToHost(settings.host(), quint16(settings.port()));
    if (!probe.waitForConnected(5000))
      return fail(QStringLiteral("servidor %1 não responde na porta %2")
                      .arg(settings.host())
                      .arg(settings.port()));
    probe.abort();
  } else if (!QFileInfo::exists(settings.database)) {
    return fail(QStringLiteral("arquivo do banco de dados não encontrado"));
  } else if (heldByAnotherProcess(settings.database)) {
    // Refused before the engine, which would take a mutex of its shared
    // memory first (platform/db/lockfolder.h).
    if (message) *message = databaseInUseMessage();
    return QSqlDatabase();
  } else {
    useLockFolderFor(settings.database);
    // Refused before the engine maps a page the disk cannot hold (lockfolder.h).
    const QString full = lockFolderRoomMessage(engineLockFolder());
    if (!full.isEmpty()) {
      if (message) *message = full;
      return QSqlDatabase();
    }
    watchLockFolderFull(engineLockFolder());
  }

  // The attempt makes the connection anew in its own thread.
  closeDatabase(connectionName);
  const std::shared_ptr<Attempt> attempt = startAttempt(settings, connectionName);
  std::unique_lock<std::mutex> lock(attempt->mutex);
  const auto deadline = std::chrono::milliseconds(qint64(openDeadlineSeconds() * 1000));
  if (!attempt->finished.wait_for(lock, deadline, [&] { return attempt->done; })) {
    attempt->abandoned = true;
    if (timedOut) *timedOut = true;
    if (message) *message = openDeadlineMessage(settings);
    return QSqlDatabase();
  }
  if (attempt->outcome == Attempt::Refused) {
    if (isDatabaseInUse(attempt->driverText)) {
      if (message) *message = databaseInUseMessage();
      return QSqlDatabase();
    }
    const QSqlDatabase none = fail(describeError(attempt->driverText));
    if (message) *message += QLatin1Char('\n') + attempt->technical;
    return none;
  }
  if (attempt->outcome == Attempt::Foreign)
    return fail(QStringLiteral("o banco de dados não contém as tabelas do sistema"));
  // Its shared files are made by now: their blocks are taken while there is room.
  if (!settings.isRemote()) reserveEngineFiles(engineLockFolder());
  QSqlDatabase db = QSqlDatabase::database(connectionName, false);
  if (settings.isRemote()) watchServer(db, settings.database);
  return db;
}

double openDeadlineSeconds() {
  bool ok = false;
  const double seconds = qEnvironmentVariable("UXA_DB_OPEN_DEADLINE").toDouble(&ok);
  return ok && seconds > 0 ? seconds : 20;
}

QString openDeadlineMessage(const ConnectionSettings& settings) {
  const QString seconds = QString::number(qRound(openDeadlineSeconds()));
  if (settings.isRemote())
    return QStringLiteral(
               "O servidor do banco de dados \"%1\" não respondeu em %2 segundos. Verifique se o servidor "
               "está funcionando e abra o UXA de novo.")
        .arg(settings.database, seconds);
  return QStringLiteral(
             "O banco de dados \"%1\" não abriu em %2 segundos: outro programa do UXA que usa este banco de "
             "dados travou. Feche os outros programas do UXA deste computador e abra o UXA de novo; se não "
             "resolver, reinicie o computador.")
      .arg(settings.database, seconds);
}

void closeDatabase(const QString& connectionName) {
  if (!QSqlDatabase::contains(connectionName)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // The detach waits for the server's answer: a round trip like the others.
    if (db.isOpen()) roundTrip(db.driver(), [&] {
        db.close();
        return true;
      });
    forgetServer(db);
  }
  QSqlDatabase::removeDatabase(connectionName);
}

}  // namespace uxa::db
