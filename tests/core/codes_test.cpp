// The three-digit form of a register's code.
#include <gtest/gtest.h>

#include <utility>

#include "core/codes.h"
#include "tests/support/printers.h"

using uxa::core::threeDigitCode;

TEST(ThreeDigitCode, PutsZerosInFront) {
  // Blanks are trimmed, zeros pad to three digits, and a longer code keeps its first three
  // characters, so "1234" gives "123"; empty stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"7", "007"}, {"12", "012"}, {"00", "000"}, {"", ""}, {" 5 ", "005"}, {"1234", "123"}, {"007", "007"}};
  for (const auto& [typed, code] : cases) EXPECT_EQ(threeDigitCode(typed), code) << typed;
}
