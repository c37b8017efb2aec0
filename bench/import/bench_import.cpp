// The import from the previous school system: a cadfam.dbf of 50,000 families,
// written as a spreadsheet writes it (Windows-1252, no code-page mark), into
// the guardians of the large demo school. Prints the rows read, written and
// refused, the values left unset, the time and the peak memory; exits non-zero
// when the import failed or wrote fewer guardians than the table holds (the
// guardians counted in the database after it). Three rounds, each into a
// fresh copy of the school; the goal (under 5 s) holds for the first.
// Run: build/bench/bench_import [folder]  (a temporary folder by default).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/dbase/dbase.h"
#include "platform/db/sql.h"
#include "tests/support/previoustables.h"
#include "utilities/previousimport.h"

using uxa::dbase::Field;
using uxa::dbase::FieldType;

namespace {

constexpr int kFamilies = 50000;

bool writeSource(const QString& folder, QString* error) {
  const QList<Field> cadfam = uxa::test::previousFamilyFields();
  QList<QVariantList> rows;
  rows.reserve(kFamilies);
  for (int n = 1; n <= kFamilies; ++n) {
    rows << QVariantList{QStringLiteral("0%1").arg(n, 5, 10, QLatin1Char('0')),
                         QStringLiteral("JOSÉ DA CONCEIÇÃO %1").arg(n),
                         QString::number(n % 1000),
                         5550000 + n,
                         QStringLiteral("MARIA JOANA DE SÃO JOÃO %1").arg(n),
                         QStringLiteral("5555-%1").arg(n % 10000, 4, 10, QLatin1Char('0')),
                         QStringLiteral("  RUA DAS ACÁCIAS"),
                         QString::number(n % 2000),
                         QStringLiteral("JARDIM AMÉRICA"),
                         QStringLiteral("SÃO PAULO"),
                         QStringLiteral("SP"),
                         QStringLiteral("01000-000"),
                         QStringLiteral("FUNDOS"),
                         QStringLiteral("3333-0000")};
  }
  const QString path = QDir(folder).filePath(QStringLiteral("cadfam.dbf"));
  if (!uxa::dbase::writeTable(path, cadfam, rows, QStringLiteral("LDID/87"), {}, error)) return false;
  // No language driver byte, as a spreadsheet leaves it.
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(29) || f.write(QByteArray(1, '\0')) != 1) {
    *error = path + QStringLiteral(": não foi possível apagar o código de página");
    return false;
  }
  f.close();
  return uxa::dbase::writeTable(QDir(folder).filePath(QStringLiteral("parcel.dbf")),
                                {{"CODIGO_PRC", FieldType::Text, 7, 0}, {"MESREF_PRC", FieldType::Text, 4, 0}}, {},
                                QStringLiteral("LDID/87"), {}, error);
}

rusage usage() {
  rusage now{};
  getrusage(RUSAGE_SELF, &now);
  return now;
}

// Processor time of the process (user and system): on a busy machine it
// varies less than the clock.
double cpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.open()) return 1;
  std::printf("create large demo school: %.0f ms\n", demoSchool.createMs);

  const QString folder = QDir(demoSchool.dir).filePath(QStringLiteral("anterior"));
  QString error;
  QElapsedTimer t;
  t.start();
  if (!QDir().mkpath(folder) || !writeSource(folder, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  std::printf("write cadfam.dbf with %d families: %.0f ms\n", kFamilies, uxa::bench::ms(t));

  // Three rounds, each into a fresh copy of the school as the demo made it:
  // the import's rows are new each time, as at a school's first import.
  demoSchool.db.close();
  QTemporaryDir copies;
  uxa::bench::Verdict verdict;
  uxa::bench::Rounds rounds;
  for (int round = 1; round <= 3; ++round) {
    const QString name = QStringLiteral("copia");
    QSqlDatabase db = uxa::bench::openCopy(demoSchool.dir, copies.path(), name, &error);
    if (!db.isOpen()) return uxa::bench::fail(error);
    const rusage before = usage();
    t.restart();
    const uxa::utilities::PreviousImportResult r = uxa::utilities::runPreviousImport(db, folder, {true, false});
    const double took = uxa::bench::ms(t);
    const rusage after = usage();
    rounds.add(took);
    const int stored =
        uxa::db::scalar(db,
                        QStringLiteral("SELECT COUNT(*) FROM UXADRES WHERE RESNUMUNI = '01' AND RESNUMCOD BETWEEN ? AND ?"),
                        {QStringLiteral("00001"), QStringLiteral("%1").arg(kFamilies, 5, 10, QLatin1Char('0'))})
            .toInt();
    db = QSqlDatabase();
    uxa::db::closeDatabase(name);
    std::printf("import cadfam.dbf, round %d: %.0f ms (%.0f ms of processor); %d read, %d written, %d refused, "
                "%d values left unset; %d guardians stored; peak memory %ld MB (%ld MB before the import)\n",
                round, took, cpuMs(after) - cpuMs(before), r.guardians.read, r.guardians.written, r.guardians.refused,
                r.guardians.unset, stored, after.ru_maxrss / 1024, before.ru_maxrss / 1024);
    if (!r.ok) return uxa::bench::fail(QStringLiteral("import failed: %1").arg(r.error));
    verdict.check(r.guardians.written >= kFamilies && stored >= kFamilies,
                  QStringLiteral("round %1: only %2 of %3 families imported").arg(round).arg(stored).arg(kFamilies));
    verdict.check(r.guardians.refused == 0,
                  QStringLiteral("round %1: %2 families refused").arg(round).arg(r.guardians.refused));
  }
  std::printf("import cadfam.dbf: %s\n", qPrintable(rounds.text()));
  verdict.goal(QStringLiteral("import of cadfam.dbf, first round"), rounds.first() / 1000, 5, QStringLiteral("s"));
  return verdict.exitCode();
}
