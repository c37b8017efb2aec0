#pragma once
// The report forms of the printed transcripts, registered with the opener.

namespace uxa::transcripts {

void registerTranscriptPrintForms();

}  // namespace uxa::transcripts
