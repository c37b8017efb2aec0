#pragma once
// The printed transcripts' entries of the document table (core/print/registry.h).
#include "core/print/registry.h"

namespace uxa::transcripts {

void registerTranscriptDocuments(uxa::core::print::DocumentTable& table);

}  // namespace uxa::transcripts
