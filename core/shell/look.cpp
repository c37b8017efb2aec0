#include "core/shell/look.h"

#include <QApplication>
#include <QWidget>

namespace uxa::core {

QColor formBackground() { return QColor(0xBF, 0xBF, 0xBF); }

QPalette formPalette() {
  QPalette pal = QApplication::palette();
  pal.setColor(QPalette::Window, formBackground());
  // Fusion's disabled text is a light grey that vanishes on the grey form:
  // disabled text stays dark, and a disabled box keeps a lighter field than
  // the form so that its outline and contents stay visible.
  const QColor disabledText(0x40, 0x40, 0x40);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, disabledText);
  pal.setColor(QPalette::Disabled, QPalette::Base, QColor(0xE4, 0xE4, 0xE4));
  pal.setColor(QPalette::Disabled, QPalette::Button, QColor(0xD4, 0xD4, 0xD4));
  pal.setColor(QPalette::Disabled, QPalette::Window, formBackground());
  return pal;
}

void applyFormLook(QWidget* form) {
  form->setPalette(formPalette());
  form->setAutoFillBackground(true);
}

}  // namespace uxa::core
