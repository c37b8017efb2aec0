#pragma once
// A whole school printed the way the secretary prints it: one document of the
// document table (core/print/registry.h) run for each class of a school year,
// every page gathered into one page spool on disk (as a long run keeps them)
// and written to one PDF through the report layer, the reads inside one
// reading run (each statement prepared once, the unit and its séries read
// once). A benchmark prints what it did beside its times and fails (exit 1,
// the reasons on stderr) when a read was refused, a class's pupil is missing
// from its pages, the PDF read back does not hold every page, or the run
// missed its goal.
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
#include "bench/support/pdfcheck.h"
#include "core/print/registry.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "platform/report/output.h"
#include "platform/db/sql.h"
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

// The pages handed on to `pages`, the texts printed on them kept on the way
// (what the "Página x de y" fields get later is not needed to find a name).
class PrintedTexts : public report::PageSink {
 public:
  PrintedTexts(report::PageSink* pages, QStringList* printed) : pages_(pages), printed_(printed) {}
  int pageCount() const override { return pages_->pageCount(); }
  void addPage(report::Page&& page) override {
    for (const report::PageItem& item : page.items)
      if (!item.text.isEmpty()) printed_->append(item.text);
    pages_->addPage(std::move(page));
  }
  void setItemText(int page, std::size_t item, const QString& text) override {
    pages_->setItemText(page, item, text);
  }

 private:
  report::PageSink* pages_;
  QStringList* printed_;
};

// Reads and renders document `id` for one selection, each page handed to
// `pages` as it is made (and the texts printed on them to `printed`, when
// given); false with the reason when the table has no such id or the read is
// refused.
inline bool appendDocument(const core::print::DocumentTable& table, const QString& id, const core::Scope& scope,
                           const core::print::Selection& selection, const core::print::DocumentOptions& options,
                           report::PageSink* pages, DocumentTally* tally, QString* error,
                           QStringList* printed = nullptr) {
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
  PrintedTexts collecting(pages, printed);
  report::PageSink& sink = printed ? static_cast<report::PageSink&>(collecting) : *pages;
  entry->build(rows, QDate(2026, 12, 1)).render(sink);
  tally->renderMs += ms(t);
  ++tally->documents;
  tally->pages += pages->pageCount() - before;
  return true;
}

// Whether `name` is among the texts a class's pages printed: whole, or cut
// to fit its box (a text of ten characters or more that begins it).
inline bool namePrinted(const QString& name, const QStringList& printed) {
  for (const QString& text : printed)
    if (text.contains(name, Qt::CaseInsensitive) || (text.trimmed().size() >= 10 && name.startsWith(text.trimmed(), Qt::CaseInsensitive)))
      return true;
  return false;
}

// An enrolled pupil of a class: the name its documents print, and the type of
// the enrolment.
struct ClassPupil {
  QString name;
  QString type;
};

// A run of documents over every class of the demo school's busiest year,
// timed from its making to its PDF.
class SchoolRun {
 public:
  explicit SchoolRun(QSqlDatabase db) : db_(db), reading_(db), cpu0_(cpuSeconds()) {
    year_ = busiestYear(db);
    if (!readSchoolClasses(db, year_, &classes_, &error_)) return;
    if (classes_.empty()) error_ = QStringLiteral("no class in year %1").arg(year_);
    for (const SchoolClass& c : classes_) enrolments_ += c.pupils;
    // Who each class's pages must name (read before the clock starts).
    db::forEachRow(
        db,
        QStringLiteral("SELECT H.HISNUMUNI, H.HISNUMSER, H.HISTIPTUR, A.ALUNOMALU, H.HISTIPMAT FROM UXADHIS H "
                       "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                       "WHERE H.HISANOLET = ?"),
        {year_},
        [&](const db::RowReader& r) {
          pupils_[classKey(r.text(0), r.text(1), r.text(2))].push_back({r.text(3), r.text(4)});
        },
        &error_);
    all_.start();
  }
  // The year and its classes were read; error() says why not.
  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // Runs document `id` for each class (its turma, bimester `bimestre`),
  // appends the pages and prints a line naming `what` with its times; false
  // with error() on the first refusal, or when a class printed no page.
  // Every pupil of a class whose enrolment type is not in `skippedTypes`
  // must be named on the class's pages; the pupils missing are counted in
  // missing() (and the first few named on stderr).
  bool run(const core::print::DocumentTable& table, const char* id, const char* what, const QString& bimestre,
           const core::print::DocumentOptions& options = {},
           const QStringList& skippedTypes = {QStringLiteral("T"), QStringLiteral("A")}) {
    QElapsedTimer t;
    t.start();
    const double checkBefore = checkMs_;
    int expected = 0;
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
      QStringList printed;
      if (!appendDocument(table, QLatin1String(id), scopes.value(c.unit), selection, options, &pages_, &tally, &error_,
                          &printed))
        return false;
      if (tally.pages == before) {
        error_ = QStringLiteral("%1 %2 %3 %4: no page printed").arg(QLatin1String(id), c.unit, c.serie, c.turma);
        return false;
      }
      QElapsedTimer check;
      check.start();
      for (const ClassPupil& p : pupils_.value(classKey(c.unit, c.serie, c.turma))) {
        if (skippedTypes.contains(p.type)) continue;
        ++expected;
        if (namePrinted(p.name, printed)) continue;
        if (++missing_ <= 5)
          std::fprintf(stderr, "%s %s %s %s: %s is not on the pages\n", id, qPrintable(c.unit), qPrintable(c.serie),
                       qPrintable(c.turma), qPrintable(p.name));
      }
      checkMs_ += ms(check);
    }
    const double runMs = ms(t) - (checkMs_ - checkBefore);
    std::printf("%-28s %zu classes, %4d pages, %d pupils named: %5.0f ms (read %.0f ms, %.2f s of processor time; "
                "pages %.0f ms)\n",
                what, classes_.size(), tally.pages, expected, runMs, tally.readMs, tally.readCpuS, tally.renderMs);
    runMs_[QLatin1String(id)] = runMs;
    total_.add(tally);
    return true;
  }
  // The time of the last run of `id`, without the check of its pages.
  double runMs(const char* id) const { return runMs_.value(QLatin1String(id)); }
  // The pupils missing from their class's pages, over every run.
  int missing() const { return missing_; }
  int pages() const { return total_.pages; }
  // The time from the run's making, without the checks of the pages.
  double allMs() const { return ms(all_) - checkMs_; }

