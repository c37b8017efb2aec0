#pragma once
// The ID cards, picked labels and yearly utilities, registered with the opener.

namespace uxa::utilities {

void registerUtilityForms();

}  // namespace uxa::utilities
