#include "utilities/utilityforms.h"

#include "utilities/pupilforms.h"
#include "utilities/yearlyforms.h"

namespace uxa::utilities {

void registerUtilityForms() {
  registerYearlyForms();
  registerPupilForms();
}

}  // namespace uxa::utilities
