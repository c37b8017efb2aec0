/*
 * Builds the help screen: a list of six tutorials, an Ok button, a panel and an exit button. Ok
 * maps the chosen entry to a movie file in the working directory, then checks that file, its size,
 * and the player module and Ruffle folder that helpPlayerFiles locates. It then loads the module
 * as a Qt plugin and asks it for a view that plays the movie inside the panel. Any obstacle
 * instead stops the current view and writes its reason in the panel's label, and player_ tracks
 * the one current view.
 */
#include "core/admin/help.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/admin/helpplayer.h"
#include "platform/files/files.h"

namespace uxa::core {
namespace {

// Ruffle holds the whole movie in memory, more than once while it reads it:
// a file far larger than any tutorial movie is refused, not loaded.
constexpr qint64 kLargestMovie = 100LL * 1024 * 1024;

// The player module; it stays loaded for the rest of the run once loaded.
HelpPlayer* loadHelpPlayer(const QString& module, QString* error) {
  // If the instance is null, the loader's message is written to error without a check, so callers
  // must pass a non-null error.
  QPluginLoader loader(module);
  auto* player = qobject_cast<HelpPlayer*>(loader.instance());
  if (!player) *error = loader.errorString();
  return player;
}

}  // namespace

QString helpPlayerModuleName() { return QStringLiteral(UXA_HELP_PLAYER_FILE); }

HelpPlayerFiles helpPlayerFiles(const QString& programDir, const QString& workDir) {
  const QDir program(programDir);
  // The defaults are the module file name and a "ruffle" folder beside the executable. If uxa.ini
  // is found in workDir (in any letter case), it can override each one separately. Blank values
  // keep the default. Relative paths are resolved against workDir and cleaned, so
  // reprodutor=../lib/p.so with workDir /home/e gives /home/lib/p.so.
  HelpPlayerFiles files{program.filePath(helpPlayerModuleName()), program.filePath(QStringLiteral("ruffle"))};
  const QDir work(workDir);
  const QString ini = findFileIgnoringCase(work.filePath(QStringLiteral("uxa.ini")));
  if (ini.isEmpty()) return files;
  const QMap<QString, QString> settings = readSettingsFile(ini);
  const QString module = settings.value(QStringLiteral("ajuda/reprodutor")).trimmed();
  const QString ruffle = settings.value(QStringLiteral("ajuda/ruffle")).trimmed();
  if (!module.isEmpty()) files.module = QDir::cleanPath(work.filePath(module));
  if (!ruffle.isEmpty()) files.ruffle = QDir::cleanPath(work.filePath(ruffle));
  return files;
}

QStringList helpChoices() {
  return {QStringLiteral("1 - Cadastro de Alunos"),  QStringLiteral("2 - Cadastro de Classes"),
          QStringLiteral("3 - Cadastro de Séries"),  QStringLiteral("4 - Médias por turma "),
          QStringLiteral("5 - Médias por aluno"),    QStringLiteral("6 - Notas do histórico")};
}

QString helpMovieFile(const QString& choice) {
  static const char* const files[] = {"cad_alunos_cd.swf",          "cad_classes_cd.swf",
                                      "cad_serie.swf",              "sec_mediasporturma_CD.swf",
                                      "sec_mediasporaluno_CD.swf",  "sec_notasdohistorico_CD.swf"};
  if (choice.isEmpty()) return QString();
  // Only the first character counts. "4 - Médias por turma " gives 4 and so
  // sec_mediasporturma_CD.swf. A non-digit gives -1, which fails the range check and returns an
  // empty result.
  const int n = choice.at(0).digitValue();
  if (n < 1 || n > 6) return QString();
  return QString::fromLatin1(files[n - 1]);
}

TFRM_HELP::TFRM_HELP(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setWindowTitle(QStringLiteral("LISTAS DE CLASSE"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("EXIBIÇÃO DA AJUDA DO CORVANTA"), this);
  heading->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(heading);
  auto* row = new QHBoxLayout;
  cbop_ = new QComboBox(this);
  cbop_->setObjectName(QStringLiteral("cbop"));
  cbop_->addItems(helpChoices());
  // No entry starts selected, so Ok before a choice finds empty text and returns false without
  // touching the panel.
  cbop_->setCurrentIndex(-1);
  row->addWidget(cbop_, 1);
  auto* okButton = new QPushButton(QStringLiteral("Ok"), this);
  okButton->setObjectName(QStringLiteral("SpeedButton1"));
  okButton->setAutoDefault(false);
  row->addWidget(okButton);
  layout->addLayout(row);
  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("swfhPanel"));
  panel_->setFrameShape(QFrame::StyledPanel);
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelMessage_ = new QLabel(panel_);
  panelMessage_->setObjectName(QStringLiteral("swfhMessage"));
  panelMessage_->setAlignment(Qt::AlignCenter);
  panelMessage_->setWordWrap(true);
  panelLayout->addWidget(panelMessage_);
  layout->addWidget(panel_, 1);
  auto* sair = new QPushButton(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  sair->setAutoDefault(false);
  layout->addWidget(sair, 0, Qt::AlignLeft);
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  connect(sair, &QPushButton::clicked, this, [this] { close(); });
}

// player_ is a QPointer. Before any movie it is null, and deleting null does nothing. After the
// view is destroyed the pointer clears itself. So stopMovie can run any number of times.
void TFRM_HELP::stopMovie() { delete player_.data(); }

void TFRM_HELP::showInPanel(const QString& message) {
  stopMovie();
  panelMessage_->setText(message);
  panelMessage_->show();
}

bool TFRM_HELP::ok() {
  const QString file = helpMovieFile(cbop_->currentText());
  if (file.isEmpty()) return false;
  const QString path = scope().filePath(file);
  // The checks run cheapest first, and loading the module comes last. Each failure ends the call
  // with its reason in the panel, so the panel is left without a movie.
  if (!QFileInfo(path).isFile()) {
    showInPanel(QStringLiteral("Arquivo de ajuda não encontrado: ") + path);
    return false;
  }
  // The size is compared in bytes against 100 MiB, which matches the "100 MB" the message states.
  if (QFileInfo(path).size() > kLargestMovie) {
    showInPanel(QStringLiteral("Arquivo de ajuda grande demais para ser exibido (mais de 100 MB): ") + path);
    return false;
  }
  // Each message names where the player was looked for: a program folder
  // moved without its player says what is missing.
  const HelpPlayerFiles player = helpPlayerFiles(QCoreApplication::applicationDirPath(), scope().workDir);
  if (!QFileInfo(player.module).isFile()) {
    showInPanel(QStringLiteral("O reprodutor dos filmes de ajuda não foi encontrado: ") + player.module);
    return false;
  }
  if (!QFileInfo::exists(QDir(player.ruffle).filePath(QStringLiteral("ruffle.js")))) {
    showInPanel(QStringLiteral("O reprodutor dos filmes de ajuda (Ruffle) não foi encontrado: ") + player.ruffle);
    return false;
  }
  QString error;
  HelpPlayer* loaded = loadHelpPlayer(player.module, &error);
  if (!loaded) {
    showInPanel(QStringLiteral("Não foi possível carregar o reprodutor dos filmes de ajuda: ") + player.module +
                QLatin1Char('\n') + error);
    return false;
  }
  // The old view is deleted only once the new player has loaded, and the message label is hidden
  // so the new view gets the panel's space.
  stopMovie();
  panelMessage_->hide();
  player_ = loaded->play(path, player.ruffle, panel_);
  // play makes the view a child of panel_, but it still has to join the panel's layout to fill the
  // panel beside the hidden label.
  panel_->layout()->addWidget(player_);
  return true;
}

}  // namespace uxa::core
