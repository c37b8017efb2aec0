#pragma once
// Program 100: the help movies. The chosen movie file of the working
// directory plays inside the screen's panel (the player module of
// helpplayer.h, loaded on the first "Ok"); what keeps it from playing (a
// missing file, a player not installed) is said in the panel.
#include <QPointer>
#include <QString>

#include "core/shell/programs.h"

class QComboBox;
class QFrame;
class QLabel;

namespace uxa::core {

// The movie file of a choice, by its first character "1" to "6"; empty for
// any other text.
QString helpMovieFile(const QString& choice);
// The choices of the list, in order.
QStringList helpChoices();
// Where the help screen finds its player: the module and Ruffle's folder.
// The build puts both beside the program ("libuxa_help_player.so" and
// "ruffle/"), so a school that moves or copies the program's folder keeps its
// help movies. uxa.ini of the working directory may name others:
//   [ajuda]
//   reprodutor=/opt/uxa/libuxa_help_player.so
//   ruffle=/opt/uxa/ruffle
// (a relative path is read from the working directory).
struct HelpPlayerFiles {
  QString module;
  QString ruffle;
};
// `programDir`: the folder of the program's executable
// (QCoreApplication::applicationDirPath() for the running program).
HelpPlayerFiles helpPlayerFiles(const QString& programDir, const QString& workDir);
// The module's file name, as the build makes it.
QString helpPlayerModuleName();

class TFRM_HELP : public ProgramForm {
  Q_OBJECT
 public:
  explicit TFRM_HELP(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // "Ok": plays the chosen movie in the panel, in place of the one playing.
  // False when nothing was chosen, or when the panel says why it cannot play.
  bool ok();

 private:
  // Stops the movie playing and frees its view (and the engine's page).
  void stopMovie();
  // Stops the movie playing and shows `message` in the panel.
  void showInPanel(const QString& message);

  QComboBox* cbop_;
  QFrame* panel_;
  QLabel* panelMessage_;
  QPointer<QWidget> player_;  // the playing view ("swfh"), none before "Ok"
};

}  // namespace uxa::core
