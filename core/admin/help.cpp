#include "core/admin/help.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/messages/messages.h"

namespace uxa::core {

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
  cbop_->setCurrentIndex(-1);
  row->addWidget(cbop_, 1);
  auto* okButton = new QPushButton(QStringLiteral("Ok"), this);
  okButton->setObjectName(QStringLiteral("SpeedButton1"));
  okButton->setAutoDefault(false);
  row->addWidget(okButton);
  layout->addLayout(row);
  auto* player = new QFrame(this);
  player->setObjectName(QStringLiteral("swfh"));
  player->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(player, 1);
  auto* sair = new QPushButton(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  sair->setAutoDefault(false);
  layout->addWidget(sair, 0, Qt::AlignLeft);
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  connect(sair, &QPushButton::clicked, this, [this] { close(); });
}

bool TFRM_HELP::ok() {
  const QString file = helpMovieFile(cbop_->currentText());
  if (file.isEmpty()) return false;
  const QString path = scope().filePath(file);
  if (!QFileInfo::exists(path)) {
    showError(QStringLiteral("Arquivo de ajuda não encontrado: ") + path);
    return false;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    showError(QStringLiteral("Não foi possível abrir o arquivo de ajuda: ") + path);
    return false;
  }
  return true;
}

}  // namespace uxa::core
