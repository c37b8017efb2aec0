/*
 * Gives each test its own Firebird database file. A template for each schema script and content
 * key is built once into a cache folder, then copied into a fresh temporary folder, next to a
 * caminho.txt holding the connection string and a copy of uxa.ini. The main connection opens
 * during construction; connect() opens more connections whose names start with the main one's, and
 * the destructor closes every name that opened. When UXA_TEST_SERVER is set, the connection string
 * puts that server before the file path; otherwise it is the path alone.
 */
#include "tests/support/testdatabase.h"

#include "tests/support/clientcalls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include "platform/db/fbadmin.h"
#include "platform/db/sql.h"
#include "schema/schema.h"

namespace uxa::test {

namespace {

constexpr const char* kUser = "SYSDBA";

QString serverPrefix() { return qEnvironmentVariable("UXA_TEST_SERVER"); }

QString serverUser() {
  const QString u = qEnvironmentVariable("ISC_USER");
  return u.isEmpty() ? QString::fromLatin1(kUser) : u;
}

// The embedded engine checks no password.
QString serverPassword() { return qEnvironmentVariable("ISC_PASSWORD"); }

// Builds (once) the template for `key` and returns its path.
QString templateFor(const QString& key, const ContentFunction& content, QString* error) {
  // The test's own making of its database, which no window does.
  const UncheckedClientCalls making;
  const QByteArray script = uxa::schema::script();
  if (script.isEmpty()) {
    *error = QStringLiteral("schema script not found");
    return {};
  }
  // The name hashes the schema script together with the key, so a changed script gets a new
  // template instead of a stale one. Only 12 hex digits of the SHA-1 are kept, and an empty key is
  // named "empty".
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(script);
  hash.addData(key.toUtf8());
  const QString dir = QStringLiteral(UXA_TEST_CACHE_DIR);
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/template-%1-%2.fdb")
                                 .arg(key.isEmpty() ? QStringLiteral("empty") : key,
                                      QString::fromLatin1(hash.result().toHex().left(12)));
  // Fast path without the lock. The template only ever appears by rename, so an existing file is
  // complete.
  if (QFile::exists(path)) return path;

  QLockFile lock(path + QStringLiteral(".lock"));
  // A lock file older than two minutes counts as stale and may be taken over.
  lock.setStaleLockTime(120000);
  if (!lock.lock()) {
    *error = QStringLiteral("cannot lock %1").arg(path);
    return {};
  }
  if (QFile::exists(path)) return path;  // built by another test meanwhile

  // The build happens under a unique name and is renamed at the end, so no test ever finds a
  // half-built file at `path`.
  const QString building = path + QStringLiteral(".building-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (!uxa::db::createDatabase(building, QString::fromLatin1(kUser), QStringLiteral("x"), script,
                               error)) {
    QFile::remove(building);
    return {};
  }
  if (content) {
    const QString name = QStringLiteral("template-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool filled = false;
    {
      // The handle lives in its own scope, so it is destroyed before removeDatabase, which Qt
      // expects of a connection it removes.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
      db.setDatabaseName(building);
      db.setUserName(QString::fromLatin1(kUser));
      db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
      if (db.open()) {
        filled = content(db, error);
        db.close();
      } else {
        *error = QStringLiteral("cannot open template: ") + db.lastError().text();
      }
    }
    QSqlDatabase::removeDatabase(name);
    // A failed fill deletes the half-filled file; `error` was already set by `content` or by the
    // failed open.
    if (!filled) {
      QFile::remove(building);
      return {};
    }
  }
  if (!QFile::rename(building, path)) {
    QFile::remove(building);
    *error = QStringLiteral("cannot store template %1").arg(path);
    return {};
  }
  return path;
}

}  // namespace

QString sourceDir() { return QStringLiteral(UXA_SOURCE_DIR); }

bool TestDatabase::serverMode() { return !serverPrefix().isEmpty(); }

TestDatabase::TestDatabase() { init(QString(), ContentFunction()); }

TestDatabase::TestDatabase(const QString& key, const ContentFunction& content) { init(key, content); }

void TestDatabase::init(const QString& key, const ContentFunction& content) {
  const QString tpl = templateFor(key, content, &error_);
  if (tpl.isEmpty()) {
    // templateFor may return nothing without setting a message, so a generic one is set here.
    if (error_.isEmpty()) error_ = QStringLiteral("template not built");
    return;
  }
  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/uxa-test-XXXXXX"));
  if (!dir_->isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  file_ = dir_->filePath(QStringLiteral("uxa.fdb"));
  // Each test works on its own copy, so no test opens the cached template itself.
  if (!QFile::copy(tpl, file_)) {
    error_ = QStringLiteral("cannot copy the template");
    return;
  }
  QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

  QFile caminho(dir_->filePath(QStringLiteral("caminho.txt")));
  // One line ending in CRLF, holding the same string the connections use.
  if (caminho.open(QIODevice::WriteOnly)) caminho.write(connectionString().toUtf8() + "\r\n");
  caminho.close();
  QFile::copy(sourceDir() + QStringLiteral("/config/uxa.ini"), dir_->filePath(QStringLiteral("uxa.ini")));

  mainName_ = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString message;
  QSqlDatabase db = uxa::db::openDatabase(settings(), mainName_, &message);
  if (!db.isOpen()) {
    error_ = message;
    return;
  }
  // Only a main connection that opened is recorded, so the destructor closes only names that
  // exist.
  names_ << mainName_;
}

TestDatabase::~TestDatabase() {
  for (const QString& n : names_) uxa::db::closeDatabase(n);
}

QString TestDatabase::dir() const { return dir_ ? dir_->path() : QString(); }
QString TestDatabase::filePath() const { return file_; }

QString TestDatabase::connectionString() const {
  return serverMode() ? serverPrefix() + QLatin1Char(':') + file_ : file_;
}

uxa::db::ConnectionSettings TestDatabase::settings() const {
  uxa::db::ConnectionSettings s;
  s.database = connectionString();
  s.user = serverUser();
  s.password = serverPassword();
  return s;
}

// Passing false returns the registered connection without reopening it.
QSqlDatabase TestDatabase::db() const { return QSqlDatabase::database(mainName_, false); }

void TestDatabase::closeMain() {
  // Marked unchecked, like the template build, so this close does not count as a client call from
  // a window.
  const UncheckedClientCalls letting;
  db().close();
}

QSqlDatabase TestDatabase::connect(const QString& name) {
  // The main connection's unique name goes first, so names from different TestDatabases never
  // clash.
  const QString full = mainName_ + QLatin1Char('-') + name;
  QString message;
  QSqlDatabase db = uxa::db::openDatabase(settings(), full, &message);
  if (db.isOpen()) names_ << full;
  return db;
}

// Reads the victim's attachment id over the victim itself, then deletes that row of
// MON$ATTACHMENTS from a second connection, which makes Firebird end that attachment. A failure at
// either step returns false.
bool TestDatabase::cutConnection(QSqlDatabase victim, QString* error) {
  const QVariant id = uxa::db::scalar(victim, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), {}, error);
  if (!id.isValid()) return false;
  QSqlDatabase cutter = connect(QStringLiteral("cutter"));
  if (!cutter.isOpen()) {
    if (error) *error = QStringLiteral("no second connection");
    return false;
  }
  return uxa::db::execute(cutter, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {id},
                          error);
}

}  // namespace uxa::test
