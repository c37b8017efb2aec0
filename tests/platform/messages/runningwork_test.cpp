// A stop requested while work runs: the work sees it as its cancel, no
// message box shows from then on and the boxes open close with the answer
// that changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"

namespace {

// Every test leaves the request withdrawn, as the end of a run does.
struct StopGuard {
  ~StopGuard() { uxa::clearStopRequest(); }
};

}  // namespace

TEST(RunningWork, NestedWorkRunsUntilTheOutermostEnds) {
  EXPECT_FALSE(uxa::workRunning());
  {
    const uxa::RunningWork outer;
    {
      const uxa::RunningWork inner;
      EXPECT_TRUE(uxa::workRunning());
    }
    EXPECT_TRUE(uxa::workRunning());
  }
  EXPECT_FALSE(uxa::workRunning());
}

TEST(RunningWork, AfterAStopRequestNoMessageShowsAndQuestionsChangeNothing) {
  const StopGuard guard;
  uxa::RecordingSink sink;
  const uxa::ScopedMessageSink scoped(&sink);
  uxa::showInfo(QStringLiteral("antes"));
  uxa::requestStop();
  EXPECT_TRUE(uxa::stopRequested());
  struct Case {
    uxa::MsgButtons buttons;
    uxa::MsgAnswer answer;
  } cases[] = {
      {uxa::MsgButtons::Ok, uxa::MsgAnswer::Ok},
      {uxa::MsgButtons::YesNo, uxa::MsgAnswer::No},
      {uxa::MsgButtons::OkCancel, uxa::MsgAnswer::Cancel},
      {uxa::MsgButtons::YesNoCancel, uxa::MsgAnswer::Cancel},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uxa::messageSink().show(QStringLiteral("depois"), uxa::MsgIcon::Question, c.buttons, QString()), c.answer)
        << int(c.buttons);
  uxa::showError(QStringLiteral("Driver not loaded"));
  EXPECT_FALSE(uxa::askYesNo(QStringLiteral("Gravar?")));
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("antes")});
  uxa::clearStopRequest();
  uxa::showInfo(QStringLiteral("outra execução"));
  EXPECT_EQ(sink.texts().size(), 2);
}

// A box shown in the middle of the work (the message box sink of the
// program) waits for nobody once the stop comes: it closes, answering "Não".
TEST(RunningWork, AStopRequestClosesTheMessageBoxOpen) {
  const StopGuard guard;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = QApplication::activeModalWidget() != nullptr;
    uxa::requestStop();
  });
  // A box left open would hold the test: it is closed after a while.
  bool stayed = false;
  QTimer::singleShot(10000, [&] {
    stayed = true;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  uxa::MessageBoxSink boxes;
  EXPECT_EQ(boxes.show(QStringLiteral("Continuar?"), uxa::MsgIcon::Question, uxa::MsgButtons::YesNo, QString()),
            uxa::MsgAnswer::No);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(stayed);
}
