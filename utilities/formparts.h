#pragma once
// What the utility forms share: named buttons and captions, the drop-down
// boxes of série, turma and year, and the progress bar with its cancel
// button that a whole-year run reports to.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "academic/yearlyrun.h"
#include "platform/messages/runningwork.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace uxa::utilities {

// A text button named for its role.
QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent);
// A label naming `box` (its buddy, so messages can name the box).
QLabel* captionFor(const QString& text, QWidget* box, QWidget* parent);
// A bold heading, three points over the form's font.
QLabel* headingLabel(const QString& text, QWidget* parent);
// A drop-down that takes typed text, empty at first.
QComboBox* typedCombo(const QString& name, const QStringList& items, QWidget* parent);
// "A" .. `last`.
QStringList turmaItems(QChar last);
// The years `from` .. `to` as texts.
QStringList yearItems(int from, int to);

// The progress of a run: a bar and a "Cancelar" button, hidden between runs.
// While a run goes on the window keeps repainting and the button stays
// usable, so the secretary can stop it; the run then undoes everything.
class RunProgress : public QWidget {
  Q_OBJECT
 public:
  explicit RunProgress(QWidget* parent);

  // The monitor to hand to the run; shows the bar until finish().
  uxa::academic::YearlyRunMonitor start();
  void finish();
  bool running() const { return running_; }
  // Asks the run in progress to stop (the button, Escape, the close box).
  void cancel() { cancelled_ = true; }

 private:
  QProgressBar* bar_;
  QLabel* text_;
  QPushButton* cancel_;
  bool running_ = false;
  bool cancelled_ = false;
  // From start() to finish(): the program does not end under the run.
  std::unique_ptr<uxa::RunningWork> work_;
};

}  // namespace uxa::utilities
