// Printed transcript benchmarks on the large demo school, year 2026: the
// transcripts of the largest série of each course (eight-year, secondary,
// teacher training, nine-year; unit 01), and the whole school (both units,
// each pupil his course's transcript: 1S to 9S the nine-year course, 1C to
// 3C the secondary, 1M to 4M teacher training) to one PDF, queries included.
// Each run prints its pupils, pages and time; it fails when a pupil's read
// fails or finds no pupil, or when there are fewer pages than pupils.
// Goals, the first of three rounds: each série under 1 s, the whole school
// under 10 s.
// Run: build/bench/bench_transcript_docs [folder]  (a temporary folder by
// default; a folder that already holds the demo school is used as it is).
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/pdfcheck.h"
#include "bench/support/transcriptcourses.h"
#include "core/courses.h"
#include "core/roster/roster.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "platform/report/pagespool.h"
#include "transcripts/transcriptdocs.h"

using uxa::bench::ms;
using uxa::transcripts::TranscriptCourse;

namespace {

const QDate kIssued(2026, 12, 1);

uxa::core::Scope scopeOf(QSqlDatabase db, const QString& unit) {
  uxa::core::Scope s = uxa::bench::schoolScope(db, unit, QStringLiteral("2026"));
  // The unit's logo prints on every page, as the program loads it at login.
  uxa::db::firstRow(db, QStringLiteral("SELECT UNILOGO FROM UXADUNI WHERE UNINUMUNI = ?"), {unit},
                    [&](const uxa::db::RowReader& r) { s.logo = QImage::fromData(r.value(0).toByteArray()); });
  return s;
}

const char* courseName(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return "eight-year";
    case TranscriptCourse::Secondary: return "secondary";
    case TranscriptCourse::Normal: return "teacher training";
    case TranscriptCourse::NineYear: return "nine-year";
  }
  return "";
}

using uxa::bench::courseOfSerie;

// Whether a pupil of `serie` is one of `course`'s (the eight-year course:
// the primary séries up to 8S).
bool takes(TranscriptCourse course, const QString& serie) {
  const auto own = courseOfSerie(serie);
  if (course == TranscriptCourse::EightYear)
    return own == TranscriptCourse::NineYear && serie != QLatin1String("9S");
  return own == course;
}

struct Printed {
  int pupils = 0;
  int refused = 0;  // reads that failed or found no pupil
  QString firstRefusal;
  double readMs = 0;
  double buildMs = 0;  // pages built and rendered
  uxa::report::PageSpool pages;  // on disk, as a whole school's run keeps them
};

// Reads (one reader for the run, as a run over many pupils reads), builds
// and renders each pupil's transcript of his course and adds its pages to
// `out`.
void print(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& pupils,
           const std::function<std::optional<TranscriptCourse>(const QString&)>& courseOf, Printed* out) {
  uxa::transcripts::TranscriptPageReader reader(scope);
  for (const uxa::roster::RosterPupil& p : pupils) {
    const auto course = courseOf(p.serie);
    if (!course) continue;
    ++out->pupils;
    QElapsedTimer t;
    t.start();
    uxa::transcripts::TranscriptPage page;
    QString error;
    const bool read = reader.read(*course, p.rgm, {}, &page, &error);
    out->readMs += ms(t);
    if (!read || !page.pupil.found) {
      if (out->refused++ == 0)
        out->firstRefusal = QStringLiteral("unit %1, pupil %2: %3")
                                .arg(scope.unit, p.rgm, read ? QStringLiteral("not found") : error);
      continue;
    }
    t.restart();
    uxa::transcripts::transcriptDocument(page, kIssued).render(out->pages);
    out->buildMs += ms(t);
  }
}

bool rosterOf(const uxa::core::Scope& scope, const QString& serie, QList<uxa::roster::RosterPupil>* pupils,
              QString* error) {
  uxa::roster::RosterQuery query;
  if (serie.isEmpty()) return uxa::roster::readYearRoster(scope, query, pupils, error);
  query.selection.choice = uxa::roster::Choice::Serie;
  query.selection.serie = serie;
  return uxa::roster::readRoster(scope, query, pupils, error);
}

// Fails loudly: the run's refusals, or fewer pages than pupils.
bool checked(const char* what, const Printed& p) {
  if (p.refused > 0) {
    std::fprintf(stderr, "%s: %d pupils refused, the first %s\n", what, p.refused, qPrintable(p.firstRefusal));
    return false;
  }
  if (!p.pages.ok()) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(p.pages.error()));
    return false;
  }
  if (p.pupils == 0 || p.pages.pageCount() < p.pupils) {
    std::fprintf(stderr, "%s: %d pages for %d pupils\n", what, p.pages.pageCount(), p.pupils);
    return false;
  }
  return true;
}

// The largest série of `course` in unit 01, each pupil's transcript to the
// page model, kSerieRounds rounds. A série of up to 70 pupils takes 0.13 to
// 0.21 s quiet; its goal, under 1 s the first round, leaves room for a busy
// machine and none for a read per pupil that goes wrong.
constexpr int kSerieRounds = 3;
constexpr double kSerieGoalS = 1;

