#include "utilities/backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/zip/pkzipbatch.h"

namespace uxa::utilities {

using uxa::core::Scope;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 64, 128);

// The temporary name of a file while the run writes it: it does not end in
// ".txt", so the archive never takes a half-written file.
QString partName(const QString& path) { return path + QStringLiteral(".novo"); }

// Replaces `target` by `source` in one step (the old file stays until then).
bool replaceFile(const QString& source, const QString& target) {
  return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

void say(const TransferMonitor& m, const QString& line) {
  if (m.line) m.line(line);
}

// The distinct columns of a header, in order (UXADALU names one twice).
QStringList distinctColumns(const QStringList& columns) {
  QStringList out;
  for (const QString& c : columns)
    if (!out.contains(c.toUpper())) out << c.toUpper();
  return out;
}

}  // namespace

const QList<BackupTable>& backupTables() {
  static const QList<BackupTable> tables = {
      {QStringLiteral("UXADALU"), QStringLiteral("ALUNUMMAT"),
       QStringLiteral("alunumuni;alunummat;alunomalu;alutipsex;alutipmat;alunummat;alunumcod;aluperdes;aludatven;"
                      "aludatnas;alutipnac;alutipest;aluMAEres"),
       false, QStringLiteral("Processando Backup dos dados pessoais...  "),
       QStringLiteral("Backup dos dados pessoais finalizada... ")},
      {QStringLiteral("UXADHIS"), QStringLiteral("HISANOLET, HISNUMMAT"),
       QStringLiteral("hisnumuni;hisnummat;hisanolet;hisnumser;histiptur;hisnumcha;hisdatmat;histipper;histran;hisvalor"),
       true, QStringLiteral("Processando Backup das matriculas...  "),
       QStringLiteral("Backup das matriculas finalizada... ")},
      {QStringLiteral("UXADRES"), QStringLiteral("RESNUMCOD"),
       QStringLiteral("resnumuni;resnumcod;resnompai;resnommae;RESDESEND;RESDESBAI;RESDESCID;RESDESUFE;RESNUMTEL;"
                      "RESPROPAI;RESPROMAE;RESNUMCEP;RESNACPAI;RESNACmae;RESCOMPLE;rescpf"),
       false, QStringLiteral("Processando Backup dos Responsaveis...  "),
       QStringLiteral("Backup dos dados do Reponsaveis Finalizada... ")},
      {QStringLiteral("UXADMAT"), QStringLiteral("MATCODMAT"),
       QStringLiteral("matnumuni;matcodmat;matdesmat;matgramat;MATDESMAP;MATREDMAT;matreprov;MATAVACON;matavanot;"
                      "MATTIPMAT"),
       false, QStringLiteral("Processando Backup das Disciplinas...  "),
       QStringLiteral("Backup das Disciplinas  finalizada... ")},
      {QStringLiteral("UXADMED"), QStringLiteral("MEDDATLET, MEDNUMMAT, MEDCODMAT, MEDDATBIM"),
       QStringLiteral("mednumuni;mednummat;meddatlet;mednumser;medtiptur;mednumcha;meddatbim;medfalme1;medcodmat;"
                      "medvalnot;mednotrec"),
       false, QStringLiteral("Processando Backup das Médias bimestrais...  "),
       QStringLiteral("Backup das Médias Bimestrais finalizada... ")},
      {QStringLiteral("UXADGRD"), QStringLiteral("GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDCODMAT"),
       QStringLiteral("grdnumuni;grdanolet;grdnumser;grdtiptur;grdcodmat;GRDcodPRO;grdtipper"), false,
       QStringLiteral("Processando Backup das Grade Curricular...  "),
       QStringLiteral("Backup da Grade Curricular finalizada... ")},
      {QStringLiteral("UXADAUL"), QStringLiteral("AULDATLET, AULNUMSER, AULTIPTUR, AULCODMAT"),
       QStringLiteral("aulnumuni;auldatlet;aulnumser;aultiptur;aulcodmat;auldatbim;aulnumda1;aulnumda2"), false,
       QStringLiteral("Processando Backup das Aulas Dadas...  "),
       QStringLiteral("Backup das Aulas Dadas  finalizada... ")},
      {QStringLiteral("UXADOUT"), QStringLiteral("OUTNUMMAT, OUTANOLET, OUTNUMSER"),
       QStringLiteral("outnumuni;outanolet;outnumser;OUTCIDESC;OUTESTESC;OUTOBSESC;OUTSITALU;outnummat"), false,
       QStringLiteral("Processando Backup das Outras Escolas...  "),
       QStringLiteral("Backup das Outras Escolas  finalizada... ")},
      {QStringLiteral("UXADNOT"), QStringLiteral("NOTNUMMAT, NOTANOLET, NOTNUMSER"),
       QStringLiteral("notnumuni;notanolet;notnumser;notcodmat;notletnot;notavanot;NOTCARHOR;NOTnummat"), false,
       QStringLiteral("Processando Backup das Notas do histórico...  "),
       QStringLiteral("Backup das Notas do histórico  finalizada... ")},
      {QStringLiteral("UXADCAR"), QStringLiteral("CARANOLET, CARNUMMAT, CARTIPPAG, CARNUMPAR"),
       QStringLiteral("carnumuni;CARNUMBAN;CARNUMMAT;CARVALPAG;CARDATVEN;CARDATPAG;CARNUMPAR;CARVALMUL;CARTIPPAG;"
                      "CARTIPBAI;CARCODIND;CARVALURV;CARVALBAN;CARNUMSEQ;CARNOSSO;CARDIGITO;CARENVIO;CARCODCON;"
                      "CARCODMUL;CARSENHA;CARDATA;CARHORA;CARPERDES;CARVALCAR;CARCHEBAN;CARNUMCHE;CARPAG;CARANOLET;"
                      "CARVALRES;CARCONCHE"),
       false, QStringLiteral("Processando Backup dos carnes ...  "),
       QStringLiteral("Backup das Notas do Carnes  finalizada... ")},
  };
  return tables;
}

