// Memory of whole-school documents: the transcripts of every pupil (each his
// course's), the vertical report cards of every pupil (série by série) and the
// class documents of every class (minutes of grades and of results, the
// grade, recovery and absence sheets), each of the busiest school year to one
// PDF, on the demo school four times the large one ("huge", about 8,500
// students; created in the folder unless it already holds one).
//
// Each document runs in a process of its own, so that its peak memory
// (getrusage's maximum resident set) is its own: the program starts itself
// with --document. Each prints its pupils, pages (the PDF's own count read
// back), the first round, best and median of its rounds, the time per pupil
// and its peak memory. Goals: under 300 MB each, whatever the school's size;
// the first round's wall time per pupil within that of the document's own
// benchmark's goal on the large school.
// It fails when a document goes over, when a read is refused, or when the
// pages fall short of the pupils (of the classes for the class documents)
// or the PDF holds another number of pages than were made.
//
// Run: build/bench/bench_memory [folder] [--size large|huge] [--rounds N (3 at least)]
//      [--in-memory]   (every page kept in memory until the PDF, as before
//                       the page spool, for comparison)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/transcriptcourses.h"
#include "bench/support/documentrun.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "documents/classdocuments.h"
#include "platform/report/output.h"
#include "platform/report/pagespool.h"
#include "reportcards/verticalcard.h"
#include "transcripts/transcriptdocs.h"

namespace {

using uxa::bench::ms;
namespace print = uxa::core::print;
namespace report = uxa::report;

constexpr double kGoalMb = 300;
const QDate kIssued(2026, 12, 1);

// The largest resident set of this process so far, in MB.
double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// The pages of a PDF file as its page objects count them, read in pieces.
int pdfPageCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int pages = 0;
  QByteArray tail;
  while (!file.atEnd()) {
    const QByteArray chunk = tail + file.read(4 << 20);
    const QString text = QString::fromLatin1(chunk);
    // A match that ends in the last 32 bytes is counted with the next piece.
    const qsizetype limit = file.atEnd() ? text.size() : text.size() - 32;
    for (auto it = page.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      if (m.capturedEnd() <= limit) ++pages;
    }
    tail = chunk.right(chunk.size() - limit);
  }
  return pages;
}

// Where a run's pages go: a spool on disk, or (--in-memory) one Document.
class RunPages {
 public:
  explicit RunPages(bool inMemory) {
    if (inMemory)
      memory_ = std::make_unique<report::Document>();
    else
      spool_ = std::make_unique<report::PageSpool>();
  }
  // Renders `doc` into the run's pages.
  void add(const print::Printable& doc) {
    if (spool_) {
      doc.render(*spool_);
      return;
    }
    report::Document pages = doc.render();
    for (report::Page& page : pages.pages) memory_->pages.push_back(std::move(page));
  }
  int pageCount() const { return spool_ ? spool_->pageCount() : memory_->pageCount(); }
  double spoolMb() const { return spool_ ? double(spool_->bytesOnDisk()) / 1e6 : 0; }
  bool write(const QString& path, QString* error) const {
    if (spool_ && !spool_->ok()) {
      *error = spool_->error();
      return false;
    }
    return spool_ ? report::writePdf(*spool_, path, error) : report::writePdf(*memory_, path, error);
  }

 private:
  std::unique_ptr<report::PageSpool> spool_;
  std::unique_ptr<report::Document> memory_;
};

using uxa::bench::courseOfSerie;

// What one round printed: the pupils (or classes) it should cover, the
// pages made and the failure that stopped it.
struct Round {
  int pupils = 0;
  int least = 0;  // pages it must make at least
  int pages = 0;
  QString error;
};

QStringList units(QSqlDatabase db) {
  QStringList list;
  uxa::db::forEachRow(db, QStringLiteral("SELECT UNINUMUNI FROM UXADUNI ORDER BY UNINUMUNI"), {},
                      [&](const uxa::db::RowReader& r) { list << r.text(0); });
  return list;
}

uxa::core::Scope scopeOf(QSqlDatabase db, const QString& unit, const QString& year) {
  uxa::core::Scope s = uxa::bench::schoolScope(db, unit, year);
  // The unit's logo prints on every page, as the program loads it at login.
  uxa::db::firstRow(db, QStringLiteral("SELECT UNILOGO FROM UXADUNI WHERE UNINUMUNI = ?"), {unit},
                    [&](const uxa::db::RowReader& r) { s.logo = QImage::fromData(r.value(0).toByteArray()); });
  return s;
}

