// The class documents: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> classDocumentCases() { return {}; }

}  // namespace uxa::golden