bool largestSerie(QSqlDatabase db, TranscriptCourse course, uxa::bench::Verdict& verdict) {
  const uxa::core::Scope scope = scopeOf(db, QStringLiteral("01"));
  QList<uxa::roster::RosterPupil> all;
  QString error;
  if (!rosterOf(scope, QString(), &all, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  QHash<QString, int> sizes;
  QString largest;
  for (const uxa::roster::RosterPupil& p : all)
    if (takes(course, p.serie) && ++sizes[p.serie] > sizes.value(largest)) largest = p.serie;
  QList<uxa::roster::RosterPupil> pupils;
  if (largest.isEmpty() || !rosterOf(scope, largest, &pupils, &error)) {
    std::fprintf(stderr, "%s course: no série (%s)\n", courseName(course), qPrintable(error));
    return false;
  }
  uxa::bench::Rounds rounds;
  int printedPupils = 0, pages = 0;
  for (int round = 0; round < kSerieRounds; ++round) {
    QElapsedTimer t;
    t.start();
    Printed printed;
    print(scope, pupils, [course](const QString&) { return std::optional<TranscriptCourse>(course); }, &printed);
    rounds.add(ms(t));
    if (!checked(courseName(course), printed)) return false;
    printedPupils = printed.pupils;
    pages = printed.pages.pageCount();
  }
  std::printf("%-16s transcripts of série %s (%d pupils, %d pages) to the page model: %s\n", courseName(course),
              qPrintable(largest), printedPupils, pages, qPrintable(rounds.text()));
  verdict.goal(QStringLiteral("%1 transcripts of série %2, first round").arg(QLatin1String(courseName(course)), largest),
               rounds.first() / 1000, kSerieGoalS, QStringLiteral("s"));
  return true;
}

// The whole school to one PDF, in `seconds`. Wall time and the process's
// processor time (all threads, the embedded engine's included): on a busy
// machine the second shows what the work costs.
bool wholeSchool(QSqlDatabase db, const QString& dir, double* seconds) {
  QElapsedTimer t;
  t.start();
  const std::clock_t cpu0 = std::clock();
  Printed school;
  QString error;
  for (const QString unit : {QStringLiteral("01"), QStringLiteral("02")}) {
    const uxa::core::Scope scope = scopeOf(db, unit);
    QList<uxa::roster::RosterPupil> pupils;
    if (!rosterOf(scope, QString(), &pupils, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return false;
    }
    print(scope, pupils, courseOfSerie, &school);
  }
  if (!checked("whole school", school)) return false;
  const double pagesMs = ms(t);
  const QString pdf = QDir(dir).filePath(QStringLiteral("historicos.pdf"));
  if (!uxa::report::writePdf(school.pages, pdf, &error)) {
    std::fprintf(stderr, "pdf: %s\n", qPrintable(error));
    return false;
  }
  *seconds = ms(t) / 1000;
  uxa::bench::Verdict readBack;
  uxa::bench::checkPdf(readBack, pdf, school.pages.pageCount());
  if (!readBack.ok()) return false;
  const double cpuS = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  std::printf("transcripts of the whole school (%d pupils, each his course's; %d pages) to one PDF: %.1f s in all, "
              "%.1f s of processor time (reads %.1f s, pages %.1f s, PDF %.1f s; %.1f MB)\n",
              school.pupils, school.pages.pageCount(), *seconds, cpuS, school.readMs / 1000, school.buildMs / 1000,
              (ms(t) - pagesMs) / 1000, QFileInfo(pdf).size() / 1e6);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QGuiApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  uxa::bench::DemoSchoolOptions options;
  options.keepExisting = true;
  if (!demoSchool.open(options)) return 1;
  if (demoSchool.created)
    std::printf("large demo school created in %.0f ms: %d students, %d grade rows\n", demoSchool.createMs,
                demoSchool.counts.students(), demoSchool.counts.grades());
  QSqlDatabase db = demoSchool.db;

  uxa::bench::Verdict verdict;
  for (TranscriptCourse course : {TranscriptCourse::EightYear, TranscriptCourse::Secondary, TranscriptCourse::Normal,
                                  TranscriptCourse::NineYear})
    if (!largestSerie(db, course, verdict)) return 1;

  constexpr int kRounds = 3;
  uxa::bench::Rounds rounds;
  for (int round = 0; round < kRounds; ++round) {
    double seconds = 0;
    if (!wholeSchool(db, demoSchool.dir, &seconds)) return 1;
    rounds.add(seconds * 1000);
  }
  std::printf("whole school: %s (goal: under 10 s, the first round)\n", qPrintable(rounds.text()));
  verdict.goal(QStringLiteral("the whole school to one PDF, first round"), rounds.first() / 1000, 10, QStringLiteral("s"));
  return verdict.exitCode();
}
