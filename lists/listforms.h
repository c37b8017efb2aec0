#pragma once
// The list window, registered with the opener.

namespace uxa::lists {

void registerListForms();

}  // namespace uxa::lists
