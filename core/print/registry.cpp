/*
 * Keeps the table's entries in a list searched linearly by id, and runs a document by finding its
 * entry, reading its rows and building from them. An unknown id or a failed read stops before
 * build, returning an empty Printable and the reason in `error` when given.
 */
#include "core/print/registry.h"

namespace uxa::core::print {

DocumentRows DocumentRows::failed(const QString& error) {
  DocumentRows r;
  r.error_ = error;
  return r;
}

bool DocumentTable::add(DocumentEntry entry) {
  // An empty id is refused too and recorded in clashes as an empty string.
  if (entry.id.isEmpty() || find(entry.id)) {
    clashes_ << entry.id;
    return false;
  }
  entries_ << std::move(entry);
  return true;
}

const DocumentEntry* DocumentTable::find(const QString& id) const {
  for (const DocumentEntry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

QStringList DocumentTable::ids() const {
  QStringList out;
  for (const DocumentEntry& e : entries_) out << e.id;
  return out;
}

Printable runDocument(const DocumentTable& table, const QString& id, const Scope& scope, const Selection& selection,
                      const DocumentOptions& options, const QDate& printDate, DocumentRows* rows, QString* error) {
  const DocumentEntry* entry = table.find(id);
  if (!entry) {
    if (error) *error = QStringLiteral("documento desconhecido: %1").arg(id);
    return {};
  }
  DocumentRows read = entry->read(scope, selection, options);
  if (!read.ok()) {
    if (error) *error = read.error();
    return {};
  }
  Printable doc = entry->build(read, printDate);
  // The rows are moved out only after build, since build reads them by reference.
  if (rows) *rows = std::move(read);
  return doc;
}

}  // namespace uxa::core::print
