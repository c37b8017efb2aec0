// Program 100: the help movies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "core/admin/help.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

TEST(HelpMovies, EachChoiceHasItsFile) {
  const QStringList choices = helpChoices();
  ASSERT_EQ(choices.size(), 6);
  EXPECT_EQ(choices[3], "4 - Médias por turma ");
  const QStringList files = {"cad_alunos_cd.swf",         "cad_classes_cd.swf",        "cad_serie.swf",
                             "sec_mediasporturma_CD.swf", "sec_mediasporaluno_CD.swf", "sec_notasdohistorico_CD.swf"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(helpMovieFile(choices[i]), files[i]);
  EXPECT_EQ(helpMovieFile(""), "");
  EXPECT_EQ(helpMovieFile("7 - outro"), "");
  EXPECT_EQ(helpMovieFile("x"), "");
}

// Without a choice "Ok" does nothing; a missing movie, or one far too large
// to load, is named in the panel without a message box and without starting
// the web engine. Playing: helpplayer_test.cpp.
TEST_F(FormTest, HelpSaysInItsPanelWhichMovieItCannotPlay) {
  auto* f = open<TFRM_HELP>();
  EXPECT_EQ(f->windowTitle(), "LISTAS DE CLASSE");
  auto* choice = f->findChild<QComboBox*>("cbop");
  auto* ok = f->findChild<QPushButton*>("SpeedButton1");
  auto* panel = f->findChild<QLabel*>("swfhMessage");
  ok->click();
  EXPECT_EQ(panel->text(), "");
  choice->setCurrentIndex(2);
  EXPECT_FALSE(f->ok());
  EXPECT_EQ(panel->text(), "Arquivo de ajuda não encontrado: " + QDir(tdb.dir()).filePath("cad_serie.swf"));

  const QString huge = QDir(tdb.dir()).filePath("cad_alunos_cd.swf");
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(200LL * 1024 * 1024));  // sparse: nothing written
  }
  choice->setCurrentIndex(0);
  EXPECT_FALSE(f->ok());
  EXPECT_EQ(panel->text(), "Arquivo de ajuda grande demais para ser exibido (mais de 100 MB): " + huge);
  EXPECT_TRUE(messages.entries.isEmpty());
  EXPECT_EQ(f->findChild<QWidget*>("swfh"), nullptr);
}

// A player that cannot be found or loaded is named in the panel by the path
// looked in: beside the program, or where uxa.ini's [ajuda] says (a relative
// path from the working directory). Nothing of the web engine is loaded.
TEST_F(FormTest, HelpNamesWhereItLookedForItsPlayer) {
  const QDir work(tdb.dir());
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(work.filePath(name)).path());
    QFile f(work.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  write("cad_serie.swf", "FWS");
  write("naoreprodutor.so", "isto não é um módulo");
  write("ruffle/ruffle.js", "");
  struct Case {
    const char* ini;  // uxa.ini's text; none: no uxa.ini
    QString said;
  } cases[] = {
      {nullptr, "O reprodutor dos filmes de ajuda não foi encontrado: " +
                    QDir(QCoreApplication::applicationDirPath()).filePath(helpPlayerModuleName())},
      {"[ajuda]\nreprodutor=player/falta.so\n",
       "O reprodutor dos filmes de ajuda não foi encontrado: " + work.filePath("player/falta.so")},
      {"[ajuda]\nreprodutor=naoreprodutor.so\nruffle=semruffle\n",
       "O reprodutor dos filmes de ajuda (Ruffle) não foi encontrado: " + work.filePath("semruffle")},
      {"[ajuda]\nreprodutor=naoreprodutor.so\nruffle=ruffle\n",
       "Não foi possível carregar o reprodutor dos filmes de ajuda: " + work.filePath("naoreprodutor.so") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "no uxa.ini");
    QFile::remove(work.filePath("uxa.ini"));
    if (c.ini) write("uxa.ini", c.ini);
    auto* f = open<TFRM_HELP>();
    f->findChild<QComboBox*>("cbop")->setCurrentIndex(2);
    EXPECT_FALSE(f->ok());
    const QString panel = f->findChild<QLabel*>("swfhMessage")->text();
    EXPECT_TRUE(panel.startsWith(c.said)) << panel.toStdString();
    EXPECT_EQ(f->findChild<QWidget*>("swfh"), nullptr);
  }
  EXPECT_TRUE(messages.entries.isEmpty());
}
