// Transcript store benchmarks on the large demo school: one pupil with a whole
// course on record (1S to 8S and 1C to 3C, one year each, 25 subjects a year:
// 275 grades), read as a transcript, loaded as the whole-course matrix, saved
// from the matrix with every cell changed (275 grades and their audit lines,
// one transaction), and one year of 25 grades saved by the entry by school
// year. Goal: under 50 ms each, the first round; every save read back from
// the database after its round.
// Run: build/bench/bench_transcripts [folder]  (a temporary folder by default;
// a folder that already holds the demo school is used as it is).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "platform/db/sql.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptstore.h"

using uxa::bench::ms;
using uxa::bench::stats;

namespace {

constexpr int kSubjects = 25;
const QString kPupil = QStringLiteral("90001");

QString subjectCode(int n) { return QStringLiteral("9%1").arg(n, 2, 10, QLatin1Char('0')); }

// The pupil, his subjects and his whole course in unit 01 (what an earlier
// run left of them is replaced).
bool addCourse(QSqlDatabase db, QString* error) {
  for (const char* sql : {"DELETE FROM UXADNOT WHERE NOTNUMUNI = '01' AND NOTNUMMAT = ?",
                          "DELETE FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTNUMMAT = ?"})
    if (!uxa::db::execute(db, QString::fromLatin1(sql), {kPupil}, error)) return false;
  if (!uxa::db::execute(db,
                        QStringLiteral("UPDATE OR INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) "
                                       "VALUES ('01', ?, 'ALUNO DO HISTORICO') MATCHING (ALUNUMUNI, ALUNUMMAT)"),
                        {kPupil}, error))
    return false;
  for (int s = 1; s <= kSubjects; ++s)
    if (!uxa::db::execute(db,
                          QStringLiteral("UPDATE OR INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) "
                                         "VALUES ('01', ?, ?, ?) MATCHING (MATNUMUNI, MATCODMAT)"),
                          {subjectCode(s), QStringLiteral("DISCIPLINA %1").arg(s),
                           s <= 18 ? QStringLiteral("C") : QStringLiteral("D")},
                          error))
      return false;
  const QStringList series = uxa::transcripts::matrixSeries();
  for (int y = 0; y < series.size(); ++y) {
    const QString year = QString::number(2001 + y);
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, "
                                         "OUTCIDESC, OUTESTESC, OUTSITALU) VALUES ('01', ?, ?, ?, 'KOVELA', "
                                         "'SAO PAULO', 'SP', 'A')"),
                          {kPupil, year, series[y]}, error))
      return false;
    for (int s = 1; s <= kSubjects; ++s)
      if (!uxa::db::execute(db,
                            QStringLiteral("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, "
                                           "NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR) "
                                           "VALUES ('01', ?, ?, ?, ?, ?, ' ', 80)"),
                            {kPupil, year, series[y], subjectCode(s), 5.0 + (s % 5)}, error))
        return false;
  }
  return true;
}

// The grade rows of the pupil in unit 01 (of `year` only, when given) that
// hold `grade` and `hours`, counted in the database.
int storedGrades(QSqlDatabase db, double grade, int hours, const QString& year = QString()) {
  QString sql = QStringLiteral(
      "SELECT COUNT(*) FROM UXADNOT WHERE NOTNUMUNI = '01' AND NOTNUMMAT = ? AND NOTAVANOT = ? AND NOTCARHOR = ?");
  QVariantList values{kPupil, grade, hours};
  if (!year.isEmpty()) {
    sql += QStringLiteral(" AND NOTANOLET = ?");
    values << year;
  }
  return uxa::db::scalar(db, sql, values).toInt();
}

