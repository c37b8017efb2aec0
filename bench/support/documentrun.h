#pragma once
// A whole school printed the way the secretary prints it: one document of the
// document table (core/print/registry.h) run for each class of a school year,
// every page gathered into one page model and written to one PDF through the
// report layer. A benchmark prints what it did beside its times and fails
// (exit 1, the reason on stderr) when a read was refused or a run printed
// less than it was asked to.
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

// Reads and renders document `id` for one selection and appends its pages to
// `pages`; false with the reason when the table has no such id or the read is
// refused.
inline bool appendDocument(const core::print::DocumentTable& table, const QString& id, const core::Scope& scope,
                           const core::print::Selection& selection, const core::print::DocumentOptions& options,
                           report::Document* pages, DocumentTally* tally, QString* error) {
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
  report::Document doc = entry->build(rows, QDate(2026, 12, 1)).render();
  tally->renderMs += ms(t);
  ++tally->documents;
  tally->pages += doc.pageCount();
  for (report::Page& page : doc.pages) pages->pages.push_back(std::move(page));
  return true;
}

// Runs document `id` for each class of `year` (its turma, bimester
// `bimestre`) and appends the pages; false with the reason on the first
// refusal, or when a class printed no page.
inline bool runForEveryClass(QSqlDatabase db, const core::print::DocumentTable& table, const QString& id,
                             const std::vector<SchoolClass>& classes, const QString& year, const QString& bimestre,
                             const core::print::DocumentOptions& options, report::Document* pages, DocumentTally* tally,
                             QString* error) {
  QHash<QString, core::Scope> scopes;  // by unit
  for (const SchoolClass& c : classes) {
    if (!scopes.contains(c.unit)) scopes.insert(c.unit, schoolScope(db, c.unit, year));
    core::print::Selection selection;
    selection.choice = core::print::Choice::Turma;
    selection.serie = c.serie;
    selection.turma = c.turma;
    selection.bimestre = bimestre;
    const int before = tally->pages;
    if (!appendDocument(table, id, scopes.value(c.unit), selection, options, pages, tally, error)) return false;
    if (tally->pages == before) {
      *error = QStringLiteral("%1 %2 %3 %4: no page printed").arg(id, c.unit, c.serie, c.turma);
      return false;
    }
  }
  return true;
}

// Writes `pages` to `<dir>/<name>`; the time it took in `writeMs`, the file's
// size in `bytes`.
inline bool writeDocuments(const report::Document& pages, const QString& dir, const QString& name, double* writeMs,
                           qint64* bytes, QString* error) {
  QElapsedTimer t;
  t.start();
  const QString path = QDir(dir).filePath(name);
  if (!report::writePdf(pages, path, error)) return false;
  *writeMs = ms(t);
  *bytes = QFileInfo(path).size();
  return true;
}

}  // namespace uxa::bench
