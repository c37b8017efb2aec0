#include "platform/messages/messages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace uxa {

namespace {
MessageSink* g_sink = nullptr;

MessageBoxSink& defaultSink() {
  static MessageBoxSink sink;
  return sink;
}
}  // namespace

MessageSink& messageSink() { return g_sink ? *g_sink : defaultSink(); }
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
bool askYesNo(const QString& text, const QString& title) {
  return messageSink().show(text, MsgIcon::Question, MsgButtons::YesNo, title) == MsgAnswer::Yes;
}

MsgAnswer MessageBoxSink::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                               const QString& title) {
  QMessageBox box(QApplication::activeWindow());
  box.setText(text);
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
  if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Sim"));
  if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Não"));
  if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Cancelar"));
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
  }
}

MsgAnswer RecordingSink::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                              const QString& title) {
  entries.append({text, icon, buttons, title});
  if (!answers.isEmpty()) return answers.takeFirst();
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

ScopedMessageSink::ScopedMessageSink(MessageSink* sink) : previous_(g_sink) { g_sink = sink; }
ScopedMessageSink::~ScopedMessageSink() { g_sink = previous_; }

}  // namespace uxa
