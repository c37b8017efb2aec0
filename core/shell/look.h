#pragma once
// The look of the program forms, set here once: the grey form background and
// colours that keep disabled text readable on it (a disabled box shows its
// text in dark grey on a light field, a disabled caption in dark grey).
#include <QPalette>

class QWidget;

namespace uxa::core {

// The form background, #BFBFBF.
QColor formBackground();
// The palette of a program form: the application palette with the form
// background and readable disabled colours.
QPalette formPalette();
// Gives `form` the form palette and fills its background.
void applyFormLook(QWidget* form);

}  // namespace uxa::core