QString backupValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      // Single precision keeps its own 7 digits (0.1 stays 0,1).
      const double v = value.typeId() == QMetaType::Float ? double(value.toFloat()) : value.toDouble();
      QString text = QString::number(v, 'g', value.typeId() == QMetaType::Float ? 7 : 15);
      return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      QString text = uxa::core::formatDate(dt.date());
      if (dt.time() != QTime(0, 0)) text += QLatin1Char(' ') + uxa::core::formatTime(dt.time());
      return text;
    }
    case QMetaType::QDate:
      return uxa::core::formatDate(value.toDate());
    case QMetaType::QTime:
      return uxa::core::formatTime(value.toTime());
    default:
      return value.toString();
  }
}

QString backupField(const QString& text, bool* changed) {
  QString v = text;
  bool any = false;
  for (QChar& c : v) {
    if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      c = QLatin1Char(' ');
      any = true;
    }
  }
  if (changed) *changed = any;
  return v;
}

BackupResult writeBackupFiles(QSqlDatabase db, const QString& dir, const TransferMonitor& monitor) {
  BackupResult result;
  const QList<BackupTable>& tables = backupTables();
  const QDir folder(dir);
  QStringList written;  // the temporary files complete so far
  auto dropParts = [&]() {
    for (const QString& p : written) QFile::remove(p);
  };

  // Rows of every table, for the progress bar.
  QList<qint64> counts;
  qint64 total = 0;
  for (const BackupTable& t : tables) {
    const QVariant n = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + t.table, {}, &result.error);
    if (!n.isValid()) {
      result.error = t.table + QStringLiteral(": ") + result.error;
      return result;
    }
    counts << n.toLongLong();
    total += n.toLongLong();
  }
  qint64 done = 0;
  auto goOn = [&]() {
    return !monitor.progress || monitor.progress(total > 0 ? double(done) / double(total) : 1.0);
  };

  for (int i = 0; i < tables.size(); ++i) {
    const BackupTable& t = tables[i];
    say(monitor, t.before);
    const QString target = folder.filePath(t.fileName());
    QFile file(partName(target));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      result.error = target + QStringLiteral(": ") + file.errorString();
      dropParts();
      return result;
    }
    written << file.fileName();
    auto writeLine = [&](const QString& line) {
      const QByteArray bytes = uxa::core::encodeText(line) + "\r\n";
      return file.write(bytes) == bytes.size();
    };
    if (!writeLine(t.header)) {
      result.error = target + QStringLiteral(": ") + file.errorString();
      dropParts();
      return result;
    }
    const QStringList columns = t.columns();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString error;
    if (!uxa::db::run(query,
                      QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(distinctColumns(columns).join(QStringLiteral(", ")), t.table, t.orderBy),
                      {}, &error)) {
      result.error = t.table + QStringLiteral(": ") + error;
      dropParts();
      return result;
    }
    int row = 0;
    while (query.next()) {
      ++row;
      QStringList fields;
      bool warned = false;
      for (const QString& c : columns) {
        bool changed = false;
        fields << backupField(backupValue(query.value(c.toUpper())), &changed);
        if (changed && !warned) {
          warned = true;
          const QString warning = QStringLiteral("Atenção: %1, linha %2: ponto e vírgula ou quebra de linha "
                                                 "gravados como branco")
                                      .arg(t.table)
                                      .arg(row);
          result.warnings << warning;
          say(monitor, warning);
        }
      }
      QString line = fields.join(QLatin1Char(';'));
      if (t.trailingSeparator) line += QLatin1Char(';');
      if (!writeLine(line)) {
        result.error = target + QStringLiteral(": ") + file.errorString();
        dropParts();
        return result;
      }
      ++done;
      ++result.rows;
      if (done % 200 == 0 && !goOn()) {
        result.cancelled = true;
        dropParts();
        return result;
      }
    }
    if (query.lastError().isValid() && query.lastError().type() != QSqlError::NoError) {
      result.error = t.table + QStringLiteral(": ") + query.lastError().text();
      dropParts();
      return result;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
      result.error = target + QStringLiteral(": ") + file.errorString();
      dropParts();
      return result;
    }
    file.close();
    say(monitor, t.after);
    if (!goOn()) {
      result.cancelled = true;
      dropParts();
      return result;
    }
  }
  // All ten are complete: they replace the previous backup.
  for (int i = 0; i < tables.size(); ++i) {
    const QString target = folder.filePath(tables[i].fileName());
    if (!replaceFile(partName(target), target)) {
      result.error = target + QStringLiteral(": não foi possível gravar o arquivo");
      dropParts();
      return result;
    }
  }
  result.ok = true;
  return result;
}

