// The lists and label layouts: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> listCases() { return {}; }

}  // namespace uxa::golden
