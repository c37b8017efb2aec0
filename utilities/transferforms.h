#pragma once
// The backups, web-site files, exports and imports, registered with the opener.

namespace uxa::utilities {

void registerTransferForms();

}  // namespace uxa::utilities
