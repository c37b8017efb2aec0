#pragma once
// SIGTERM and SIGINT (a shutdown of the desktop session, kill, Ctrl+C in a
// terminal) end the program through its normal shutdown: the main window
// closes (the school year is kept in ano.txt, the run log stored, the
// connection closed) and every event loop ends, those of open modal forms too
// (what they had not saved is not saved).
//
// The signal handler only writes one byte into a pipe; the main thread reads
// it through a socket notifier, so nothing unsafe runs inside the handler.
#include <QObject>
#include <QPointer>

class QMainWindow;
class QSocketNotifier;

namespace uxa::core {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers of SIGTERM and SIGINT; the previous ones come back
  // when this object is destroyed. One instance at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  bool installed() const { return installed_; }

 signals:
  void requested(int signal);

 private:
  void readSignal();
  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

// Ends the run of `window` when a termination signal arrives: the window is
// closed (its shutdown steps run) and the application quits.
void endOnTerminationSignals(QMainWindow* window);

}  // namespace uxa::core
