#pragma once
// The audit log: one line of text for every save, change or deletion.
//
// Each line goes to the run's log memo (stored as one run-log row when the
// program ends) and to the logged-in user's file "<user>uxa.log" in the
// working directory: Windows-1252, CR LF line ends, a new file beginning with
// one empty line. The file is opened and closed on every call, so it can be
// read or copied at any time.
#include <QString>
#include <QStringList>

namespace uxa::core {

// `nome` made into one safe file-name component: path separators, ".." and
// the characters that Windows does not allow in file names (< > : " | ? *
// and control characters) each become "_". Ordinary names stay unchanged.
QString nomeArquivoSeguro(const QString& nome);

// The user's audit file name: the safe form of the name + "uxa.log".
QString arquivoLog(const QString& usuario);

// Records `linha` as it stands (the caller composes it; nothing is added):
//   1. appended to `memo` as its new last line (when memo is not null);
//   2. in the folder `pasta` (the current working directory when empty), the
//      file `arquivo` is created holding one empty line when missing;
//   3. the line and CR LF are appended to the file.
// `arquivo` is the user's name + "uxa.log"; it is made one safe file-name
// component first, so a name with "/" or ".." never writes outside the
// folder. The caller's save has already happened: a file error takes
// nothing back. It is told: the memo gets one more line saying why the file
// did not take the line (a full disk named as such), and the same text is
// returned; the lines the file held stay whole. Empty when all went well.
QString gravaLog(const QString& linha, const QString& arquivo, QStringList* memo,
                 const QString& pasta = QString());

}  // namespace uxa::core
