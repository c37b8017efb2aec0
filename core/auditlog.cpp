/*
 * Appends one audit line to the memo and to a per-user file. The file name is first reduced to one
 * file-name component by nomeArquivoSeguro, which both arquivoLog and gravaLog use.
 */
#include "core/auditlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/textfiles.h"
#include "platform/files/files.h"

namespace uxa::core {

QString nomeArquivoSeguro(const QString& nome) {
  static const QString invalidos = QStringLiteral("<>:\"/\\|?*");
  // Example: "a/../b" gets "_" for "..", then "_" for each "/", giving "a___b". "." alone would
  // name the folder itself.
  if (nome == QLatin1String(".")) return QStringLiteral("_");
  QString seguro = nome;
  seguro.replace(QStringLiteral(".."), QStringLiteral("_"));
  for (QChar& c : seguro) {
    if (c.unicode() < 32 || c.unicode() == 127 || invalidos.contains(c)) c = QLatin1Char('_');
  }
  return seguro;
}

QString arquivoLog(const QString& usuario) {
  return nomeArquivoSeguro(usuario) + QStringLiteral("uxa.log");
}

QString gravaLog(const QString& linha, const QString& arquivo, QStringList* memo, const QString& pasta) {
  if (memo) memo->append(linha);

  const QString nome = nomeArquivoSeguro(arquivo);
  // An empty name writes no file, though the memo already has the line.
  if (nome.isEmpty()) return QString();
  const QDir dir(pasta.isEmpty() ? QDir::currentPath() : pasta);
  const QString caminho = dir.filePath(nome);

  // A dangling symbolic link is not taken as missing, so no new file is created through it.
  if (!QFileInfo::exists(caminho) && !QFileInfo(caminho).isSymLink()) {
    // A new file begins with one empty line. NewOnly: a file that another
    // copy of the program created meanwhile is not truncated.
    QFile novo(caminho);
    if (novo.open(QIODevice::WriteOnly | QIODevice::NewOnly, uxa::kOwnerOnly)) {
      novo.setPermissions(uxa::kOwnerOnly);
      novo.write("\r\n");
      novo.close();
    }
  }
  QString erro;
  if (appendTextLines(caminho, {linha}, "windows-1252", &erro)) return QString();
  erro = QStringLiteral("A linha acima não foi gravada no arquivo de auditoria. ") + erro;
  if (memo) memo->append(erro);
  return erro;
}

}  // namespace uxa::core
