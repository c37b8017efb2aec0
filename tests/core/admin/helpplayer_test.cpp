// The help screen plays its movie inside its panel: opened from the menu
// through the real opener and event loop, with a small Flash movie written
// here, played by the web engine and Ruffle as the program plays it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>

#include "core/admin/adminforms.h"
#include "core/admin/help.h"
#include "core/admin/helpplayer.h"
#include "core/shell/programs.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/helpmovies.h"
#include "tests/support/slowdown.h"

using namespace uxa::core;
using uxa::test::FormTest;
using uxa::test::Movie;
using uxa::test::flashMovie;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The bound of a wait on the web engine: half a minute on a quiet machine,
// more on one busy with the rest of the suite (slowdown.h).
int engineWaitMs() { return uxa::test::scaledMs(30000); }

// The value of a script in the page, through the event loop. The answer
// may come after the wait has given up: it then goes nowhere.
QVariant evaluate(QWebEngineView* view, const QString& script) {
  auto result = std::make_shared<std::optional<QVariant>>();
  view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
  (void)QTest::qWaitFor([&] { return result->has_value(); }, engineWaitMs());
  return result->value_or(QVariant());
}

// Polls `script` in the page until it gives something, for at most the bound.
QVariant waitInPage(QWebEngineView* view, const QString& script) {
  const int limitMs = engineWaitMs();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (!view) return {};
    const QVariant v = evaluate(view, script);
    if (v.isValid() && !v.isNull() && v.toString() != QLatin1String("")) return v;
    QTest::qWait(100);
  }
  return {};
}

// What Ruffle read of the movie (its metadata), as the page keeps it.
const char kMovieInfo[] = "window.uxaMovie ? JSON.stringify(window.uxaMovie) : ''";

QVariantMap movieInfo(QWebEngineView* view) {
  return QJsonDocument::fromJson(waitInPage(view, kMovieInfo).toString().toUtf8()).object().toVariantMap();
}

// Ruffle's own message on the panel where it shows an error.
const char kRuffleError[] =
    "(() => { const p = document.getElementById('player');"
    " const root = p && p.shadowRoot; if (!root) return '';"
    " const panic = root.querySelector('#panic, .panic');"
    " return panic && panic.offsetParent !== null ? panic.innerText : ''; })()";

uxa::test::CopiedProgram& copiedProgram() {
  static uxa::test::CopiedProgram copy(QStringLiteral(UXA_PROGRAM_DIR), QStringLiteral(UXA_PROGRAM_FILE));
  return copy;
}

class HelpPlayerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FormRegistry::instance().clear();
    registerAdminForms();
    uxa::setModalRunner(nullptr);  // the real modal run
    // This test is not the program: uxa.ini names the player of the
    // program's folder, copied elsewhere.
    ASSERT_TRUE(copiedProgram().ok());
    const QDir copy(copiedProgram().path());
    writeFile(QDir(tdb.dir()).filePath("uxa.ini"),
              ("[ajuda]\nreprodutor=" + copy.filePath(helpPlayerModuleName()) +
               "\nruffle=" + copy.filePath("ruffle") + "\n")
                  .toUtf8());
  }
  void TearDown() override {
    FormRegistry::instance().clear();
    FormTest::TearDown();
  }
  QString movie(const QString& name) const { return QDir(tdb.dir()).filePath(name); }

  // Opens the help screen from its menu entry; `drive` runs inside its modal loop.
  void openHelp(const std::function<void(TFRM_HELP*)>& drive) {
    const MenuEntry* help = nullptr;
    for (const MenuEntry& m : menuTable())
      if (m.item == QLatin1String("util01")) help = &m;
    ASSERT_TRUE(help);
    // On a display the opener may run events before its modal loop: the
    // screen is driven once it is the modal window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = qobject_cast<TFRM_HELP*>(QApplication::activeModalWidget());
      if (!form) return;
      poll.stop();
      form->resize(790, 560);
      QPointer<TFRM_HELP> open = form;
      drive(form);
      if (open && open->isVisible()) open->findChild<QPushButton*>("BtnSair")->click();
    });
    poll.start(20);
    EXPECT_TRUE(openEntry(*help, nullptr));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FormRegistry::instance().variable(QStringLiteral("TFRM_HELP")).isNull());
  }
  static void choose(TFRM_HELP* form, int index) {
    form->findChild<QComboBox*>("cbop")->setCurrentIndex(index);
    form->findChild<QPushButton*>("SpeedButton1")->click();
  }
  static QString panelMessage(TFRM_HELP* form) {
    auto* label = form->findChild<QLabel*>("swfhMessage");
    return label && label->isVisible() ? label->text() : QString();
  }
};

}  // namespace

