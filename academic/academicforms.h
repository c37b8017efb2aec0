#pragma once
// The curriculum forms of the academic layer, made known to the program opener.

namespace uxa::academic {

// Registers the curriculum grid with its order screen, the annual workloads
// and the lessons given, each with its class name and form variable.
void registerForms();

}  // namespace uxa::academic
