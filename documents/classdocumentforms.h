#pragma once
// The report forms of the class documents, registered with the opener.

namespace uxa::documents {

void registerClassDocumentForms();

}  // namespace uxa::documents