// The build puts the player module and Ruffle's files beside the program,
// and the program's folder copied anywhere else finds them there, in the
// copy: the module loads and Ruffle's script is at hand.
TEST(HelpPlayerFiles, TravelWithTheProgramsFolder) {
  QTemporaryDir work;  // a working directory without uxa.ini
  const QDir built(QStringLiteral(UXA_PROGRAM_DIR));
  EXPECT_TRUE(QFileInfo(built.filePath(QStringLiteral(UXA_PROGRAM_FILE))).isExecutable());
  const HelpPlayerFiles beside = helpPlayerFiles(built.path(), work.path());
  EXPECT_EQ(beside.module, built.filePath(helpPlayerModuleName()));
  EXPECT_EQ(beside.ruffle, built.filePath("ruffle"));
  EXPECT_TRUE(QFileInfo(beside.module).isFile()) << beside.module.toStdString();
  EXPECT_TRUE(QFileInfo(beside.ruffle + "/ruffle.js").isFile()) << beside.ruffle.toStdString();

  ASSERT_TRUE(copiedProgram().ok());
  const QDir copy(copiedProgram().path());
  const HelpPlayerFiles found = helpPlayerFiles(copy.path(), work.path());
  EXPECT_EQ(found.module, copy.filePath(helpPlayerModuleName()));
  EXPECT_EQ(found.ruffle, copy.filePath("ruffle"));
  EXPECT_TRUE(QFileInfo(found.ruffle + "/ruffle.js").isFile());
  QPluginLoader loader(found.module);
  EXPECT_TRUE(qobject_cast<HelpPlayer*>(loader.instance())) << loader.errorString().toStdString();
}

TEST_F(HelpPlayerTest, PlaysTheChosenMovieWithItsOwnSizeRateAndFrames) {
  const Movie made{320, 240, 12, 5};
  writeFile(movie("cad_alunos_cd.swf"), flashMovie(made));
  openHelp([&](TFRM_HELP* form) {
    choose(form, 0);
    EXPECT_EQ(panelMessage(form), "");
    QPointer<QWebEngineView> view = form->findChild<QWebEngineView*>("swfh");
    ASSERT_TRUE(view);
    const QVariantMap meta = movieInfo(view);
    ASSERT_FALSE(meta.isEmpty()) << "Ruffle did not report the movie: "
                                 << evaluate(view, kRuffleError).toString().toStdString();
    EXPECT_EQ(meta.value("width").toInt(), made.width);
    EXPECT_EQ(meta.value("height").toInt(), made.height);
    EXPECT_EQ(meta.value("frameRate").toDouble(), made.frameRate);
    EXPECT_EQ(meta.value("numFrames").toInt(), made.frames);
    EXPECT_EQ(evaluate(view, kRuffleError).toString(), "");
    // The panel as the secretary sees it, once, for a look.
    QTest::qWait(500);
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("help_panel.png");
    form->findChild<QWidget*>("swfhPanel")->grab().save(png);
  });
}

TEST_F(HelpPlayerTest, SaysWhatKeepsAMovieFromPlayingAndGoesOn) {
  writeFile(movie("cad_alunos_cd.swf"), flashMovie({320, 240, 12, 5}));
  writeFile(movie("cad_serie.swf"), "Este arquivo é um texto, não um filme.\n");
  writeFile(movie("sec_mediasporturma_CD.swf"), {});
  writeFile(movie("sec_mediasporaluno_CD.swf"), flashMovie({320, 240, 12, 5}).left(12));
  openHelp([&](TFRM_HELP* form) {
    choose(form, 1);  // cad_classes_cd.swf is missing
    EXPECT_EQ(panelMessage(form), "Arquivo de ajuda não encontrado: " + movie("cad_classes_cd.swf"));
    EXPECT_FALSE(form->findChild<QWebEngineView*>("swfh"));

    struct Case {
      int choice;
      const char* what;
    };
    for (const Case& c : {Case{2, "a text file"}, Case{3, "an empty file"}, Case{4, "a movie cut inside its header"}}) {
      choose(form, c.choice);
      QPointer<QWebEngineView> view = form->findChild<QWebEngineView*>("swfh");
      ASSERT_TRUE(view) << c.what;
      EXPECT_NE(waitInPage(view, kRuffleError).toString(), "") << c.what << ": Ruffle shows no error";
      EXPECT_EQ(evaluate(view, kMovieInfo).toString(), "") << c.what;
    }

    // Leaving while a movie plays.
    choose(form, 0);
    QPointer<QWebEngineView> view = form->findChild<QWebEngineView*>("swfh");
    ASSERT_TRUE(view);
    EXPECT_FALSE(movieInfo(view).isEmpty());
    form->findChild<QPushButton*>("BtnSair")->click();
  });
  // The program goes on: its event loop still runs.
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, engineWaitMs()));
}

int main(int argc, char** argv) {
  // Started as the program starts: no attribute set for the web engine,
  // which loads only when the first movie plays.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
