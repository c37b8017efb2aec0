// The backup to text files on the large demo school: the ten tables written
// to their files, beside a raw read of the same SELECTs in the same run (every
// cell fetched, nothing written), and the restore of those files into an empty
// database, three rounds each. Goals: the backup takes at most twice the raw
// read; the restore under 20 s, its rows counted in the database after it.
// Run: build/bench/bench_backup [folder]  (a temporary folder by default).
// Exits non-zero when the backup or the restore failed or did fewer rows than
// the raw read.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/db/connection.h"
#include "platform/db/fbadmin.h"
#include "schema/schema.h"
#include "utilities/backup.h"
#include "utilities/restore.h"

using uxa::bench::median;
using uxa::bench::ms;
using uxa::utilities::BackupTable;

namespace {

// The SELECT of each table, as the backup runs it, read cell by cell.
int rawRead(QSqlDatabase db, QString* error) {
  int rows = 0;
  for (const BackupTable& t : uxa::utilities::backupTables()) {
    QStringList columns;
    for (const QString& c : t.columns())
      if (!columns.contains(c.toUpper())) columns << c.toUpper();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!uxa::db::run(q, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(", "), t.table, t.orderBy),
                      {}, error))
      return -1;
    while (q.next()) {
      for (int i = 0; i < columns.size(); ++i) q.value(i);
      ++rows;
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool school(argc, argv);
  uxa::bench::DemoSchoolOptions options;
  options.keepExisting = true;
  if (!school.open(options)) return 1;
  if (school.created) std::printf("large demo school created: %d rows in all\n", school.counts.total());
  QString error;

  // Three rounds, the raw read and the backup alternating, so that both find
  // the database's cache the same.
  std::vector<double> raw, backup;
  int rawRows = 0, backupRows = 0;
  QTemporaryDir out;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer t;
    t.start();
    rawRows = rawRead(school.db, &error);
    raw.push_back(ms(t));
    if (rawRows < 0) {
      std::fprintf(stderr, "raw read: %s\n", qPrintable(error));
      return 1;
    }
    t.restart();
    const uxa::utilities::BackupResult r = uxa::utilities::writeBackupFiles(school.db, out.path());
    backup.push_back(ms(t));
    if (!r.ok) {
      std::fprintf(stderr, "backup: %s\n", qPrintable(r.error));
      return 1;
    }
    backupRows = r.rows;
  }
  int files = 0;
  for (const BackupTable& t : uxa::utilities::backupTables()) files += QFile::exists(QDir(out.path()).filePath(t.fileName()));
  const double ratio = backup.front() / raw.front();
  std::printf("raw read of the ten SELECTs: %d rows, %.0f ms the first round, %.0f ms median of 3\n", rawRows,
              raw.front(), median(raw));
  std::printf("backup: %d rows into %d files, %.0f ms the first round, %.0f ms median of 3 (%.2f x the raw read the "
              "first round, %.2f x median; goal <= 2)\n",
              backupRows, files, backup.front(), median(backup), ratio, median(backup) / median(raw));

  // The restore into an empty database of the same schema, three rounds,
  // each into a database of its own; the rows counted in the tables after it.
  uxa::db::ConnectionSettings settings;
  if (!uxa::db::readSettings(school.dir, &settings, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  uxa::bench::Rounds restores;
  int restoredRows = -1;  // the fewest rows a round left in its database
  for (int round = 1; round <= 3; ++round) {
    settings.database = QDir(out.path()).filePath(QStringLiteral("vazio-%1.fdb").arg(round));
    if (!uxa::db::createDatabase(settings.database, settings.user, settings.password, uxa::schema::script(), &error)) {
      std::fprintf(stderr, "empty database: %s\n", qPrintable(error));
      return 1;
    }
    const QString name = QStringLiteral("empty%1").arg(round);
    {
      QSqlDatabase empty = uxa::db::openDatabase(settings, name, &error);
      if (!empty.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
      }
      QElapsedTimer t;
      t.start();
      const uxa::utilities::RestoreResult r = uxa::utilities::readBackupFiles(empty, out.path());
      const double restoreMs = ms(t);
      restores.add(restoreMs);
      if (!r.ok) {
        std::fprintf(stderr, "restore: %s\n", qPrintable(r.error));
        return 1;
      }
      int rows = 0;
      for (const BackupTable& table : uxa::utilities::backupTables())
        rows += uxa::db::scalar(empty, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.table)).toInt();
      restoredRows = restoredRows < 0 ? rows : std::min(restoredRows, rows);
      std::printf("restore into an empty database, round %d: %d rows in its tables, %.0f ms\n", round, rows,
                  restoreMs);
    }
    uxa::db::closeDatabase(name);
    QFile::remove(settings.database);
  }
  std::printf("restore: %s\n", qPrintable(restores.text()));
  school.db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("bench"));

  uxa::bench::Verdict verdict;
  verdict.check(rawRows > 0 && backupRows >= rawRows && restoredRows >= rawRows && files == 10,
                QStringLiteral("short: backup %1, restore %2, raw read %3 rows, %4 files")
                    .arg(backupRows).arg(restoredRows).arg(rawRows).arg(files));
  verdict.goal(QStringLiteral("backup against the raw read, first round"), ratio, 2, QStringLiteral("x"));
  verdict.goal(QStringLiteral("restore, first round"), restores.first() / 1000, 20, QStringLiteral("s"));
  return verdict.exitCode();
}
