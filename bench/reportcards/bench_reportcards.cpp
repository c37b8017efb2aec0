// Vertical report card benchmarks on the large demo school: the cards of a
// class of 40 (class 9Z A of 2026 added to unit 01, twelve subjects, four
// bimesters) from the search to the preview's page model, and every pupil
// of the school's two units to one PDF, queries included.
// Run: build/bench/bench_reportcards [folder]  (a temporary folder by default).
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/pdfcheck.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "platform/report/pagespool.h"
#include "reportcards/verticalcard.h"
#include "tools/demo/demo.h"

using uxa::bench::ms;
using uxa::bench::stats;
namespace print = uxa::core::print;

namespace {

// Class 9Z A of 2026 in unit 01: 40 pupils, a grid of twelve subjects, a
// grade row per pupil, subject and bimester.
bool addClass(QSqlDatabase db, QString* error) {
  using uxa::db::execute;
  for (int s = 1; s <= 12; ++s) {
    const QString code = QStringLiteral("9%1").arg(s, 2, 10, QLatin1Char('0'));
    if (!execute(db, QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)"),
                 {code, QStringLiteral("DISCIPLINA %1").arg(s)}, error) ||
        !execute(db,
                 QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                "GRDCODMAT, GRDNUMAUL) VALUES ('01', '2026', '9Z', 'A', 'M', ?, ?)"),
                 {code, s}, error))
      return false;
  }
  if (!uxa::bench::addPupils(db, 40, error)) return false;
  for (int n = 1; n <= 40; ++n) {
    const QString rgm = uxa::bench::pupilNumber(n);
    const QString roll = uxa::bench::pupilRoll(n);
    for (int s = 1; s <= 12; ++s)
      for (int b = 1; b <= 4; ++b)
        if (!execute(db,
                     QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                                    "MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) "
                                    "VALUES ('01', '2026', '9Z', 'A', ?, ?, ?, ?, ?, ?, ?)"),
                     {roll, QStringLiteral("9%1").arg(s, 2, 10, QLatin1Char('0')), QStringLiteral("0%1").arg(b),
                      double((n + s + b) % 10) + 0.5, (n + s) % 3 == 0 ? 7.0 : 0.0, (n * s + b) % 4, rgm},
                     error))
          return false;
  }
  return true;
}

uxa::core::Scope scopeOf(QSqlDatabase db, const QString& unit) {
  uxa::core::Scope s;
  s.connectionName = db.connectionName();
  s.unit = unit;
  s.unitName = QStringLiteral("ESCOLA");
  s.year = QStringLiteral("2026");
  return s;
}

// The pupils of a série or class the way the card form searches them (type "A" left out).
bool rosterOf(const uxa::core::Scope& scope, uxa::roster::Choice choice, const QString& serie, const QString& turma,
              QList<uxa::roster::RosterPupil>* pupils, QString* error) {
  uxa::roster::RosterQuery query;
  query.selection.choice = choice;
  query.selection.serie = serie;
  query.selection.turma = turma;
  query.excludedTypes = {QStringLiteral("A")};
  return uxa::roster::readRoster(scope, query, pupils, error);
}

