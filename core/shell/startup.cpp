#include "core/shell/startup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/sql.h"
#include "platform/files/files.h"

namespace uxa::core {

QStringList schoolYears(QSqlDatabase db, QString* error) {
  QStringList years;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!uxa::db::prepare(q, QStringLiteral("SELECT PARDATLET FROM UXADPAR WHERE PARNUMUNI = ? "
                                          "ORDER BY PARDATLET"),
                        {QStringLiteral("01")}, error))
    return years;
  if (!q.exec()) {
    if (error) *error = q.lastError().text();
    return years;
  }
  while (q.next()) years << q.value(0).toString().trimmed();
  q.finish();
  return years;
}

QString readYearFile(const QString& dir, const QString& currentYear) {
  const QString path = QDir(dir).filePath(QStringLiteral("ano.txt"));
  QFile f(path);
  if (!f.exists()) {
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(currentYear.toLatin1() + "\r\n");
      out.commit();
    }
    return currentYear;
  }
  // A year is four digits: nothing beyond the first short line is read.
  const QString line = QString::fromLatin1(uxa::readFirstLine(path, 64)).trimmed();
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  return fourDigits.match(line).hasMatch() ? line : currentYear;
}

void writeYearFile(const QString& dir, const QString& year) {
  QSaveFile out(QDir(dir).filePath(QStringLiteral("ano.txt")));
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(year.toLatin1() + "\r\n");
  out.commit();
}

int yearIndex(const QStringList& years, const QString& year) {
  // Every item is searched: a year past the twenty-first stays reachable.
  return int(years.indexOf(year.trimmed()));
}

QString emptyRunLogText(const QDateTime& now) {
  return QStringLiteral("Não houve ocorrência ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool writeRunLog(QSqlDatabase db, const QString& unitCode, const QString& user,
                 const QStringList& memo, const QDateTime& now, QString* error) {
  QString text = memo.join(QStringLiteral("\r\n"));
  if (text.trimmed().isEmpty()) text = emptyRunLogText(now);
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS) "
                                         "VALUES (?, ?, ?, ?)"),
                          {unitCode, user, now, text}, error);
}

}  // namespace uxa::core
