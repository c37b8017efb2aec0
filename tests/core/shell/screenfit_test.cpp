// Every kind of message box and the server's "Aguarde" on the smallest
// screen a school uses, 1,024 x 768: each window lies on the screen with its
// buttons, and its sentence shows whole, wrapped within the window rather
// than cut at its edge. The process's own main() gives the offscreen
// platform that screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/shell/login.h"
#include "core/shell/serverwaitnotice.h"
#include "platform/db/serverwait.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/messages/messages.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

QRect screenRect() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Whether `label` shows all of its text: a wrapped label is as tall as its
// text needs at its width, one that does not wrap as wide as its text.
bool wholeText(const QLabel* label) {
  const QSize hint = label->sizeHint();
  if (label->wordWrap()) return label->height() >= label->heightForWidth(label->width());
  return label->width() >= hint.width() && label->height() >= hint.height();
}

// Checks a window open on the screen: frame and every button on the screen,
// `label` inside the window, holding `text` whole.
void expectFits(const QWidget* window, const QLabel* label, const QString& text, const std::string& what) {
  SCOPED_TRACE(what);
  const QRect screen = screenRect();
  ASSERT_EQ(screen.width(), kScreenWidth);
  ASSERT_EQ(screen.height(), kScreenHeight);
  std::printf("%s: %d x %d\n", what.c_str(), window->frameGeometry().width(), window->frameGeometry().height());
  EXPECT_TRUE(screen.contains(window->frameGeometry()))
      << window->frameGeometry().width() << " x " << window->frameGeometry().height();
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible()) EXPECT_TRUE(screen.contains(onScreen(b))) << b->text().toStdString();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text().toStdString(), text.toStdString());
  EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window, QPoint(0, 0)), label->size())));
  EXPECT_TRUE(wholeText(label)) << label->width() << " x " << label->height() << " for a text of "
                                << label->sizeHint().width() << " x " << label->sizeHint().height();
}

// What the program says at its longest: a save cut by a silent server on a
// server named by a long path, a refusal naming what keeps a série, a path
// without a space to break at, a message of many lines.
QStringList longTexts() {
  const QString server = QStringLiteral("servidor-da-secretaria.escola.local/3050:/srv/firebird/dados/escola/uxa.fdb");
  return {
      uxa::db::saveFailedMessage(),
      uxa::db::saveFailedMessage() +
          QStringLiteral(" O servidor do banco de dados \"%1\" não respondeu em 15 s: nada foi gravado, e o que foi "
                         "digitado continua na tela. Verifique a rede e o servidor e tente de novo: o programa volta a se "
                         "conectar assim que o servidor responder.")
              .arg(server),
      uxa::db::errorMessage(uxa::db::saveFailedMessage(),
                       uxa::db::engineText(QSqlError(QStringLiteral("Unable to execute query"),
                                                QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint "
                                                               "\"PK_UXADMAT\" on table \"UXADMAT\" - Problematic key "
                                                               "value is (\"MATNUMUNI\" = '01', \"MATCODMAT\" = '001')"),
                                                QSqlError::StatementError, QStringLiteral("-803")))),
      QStringLiteral("A série 1S não foi renomeada para 2S: o código 1S está em 22 matrícula(s), 621 nota(s) e "
                     "falta(s), 14 disciplina(s) de grade curricular, 22 resultado(s), 3 dispensa(s), 4 "
                     "ocorrência(s), 14 carga(s) horária(s), 56 registro(s) de aulas dadas, de todos os anos, que "
                     "ficariam sem série. O código de uma série em uso não muda. O que foi digitado continua na tela: "
                     "volte o código para 1S para gravar o resto."),
      QStringLiteral("Não foi possível gravar o arquivo ") + QString(QStringLiteral("/pasta")).repeated(40) +
          QStringLiteral("/basesite.db."),
      QStringLiteral("A matrícula automática não pode ser feita, nada foi gravado:\n") +
          QStringList(QList<QString>(40, QStringLiteral("00001 ANA MARIA DOS SANTOS (1S B nº 01) iria para 2S B nº "
                                                        "01, que já é de 00002 BEATRIZ")))
              .join(QLatin1Char('\n')),
  };
}

// Opens the program's message box with `text`, runs `look` on it while it is
// open, and closes it.
void whileOpen(const QString& text, uxa::MsgIcon icon, uxa::MsgButtons buttons,
               const std::function<void(QMessageBox*)>& look) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    opened = true;
    look(box);
    box->done(0);
  });
  uxa::MessageBoxSink sink;
  sink.show(text, icon, buttons, QStringLiteral("Escola"));
  EXPECT_TRUE(opened);
}

}  // namespace

