#pragma once
// A whole school printed the way the secretary prints it: one document of the
// document table (core/print/registry.h) run over every class of a school
// year, every page gathered into one page spool on disk (as a long run keeps
// them) and written to one PDF through the report layer. The reads go one of
// two ways:
//   - in one reading run held over the whole school (each statement prepared
//     once, the unit and its séries read once), as a whole-school print runs;
//   - as the list window runs them: each selection read on its own, a class
//     at a time or a unit's "all classes" at once.
// A benchmark runs at least three rounds, prints what it did beside its
// times (the first round, the best, the median) and fails (exit 1, the
// reasons on stderr) when a read was refused, a pupil is missing from his
// class's pages, the PDF read back does not hold every page, or the first
// round missed its goal.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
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

// The write calls this process has made so far (the embedded engine's
// included), from /proc/self/io; -1 when it cannot be read. A read that
// writes database pages shows here: with forced writes each page written
// waits for the disk.
inline qint64 writeCalls() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// What the documents of a run gave, and the time their reads and builds took.
struct DocumentTally {
  int documents = 0;
  int pages = 0;
  double readMs = 0;
  double readCpuS = 0;  // the processor time of the reads, in seconds
  qint64 readWrites = 0;  // the write calls made while reading
  double renderMs = 0;

  void add(const DocumentTally& other) {
    documents += other.documents;
    pages += other.pages;
    readMs += other.readMs;
    readCpuS += other.readCpuS;
    readWrites += other.readWrites;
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
  const qint64 writes = writeCalls();
  const core::print::DocumentRows rows = entry->read(scope, selection, options);
  tally->readMs += ms(t);
  tally->readCpuS += cpuSeconds() - cpu;
  tally->readWrites += writeCalls() - writes;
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

// How a run reads its selections.
enum class Reading {
  OneRun,        // one reading run over the whole school, a class at a time
  EachClass,     // the list window, a class at a time: each read on its own
  EachUnitAtOnce // the list window's "all classes": one read per unit
};

// The name a run's line gives its way of reading.
inline const char* readingName(Reading reading) {
  switch (reading) {
    case Reading::OneRun: return "one reading run, class by class";
    case Reading::EachClass: return "the window, class by class";
    case Reading::EachUnitAtOnce: return "the window, all classes";
  }
  return "";
}

// A run of documents over every class of the demo school's busiest year,
// timed from its making to its PDF.
class SchoolRun {
 public:
  SchoolRun(QSqlDatabase db, Reading reading = Reading::OneRun) : db_(db), reading_(reading), cpu0_(cpuSeconds()) {
    if (reading == Reading::OneRun) held_.emplace(db);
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

  // Runs document `id` over every class (bimester `bimestre`), appends the
  // pages and prints a line naming `what` with its times; false with error()
  // on the first refusal, or when a selection printed no page. Every pupil of
  // the classes a selection covers whose enrolment type is not in
  // `skippedTypes` must be named on its pages; the pupils missing are counted
  // in missing() (and the first few named on stderr).
  bool run(const core::print::DocumentTable& table, const char* id, const char* what, const QString& bimestre,
           const core::print::DocumentOptions& options = {},
           const QStringList& skippedTypes = {QStringLiteral("T"), QStringLiteral("A")}) {
    QElapsedTimer t;
    t.start();
    const double checkBefore = checkMs_;
    int expected = 0;
    DocumentTally tally;
    QHash<QString, core::Scope> scopes;  // by unit
    for (const Covered& covered : selections(bimestre)) {
      if (!scopes.contains(covered.unit)) scopes.insert(covered.unit, schoolScope(db_, covered.unit, year_));
      const int before = tally.pages;
      QStringList printed;
      if (!appendDocument(table, QLatin1String(id), scopes.value(covered.unit), covered.selection, options, &pages_,
                          &tally, &error_, &printed))
        return false;
      const QString named = QStringLiteral("%1 %2 %3 %4")
                                .arg(QLatin1String(id), covered.unit, covered.selection.serie, covered.selection.turma)
                                .trimmed();
      if (tally.pages == before) {
        error_ = named + QStringLiteral(": no page printed");
        return false;
      }
      QElapsedTimer check;
      check.start();
      for (const SchoolClass* c : covered.classes)
        for (const ClassPupil& p : pupils_.value(classKey(c->unit, c->serie, c->turma))) {
          if (skippedTypes.contains(p.type)) continue;
          ++expected;
          if (namePrinted(p.name, printed)) continue;
          if (++missing_ <= 5) std::fprintf(stderr, "%s: %s is not on the pages\n", qPrintable(named), qPrintable(p.name));
        }
      checkMs_ += ms(check);
    }
    const double runMs = ms(t) - (checkMs_ - checkBefore);
    std::printf("%-28s %zu classes, %4d pages, %d pupils named: %5.0f ms (read %.0f ms, %.2f s of processor time, "
                "%lld write calls; pages %.0f ms)\n",
                what, classes_.size(), tally.pages, expected, runMs, tally.readMs, tally.readCpuS,
                qlonglong(tally.readWrites), tally.renderMs);
    runMs_[QLatin1String(id)] = runMs;
    total_.add(tally);
    return true;
  }
  // The time of the last run of `id`, without the check of its pages.
  double runMs(const char* id) const { return runMs_.value(QLatin1String(id)); }
  // The pupils missing from their class's pages, over every run.
  int missing() const { return missing_; }
  int pages() const { return total_.pages; }
  int documents() const { return total_.documents; }
  qint64 readWrites() const { return total_.readWrites; }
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
        "%s of %s (%s; %zu classes, %d enrolments, %d documents, %d pages) to one PDF: %.2f s in all, %.2f s of "
        "processor time (read %.2f s, %.2f s of processor time, %lld write calls; pages %.2f s, PDF %.2f s; %.1f MB)",
        what, qPrintable(year_), readingName(reading_), classes_.size(), enrolments_, total_.documents, total_.pages,
        finishedMs_ / 1000, cpuSeconds() - cpu0_, total_.readMs / 1000, total_.readCpuS,
        qlonglong(total_.readWrites), total_.renderMs / 1000,
        writeMs / 1000, QFileInfo(path_).size() / 1e6);
    if (goalSeconds > 0) std::printf(", goal: under %.1f s", goalSeconds);
    if (held_)
      std::printf("; %d statements prepared, %d reads on a statement prepared before", held_->prepared(),
                  held_->reused());
    std::printf("\n");
    return true;
  }
  // The PDF finish() wrote, and the time from the run's making to it.
  const QString& pdfPath() const { return path_; }
  double finishedMs() const { return finishedMs_; }

 private:
  // One selection of the run and the classes whose pupils it prints.
  struct Covered {
    QString unit;
    core::print::Selection selection;
    std::vector<const SchoolClass*> classes;
  };
  std::vector<Covered> selections(const QString& bimestre) const {
    std::vector<Covered> list;
    for (const SchoolClass& c : classes_) {
      if (reading_ == Reading::EachUnitAtOnce) {
        // The window's "all classes": no série, no turma, the unit's whole year.
        if (list.empty() || list.back().unit != c.unit) list.push_back({c.unit, {}, {}});
        list.back().selection.choice = core::print::Choice::None;
      } else {
        Covered one{c.unit, {}, {}};
        one.selection.choice = core::print::Choice::Turma;
        one.selection.serie = c.serie;
        one.selection.turma = c.turma;
        list.push_back(one);
      }
      list.back().classes.push_back(&c);
    }
    for (Covered& covered : list) covered.selection.bimestre = bimestre;
    return list;
  }
  static QString classKey(const QString& unit, const QString& serie, const QString& turma) {
    return unit + QLatin1Char('|') + serie + QLatin1Char('|') + turma;
  }

  QSqlDatabase db_;
  Reading reading_;
  std::optional<db::ReadingRun> held_;  // the whole school's reading run (Reading::OneRun)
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

// The rounds every school benchmark runs at least: the first (cold) one the
// goals hold for, a best and a median beside it.
constexpr int kSchoolRounds = 3;

// The rounds of a school benchmark, by way of reading: the whole run's, and
// each document's.
struct SchoolRounds {
  std::map<Reading, Rounds> whole;
  std::map<Reading, std::map<QString, Rounds>> documents;
  std::map<Reading, int> reads;  // the documents read and built in a round
  std::map<Reading, qint64> readWrites;  // the most write calls the reads of a round made
};

// A way of reading a benchmark runs, and the goal of its whole run, in
// seconds (0: none).
struct ReadingGoal {
  Reading reading;
  double goalSeconds;
};

// A whole document benchmark: the demo school (its folder from the command
// line), the documents `registerDocuments` puts in the table, each run over
// every class of the busiest year, every page written to `<folder>/<pdf>`,
// kSchoolRounds rounds of each way of reading in `readings` (alternating, so
// that each finds the engine's cache as the others do). Each way's first
// round holds its goal and each document's own; a
// refusal, a class that printed no page or missed a pupil, or a PDF that does
// not hold every page is a shortfall in `verdict`. False when a run could not
// go on (the reason on stderr).
inline bool runSchoolRounds(const DemoSchool& demoSchool, void (*registerDocuments)(core::print::DocumentTable&),
                            const std::vector<SchoolRunDocument>& documents, const QString& pdf, const char* what,
                            const std::vector<ReadingGoal>& readings, Verdict& verdict, SchoolRounds* rounds) {
  core::print::DocumentTable table;
  registerDocuments(table);
  const auto stop = [](const QString& why) {
    fail(why);
    return false;
  };
  for (int round = 1; round <= kSchoolRounds; ++round) {
    for (const auto& [reading, goalSeconds] : readings) {
      std::printf("round %d, %s:\n", round, readingName(reading));
      SchoolRun run(demoSchool.db, reading);
      if (!run.ok()) return stop(run.error());
      for (const SchoolRunDocument& d : documents) {
        if (!run.run(table, d.id, d.what, d.bimestre, d.options)) return stop(run.error());
        rounds->documents[reading][QString::fromUtf8(d.what)].add(run.runMs(d.id));
      }
      if (!run.finish(demoSchool.dir, pdf, what, goalSeconds)) return stop(QStringLiteral("pdf: ") + run.error());
      verdict.check(run.missing() == 0, QStringLiteral("%1 pupils missing from their class's pages").arg(run.missing()));
      checkPdf(verdict, run.pdfPath(), run.pages());
      rounds->whole[reading].add(run.finishedMs());
      rounds->reads[reading] = run.documents();
      rounds->readWrites[reading] = std::max(rounds->readWrites[reading], run.readWrites());
    }
  }
  for (const auto& [reading, goalSeconds] : readings) {
    const QString way = QString::fromUtf8(readingName(reading));
    std::printf("%s:\n", qPrintable(way));
    for (const SchoolRunDocument& d : documents) {
      const Rounds& r = rounds->documents[reading][QString::fromUtf8(d.what)];
      std::printf("  %-28s %s\n", d.what, qPrintable(r.text()));
      if (d.goalSeconds > 0)
        verdict.goal(QStringLiteral("%1, %2, first round").arg(QString::fromUtf8(d.what), way), r.first() / 1000,
                     d.goalSeconds, QStringLiteral("s"));
    }
    const Rounds& whole = rounds->whole[reading];
    std::printf("  %s to one PDF: %s\n", what, qPrintable(whole.text()));
    if (goalSeconds > 0)
      verdict.goal(QStringLiteral("%1, %2, first round").arg(QString::fromUtf8(what), way), whole.first() / 1000,
                   goalSeconds, QStringLiteral("s"));
  }
  return true;
}

// The same for the documents read in one reading run over the school, as a
// whole-school print reads them; the exit code.
inline int runSchoolDocuments(int& argc, char** argv, void (*registerDocuments)(core::print::DocumentTable&),
                              const std::vector<SchoolRunDocument>& documents, const QString& pdf, const char* what,
                              double goalSeconds) {
  offscreenByDefault();
  QApplication app(argc, argv);
  DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  Verdict verdict;
  SchoolRounds rounds;
  if (!runSchoolRounds(demoSchool, registerDocuments, documents, pdf, what, {{Reading::OneRun, goalSeconds}}, verdict,
                       &rounds))
    return 1;
  return verdict.exitCode();
}

}  // namespace uxa::bench
