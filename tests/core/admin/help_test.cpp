// Program 100: the help movies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QUrl>

#include "core/admin/help.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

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

TEST_F(FormTest, HelpOpensTheChosenMovieOfTheWorkingDirectory) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("file", &recorder, "open");
  auto* f = open<TFRM_HELP>();
  EXPECT_EQ(f->windowTitle(), "LISTAS DE CLASSE");
  auto* choice = f->findChild<QComboBox*>("cbop");
  auto* ok = f->findChild<QPushButton*>("SpeedButton1");
  ok->click();  // nothing chosen: nothing happens
  EXPECT_TRUE(messages.entries.isEmpty());
  choice->setCurrentIndex(2);
  ok->click();
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_TRUE(messages.entries[0].text.startsWith("Arquivo de ajuda não encontrado: "));
  EXPECT_TRUE(recorder.opened.isEmpty());
  const QString movie = QDir(tdb.dir()).filePath("cad_serie.swf");
  {
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(f->ok());
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened[0].toLocalFile(), movie);
  QDesktopServices::unsetUrlHandler("file");
}

#include "help_test.moc"
