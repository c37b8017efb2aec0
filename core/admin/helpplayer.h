#pragma once
// The player of the help movies, as the help screen sees it. The player
// itself (Qt WebEngine with Ruffle, the Flash player compiled to
// WebAssembly) lives in a module that the help screen loads the first time
// it plays a movie: the web engine's libraries double the program's start-up,
// so nothing else links them.
//
// The view serves its page, Ruffle's files and the one movie itself, under a
// scheme of its own; every other address is refused, the movie may open no
// address and call nothing of the program.
#include <QString>
#include <QtPlugin>

class QWidget;

namespace uxa::core {

class HelpPlayer {
 public:
  virtual ~HelpPlayer() = default;
  // A new view, child of `parent`, that plays the movie file `moviePath`
  // with Ruffle's files of the folder `ruffleDir`, scaled to the view.
  // Deleting the view stops the movie and frees the engine's page.
  virtual QWidget* play(const QString& moviePath, const QString& ruffleDir, QWidget* parent) = 0;
};

}  // namespace uxa::core

#define UXA_HELP_PLAYER_IID "uxa.core.HelpPlayer/1"
Q_DECLARE_INTERFACE(uxa::core::HelpPlayer, UXA_HELP_PLAYER_IID)
