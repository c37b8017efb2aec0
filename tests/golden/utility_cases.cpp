// The ID cards and special labels: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

std::vector<GoldenCase> utilityCases() {
  return {
      {"id-card", "carteirinha", "2026", classOf("1S", "A"), option("validade", "31/12/2026")},
  };
}

}  // namespace uxa::golden
