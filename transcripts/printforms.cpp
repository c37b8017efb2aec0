#include "transcripts/printforms.h"

namespace uxa::transcripts {

void registerTranscriptPrintForms() {}

}  // namespace uxa::transcripts
