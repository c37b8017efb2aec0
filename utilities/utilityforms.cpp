/*
 * Registers the yearly, pupil and card forms in that order, one call per group.
 */
#include "utilities/utilityforms.h"

#include "utilities/cardforms.h"
#include "utilities/pupilforms.h"
#include "utilities/yearlyforms.h"

namespace uxa::utilities {

void registerUtilityForms() {
  registerYearlyForms();
  registerPupilForms();
  registerCardForms();
}

}  // namespace uxa::utilities
