/*
 * Builds or updates a Firebird database straight through the client library, outside the Qt
 * driver. splitSqlScript turns an isql script into bare statements; createDatabase creates the
 * file with a CREATE DATABASE statement run on empty handles, and runScript attaches to an
 * existing file with a parameter block. Both prepare the embedded engine and its lock folder
 * before their first engine call, run every statement through execAll, and detach whether or not
 * the statements succeeded. A failure comes back as the engine's own interpreted status text.
 */
#include "platform/db/fbadmin.h"

#include "platform/db/engineroot.h"
#include "platform/db/lockfolder.h"

#include <ibase.h>

#include <QRegularExpression>

namespace uxa::db {

namespace {

// Passed to every execute_immediate call, so each statement, including CREATE DATABASE, is parsed
// as dialect 1.
constexpr unsigned short kDialect = 1;

// fb_interpret moves p along the status vector and fills the buffer with one message at a time,
// until none is left; the messages are joined with single spaces.
QString statusText(const ISC_STATUS* status) {
  QString text;
  char buffer[1024];
  const ISC_STATUS* p = status;
  while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += QString::fromLocal8Bit(buffer);
  }
  return text;
}


// Doubles each single quote, so O'Brien becomes 'O''Brien' inside the statement text.
QByteArray quoted(const QString& value) {
  QString v = value;
  v.replace(QLatin1Char('\''), QLatin1String("''"));
  return "'" + v.toUtf8() + "'";
}

// Builds a database parameter block with user, password and UTF8 as the client set.
QByteArray dpb(const QString& user, const QString& password) {
  // Each entry is a tag byte, a one-byte length, then the value's UTF-8 bytes.
  QByteArray b;
  b.append(char(isc_dpb_version1));
  auto add = [&b](char tag, const QByteArray& v) {
    b.append(tag);
    b.append(char(v.size()));
    b.append(v);
  };
  add(char(isc_dpb_user_name), user.toUtf8());
  add(char(isc_dpb_password), password.toUtf8());
  add(char(isc_dpb_lc_ctype), QByteArray("UTF8"));
  return b;
}

// Each statement gets its own transaction and is committed before the next one starts, so later
// statements see the tables that earlier ones created. The loop stops at the first failure, and
// the statements before it stay committed.
bool execAll(isc_db_handle* db, const QStringList& statements, QString* error) {
  ISC_STATUS_ARRAY status;
  for (const QString& sql : statements) {
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, db, 0, nullptr)) {
      if (error) *error = statusText(status);
      return false;
    }
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, db, &tr, 0, text.constData(), kDialect, nullptr)) {
      if (error) *error = statusText(status) + QStringLiteral(" [") + sql.left(200) + QLatin1Char(']');
      // A separate status array, so the rollback cannot overwrite the failure's status.
      ISC_STATUS_ARRAY s2;
      isc_rollback_transaction(s2, &tr);
      return false;
    }
    if (isc_commit_transaction(status, &tr)) {
      if (error) *error = statusText(status) + QStringLiteral(" [") + sql.left(200) + QLatin1Char(']');
      return false;
    }
  }
  return true;
}

}  // namespace

QStringList splitSqlScript(const QByteArray& script) {
  const QString text = QString::fromUtf8(script);
  QStringList out;
  QString current;
  const int n = text.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    // A "--" comment is skipped up to its newline, and a newline stands in for it.
    if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
      while (i < n && text.at(i) != QLatin1Char('\n')) ++i;
      current += QLatin1Char('\n');
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
      i += 2;
      while (i + 1 < n && !(text.at(i) == QLatin1Char('*') && text.at(i + 1) == QLatin1Char('/'))) ++i;
      ++i;
      current += QLatin1Char(' ');
      continue;
    }
    // Quoted text is copied unchanged, with doubled quotes kept, so a ';' or "--" inside quotes
    // neither splits the statement nor starts a comment.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const QChar quote = c;
      current += c;
      ++i;
      while (i < n) {
        current += text.at(i);
        if (text.at(i) == quote) {
          if (i + 1 < n && text.at(i + 1) == quote) {
            current += text.at(++i);
          } else {
            break;
          }
        }
        ++i;
      }
      continue;
    }
    if (c == QLatin1Char(';')) {
      out << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  // A last statement with no ';' after it is still kept.
  if (!current.trimmed().isEmpty()) out << current.trimmed();

  // Statements are already trimmed, so ^ matches their first word; \b keeps a longer word such as
  // COMMITTED from matching COMMIT.
  static const QRegularExpression skip(
      QStringLiteral("^(SET\\s+SQL\\s+DIALECT|SET\\s+NAMES|SET\\s+AUTODDL|COMMIT|CREATE\\s+DATABASE|CONNECT)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList statements;
  for (const QString& s : out) {
    if (s.isEmpty() || skip.match(s).hasMatch()) continue;
    statements << s;
  }
  return statements;
}

bool createDatabase(const QString& connection, const QString& user, const QString& password,
                    const QByteArray& script, QString* error) {
  prepareEmbeddedEngine();
  const QStringList statements = splitSqlScript(script);
  useLockFolderFor(connection);
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // db and tr are zero; on success execute_immediate leaves db attached to the new file, and
  // execAll then uses that handle.
  const QByteArray create = "CREATE DATABASE " + quoted(connection) + " USER " + quoted(user) +
                            " PASSWORD " + quoted(password) +
                            " PAGE_SIZE 8192 SET NAMES 'UTF8' DEFAULT CHARACTER SET WIN1252";
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, create.constData(), kDialect, nullptr)) {
    if (error) *error = statusText(status);
    return false;
  }
  const bool ok = execAll(&db, statements, error);
  ISC_STATUS_ARRAY s2;
  isc_detach_database(s2, &db);
  return ok;
}

bool runScript(const QString& connection, const QString& user, const QString& password,
               const QByteArray& script, QString* error) {
  prepareEmbeddedEngine();
  useLockFolderFor(connection);
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  const QByteArray path = connection.toUtf8();
  const QByteArray params = dpb(user, password);
  if (isc_attach_database(status, 0, path.constData(), &db, short(params.size()), params.constData())) {
    if (error) *error = statusText(status);
    return false;
  }
  const bool ok = execAll(&db, splitSqlScript(script), error);
  ISC_STATUS_ARRAY s2;
  isc_detach_database(s2, &db);
  return ok;
}

}  // namespace uxa::db
