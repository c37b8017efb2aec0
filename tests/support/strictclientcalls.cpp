// Linked into an executable whose tests fail at a client call the window's
// thread makes outside the watch (clientcalls.h).
#include "tests/support/clientcalls.h"

namespace {
const bool failing = (uxa::test::clientCallsFailTests = true);
}  // namespace
