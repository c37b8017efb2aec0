#pragma once
// Every message the program shows goes through one sink: a modal message box in
// the program, a recorder in tests, so the exact text of each message can be
// checked without a blocking dialog.
#include <QList>
#include <QString>
#include <QStringList>

class QDialog;

namespace uxa {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title) = 0;
};

// The sink in use (a message box sink unless one was installed).
MessageSink& messageSink();
// Installs `sink` (not owned); nullptr goes back to the message box sink.
void setMessageSink(MessageSink* sink);

// Shorthands.
void showError(const QString& text, const QString& title = QString());
void showInfo(const QString& text, const QString& title = QString());
void showWarning(const QString& text, const QString& title = QString());
bool askYesNo(const QString& text, const QString& title = QString());

// The file a save dialog chose, as it will be written: `suffix` ("pdf",
// "BOL") added when the name has none, and, when a file of that name exists,
// the question "<nome> já existe. Deseja substituí-la?". Empty when the
// answer is "Não". The dialog itself asks nothing (DontConfirmOverwrite):
// it would ask of the name before its suffix, and miss the file replaced.
QString confirmedSavePath(const QString& chosen, const QString& suffix);

// A message as the box shows it: a long one (hundreds of refused pupils)
// shows its first lines and how many more there are, so that the box fits
// the screen with its button in reach; the whole text (`details`, empty for
// a short message) goes behind the box's details button, in a scrolled view.
// A line longer than kWrappedLine characters counts as the lines it wraps into.
struct BoundedText {
  QString shown;
  QString details;
};
inline constexpr int kShownLines = 15;
inline constexpr int kWrappedLine = 90;
BoundedText boundedMessage(const QString& text, int maxLines = kShownLines);

// Modal QMessageBox, its text bounded (boundedMessage).
class MessageBoxSink : public MessageSink {
 public:
  MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                 const QString& title) override;
};

// Records every message; answers questions from a queue (Yes/Ok when empty).
class RecordingSink : public MessageSink {
 public:
  struct Entry {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
  };
  MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                 const QString& title) override;
  QList<Entry> entries;
  QList<MsgAnswer> answers;
  QStringList texts() const;
  QString last() const { return entries.isEmpty() ? QString() : entries.last().text; }
  void clear() { entries.clear(); }
};

// How modal windows (program forms, previews, dialogs) are shown: exec() in
// the program; a test installs a runner that records the window and drives
// or closes it without blocking.
class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  virtual int run(QDialog* dialog) = 0;
};
ModalRunner& modalRunner();
void setModalRunner(ModalRunner* runner);  // nullptr: exec()
// Shows `dialog` modally through the runner in use.
int runModal(QDialog* dialog);

// Installs a sink for the lifetime of the guard (tests).
class ScopedMessageSink {
 public:
  explicit ScopedMessageSink(MessageSink* sink);
  ~ScopedMessageSink();
  ScopedMessageSink(const ScopedMessageSink&) = delete;
  ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

 private:
  MessageSink* previous_;
};

}  // namespace uxa
