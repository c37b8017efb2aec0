#include "utilities/utilityforms.h"

#include "utilities/yearlyforms.h"

namespace uxa::utilities {

void registerUtilityForms() { registerYearlyForms(); }

}  // namespace uxa::utilities
