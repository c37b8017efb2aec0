// The declarations, certificates and enrolment papers: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> declarationCases() { return {}; }

}  // namespace uxa::golden
