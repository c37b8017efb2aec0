#include "core/shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/messages/messages.h"

#include <unistd.h>

namespace uxa::core {

QString missingDisplayMessage(const QProcessEnvironment& environment, const QStringList& arguments) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!environment.value(QString::fromLatin1(variable)).isEmpty()) return QString();
  if (arguments.contains(QStringLiteral("-platform"))) return QString();
  return QStringLiteral(
      "uxa: o UXA precisa de uma sessão gráfica (X11 ou Wayland) e nenhuma foi encontrada: "
      "as variáveis DISPLAY e WAYLAND_DISPLAY estão vazias.\n"
      "Abra o programa na sessão gráfica do computador (ou por \"ssh -X\"); sem uma, "
      "numa tela virtual: xvfb-run -a ./run.sh (veja o README).\n");
}

QSqlDatabase openProgramDatabase(const db::ConnectionSettings& settings, const QString& connectionName,
                                 QString* message) {
  QString text;
  bool timedOut = false;
  QSqlDatabase db = db::openDatabase(settings, connectionName, &text, &timedOut);
  if (timedOut) {
    showError(text);
    ::_exit(1);
  }
  if (message) *message = text;
  return db;
}

QStringList schoolYears(QSqlDatabase db, QString* error) {
  QStringList years;
  uxa::db::forEachRow(db, QStringLiteral("SELECT PARDATLET FROM UXADPAR WHERE PARNUMUNI = ? ORDER BY PARDATLET"),
                      {QStringLiteral("01")},
                      [&](const uxa::db::RowReader& row) { years << row.text(0).trimmed(); }, error);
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

bool installPortugueseTranslations() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool loaded = false;
  for (const char* name : {"qtbase_pt_BR", "qt_pt_BR"}) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(name), folder)) {
      QCoreApplication::installTranslator(translator);
      loaded = true;
    } else {
      delete translator;
    }
  }
  return loaded;
}

QString toolbarIconTheme() { return QStringLiteral("Tango"); }

void useToolbarIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                 QStandardPaths::LocateDirectory))
    if (!paths.contains(dir)) paths << dir;
  QIcon::setThemeSearchPaths(paths);
  // The program's own look on every desktop: a desktop theme of symbolic icons
  // would not have the pictures the toolbar needs.
  QIcon::setThemeName(toolbarIconTheme());
}

}  // namespace uxa::core
