#pragma once
// The administration programs in the program registry.

namespace uxa::core {

// Registers the form classes of the administration programs (users and
// rights, teacher logins, run-log viewer, school-year parameters, school
// units, modules, help) with their form variables, so that their menu
// entries open them after the rights check.
void registerAdminForms();

}  // namespace uxa::core
