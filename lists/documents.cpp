/*
 * Adds one document to the table for each entry of listCatalog, under its id and title; both its
 * reader and its builder dispatch on the list's number.
 */
#include "lists/documents.h"

#include "lists/listcatalog.h"

namespace uxa::lists {

namespace print = uxa::core::print;

void registerListDocuments(print::DocumentTable& table) {
  for (const ListInfo& list : listCatalog()) {
    const int number = list.number;
    table.add(print::makeDocument<ListRows>(
        list.id, list.title,
        [number](const uxa::core::Scope& scope, const print::Selection& selection, const print::DocumentOptions& options,
                 ListRows* rows, QString* error) {
          if (!readListRows(number, scope, selection, options, rows, error)) return false;
          // A read that succeeds but finds nothing to print becomes a failure carrying
          // noRecordsMessage, so the builder never sees empty rows.
          if (hasListRows(number, *rows)) return true;
          if (error) *error = noRecordsMessage();
          return false;
        },
        [number](const ListRows& rows, const QDate& printDate) { return buildListRows(number, rows, printDate); }));
  }
}

}  // namespace uxa::lists
