/*
 * Routes messages and modal windows through replaceable globals: a sink for message boxes, a
 * runner for dialogs, a work check, running-work bookkeeping and a stop flag. Once a stop is
 * requested, messageSink hands out a silent sink. requestStop also rejects any visible box, and
 * MessageBoxSink then returns the answer that changes nothing. Long texts are cut by
 * boundedMessage before the box shows them.
 */
#include "platform/messages/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/messages/runningwork.h"

#include <atomic>
#include <mutex>

namespace uxa {

namespace {
// Not owned; nullptr falls back to the message box sink.
MessageSink* g_sink = nullptr;
// Counts the RunningWork objects alive; workRunning reads it.
int g_running = 0;
// Set from a signal handler too (markStopRequested).
std::atomic<bool> g_stop{false};

MessageBoxSink& defaultSink() {
  static MessageBoxSink sink;
  return sink;
}

// The answer that changes nothing, given when nobody can answer.
MsgAnswer unchangedAnswer(MsgButtons buttons) {
  // For example, YesNo gives No, so a question nobody answers is declined.
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
  }
  return MsgAnswer::Cancel;
}

// Shows nothing: the sink while a stop is requested.
class SilentSink : public MessageSink {
 public:
  MsgAnswer show(const QString&, MsgIcon, MsgButtons buttons, const QString&) override {
    return unchangedAnswer(buttons);
  }
};
}  // namespace

// g_stop is checked first, so while a stop is requested the silent sink wins even over an
// installed recorder.
MessageSink& messageSink() {
  static SilentSink silent;
  if (g_stop) return silent;
  return g_sink ? *g_sink : defaultSink();
}
void setMessageSink(MessageSink* sink) { g_sink = sink; }

void showError(const QString& text, const QString& title) {
  messageSink().show(text, MsgIcon::Error, MsgButtons::Ok, title);
}
void showInfo(const QString& text, const QString& title) {
  messageSink().show(text, MsgIcon::Information, MsgButtons::Ok, title);
}
void showWarning(const QString& text, const QString& title) {
  messageSink().show(text, MsgIcon::Warning, MsgButtons::Ok, title);
}
// An empty choice (a cancelled dialog) gives empty. For example, "boletim" with suffix "pdf"
// becomes "boletim.pdf", and that full name is the one checked for an existing file.
QString confirmedSavePath(const QString& chosen, const QString& suffix) {
  if (chosen.isEmpty()) return QString();
  QString path = chosen;
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  const QFileInfo target(path);
  if (target.exists() &&
      !askYesNo(QStringLiteral("%1 já existe. Deseja substituí-la?").arg(target.fileName())))
    return QString();
  return path;
}

bool askYesNo(const QString& text, const QString& title) {
  return messageSink().show(text, MsgIcon::Question, MsgButtons::YesNo, title) == MsgAnswer::Yes;
}

// Each line costs 1 + size / 90 display lines; a 200-character line costs 3. Filling stops at the
// first line that does not fit, and no later, shorter line is taken.
BoundedText boundedMessage(const QString& text, int maxLines) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  QStringList shown;
  int used = 0;
  for (const QString& line : lines) {
    const int wraps = 1 + int(line.size()) / kWrappedLine;
    if (used + wraps > maxLines) break;
    shown << line;
    used += wraps;
  }
  // Everything fit, so there are no details.
  if (shown.size() == lines.size()) return {text, QString()};
  // A first line longer than the whole room is cut rather than left out.
  if (shown.isEmpty()) shown << lines.first().left(maxLines * kWrappedLine) + QStringLiteral("…");
  // This counts the lines left out; it is zero when the only line was cut.
  const qsizetype more = lines.size() - shown.size();
  // A single line cut has no line more to count.
  shown << (more > 0
                ? QStringLiteral("… e mais %1 linha(s): a mensagem inteira está nos detalhes (botão abaixo).").arg(more)
                : QStringLiteral("… a mensagem inteira está nos detalhes (botão abaixo)."));
  return {shown.join(QLatin1Char('\n')), text};
}

