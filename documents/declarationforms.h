#pragma once
// The report forms of the declarations, certificates and enrolment papers, registered with the opener.

namespace uxa::documents {

void registerDeclarationForms();

}  // namespace uxa::documents
