#pragma once
// A fresh database for each test.
//
// Each TestDatabase copies a template file, built once from schema/uxa.sql
// (and filled by a content function where one is given), into a temporary
// working directory with caminho.txt and uxa.ini, and opens a connection.
// With UXA_TEST_SERVER set ("127.0.0.1/3051") the connection string reaches
// the file through that Firebird server instead of the embedded engine.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/db/connection.h"

namespace uxa::test {

using ContentFunction = std::function<bool(QSqlDatabase db, QString* error)>;

class TestDatabase {
 public:
  // An empty database with every table.
  TestDatabase();
  // A database filled by `content`; `key` names the content so its template is
  // built once and reused.
  TestDatabase(const QString& key, const ContentFunction& content);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }

  QString dir() const;              // working directory (caminho.txt, uxa.ini)
  QString filePath() const;         // the database file
  QString connectionString() const; // as written in caminho.txt
  uxa::db::ConnectionSettings settings() const;

  // The main connection.
  QSqlDatabase db() const;
  // Closes the main connection, so that another process opens the file (the
  // embedded engine lets one at a time): the test's own detach, unchecked.
  void closeMain();
  // Another connection to the same database, as a second desktop would have.
  QSqlDatabase connect(const QString& name);
  // Ends `victim`'s attachment from another connection, as a stopped server
  // or a cut network would: its next statement fails with the engine's
  // "connection shutdown". False (with the reason) when it could not.
  bool cutConnection(QSqlDatabase victim, QString* error = nullptr);

  static bool serverMode();

 private:
  void init(const QString& key, const ContentFunction& content);

  std::unique_ptr<QTemporaryDir> dir_;
  QString file_;
  QString error_;
  QString mainName_;
  QStringList names_;
};

// The folder of the project's sources (for fixtures and config files).
QString sourceDir();

}  // namespace uxa::test
