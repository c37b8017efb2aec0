// A long message (a refusal naming hundreds of pupils) in the program's
// message box: its first lines and how many more there are, the whole text
// behind the details button, and a box that fits the screen with its button
// in reach.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "platform/messages/messages.h"

namespace {

QString lines(int count, const QString& prefix = QStringLiteral("linha")) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << QStringLiteral("%1 %2").arg(prefix).arg(i);
  return out.join('\n');
}

}  // namespace

TEST(BoundedMessage, ShowsTheFirstLinesAndCountsTheRest) {
  const QString wide(600, QLatin1Char('x'));  // wraps into 7 lines
  const QString huge(2000, QLatin1Char('y'));
  struct Case {
    const char* what;
    QString text;
    QString shown;  // empty: the text itself, nothing behind the button
  } cases[] = {
      {"a short message", lines(3), {}},
      {"exactly the room", lines(uxa::kShownLines), {}},
      {"one line more", lines(uxa::kShownLines + 1),
       lines(uxa::kShownLines) + "\n… e mais 1 linha(s): a mensagem inteira está nos detalhes (botão abaixo)."},
      {"hundreds of lines", lines(327),
       lines(uxa::kShownLines) + "\n… e mais 312 linha(s): a mensagem inteira está nos detalhes (botão abaixo)."},
      {"a wide line counts as the lines it wraps into", wide + "\n" + lines(10),
       wide + "\n" + lines(8) + "\n… e mais 2 linha(s): a mensagem inteira está nos detalhes (botão abaixo)."},
      {"a first line wider than the room is cut", huge + "\nfim",
       huge.left(uxa::kShownLines * uxa::kWrappedLine) +
           "…\n… e mais 1 linha(s): a mensagem inteira está nos detalhes (botão abaixo)."},
      {"a single line wider than the room is cut, no line counted", huge,
       huge.left(uxa::kShownLines * uxa::kWrappedLine) + "…\n… a mensagem inteira está nos detalhes (botão abaixo)."},
  };
  for (const Case& c : cases) {
    const uxa::BoundedText b = uxa::boundedMessage(c.text);
    EXPECT_EQ(b.shown, c.shown.isEmpty() ? c.text : c.shown) << c.what;
    EXPECT_EQ(b.details, c.shown.isEmpty() ? QString() : c.text) << c.what;
  }
}

// The real box of the program, measured while it is open: a short message
// and one of hundreds of lines both fit the screen, with their button on it.
TEST(BoundedMessage, TheBoxOfAHundredsOfLinesRefusalFitsTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QString text;
    bool details;
  } cases[] = {
      {"a short message", QStringLiteral("Registro gravado."), false},
      {"327 clashes", QStringLiteral("A matrícula automática não pode ser feita, nada foi gravado:\n") +
                          lines(327, QStringLiteral("00001 ANA (1S B nº 01) iria para 2S B nº 01, que já é de")),
       true},
  };
  for (const Case& c : cases) {
    QRect box, button;
    QString detailed;
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!shown) return;
      opened = true;
      box = shown->frameGeometry();
      if (QAbstractButton* ok = shown->button(QMessageBox::Ok))
        button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      detailed = shown->detailedText();
      shown->accept();
    });
    // A box left open would hold the test.
    QTimer::singleShot(10000, [] {
      if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) shown->accept();
    });
    uxa::MessageBoxSink boxes;
    boxes.show(c.text, uxa::MsgIcon::Error, uxa::MsgButtons::Ok, QString());
    ASSERT_TRUE(opened) << c.what;
    std::printf("%s: box %d x %d on a screen of %d x %d, its button at %d,%d\n", c.what, box.width(), box.height(),
                screen.width(), screen.height(), button.x(), button.y());
    EXPECT_TRUE(screen.contains(box)) << c.what;
    EXPECT_FALSE(button.isEmpty()) << c.what;
    EXPECT_TRUE(screen.contains(button)) << c.what;
    EXPECT_EQ(detailed, c.details ? c.text : QString()) << c.what;
  }
}
