#include "utilities/transferforms.h"

namespace uxa::utilities {

void registerTransferForms() {}

}  // namespace uxa::utilities