  // Writes every page to `<dir>/<name>` and prints the run's line naming
  // `what` and its goal; false with error() when the PDF cannot be written.
  bool finish(const QString& dir, const QString& name, const char* what, double goalSeconds) {
    QElapsedTimer t;
    t.start();
    path_ = QDir(dir).filePath(name);
    if (!pages_.ok()) {
      error_ = pages_.error();
      return false;
    }
    if (!report::writePdf(pages_, path_, &error_)) return false;
    const double writeMs = ms(t);
    finishedMs_ = allMs();
    std::printf(
        "%s of %s (%zu classes, %d enrolments, %d documents, %d pages) to one PDF: %.2f s in all, %.2f s of "
        "processor time (read %.2f s, %.2f s of processor time; pages %.2f s, PDF %.2f s; %.1f MB; goal: under "
        "%.0f s); %d statements prepared, %d reads on a statement prepared before\n",
        what, qPrintable(year_), classes_.size(), enrolments_, total_.documents, total_.pages, finishedMs_ / 1000,
        cpuSeconds() - cpu0_, total_.readMs / 1000, total_.readCpuS, total_.renderMs / 1000, writeMs / 1000,
        QFileInfo(path_).size() / 1e6, goalSeconds, reading_.prepared(), reading_.reused());
    return true;
  }
  // The PDF finish() wrote, and the time from the run's making to it.
  const QString& pdfPath() const { return path_; }
  double finishedMs() const { return finishedMs_; }

 private:
  static QString classKey(const QString& unit, const QString& serie, const QString& turma) {
    return unit + QLatin1Char('|') + serie + QLatin1Char('|') + turma;
  }

  QSqlDatabase db_;
  db::ReadingRun reading_;
  QString year_;
  std::vector<SchoolClass> classes_;
  QHash<QString, std::vector<ClassPupil>> pupils_;  // by classKey
  int missing_ = 0;
  double checkMs_ = 0;  // spent checking the pages, left out of the times
  QHash<QString, double> runMs_;
  QString path_;
  double finishedMs_ = 0;
  int enrolments_ = 0;
  report::PageSpool pages_;
  DocumentTally total_;
  QElapsedTimer all_;
  double cpu0_ = 0;
  QString error_;
};

// One document of a school run: its id, the name its line prints, the
// bimester chosen and its options; its own goal in seconds (0: none but the
// run's).
struct SchoolRunDocument {
  const char* id;
  const char* what;
  QString bimestre;
  core::print::DocumentOptions options = {};
  double goalSeconds = 0;
};

// A whole document benchmark: the demo school (its folder from the command
// line), the documents `registerDocuments` puts in the table, each run over
// every class of the busiest year, every page written to `<folder>/<pdf>`.
// Returns the exit code: 1 with the reasons on stderr on the first refusal,
// a class that printed no page or missed a pupil, a PDF that does not hold
// every page, or a goal missed (the whole run's, `goalSeconds`, and each
// document's own).
inline int runSchoolDocuments(int& argc, char** argv, void (*registerDocuments)(core::print::DocumentTable&),
                       const std::vector<SchoolRunDocument>& documents, const QString& pdf, const char* what,
                       double goalSeconds) {
  offscreenByDefault();
  QApplication app(argc, argv);
  DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  core::print::DocumentTable table;
  registerDocuments(table);
  Verdict verdict;
  SchoolRun run(demoSchool.db);
  if (!run.ok()) return fail(run.error());
  for (const SchoolRunDocument& d : documents) {
    if (!run.run(table, d.id, d.what, d.bimestre, d.options)) return fail(run.error());
    if (d.goalSeconds > 0) verdict.goal(QString::fromUtf8(d.what), run.runMs(d.id) / 1000, d.goalSeconds, QStringLiteral("s"));
  }
  if (!run.finish(demoSchool.dir, pdf, what, goalSeconds)) return fail(QStringLiteral("pdf: ") + run.error());
  verdict.check(run.missing() == 0, QStringLiteral("%1 pupils missing from their class's pages").arg(run.missing()));
  checkPdf(verdict, run.pdfPath(), run.pages());
  verdict.goal(QString::fromUtf8(what), run.finishedMs() / 1000, goalSeconds, QStringLiteral("s"));
  return verdict.exitCode();
}

}  // namespace uxa::bench
