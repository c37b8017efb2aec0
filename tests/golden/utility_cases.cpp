// The ID cards and special labels: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> utilityCases() { return {}; }

}  // namespace uxa::golden
