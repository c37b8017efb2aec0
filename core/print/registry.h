#pragma once
// The table of documents: every printed document of the program under a
// stable id, so that whoever runs documents by name (the lists, the golden
// pages) runs each the same way without knowing the type of its rows:
//
//   read   (scope, selection, options) -> rows, or the text of why not
//   build  (rows, print date)          -> Printable
//
// An entry wraps the document's own read and build; it composes them as the
// document's form does (which pupils it leaves out, what it reads first) and
// adds nothing. Its rows are the document's typed rows plus whatever its
// build needs of the read (the school's name, a layout, an option), kept
// behind DocumentRows: only the entry that read them builds from them, and a
// build handed rows of another type gives an empty Printable.
//
// The rules the table keeps:
// - An id is stable text ("boletim-vertical") and unique in a table: add()
//   refuses an empty id or one the table already holds, and remembers the
//   refusal in clashes(), so a test sees two subsystems claiming one name.
// - The selection carries the série, turma, student number and bimester;
//   the scope carries the unit and the school year. Anything else a document
//   needs (an observation text, a subject, a teacher) comes as a named
//   option; each register function's header names the options its entries
//   read and what an absent one means.
// - A read shows nothing: a refusal or the database's reason comes back as
//   the error text. A build reads no database and no clock.
// - A banded Printable may walk its rows while it renders: keep the
//   DocumentRows until the document is rendered or shown.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <any>
#include <functional>
#include <memory>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "platform/db/sql.h"

namespace uxa::core::print {

// The named options of a read ("observacao", "disciplina" ...).
using DocumentOptions = QVariantMap;

// What one read gave: the rows of one document's type, or why there are none.
class DocumentRows {
 public:
  DocumentRows() = default;
  template <typename Rows>
  static DocumentRows of(Rows rows) {
    DocumentRows r;
    r.rows_ = std::make_shared<const Rows>(std::move(rows));
    return r;
  }
  static DocumentRows failed(const QString& error);

  // The read worked (a read that found nobody may still have worked).
  bool ok() const { return rows_.has_value(); }
  const QString& error() const { return error_; }
  // The rows, or nullptr when they are of another type or the read failed.
  template <typename Rows>
  const Rows* as() const {
    const auto* held = std::any_cast<std::shared_ptr<const Rows>>(&rows_);
    return held ? held->get() : nullptr;
  }

 private:
  std::any rows_;  // std::shared_ptr<const Rows>: copies of the result share the rows
  QString error_;
};

struct DocumentEntry {
  QString id;     // stable, unique in the table
  QString title;  // as the menu and the preview name the document
  std::function<DocumentRows(const Scope&, const Selection&, const DocumentOptions&)> read;
  std::function<Printable(const DocumentRows&, const QDate& printDate)> build;
};

// An entry from a document's typed read and build. A read returns false with
// the reason in its error text; an error left empty reads "falha na leitura".
template <typename Rows>
DocumentEntry makeDocument(
    const QString& id, const QString& title,
    std::function<bool(const Scope&, const Selection&, const DocumentOptions&, Rows*, QString*)> read,
    std::function<Printable(const Rows&, const QDate&)> build) {
  DocumentEntry e;
  e.id = id;
  e.title = title;
  e.read = [read](const Scope& scope, const Selection& selection, const DocumentOptions& options) {
    // A série or a school of pupils reads each statement prepared once.
    const uxa::db::ReadingRun reading(scope.db());
    Rows rows{};
    QString error;
    if (!read(scope, selection, options, &rows, &error))
      return DocumentRows::failed(error.isEmpty() ? QStringLiteral("falha na leitura") : error);
    return DocumentRows::of(std::move(rows));
  };
  e.build = [build](const DocumentRows& rows, const QDate& printDate) {
    const Rows* typed = rows.as<Rows>();
    return typed ? build(*typed, printDate) : Printable();
  };
  return e;
}

class DocumentTable {
 public:
  // False (and the id kept in clashes()) for an empty id or one already here.
  bool add(DocumentEntry entry);
  // The entry of an id, or nullptr.
  const DocumentEntry* find(const QString& id) const;
  // The ids in the order they were added.
  QStringList ids() const;
  const QList<DocumentEntry>& entries() const { return entries_; }
  // The ids add() refused.
  const QStringList& clashes() const { return clashes_; }

 private:
  QList<DocumentEntry> entries_;
  QStringList clashes_;
};

// Reads and builds the document of `id` in one go: an empty Printable and
// the reason in `error` for an unknown id or a failed read. `rows` (when
// given) receives what was read, to keep while the document renders.
Printable runDocument(const DocumentTable& table, const QString& id, const Scope& scope, const Selection& selection,
                      const DocumentOptions& options, const QDate& printDate, DocumentRows* rows = nullptr,
                      QString* error = nullptr);

}  // namespace uxa::core::print
