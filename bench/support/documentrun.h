#pragma once
// A whole school printed the way the secretary prints it: one document of the
// document table (core/print/registry.h) run for each class of a school year,
// every page gathered into one page spool on disk (as a long run keeps them)
// and written to one PDF through the report layer. A benchmark prints what it did beside its times and fails
// (exit 1, the reason on stderr) when a read was refused or a run printed
// less than it was asked to.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "core/print/registry.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "platform/report/output.h"
#include "platform/report/pagemodel.h"
#include "platform/report/pagespool.h"

namespace uxa::bench {

// What the documents of a run gave, and the time their reads and builds took.
struct DocumentTally {
  int documents = 0;
  int pages = 0;
  double readMs = 0;
  double readCpuS = 0;  // the processor time of the reads, in seconds
  double renderMs = 0;

  void add(const DocumentTally& other) {
    documents += other.documents;
    pages += other.pages;
    readMs += other.readMs;
    readCpuS += other.readCpuS;
    renderMs += other.renderMs;
  }
};

// Reads and renders document `id` for one selection, each page handed to
// `pages` as it is made; false with the reason when the table has no such id
// or the read is refused.
inline bool appendDocument(const core::print::DocumentTable& table, const QString& id, const core::Scope& scope,
                           const core::print::Selection& selection, const core::print::DocumentOptions& options,
                           report::PageSink* pages, DocumentTally* tally, QString* error) {
  const core::print::DocumentEntry* entry = table.find(id);
  if (!entry) {
    *error = QStringLiteral("no document \"%1\"").arg(id);
    return false;
  }
  QElapsedTimer t;
  t.start();
  const double cpu = cpuSeconds();
  const core::print::DocumentRows rows = entry->read(scope, selection, options);
  tally->readMs += ms(t);
  tally->readCpuS += cpuSeconds() - cpu;
  if (!rows.ok()) {
    *error = QStringLiteral("%1 %2 %3: %4").arg(id, selection.serie, selection.turma, rows.error());
    return false;
  }
  t.restart();
  const int before = pages->pageCount();
  entry->build(rows, QDate(2026, 12, 1)).render(*pages);
  tally->renderMs += ms(t);
  ++tally->documents;
  tally->pages += pages->pageCount() - before;
  return true;
}

// A run of documents over every class of the demo school's busiest year,
// timed from its making to its PDF.
class SchoolRun {
 public:
  explicit SchoolRun(QSqlDatabase db) : db_(db), cpu0_(cpuSeconds()) {
    year_ = busiestYear(db);
    if (!readSchoolClasses(db, year_, &classes_, &error_)) return;
    if (classes_.empty()) error_ = QStringLiteral("no class in year %1").arg(year_);
    for (const SchoolClass& c : classes_) enrolments_ += c.pupils;
    all_.start();
  }
  // The year and its classes were read; error() says why not.
  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // Runs document `id` for each class (its turma, bimester `bimestre`),
  // appends the pages and prints a line naming `what` with its times; false
  // with error() on the first refusal, or when a class printed no page.
  bool run(const core::print::DocumentTable& table, const char* id, const char* what, const QString& bimestre,
           const core::print::DocumentOptions& options = {}) {
    QElapsedTimer t;
    t.start();
    DocumentTally tally;
    QHash<QString, core::Scope> scopes;  // by unit
    for (const SchoolClass& c : classes_) {
      if (!scopes.contains(c.unit)) scopes.insert(c.unit, schoolScope(db_, c.unit, year_));
      core::print::Selection selection;
      selection.choice = core::print::Choice::Turma;
      selection.serie = c.serie;
      selection.turma = c.turma;
      selection.bimestre = bimestre;
      const int before = tally.pages;
      if (!appendDocument(table, QLatin1String(id), scopes.value(c.unit), selection, options, &pages_, &tally, &error_))
        return false;
      if (tally.pages == before) {
        error_ = QStringLiteral("%1 %2 %3 %4: no page printed").arg(QLatin1String(id), c.unit, c.serie, c.turma);
        return false;
      }
    }
    std::printf("%-28s %zu classes, %4d pages: %5.0f ms (read %.0f ms, %.2f s of processor time; pages %.0f ms)\n",
                what, classes_.size(), tally.pages, ms(t), tally.readMs, tally.readCpuS, tally.renderMs);
    total_.add(tally);
    return true;
  }

  // Writes every page to `<dir>/<name>` and prints the run's line naming
  // `what` and its goal; false with error() when the PDF cannot be written.
  bool finish(const QString& dir, const QString& name, const char* what, const char* goal) {
    QElapsedTimer t;
    t.start();
    const QString path = QDir(dir).filePath(name);
    if (!pages_.ok()) {
      error_ = pages_.error();
      return false;
    }
    if (!report::writePdf(pages_, path, &error_)) return false;
    const double writeMs = ms(t);
    std::printf(
        "%s of %s (%zu classes, %d enrolments, %d documents, %d pages) to one PDF: %.2f s in all, %.2f s of "
        "processor time (read %.2f s, %.2f s of processor time; pages %.2f s, PDF %.2f s; %.1f MB; goal: %s)\n",
        what, qPrintable(year_), classes_.size(), enrolments_, total_.documents, total_.pages, ms(all_) / 1000,
        cpuSeconds() - cpu0_, total_.readMs / 1000, total_.readCpuS, total_.renderMs / 1000, writeMs / 1000,
        QFileInfo(path).size() / 1e6, goal);
    return true;
  }

 private:
  QSqlDatabase db_;
  QString year_;
  std::vector<SchoolClass> classes_;
  int enrolments_ = 0;
  report::PageSpool pages_;
  DocumentTally total_;
  QElapsedTimer all_;
  double cpu0_ = 0;
  QString error_;
};

// One document of a school run: its id, the name its line prints, the
// bimester chosen and its options.
struct SchoolRunDocument {
  const char* id;
  const char* what;
  QString bimestre;
  core::print::DocumentOptions options = {};
};

// A whole document benchmark: the demo school (its folder from the command
// line), the documents `registerDocuments` puts in the table, each run over
// every class of the busiest year, every page written to `<folder>/<pdf>`.
// Returns the exit code: 1 with the reason on stderr on the first refusal or
// a class that printed no page.
inline int runSchoolDocuments(int& argc, char** argv, void (*registerDocuments)(core::print::DocumentTable&),
                       const std::vector<SchoolRunDocument>& documents, const QString& pdf, const char* what,
                       const char* goal) {
  offscreenByDefault();
  QApplication app(argc, argv);
  DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  core::print::DocumentTable table;
  registerDocuments(table);
  SchoolRun run(demoSchool.db);
  if (!run.ok()) return fail(run.error());
  for (const SchoolRunDocument& d : documents)
    if (!run.run(table, d.id, d.what, d.bimestre, d.options)) return fail(run.error());
  if (!run.finish(demoSchool.dir, pdf, what, goal)) return fail(QStringLiteral("pdf: ") + run.error());
  return 0;
}

}  // namespace uxa::bench
