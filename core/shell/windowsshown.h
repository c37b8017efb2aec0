#pragma once
// With UXA_REPORT_WINDOWS set, the program says on its error output each
// window, form (docked ones too) or menu it shows or hides ("uxa: shown
// Tfrm_import", "uxa: shown menu Utilitários", "uxa: hidden Tfrmpsw") and
// each window that takes the keyboard ("uxa: active TMENU_REL"): what drives
// the built program from outside types once the window that takes the keys
// is there, however long the machine takes to show it. Nothing else reads or
// changes.

namespace uxa::core {

// Watches the application's windows when UXA_REPORT_WINDOWS is set; for
// main() once the application exists.
void reportWindowsShown();

// With UXA_REPORT_WINDOWS set, says "uxa: database opened" (or "uxa: database
// not opened") once the start's open of the database has ended and the
// program's handlers of the termination signals are back: the engine opens
// the file more than once on its way, so what drives the program learns
// that the open has ended from the program, not from the files it holds.
void reportDatabaseOpened(bool open);

}  // namespace uxa::core
