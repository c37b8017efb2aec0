// The individual records of the large demo school's biggest série, every
// pupil for the whole year, read, laid out and written to one PDF: a page
// for each enrolment, the PDF read back. Goal: under 5 s, the first round.
// Run: build/bench/bench_records [folder]  (a temporary folder by default).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/pdfcheck.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "reportcards/individualrecord.h"
#include "tools/demo/demo.h"

using uxa::bench::ms;
using uxa::bench::stats;

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  const QString dir = demoSchool.dir;
  QString error;
  // A folder that already holds a demo school is reused as it is, and only an empty one gets the
  // large school. When opening fails, the run stops with exit code 1.
  if (!demoSchool.open({uxa::demo::Size::Large, /*keepExisting=*/true})) return 1;
  QSqlDatabase db = demoSchool.db;

  // The série of unit 01 with the most enrolments in a year.
  QString year, serie;
  int pupils = 0;
  // Groups unit 01's enrolment rows by year and série, ordered by count descending, then year
  // descending, then série. For example, with 40 enrolments in série 3 of both 2025 and 2026, the
  // 2026 row comes first.
  uxa::db::forEachRow(
      db,
      QStringLiteral("SELECT HISANOLET, HISNUMSER, COUNT(*) FROM UXADHIS WHERE HISNUMUNI = '01' "
                     "GROUP BY HISANOLET, HISNUMSER ORDER BY 3 DESC, 1 DESC, 2"),
      {},
      [&](const uxa::db::RowReader& r) {
        // Only the first row is kept. Later rows still arrive, so they are skipped here.
        if (!serie.isEmpty()) return;
        year = r.text(0);
        serie = r.text(1);
        // The count is of enrolment rows, and the page check below expects exactly this many
        // pages.
        pupils = int(r.integer(QStringLiteral("COUNT")));
      },
      &error);
  // An empty série means either no row came back or the read failed, so the error text may be
  // empty.
  if (serie.isEmpty()) {
    std::fprintf(stderr, "no série: %s\n", qPrintable(error));
    return 1;
  }

  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = QStringLiteral("01");
  scope.unitName = QStringLiteral("COLÉGIO JARDIM DAS ACÁCIAS");
  scope.year = year;
  uxa::core::print::Selection selection;
  selection.choice = uxa::core::print::Choice::Serie;
  selection.serie = serie;
  // The selection's bimestre and the rules' bimestre are both set to 5, so that the read and the
  // layout agree.
  selection.bimestre = QStringLiteral("5");
  uxa::reportcards::RecordRules rules;
  rules.bimestre = 5;
  rules.year = rules.titleYear = year;
  const QString pdf = QDir(dir).filePath(QStringLiteral("fichas.pdf"));

  constexpr int kRounds = 5;
  std::vector<double> reads, renders, writes;
  uxa::bench::Rounds totals;
  uxa::bench::Verdict verdict;
  int pages = 0;
  for (int round = 0; round < kRounds; ++round) {
    // `all` times the whole round, while `t` is restarted before each phase, so read, layout and
    // PDF are timed apart.
    QElapsedTimer all, t;
    all.start();
    t.start();
    uxa::reportcards::RecordRun run;
    if (!uxa::reportcards::readIndividualRecords(scope, selection, uxa::reportcards::RecordLayout::Default, &run,
                                                 &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    reads.push_back(ms(t));
    t.restart();
    const uxa::report::Document doc =
        uxa::reportcards::individualRecordDocument(run, rules, QString(),
                                                   uxa::reportcards::recordDateLine(QStringLiteral("SÃO PAULO"), QDate(2026, 12, 1), year),
                                                   QDate(2026, 12, 1))
            .render();
    renders.push_back(ms(t));
    t.restart();
    if (!uxa::report::writePdf(doc, pdf, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    writes.push_back(ms(t));
    totals.add(ms(all));
    // The page count printed is that of the last round.
    pages = doc.pageCount();
    // Each round must give one page per enrolment, and the PDF is then read back against that page
    // count.
    verdict.check(pages == pupils,
                  QStringLiteral("round %1: %2 pages for %3 enrolments").arg(round + 1).arg(pages).arg(pupils));
    uxa::bench::checkPdf(verdict, pdf, pages);
  }
  std::printf("individual records of série %s of %s (%d enrolments, %d pages) to one PDF: %s (median: read %.0f, "
              "lay out %.0f, PDF %.0f ms; goal: under 5 s)\n",
              qPrintable(serie), qPrintable(year), pupils, pages, qPrintable(totals.text()), stats(reads).median,
              stats(renders).median, stats(writes).median);
  // Totals are kept in milliseconds, so the first round is divided by 1000 to compare with the 5 s
  // goal.
  verdict.goal(QStringLiteral("individual records of the série, first round"), totals.first() / 1000, 5,
               QStringLiteral("s"));
  return verdict.exitCode();
}