MsgAnswer MessageBoxSink::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                               const QString& title) {
  // The parent is the active window, which may be null.
  QMessageBox box(QApplication::activeWindow());
  const BoundedText bounded = boundedMessage(text);
  box.setText(bounded.shown);
  if (!bounded.details.isEmpty()) {
    box.setDetailedText(bounded.details);
    // Room for a line of a long list on one line, as boundedMessage counts it.
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: 560px; }"));
  }
  // With no title given, the application's name is used.
  box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Buttons are labelled in Portuguese; only the buttons present are renamed.
  if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Sim"));
  if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Não"));
  if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Cancelar"));
  const int answer = box.exec();
  // Closed by a stop request: nobody answered.
  if (g_stop) return unchangedAnswer(buttons);
  switch (answer) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    // QMessageBox::Ok and any other return code map to Ok.
    default: return MsgAnswer::Ok;
  }
}

// Each message is recorded before it is answered, and queued answers are taken from the front.
MsgAnswer RecordingSink::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                              const QString& title) {
  entries.append({text, icon, buttons, title});
  if (!answers.isEmpty()) return answers.takeFirst();
  // With an empty queue, Ok and OkCancel get Ok, and YesNo and YesNoCancel get Yes.
  return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
}

QStringList RecordingSink::texts() const {
  QStringList out;
  for (const auto& e : entries) out << e.text;
  return out;
}

namespace {
class ExecRunner : public ModalRunner {
 public:
  int run(QDialog* dialog) override { return dialog->exec(); }
};
ModalRunner* g_runner = nullptr;
}  // namespace

ModalRunner& modalRunner() {
  static ExecRunner exec;
  return g_runner ? *g_runner : exec;
}
void setModalRunner(ModalRunner* runner) { g_runner = runner; }
int runModal(QDialog* dialog) { return modalRunner().run(dialog); }

namespace {
std::mutex& namesMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: the end's guard may read it during exit
  return *m;
}
QStringList& workNames() {
  // Leaked on purpose, like the mutex above.
  static QStringList* names = new QStringList;
  return *names;
}
}  // namespace

RunningWork::RunningWork(const QString& what) : what_(what) {
  ++g_running;
  std::lock_guard<std::mutex> lock(namesMutex());
  workNames() << what;
}
RunningWork::~RunningWork() {
  --g_running;
  std::lock_guard<std::mutex> lock(namesMutex());
  // The most recent entry of that name is removed, since names may repeat (empty ones included).
  workNames().removeAt(workNames().lastIndexOf(what_));
}

// Unnamed work counts as running but is not listed.
QStringList runningWorkNames() {
  std::lock_guard<std::mutex> lock(namesMutex());
  QStringList names;
  for (const QString& name : workNames())
    if (!name.isEmpty()) names << name;
  return names;
}
bool workRunning() { return g_running > 0; }

namespace {
std::function<QString()>& workCheck() {
  static std::function<QString()> check;
  return check;
}
}  // namespace

void setWorkCheck(std::function<QString()> check) { workCheck() = std::move(check); }

// An empty refusal, or no check installed, lets work begin; otherwise the refusal is shown as an
// error and work does not begin.
bool workMayBegin() {
  const QString refusal = workCheck() ? workCheck()() : QString();
  if (refusal.isEmpty()) return true;
  showError(refusal);
  return false;
}

void requestStop() {
  // The flag is set before the boxes are rejected, so each show that returns from exec already
  // sees the stop and gives the unchanged answer.
  g_stop = true;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->reject();
}
// This only sets the atomic flag and touches no widget.
void markStopRequested() { g_stop = true; }
bool stopRequested() { return g_stop; }
void clearStopRequest() { g_stop = false; }

// The guard saves the sink in place and restores it on destruction; nested guards restore
// correctly when destroyed in reverse order.
ScopedMessageSink::ScopedMessageSink(MessageSink* sink) : previous_(g_sink) { g_sink = sink; }
ScopedMessageSink::~ScopedMessageSink() { g_sink = previous_; }

}  // namespace uxa