// Every pupil's transcript of his course, unit by unit.
Round transcripts(QSqlDatabase db, const QString& year, RunPages* pages) {
  Round round;
  for (const QString& unit : units(db)) {
    const uxa::core::Scope scope = scopeOf(db, unit, year);
    QList<uxa::roster::RosterPupil> pupils;
    if (!uxa::roster::readYearRoster(scope, {}, &pupils, &round.error)) return round;
    uxa::transcripts::TranscriptPageReader reader(scope);
    for (const uxa::roster::RosterPupil& p : pupils) {
      const auto course = courseOfSerie(p.serie);
      if (!course) continue;
      uxa::transcripts::TranscriptPage page;
      if (!reader.read(*course, p.rgm, {}, &page, &round.error)) return round;
      if (!page.pupil.found) {
        round.error = QStringLiteral("unit %1, pupil %2 not found").arg(unit, p.rgm);
        return round;
      }
      ++round.pupils;
      pages->add(uxa::transcripts::transcriptDocument(page, kIssued));
    }
  }
  round.least = round.pupils;
  return round;
}

// Every pupil's vertical report card, série by série of each unit.
Round reportCards(QSqlDatabase db, const QString& year, RunPages* pages) {
  Round round;
  for (const QString& unit : units(db)) {
    const uxa::core::Scope scope = scopeOf(db, unit, year);
    const print::SchoolHeading heading = print::SchoolHeading::of(scope);
    const QStringList letterhead = uxa::reportcards::verticalLetterhead(scope);
    QStringList series;
    if (!print::readSeries(scope, print::SerieList::All, &series, &round.error)) return round;
    for (const QString& serie : series) {
      uxa::roster::RosterQuery query;
      query.selection.choice = uxa::roster::Choice::Serie;
      query.selection.serie = serie;
      query.excludedTypes = {QStringLiteral("A")};
      QList<uxa::roster::RosterPupil> students;
      uxa::reportcards::VerticalRun run;
      if (!uxa::roster::readRoster(scope, query, &students, &round.error) ||
          !uxa::reportcards::readVerticalCards(scope, students, &run, &round.error))
        return round;
      if (run.cards.isEmpty()) continue;
      round.pupils += int(run.cards.size());
      pages->add(uxa::reportcards::verticalCardDocument(run.cards, heading, kIssued, letterhead));
    }
  }
  round.least = round.pupils;
  return round;
}

// The five class documents of every class.
Round classDocuments(QSqlDatabase db, const QString& year, RunPages* pages) {
  Round round;
  std::vector<uxa::bench::SchoolClass> classes;
  if (!uxa::bench::readSchoolClasses(db, year, &classes, &round.error)) return round;
  print::DocumentTable table;
  uxa::documents::registerClassDocuments(table);
  const print::DocumentOptions media{{QStringLiteral("modo"), QStringLiteral("media")}};
  const std::vector<std::pair<QString, print::DocumentOptions>> documents = {
      {QStringLiteral("ata-notas"), media},
      {QStringLiteral("ata-resultados"), {}},
      {QStringLiteral("mapa-notas"), {}},
      {QStringLiteral("mapa-recuperacoes"), {}},
      {QStringLiteral("mapa-faltas"), {}},
  };
  for (const uxa::bench::SchoolClass& c : classes) {
    const uxa::core::Scope scope = uxa::bench::schoolScope(db, c.unit, year);
    round.pupils += c.pupils;
    for (const auto& [id, options] : documents) {
      print::Selection selection;
      selection.choice = print::Choice::Turma;
      selection.serie = c.serie;
      selection.turma = c.turma;
      selection.bimestre = QStringLiteral("4");
      const print::DocumentEntry* entry = table.find(id);
      const print::DocumentRows rows = entry->read(scope, selection, options);
      if (!rows.ok()) {
        round.error = QStringLiteral("%1 %2 %3: %4").arg(id, c.serie, c.turma, rows.error());
        return round;
      }
      pages->add(entry->build(rows, kIssued));
    }
  }
  round.least = int(classes.size() * documents.size());
  return round;
}

struct WholeSchoolDocument {
  const char* name;
  const char* what;
  Round (*run)(QSqlDatabase, const QString&, RunPages*);
  double goalMsPerPupil;  // the first round's wall time, whatever the school's size
};

// The wall-time goals are those of the documents' own benchmarks on the
// large school, per pupil: the transcripts under 10 s for its 1,375 pupils,
// the report cards and the class documents under 10 s for its 1,630.
const WholeSchoolDocument kDocuments[] = {
    {"transcripts", "transcripts of every pupil", transcripts, 10000.0 / 1375},
    {"reportcards", "vertical report cards of every pupil", reportCards, 10000.0 / 1630},
    {"classdocuments", "class documents of every class", classDocuments, 10000.0 / 1630},
};

struct Options {
  QString folder;
  QString size = QStringLiteral("huge");
  QString document;  // empty: every document, each in a process of its own
  int rounds = 3;
  bool inMemory = false;
};

