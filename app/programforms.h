#pragma once
// Every program form class of the menu, registered with the opener. The
// program calls it once at start; the tests that walk the whole menu call it
// too, so they open exactly the screens a secretary opens.
namespace uxa::app {

void registerProgramForms();

}  // namespace uxa::app
