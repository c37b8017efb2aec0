#pragma once
// The lists' and label layouts' entries of the document table
// (core/print/registry.h), one per list of the list window, under the ids
// of lists/listcatalog.h. A selection gives the série, turma and bimester;
// the options are those of lists/listrows.h and lists/notice.h.
#include "core/print/registry.h"

namespace uxa::lists {

void registerListDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::lists
