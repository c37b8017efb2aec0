// uxa-createdb: creates an empty database with every table of the system.
//
//   uxa-createdb /dados/uxa.fdb                      embedded file
//   uxa-createdb servidor:/dados/uxa.fdb             on a Firebird server
//   uxa-createdb servidor/3051:/dados/uxa.fdb
//
// The user and password for a server come from ISC_USER / ISC_PASSWORD, or
// from --ini FILE ([banco] usuario, senha).
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <cstdio>

#include "platform/db/fbadmin.h"
#include "schema/schema.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString ini;
  const int at = args.indexOf(QStringLiteral("--ini"));
  if (at >= 0 && at + 1 < args.size()) {
    ini = args.at(at + 1);
    args.remove(at, 2);
  }
  if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "uso: uxa-createdb [--ini uxa.ini] CAMINHO_DO_BANCO\n");
    return 2;
  }
  QString user = QStringLiteral("SYSDBA");
  QString password;
  if (!ini.isEmpty()) {
    QSettings s(ini, QSettings::IniFormat);
    user = s.value(QStringLiteral("banco/usuario"), user).toString();
    password = s.value(QStringLiteral("banco/senha")).toString();
  }
  if (qEnvironmentVariableIsSet("ISC_USER")) user = qEnvironmentVariable("ISC_USER");
  if (qEnvironmentVariableIsSet("ISC_PASSWORD")) password = qEnvironmentVariable("ISC_PASSWORD");

  QString error;
  if (!uxa::db::createDatabase(args.first(), user, password, uxa::schema::script(), &error)) {
    std::fprintf(stderr, "Não foi possível criar o banco de dados: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("Banco de dados criado: %s (%lld tabelas)\n", qPrintable(args.first()),
              static_cast<long long>(uxa::schema::tableNames().size()));
  return 0;
}
