#pragma once
// The demo school every database benchmark runs on: created in the folder named
// on the command line (a temporary one by default) and opened as connection
// "bench"; what the benchmarks read of it (its classes, a unit's scope); and
// how a benchmark fails when its work was refused or fell short.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "core/scope.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "tools/demo/demo.h"

namespace uxa::bench {

// Widgets draw off screen unless the environment names a platform; call before
// the application object is made.
inline void offscreenByDefault() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

struct DemoSchoolOptions {
  demo::Size size = demo::Size::Large;
  bool keepExisting = false;  // a folder that already holds a school is used as it is
  QString server;             // "host/port": open it through that server instead of embedded
};

// The demo school in the folder named as the first argument of the command
// line, or in a temporary one.
struct DemoSchool {
  DemoSchool(int argc, char** argv) : dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path()) {}

  // Creates the school (or keeps the one there) and opens it as connection
  // "bench"; false, with the reason written to stderr, when either step fails.
  bool open(const DemoSchoolOptions& options = {}) {
    QString error;
    if (!options.keepExisting || !QFile::exists(QDir(dir).filePath(QStringLiteral("uxa.fdb")))) {
      QElapsedTimer t;
      t.start();
      if (!demo::createDemoDatabase(dir, options.size, demo::kDefaultSeed, &error, &counts)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return false;
      }
      createMs = ms(t);
      created = true;
    }
    db::ConnectionSettings settings;
    if (!db::readSettings(dir, &settings, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return false;
    }
    if (!options.server.isEmpty()) settings.database = options.server + QLatin1Char(':') + settings.database;
    db = db::openDatabase(settings, QStringLiteral("bench"), &error);
    if (!db.isOpen()) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return false;
    }
    return true;
  }
  // The same, keeping a school the folder already holds.
  bool openKept() {
    DemoSchoolOptions options;
    options.keepExisting = true;
    return open(options);
  }

  QTemporaryDir tmp;     // first: it outlives the connection
  QString dir;
  QSqlDatabase db;
  bool created = false;  // false when an existing school was kept
  demo::Counts counts;   // rows created
  double createMs = 0;   // time taken to create it
};

// Opens a fresh copy of the school's database file of `dir` (closed: the
// copy is made from the file at rest) as connection `name`, the copy in
// `copyDir`; an invalid database with the reason in `error` when the copy or
// the opening fails.
inline QSqlDatabase openCopy(const QString& dir, const QString& copyDir, const QString& name, QString* error) {
  db::ConnectionSettings settings;
  if (!db::readSettings(dir, &settings, error)) return QSqlDatabase();
  const QString copy = QDir(copyDir).filePath(name + QStringLiteral(".fdb"));
  QFile::remove(copy);
  if (!QFile::copy(QDir(dir).filePath(QStringLiteral("uxa.fdb")), copy)) {
    *error = QStringLiteral("cannot copy the database to %1").arg(copy);
    return QSqlDatabase();
  }
  settings.database = copy;
  QSqlDatabase db = db::openDatabase(settings, name, error);
  return db.isOpen() ? db : QSqlDatabase();
}

// The message of a benchmark whose work was refused or fell short, and its exit status.
inline int fail(const QString& message) {
  std::fprintf(stderr, "FAILED: %s\n", qPrintable(message));
  return 1;
}

// A class of the school year with its enrolments.
struct SchoolClass {
  QString unit;
  QString serie;
  QString turma;
  int pupils = 0;
};

// The school year of the demo school with the most enrolments.
inline QString busiestYear(QSqlDatabase db) {
  return db::trimmedText(db::scalar(
      db, QStringLiteral("SELECT FIRST 1 HISANOLET FROM UXADHIS GROUP BY HISANOLET ORDER BY COUNT(*) DESC, 1 DESC")));
}

// Every class of `year` that has an enrolment, by unit, série and turma.
inline bool readSchoolClasses(QSqlDatabase db, const QString& year, std::vector<SchoolClass>* classes,
                              QString* error) {
  classes->clear();
  return db::forEachRow(
      db,
      QStringLiteral("SELECT HISNUMUNI, HISNUMSER, HISTIPTUR, COUNT(*) FROM UXADHIS WHERE HISANOLET = ? "
                     "GROUP BY HISNUMUNI, HISNUMSER, HISTIPTUR ORDER BY HISNUMUNI, HISNUMSER, HISTIPTUR"),
      {year},
      [&](const db::RowReader& r) {
        classes->push_back({r.text(0), r.text(1), r.text(2), int(r.value(3).toInt())});
      },
      error);
}

// The scope of a unit and year as the program opens it: the unit's name from its register.
inline core::Scope schoolScope(QSqlDatabase db, const QString& unit, const QString& year) {
  core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = unit;
  scope.year = year;
  scope.user = QStringLiteral("BENCH");
  scope.unitName = db::trimmedText(
      db::scalar(db, QStringLiteral("SELECT UNIDESUNI FROM UXADUNI WHERE UNINUMUNI = ?"), {unit}));
  return scope;
}

// The number and roll of pupil n of the class below.
inline QString pupilNumber(int n) { return QStringLiteral("9%1").arg(n, 4, 10, QLatin1Char('0')); }
inline QString pupilRoll(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Pupils "ALUNO 1" to "ALUNO <count>" enrolled in class 9Z A of 2026 of unit
// 01, which the demo school leaves empty.
inline bool addPupils(QSqlDatabase db, int count, QString* error) {
  for (int n = 1; n <= count; ++n) {
    if (!db::execute(db,
                     QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) "
                                    "VALUES ('01', ?, ?, 'N')"),
                     {pupilNumber(n), QStringLiteral("ALUNO %1").arg(n)}, error) ||
        !db::execute(db,
                     QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                    "HISNUMCHA, HISTIPMAT) VALUES ('01', ?, '2026', '9Z', 'A', ?, 'N')"),
                     {pupilNumber(n), pupilRoll(n)}, error))
      return false;
  }
  return true;
}

}  // namespace uxa::bench