// Runs one document `rounds` times in this process; the exit code.
int runDocument(const Options& o, const WholeSchoolDocument& doc) {
  uxa::bench::DemoSchool school(0, nullptr);
  school.dir = o.folder;
  if (!school.openKept()) return 1;
  const QString year = uxa::bench::busiestYear(school.db);
  std::vector<double> seconds;
  std::vector<double> cpu;  // the processor time of each round: on a busy machine it shows what the work costs
  Round last;
  int pdfPages = 0;
  double spoolMb = 0;
  for (int r = 0; r < o.rounds; ++r) {
    QElapsedTimer t;
    t.start();
    const double cpu0 = uxa::bench::cpuSeconds();
    RunPages pages(o.inMemory);
    last = doc.run(school.db, year, &pages);
    if (!last.error.isEmpty()) return uxa::bench::fail(QStringLiteral("%1: %2").arg(doc.name, last.error));
    last.pages = pages.pageCount();
    const QString pdf = QDir(o.folder).filePath(QStringLiteral("memoria-%1.pdf").arg(doc.name));
    QString error;
    if (!pages.write(pdf, &error)) return uxa::bench::fail(QStringLiteral("%1: pdf: %2").arg(doc.name, error));
    seconds.push_back(ms(t) / 1000);
    cpu.push_back(uxa::bench::cpuSeconds() - cpu0);
    spoolMb = pages.spoolMb();
    pdfPages = pdfPageCount(pdf);
  }
  const double peak = peakMb();
  const double best = *std::min_element(seconds.begin(), seconds.end());
  const double bestCpu = *std::min_element(cpu.begin(), cpu.end());
  std::printf("%-38s %s school %s: %d pupils, %d pages (PDF: %d); first %.1f s, best %.1f s, median %.1f s "
              "of %d; %.2f ms per pupil (best), %.2f ms of processor time; peak memory %.0f MB (goal: under %.0f MB), %.0f MB of pages on disk%s\n",
              doc.what, qPrintable(o.size), qPrintable(year), last.pupils, last.pages, pdfPages, seconds.front(),
              best, uxa::bench::median(seconds), o.rounds, best * 1000 / std::max(1, last.pupils), bestCpu * 1000 / std::max(1, last.pupils), peak, kGoalMb,
              spoolMb, o.inMemory ? " [pages in memory]" : "");
  std::fflush(stdout);
  if (last.pages < last.least)
    return uxa::bench::fail(QStringLiteral("%1: %2 pages, fewer than %3").arg(doc.name).arg(last.pages).arg(last.least));
  if (pdfPages != last.pages)
    return uxa::bench::fail(
        QStringLiteral("%1: the PDF holds %2 pages of %3").arg(doc.name).arg(pdfPages).arg(last.pages));
  uxa::bench::Verdict verdict;
  verdict.goal(QStringLiteral("%1: peak memory").arg(QLatin1String(doc.name)), peak, kGoalMb, QStringLiteral("MB"));
  verdict.goal(QStringLiteral("%1: wall time per pupil, first round").arg(QLatin1String(doc.name)),
               seconds.front() * 1000 / std::max(1, last.pupils), doc.goalMsPerPupil);
  return verdict.exitCode();
}

// Creates the school when the folder holds none, then runs each document in
// a process of its own; the exit code: 1 when any failed.
int runAll(const Options& o) {
  {
    uxa::bench::DemoSchoolOptions options;
    options.keepExisting = true;
    if (!uxa::demo::parseSize(o.size, &options.size))
      return uxa::bench::fail(QStringLiteral("unknown size %1").arg(o.size));
    uxa::bench::DemoSchool school(0, nullptr);
    school.dir = o.folder;
    if (!school.open(options)) return 1;
    if (school.created)
      std::printf("%s demo school created in %.0f s: %d students, %d enrolments\n", qPrintable(o.size),
                  school.createMs / 1000, school.counts.students(), school.counts.enrolments());
    std::fflush(stdout);
    school.db.close();  // the embedded engine lets one process at a time open the school
  }
  int failed = 0;
  for (const WholeSchoolDocument& doc : kDocuments) {
    QStringList args = {o.folder, QStringLiteral("--size"), o.size, QStringLiteral("--rounds"),
                        QString::number(o.rounds), QStringLiteral("--document"), QLatin1String(doc.name)};
    if (o.inMemory) args << QStringLiteral("--in-memory");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QGuiApplication app(argc, argv);
  Options o;
  QStringList args = app.arguments().mid(1);
  QTemporaryDir tmp;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (a == QLatin1String("--size") && !args.isEmpty()) o.size = args.takeFirst();
    else if (a == QLatin1String("--document") && !args.isEmpty()) o.document = args.takeFirst();
    else if (a == QLatin1String("--rounds") && !args.isEmpty()) o.rounds = std::max(3, args.takeFirst().toInt());
    else if (a == QLatin1String("--in-memory")) o.inMemory = true;
    else if (!a.startsWith(QLatin1String("--")) && o.folder.isEmpty()) o.folder = a;
    else return uxa::bench::fail(QStringLiteral("unknown argument %1").arg(a));
  }
  if (o.folder.isEmpty()) o.folder = tmp.path();
  if (o.document.isEmpty()) return runAll(o);
  for (const WholeSchoolDocument& doc : kDocuments)
    if (o.document == QLatin1String(doc.name)) return runDocument(o, doc);
  return uxa::bench::fail(QStringLiteral("unknown document %1").arg(o.document));
}