QString backupBatchLine() { return QStringLiteral("pkzip a:\\bakuxa *.txt"); }

QString backupFolder(const QString& workDir) {
  const QDir dir(workDir);
  QString folder = QStringLiteral("backup");
  const QString ini = uxa::findFileIgnoringCase(dir.filePath(QStringLiteral("uxa.ini")));
  if (!ini.isEmpty()) {
    const QString set = uxa::readSettingsFile(ini).value(QStringLiteral("backup/pasta")).trimmed();
    if (!set.isEmpty()) folder = set;
  }
  return QDir::cleanPath(dir.filePath(folder));
}

bool existeDiscoA(const QString& workDir) {
  const QFileInfo info(backupFolder(workDir));
  return info.isDir() && info.isWritable();
}

QString noDiskMessage() { return QStringLiteral("Não há Disco no drive A:\rTente novamente."); }

bool performBatch(const QString& workDir, const QString& batchName, const TransferMonitor& monitor, QString* error,
                  bool* cancelled) {
  uxa::zip::BatchSettings settings;
  settings.workDir = workDir;
  settings.drives.insert(QLatin1Char('a'), backupFolder(workDir));
  const QString batch = uxa::findFileIgnoringCase(QDir(workDir).filePath(batchName));
  const uxa::zip::BatchResult r =
      uxa::zip::runBatch(batch.isEmpty() ? QDir(workDir).filePath(batchName) : batch, settings,
                         monitor.progress ? uxa::zip::ZipProgress(monitor.progress) : uxa::zip::ZipProgress());
  if (cancelled) *cancelled = r.cancelled;
  if (!r.error.isEmpty()) {
    if (error) *error = r.error;
    return false;
  }
  for (const uxa::zip::BatchLine& l : r.lines) {
    if (l.outcome == uxa::zip::BatchLine::Performed)
      say(monitor, QStringLiteral("Arquivo compactado: ") + QDir::toNativeSeparators(l.archive));
    else if (l.outcome == uxa::zip::BatchLine::NotSupported)
      say(monitor, QStringLiteral("Linha de ") + batchName + QStringLiteral(" não suportada: ") + l.text);
    else
      say(monitor, QStringLiteral("Falha na compactação: ") + l.text + QStringLiteral(" - ") + l.message);
  }
  if (!r.ok && error) *error = r.failures().join(QLatin1Char('\n'));
  if (r.cancelled && error) *error = QStringLiteral("Compactação cancelada.");
  return r.ok && !r.cancelled;
}

