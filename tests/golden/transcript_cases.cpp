// The printed transcripts: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> transcriptCases() { return {}; }

}  // namespace uxa::golden
