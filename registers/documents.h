#pragma once
// The registers' entries of the document table (core/print/registry.h):
//
//   "tipos-ocorrencia"  the list of the unit's occurrence types; reads no
//                       selection and no option.
#include "core/print/registry.h"

namespace uxa::registers {

void registerRegisterDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::registers
