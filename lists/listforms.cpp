#include "lists/listforms.h"

namespace uxa::lists {

void registerListForms() {}

}  // namespace uxa::lists
