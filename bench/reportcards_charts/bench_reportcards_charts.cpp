// The Ujo report card with its bar chart on the large demo school (year
// 2025, all four bimesters):
//   - the cards of the largest class of unit 01, read and rendered to the
//     page model the preview shows (goal: under 1 s);
//   - every pupil of both units, read série by série and written to one PDF
//     with a chart per card (goal: under 10 s).
// The times include the queries.
//
// Usage: bench_reportcards_charts [dir] [--class]   (dir keeps the demo
// database for the next run; --class: only the class)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/pdfcheck.h"
#include "core/print/selection.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "reportcards/ujocard.h"
#include "tools/demo/demo.h"

using namespace uxa::reportcards;
using uxa::bench::ms;
using uxa::core::print::Choice;

namespace {

const QString kYear = QStringLiteral("2025");

uxa::core::Scope scopeOf(const QSqlDatabase& db, const QString& unit) {
  uxa::core::Scope s;
  s.connectionName = db.connectionName();
  s.unit = unit;
  s.unitName = QStringLiteral("ESCOLA");
  s.year = kYear;
  return s;
}

uxa::core::print::Selection selectionOf(Choice choice, const QString& serie, const QString& turma) {
  uxa::core::print::Selection s;
  s.choice = choice;
  s.serie = serie;
  s.turma = turma;
  s.bimestre = QStringLiteral("4");
  return s;
}

UjoCardOptions options() {
  UjoCardOptions o;
  o.year = kYear;
  o.bimester = 4;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  const QString dir = demoSchool.dir;
  QString error;
  // A folder that already holds the large school is used as it is.
  if (!demoSchool.open({uxa::demo::Size::Large, /*keepExisting=*/true})) return 1;
  QSqlDatabase db = demoSchool.db;

  // The largest class of unit 01.
  QString serie, turma;
  int size = 0;
  uxa::db::forEachRow(db,
                      QStringLiteral("SELECT HISNUMSER, HISTIPTUR, COUNT(*) FROM UXADHIS WHERE HISNUMUNI = ? "
                                     "AND HISANOLET = ? GROUP BY HISNUMSER, HISTIPTUR ORDER BY 3 DESC"),
                      {QStringLiteral("01"), kYear}, [&](const uxa::db::RowReader& r) {
                        if (size > 0) return;
                        serie = r.text(0);
                        turma = r.text(1);
                        size = r.value(2).toInt();
                      });

  constexpr int kRounds = 7;
  uxa::bench::Verdict verdict;
  uxa::bench::Rounds classTimes;
  int classPages = 0;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer t;
    t.start();
    auto cards = std::make_shared<UjoCards>();
    if (!readUjoCards(scopeOf(db, QStringLiteral("01")), selectionOf(Choice::Turma, serie, turma), options(),
                      cards.get(), &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    classPages = ujoCardDocument(cards, QString(), QDate(2025, 12, 1)).render().pageCount();
    classTimes.add(ms(t));
    // A card, and a page, for each pupil of the class.
    verdict.check(!cards->pupils.isEmpty() && classPages == int(cards->pupils.size()),
                  QStringLiteral("class %1 %2: %3 pages for %4 pupils").arg(serie, turma).arg(classPages).arg(cards->pupils.size()));
  }
  std::printf("Ujo cards of class %s %s (%d enrolments, %d pages) to the page model: %s (goal: under 1 s)\n",
              qPrintable(serie), qPrintable(turma), size, classPages, qPrintable(classTimes.text()));
  verdict.goal(QStringLiteral("the largest class, first round"), classTimes.first(), 1000);

  if (argc > 2 && QByteArray(argv[2]) == "--class") return verdict.exitCode();

  // Every pupil of the school to one PDF, three rounds: the time in
  // milliseconds, or -1 when a read or the PDF failed.
  const auto wholeSchool = [&]() -> double {
    QElapsedTimer t;
    t.start();
    auto school = std::make_shared<UjoCards>();
    school->options = options();
    for (const QString& unit : {QStringLiteral("01"), QStringLiteral("02")}) {
      const uxa::core::Scope scope = scopeOf(db, unit);
      QStringList series;
      if (!uxa::core::print::readSeries(scope, uxa::core::print::SerieList::All, &series, &error)) return -1.0;
      for (const QString& s : series) {
        UjoCards part;
        if (!readUjoCards(scope, selectionOf(Choice::Serie, s, QString()), options(), &part, &error)) {
          std::fprintf(stderr, "%s\n", qPrintable(error));
          return -1.0;
        }
        school->pupils += part.pupils;
        school->cards += part.cards;
      }
    }
    const double readMs = ms(t);
    const uxa::report::Document doc = ujoCardDocument(school, QString(), QDate(2025, 12, 1)).render();
    const double renderMs = ms(t) - readMs;
    const QString pdf = QDir(dir).filePath(QStringLiteral("boletins-ujo.pdf"));
    if (!uxa::report::writePdf(doc, pdf, &error)) {
      std::fprintf(stderr, "pdf: %s\n", qPrintable(error));
      return -1.0;
    }
    std::printf("Ujo cards of the whole school (%d pupils, %d pages) to one PDF: %.1f s (read %.1f s, render %.1f s, "
                "PDF %.1f s)\n",
                int(school->pupils.size()), doc.pageCount(), ms(t) / 1000, readMs / 1000, renderMs / 1000,
                (ms(t) - readMs - renderMs) / 1000);
    const double allS = ms(t) / 1000;
    verdict.check(!school->pupils.isEmpty() && doc.pageCount() == int(school->pupils.size()),
                  QStringLiteral("the whole school: %1 pages for %2 pupils").arg(doc.pageCount()).arg(school->pupils.size()));
    uxa::bench::checkPdf(verdict, pdf, doc.pageCount());
    return allS * 1000;
  };
  uxa::bench::Rounds schoolRounds;
  if (!uxa::bench::runRounds(3, wholeSchool, &schoolRounds)) return 1;
  std::printf("the whole school to one PDF: %s\n", qPrintable(schoolRounds.text()));
  verdict.goal(QStringLiteral("the whole school to one PDF, first round"), schoolRounds.first() / 1000, 10, QStringLiteral("s"));
  return verdict.exitCode();
}