TEST(ScreenFit, EveryMessageBoxFitsTheScreenWithItsTextWhole) {
  const struct {
    uxa::MsgIcon icon;
    uxa::MsgButtons buttons;
    const char* name;
  } kinds[] = {
      {uxa::MsgIcon::Error, uxa::MsgButtons::Ok, "error"},
      {uxa::MsgIcon::Information, uxa::MsgButtons::Ok, "information"},
      {uxa::MsgIcon::Warning, uxa::MsgButtons::Ok, "warning"},
      {uxa::MsgIcon::Question, uxa::MsgButtons::YesNo, "question"},
      {uxa::MsgIcon::Question, uxa::MsgButtons::YesNoCancel, "question with cancel"},
      {uxa::MsgIcon::Warning, uxa::MsgButtons::OkCancel, "ok or cancel"},
      {uxa::MsgIcon::None, uxa::MsgButtons::Ok, "no icon"},
  };
  const QStringList texts = longTexts();
  for (const auto& kind : kinds) {
    for (int i = 0; i < texts.size(); ++i) {
      const QString& text = texts[i];
      whileOpen(text, kind.icon, kind.buttons, [&](QMessageBox* box) {
        const uxa::BoundedText bounded = uxa::boundedMessage(text);
        expectFits(box, box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), bounded.shown,
                   std::string(kind.name) + " #" + std::to_string(i));
      });
    }
  }
}

TEST(ScreenFit, TheServersWaitFitsTheScreenWithItsSentenceWhole) {
  const QString server = QStringLiteral("servidor-da-secretaria.escola.local/3050:/srv/firebird/dados/escola/uxa.fdb");
  using uxa::core::ServerWaitKind;
  for (ServerWaitKind kind : {ServerWaitKind::Read, ServerWaitKind::Save, ServerWaitKind::TypedSave}) {
    for (int seconds : {1, 14}) {
      uxa::core::showServerWait(server, seconds, kind);
      QProgressDialog* wait = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AguardeServidor") && w->isVisible()) wait = qobject_cast<QProgressDialog*>(w);
      ASSERT_TRUE(wait);
      QApplication::processEvents();
      expectFits(wait, wait->findChild<QLabel*>(QStringLiteral("AguardeTexto")),
                 uxa::core::serverWaitText(server, seconds, kind),
                 "wait of kind " + std::to_string(int(kind)) + " at " + std::to_string(seconds) + " s");
    }
    uxa::core::showServerWait(server, -1, kind);
  }
}

// The login's wait is a read's: it speaks of nothing saved or typed.
TEST(ScreenFit, AReadsWaitSpeaksOfNoSave) {
  const QString read = uxa::core::serverWaitText(QStringLiteral("escola"), 3, uxa::core::ServerWaitKind::Read);
  EXPECT_FALSE(read.contains(QStringLiteral("gravad"))) << read.toStdString();
  EXPECT_FALSE(read.contains(QStringLiteral("digitado"))) << read.toStdString();
  EXPECT_TRUE(uxa::core::serverWaitText(QStringLiteral("escola"), 3, uxa::core::ServerWaitKind::TypedSave)
                  .contains(QStringLiteral("o que foi digitado continua na tela")));
  EXPECT_FALSE(uxa::core::serverWaitText(QStringLiteral("escola"), 3, uxa::core::ServerWaitKind::Save)
                   .contains(QStringLiteral("digitado")));
  // Outside any save, this thread's round trips are reads.
  EXPECT_EQ(uxa::core::currentServerWaitKind(), uxa::core::ServerWaitKind::Read);
}

namespace {

struct NoHost : uxa::core::LoginHost {
  QWidget* hostWindow() override { return nullptr; }
  QString connectionError() const override { return {}; }
  bool awaitDatabase() override { return true; }
  void setUnitLabel(const QString&) override {}
  void setUnitLogo(const QByteArray&) override {}
  void setSchoolModel(int) override {}
  void setYearEditable(bool) override {}
  void setLoggedUser(const QString&, const QDate&) override {}
};

}  // namespace

// Whatever the login waits for, its wait speaks of nothing saved or typed;
// a form's save says that its typing stays, a run's that nothing is saved.
TEST(ScreenFit, TheWaitNamesWhatItWaitsFor) {
  using uxa::core::ServerWaitKind;
  const auto kindOfASave = [] {
    const uxa::db::SaveUnderWay saving;
    uxa::db::roundTrip(nullptr, [] { return true; });
    return uxa::core::currentServerWaitKind();
  };
  EXPECT_EQ(kindOfASave(), ServerWaitKind::TypedSave);
  {
    const uxa::db::NothingTypedKept run;
    EXPECT_EQ(kindOfASave(), ServerWaitKind::Save);
  }
  NoHost host;
  uxa::core::Tfrmpsw login(&host);
  login.setWindowModality(Qt::ApplicationModal);
  login.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &login);
  EXPECT_EQ(kindOfASave(), ServerWaitKind::Read);
  login.hide();
}

int main(int argc, char** argv) {
  // The offscreen platform with one screen of 1,024 x 768 at 96 dpi.
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                            "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                 .arg(kScreenWidth)
                 .arg(kScreenHeight)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
