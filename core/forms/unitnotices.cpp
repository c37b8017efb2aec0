/*
 * Keeps the run's single notifier as a function-local static, created on first use.
 */
#include "core/forms/unitnotices.h"

namespace uxa::core {

UnitNotices& UnitNotices::instance() {
  static UnitNotices notices;
  return notices;
}

}  // namespace uxa::core