QString transferAuditLine(const Scope& scope, const QString& text) {
  return scope.user + QStringLiteral("  ") + uxa::core::formatDateTime(QDateTime::currentDateTime()) + text;
}

BackupResult runBackup(const Scope& scope, const TransferMonitor& monitor) {
  const QString dir = scope.workDir.isEmpty() ? QDir::currentPath() : scope.workDir;
  if (monitor.colour) monitor.colour(kNavy);
  say(monitor, QStringLiteral("Processo  de Cópia de segurança do Sistema iniciado... "));
  say(monitor, QStringLiteral("... "));
  say(monitor, QStringLiteral("... "));
  BackupResult result = writeBackupFiles(scope.db(), dir, monitor);
  if (!result.ok) return result;

  const QDir folder(dir);
  if (uxa::findFileIgnoringCase(folder.filePath(QStringLiteral("bak.bak"))).isEmpty()) {
    if (!uxa::core::writeTextFile(folder.filePath(QStringLiteral("bak.bat")), {backupBatchLine()})) {
      result.ok = false;
      result.error = folder.filePath(QStringLiteral("bak.bat")) + QStringLiteral(": não foi possível gravar o arquivo");
      return result;
    }
  }
  bool zipped = true;
  QString zipError;
  if (existeDiscoA(dir)) {
    bool cancelled = false;
    zipped = performBatch(dir, QStringLiteral("bak.bat"), monitor, &zipError, &cancelled);
  } else if (monitor.message) {
    monitor.message(noDiskMessage());
  }
  if (monitor.colour) monitor.colour(kBlue);
  say(monitor, QStringLiteral("... "));
  say(monitor, QStringLiteral("... "));
  // A failed archive is said, never "finalizado": the text files are there,
  // the archive on drive A: is the previous one.
  if (zipped)
    say(monitor, QStringLiteral("Processo finalizado... "));
  else
    say(monitor, QStringLiteral("Processo finalizado sem a cópia compactada: ") + zipError);
  scope.auditLine(transferAuditLine(scope, QStringLiteral(" backup ")));
  return result;
}

QString interBatchLine() {
  return QStringLiteral("pkzip internet basesite.db aluno.txt respons.txt discip.txt media.txt");
}

SiteFilesResult runSiteFiles(const Scope& scope, const QString& ano, const TransferMonitor& monitor,
                             const SiteExport& exportFiles) {
  Q_UNUSED(ano);
  SiteFilesResult result;
  const QString dir = scope.workDir.isEmpty() ? QDir::currentPath() : scope.workDir;
  if (!exportFiles(dir, &result.error)) return result;
  const QDir folder(dir);
  if (uxa::findFileIgnoringCase(folder.filePath(QStringLiteral("inter.bat"))).isEmpty() &&
      !uxa::core::writeTextFile(folder.filePath(QStringLiteral("inter.bat")), {interBatchLine()})) {
    result.error = folder.filePath(QStringLiteral("inter.bat")) + QStringLiteral(": não foi possível gravar o arquivo");
    return result;
  }
  QString zipError;
  if (!performBatch(dir, QStringLiteral("inter.bat"), monitor, &zipError))
    say(monitor, QStringLiteral("Arquivo internet não compactado: ") + zipError);
  scope.auditLine(transferAuditLine(scope, QStringLiteral(" Arq. da Internet ")));
  if (monitor.colour) monitor.colour(kNavy);
  say(monitor, QStringLiteral("Fim do processo... "));
  say(monitor, QStringLiteral("... "));
  result.ok = true;
  return result;
}

}  // namespace uxa::utilities
