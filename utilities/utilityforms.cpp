#include "utilities/utilityforms.h"

namespace uxa::utilities {

void registerUtilityForms() {}

}  // namespace uxa::utilities
