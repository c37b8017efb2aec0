#include "transcripts/documents.h"

namespace uxa::transcripts {

void registerTranscriptDocuments(uxa::core::print::DocumentTable& table) { (void)table; }

}  // namespace uxa::transcripts
