#pragma once
// Program 100: the help movies. The chosen movie file of the working
// directory opens in the desktop's player.
#include <QString>

#include "core/shell/programs.h"

class QComboBox;

namespace uxa::core {

// The movie file of a choice, by its first character "1" to "6"; empty for
// any other text.
QString helpMovieFile(const QString& choice);
// The choices of the list, in order.
QStringList helpChoices();

class TFRM_HELP : public ProgramForm {
  Q_OBJECT
 public:
  explicit TFRM_HELP(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // "Ok": opens the chosen movie. False when nothing was chosen or the file
  // is missing (with a message) or could not be opened.
  bool ok();

 private:
  QComboBox* cbop_;
};

}  // namespace uxa::core