// Runs `step` `times` times; false on the first failure. After each round,
// untimed, `readBack` (when given) checks in the database what the round
// saved. The goal (under `goalMs`, none when 0) holds for the first round.
bool measure(uxa::bench::Verdict& verdict, const char* what, int times, const std::function<bool(int)>& step,
             double goalMs = 50, const std::function<bool(int)>& readBack = {}) {
  uxa::bench::Rounds rounds;
  std::vector<double> runs;
  QElapsedTimer t;
  for (int i = 0; i < times; ++i) {
    t.restart();
    if (!step(i)) {
      verdict.shortfall(QStringLiteral("%1: round %2 failed").arg(QLatin1String(what)).arg(i + 1));
      return false;
    }
    runs.push_back(ms(t));
    rounds.add(runs.back());
    if (readBack && !readBack(i)) {
      verdict.shortfall(QStringLiteral("%1: round %2 not read back as saved").arg(QLatin1String(what)).arg(i + 1));
      return false;
    }
  }
  std::printf("%-50s %s, p95 %5.1f ms\n", what, qPrintable(rounds.text()), stats(runs).p95);
  if (goalMs > 0) verdict.goal(QStringLiteral("%1, first round").arg(QLatin1String(what)), rounds.first(), goalMs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;  // a folder named on the command line is reused
  if (demoSchool.created)
    std::printf("large demo school created in %.0f ms: %d students, %d grade rows\n", demoSchool.createMs,
                demoSchool.counts.students(), demoSchool.counts.grades());
  else
    std::printf("the school already in %s reused: %d students, %d grade rows\n", qPrintable(demoSchool.dir),
                uxa::db::scalar(demoSchool.db, QStringLiteral("SELECT COUNT(*) FROM UXADALU")).toInt(),
                uxa::db::scalar(demoSchool.db, QStringLiteral("SELECT COUNT(*) FROM UXADMED")).toInt());
  uxa::bench::Verdict verdict;
  QString error;
  if (!addCourse(demoSchool.db, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }

  uxa::core::Scope scope;
  scope.connectionName = demoSchool.db.connectionName();
  scope.unit = QStringLiteral("01");
  scope.year = QStringLiteral("2026");
  scope.user = QStringLiteral("BENCH");
  scope.workDir = demoSchool.dir;

  using namespace uxa::transcripts;
  TranscriptMatrix matrix;
  const bool ok =
      measure(verdict, "transcript read (11 years, 275 grades)", 50,
              [&](int) {
                Transcript t;
                if (!readTranscript(scope, kPupil, &t, &error)) return false;
                return t.grades.size() == 11 * kSubjects;
              }) &&
      measure(verdict, "whole-course matrix load", 50,
              [&](int) {
                if (!loadMatrix(scope, kPupil, &matrix, &error)) return false;
                return matrix.rows.size() == kSubjects;
              }) &&
      measure(verdict, "whole-course matrix save (275 cells, audit lines)", 50,
              [&](int run) {
                QString refused;
                for (MatrixRow& row : matrix.rows)
                  for (MatrixCell& cell : row.cells)
                    if (!readMatrixCell(run % 2 ? "7,5" : "8,0", run % 2 ? "80" : "100", row.code, &cell, &refused))
                      return false;
                const MatrixSaveResult r = saveMatrix(scope, matrix);
                error = r.message + QLatin1Char(' ') + r.error;
                return r.ok();
              },
              50,
              [&](int run) {
                const int stored = storedGrades(demoSchool.db, run % 2 ? 7.5 : 8.0, run % 2 ? 80 : 100);
                error = QStringLiteral("%1 of %2 grades read back as saved").arg(stored).arg(11 * kSubjects);
                return stored == 11 * kSubjects;
              }) &&
      measure(verdict, "  of which 275 audit lines alone", 50,
              [&](int) {
                for (int i = 0; i < 11 * kSubjects; ++i) scope.auditLine(QStringLiteral("BENCH AL linha"));
                return true;
              }, 0) &&
      measure(verdict, "one year of 25 grades, entry by school year", 50, [&](int run) {
        YearEntry entry;
        entry.rgm = kPupil;
        entry.year = QStringLiteral("2005");
        entry.serie = QStringLiteral("5S");
        entry.ownSchool = true;
        entry.situation = QStringLiteral("A");
        QList<GradeEntry> rows;
        for (int s = 1; s <= kSubjects; ++s)
        {
          GradeEntry row;
          row.row = s;
          row.code = subjectCode(s);
          QString refused;
          if (!readGradeEntry(run % 2 ? "6,5" : "7,0", " ", "80", &row, &refused)) return false;
          rows.append(row);
        }
        const TranscriptSaveResult r = saveYearGrades(scope, entry, rows);
        error = r.message + QLatin1Char(' ') + r.error;
        return r.ok();
      },
      50,
      [&](int run) {
        const int stored = storedGrades(demoSchool.db, run % 2 ? 6.5 : 7.0, 80, QStringLiteral("2005"));
        error = QStringLiteral("%1 of %2 grades of 2005 read back as saved").arg(stored).arg(kSubjects);
        return stored == kSubjects;
      });
  if (!ok) verdict.shortfall(error);
  return verdict.exitCode();
}
