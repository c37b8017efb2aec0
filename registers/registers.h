#pragma once
// The register forms of the program, made known to the program opener.

namespace uxa::registers {

// Registers every form of this layer with its class name and form variable
// (students, guardians, teachers, séries, subjects, occurrence types, areas,
// and the pupil name look-up of the transcript entry).
void registerForms();

}  // namespace uxa::registers