// The class 9Z A: search, cards, page model.
int classRun(QSqlDatabase db) {
  const uxa::core::Scope scope = scopeOf(db, QStringLiteral("01"));
  QList<uxa::roster::RosterPupil> students;
  uxa::reportcards::VerticalRun run;
  QString error;
  if (!rosterOf(scope, uxa::roster::Choice::Turma, QStringLiteral("9Z"), QStringLiteral("A"), &students, &error) ||
      !uxa::reportcards::readVerticalCards(scope, students, &run, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return -1;
  }
  return uxa::reportcards::verticalCardDocument(run.cards, print::SchoolHeading::of(scope), QDate(2026, 12, 1), run.letterhead)
      .render()
      .pageCount();
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  const QString dir = demoSchool.dir;
  QString error;
  if (!demoSchool.open()) return 1;
  QSqlDatabase db = demoSchool.db;
  if (!addClass(db, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }

  uxa::bench::Verdict verdict;
  uxa::bench::Rounds classTimes;
  int pages = 0;
  for (int round = 0; round < 7; ++round) {
    QElapsedTimer t;
    t.start();
    pages = classRun(db);
    classTimes.add(ms(t));
    verdict.check(pages >= 40, QStringLiteral("a class of 40: %1 pages").arg(pages));
  }
  std::printf("vertical report card, a class of 40 to the preview's page model (search, cards, pages): "
              "%s (%d pages; goal: under 1 s)\n",
              qPrintable(classTimes.text()), pages);
  verdict.goal(QStringLiteral("a class of 40, first round"), classTimes.first(), 1000);

  // Every pupil of both units, série by série, to one PDF, three rounds:
  // the time in milliseconds, or -1 when a read or the PDF failed.
  const auto wholeSchool = [&]() -> double {
    // Wall time and the process's processor time (all threads, the embedded
    // engine's included): on a busy machine the second shows what the work costs.
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu0 = std::clock();
    QList<uxa::reportcards::VerticalCard> cards;
    qsizetype pupils = 0;
    for (const QString unit : {QStringLiteral("01"), QStringLiteral("02")}) {
      const uxa::core::Scope scope = scopeOf(db, unit);
      QStringList series;
      if (!print::readSeries(scope, print::SerieList::All, &series, &error)) return -1.0;
      for (const QString& serie : series) {
        QList<uxa::roster::RosterPupil> students;
        uxa::reportcards::VerticalRun run;
        if (!rosterOf(scope, uxa::roster::Choice::Serie, serie, QString(), &students, &error) ||
            !uxa::reportcards::readVerticalCards(scope, students, &run, &error)) {
          std::fprintf(stderr, "%s\n", qPrintable(error));
          return -1.0;
        }
        cards += run.cards;
        pupils += students.size();
      }
    }
    const double readMs = ms(t);
    const uxa::core::Scope first = scopeOf(db, QStringLiteral("01"));
    uxa::report::PageSpool doc;  // on disk, as a whole school's run keeps its pages
    uxa::reportcards::verticalCardDocument(cards, print::SchoolHeading::of(first), QDate(2026, 12, 1),
                                           uxa::reportcards::verticalLetterhead(first))
        .render(doc);
    const double renderMs = ms(t) - readMs;
    const QString pdf = QDir(dir).filePath(QStringLiteral("boletins.pdf"));
    if (!uxa::report::writePdf(doc, pdf, &error)) {
      std::fprintf(stderr, "pdf: %s\n", qPrintable(error));
      return -1.0;
    }
    const double cpuS = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    std::printf("vertical report card, every pupil of the large school (%lld cards, %d pages) to one PDF: "
                "%.1f s in all, %.1f s of processor time (queries %.1f s, pages %.1f s, PDF %.1f s; %.1f MB; "
                "goal: under 10 s)\n",
                static_cast<long long>(cards.size()), doc.pageCount(), ms(t) / 1000, cpuS, readMs / 1000,
                renderMs / 1000, (ms(t) - readMs - renderMs) / 1000, QFileInfo(pdf).size() / 1e6);
    const double allS = ms(t) / 1000;
    verdict.check(!cards.isEmpty() && cards.size() == pupils,
                  QStringLiteral("%1 cards for %2 pupils").arg(cards.size()).arg(pupils));
    verdict.check(doc.pageCount() >= cards.size(), QStringLiteral("%1 pages for %2 cards").arg(doc.pageCount()).arg(cards.size()));
    uxa::bench::checkPdf(verdict, pdf, doc.pageCount());
    return allS * 1000;
  };
  uxa::bench::Rounds schoolRounds;
  if (!uxa::bench::runRounds(3, wholeSchool, &schoolRounds)) return 1;
  std::printf("every pupil to one PDF: %s\n", qPrintable(schoolRounds.text()));
  verdict.goal(QStringLiteral("every pupil to one PDF, first round"), schoolRounds.first() / 1000, 10, QStringLiteral("s"));
  return verdict.exitCode();
}
