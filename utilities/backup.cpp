#include "utilities/backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/files/fileset.h"
#include "platform/zip/pkzipbatch.h"

namespace uxa::utilities {

using uxa::core::Scope;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 64, 128);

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

namespace {

// The journal of the backup's set of files in the working directory.
QString backupJournal(const QString& dir) { return QDir(dir).filePath(QStringLiteral("backup.pendente")); }

// Whether a link stands in place of the backup folder of `workDir`, or, for
// a folder under the working directory, of any folder on the way to it: a
// link put there leads where the settings do not say.
bool linkedBackupFolder(const QString& workDir) {
  const QString base = QDir::cleanPath(QDir(workDir).absolutePath());
  QString at = QDir::cleanPath(QFileInfo(backupFolder(workDir)).absoluteFilePath());
  if (QFileInfo(at).isSymLink()) return true;
  for (; at.startsWith(base + QLatin1Char('/')); at = QFileInfo(at).absolutePath())
    if (QFileInfo(at).isSymLink()) return true;
  return false;
}

// The batch settings of the working directory `dir`: drive A: is the backup folder.
uxa::zip::BatchSettings batchSettings(const QString& dir) {
  uxa::zip::BatchSettings settings;
  settings.workDir = dir;
  settings.drives.insert(QLatin1Char('a'), backupFolder(dir));
  return settings;
}

QString batchPath(const QString& dir, const QString& batchName) {
  const QString batch = uxa::findFileIgnoringCase(QDir(dir).filePath(batchName));
  return batch.isEmpty() ? QDir(dir).filePath(batchName) : batch;
}

// Which batch names the backup's archives.
enum class Batch { AsItIs, Default };

// What a backup writes, and so all its journal may name: the ten files and
// the batch file of the working directory, and, in the backup folder, the
// archives that the pkzip lines of "bak.bat" name (of the batch the run
// writes, or, with none there, "bakuxa.zip"); never a file of the backup
// folder for its ending alone.
uxa::files::SetFiles backupFiles(const QString& dir, Batch batch = Batch::AsItIs) {
  QStringList names{QStringLiteral("bak.bat")};
  for (const BackupTable& t : backupTables()) names << t.fileName();
  uxa::files::SetFiles files(QStringLiteral("da cópia de segurança"));
  files.named(dir, names);
  const QString folder = backupFolder(dir);
  const QString bat = batchPath(dir, QStringLiteral("bak.bat"));
  const QStringList archives = batch == Batch::AsItIs && QFileInfo::exists(bat)
                                   ? uxa::zip::batchArchives(bat, batchSettings(dir))
                                   : QStringList{QDir(folder).filePath(QStringLiteral("bakuxa.zip"))};
  QStringList inFolder;
  for (const QString& a : archives)
    if (QFileInfo(a).absolutePath() == QFileInfo(folder).absoluteFilePath()) inFolder << QFileInfo(a).fileName();
  // Behind a link on the way to the folder no archive is the backup's.
  if (!linkedBackupFolder(dir)) files.named(folder, inFolder);
  return files;
}


// Writes `bytes` (or, with none, flushes what the file holds); false, with
// the reason the secretary reads (a full disk named as such), when the file
// cannot take them.
bool writeAll(QFile& file, const QByteArray& bytes, const QString& target, QString* error) {
  errno = 0;
  const bool written = bytes.isEmpty() ? file.flush() && file.error() == QFileDevice::NoError
                                       : file.write(bytes) == bytes.size();
  if (written) return true;
  *error = uxa::writeFailure(target, errno, file.errorString());
  return false;
}

// Rows of every table, for the progress bar.
bool countRows(QSqlDatabase db, qint64* total, QString* error) {
  *total = 0;
  for (const BackupTable& t : backupTables()) {
    const QVariant n = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + t.table, {}, error);
    if (!n.isValid()) {
      *error = t.table + QStringLiteral(": ") + *error;
      return false;
    }
    *total += n.toLongLong();
  }
  return true;
}

// Writes the ten files as new files of `set`, not yet in place. A failure or
// a cancel returns with the set as it is: its owner rolls it back.
BackupResult stageBackupFiles(QSqlDatabase db, const QString& dir, uxa::files::FileSet& set,
                              const TransferMonitor& monitor) {
  BackupResult result;
  qint64 total = 0;
  if (!countRows(db, &total, &result.error)) return result;
  qint64 done = 0;
  auto goOn = [&]() {
    return !monitor.progress || monitor.progress(total > 0 ? double(done) / double(total) : 1.0);
  };

  const QDir folder(dir);
  for (const BackupTable& t : backupTables()) {
    say(monitor, t.before);
    const QString target = folder.filePath(t.fileName());
    const QString staged = set.add(target, &result.error);
    if (staged.isEmpty()) return result;
    QFile file(staged);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, uxa::kOwnerOnly) ||
        !file.setPermissions(uxa::kOwnerOnly)) {
      result.error = uxa::writeFailure(target, errno, file.errorString());
      return result;
    }
    // Lines are encoded a few hundred at a time: one encoder per line costs
    // more than the line.
    QString lines = t.header + QStringLiteral("\r\n");
    auto flush = [&]() {
      const QByteArray bytes = uxa::core::encodeText(lines);
      lines.clear();
      return bytes.isEmpty() || writeAll(file, bytes, target, &result.error);
    };
    // Each cell by its position in the SELECT: reading by name looks the
    // row's description up again for every cell.
    const QStringList columns = t.columns();
    const QStringList selected = distinctColumns(columns);
    QList<int> at;
    for (const QString& c : columns) at << selected.indexOf(c.toUpper());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString error;
    if (!uxa::db::run(query,
                      QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(selected.join(QStringLiteral(", ")), t.table, t.orderBy),
                      {}, &error)) {
      result.error = t.table + QStringLiteral(": ") + error;
      return result;
    }
    int row = 0;
    while (uxa::db::nextMarked(query)) {
      ++row;
      bool warned = false;
      for (int c = 0; c < at.size(); ++c) {
        if (c > 0) lines += QLatin1Char(';');
        bool changed = false;
        lines += backupField(backupValue(query.value(at[c])), &changed);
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
      if (t.trailingSeparator) lines += QLatin1Char(';');
      lines += QStringLiteral("\r\n");
      ++done;
      ++result.rows;
      if (done % 200 == 0) {
        if (!flush()) return result;
        if (!goOn()) {
          result.cancelled = true;
          return result;
        }
      }
    }
    if (query.lastError().isValid() && query.lastError().type() != QSqlError::NoError) {
      result.error = t.table + QStringLiteral(": ") + uxa::db::engineText(query.lastError(), query.driver());
      return result;
    }
    if (!uxa::db::endStatement(query, &error)) {
      result.error = t.table + QStringLiteral(": ") + error;
      return result;
    }
    if (!flush() || !writeAll(file, QByteArray(), target, &result.error)) return result;
    file.close();
    say(monitor, t.after);
    if (!goOn()) {
      result.cancelled = true;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace

bool recoverBackup(const QString& dir, QString* error, QString* notice) {
  QString reason;
  if (uxa::files::FileSet::recoverAndTell(backupJournal(dir), backupFiles(dir), &reason, notice)) return true;
  if (error) *error = QStringLiteral("A cópia de segurança anterior não pôde ser restaurada: ") + reason;
  return false;
}

QStringList recoverUnfinishedWrites(const QString& workDir) {
  QStringList problems;
  QString error;
  QString notice;
  if (!recoverBackup(workDir, &error, &notice)) problems << error;
  if (!notice.isEmpty()) problems << notice;
  uxa::removeUnfinishedFiles(workDir);
  // Never through a link put in place of the backup folder.
  const QString folder = backupFolder(workDir);
  if (QFileInfo(folder).isDir() && !linkedBackupFolder(workDir)) uxa::removeUnfinishedFiles(folder);
  return problems;
}

BackupResult writeBackupFiles(QSqlDatabase db, const QString& dir, const TransferMonitor& monitor) {
  BackupResult result;
  if (!recoverBackup(dir, &result.error)) return result;
  uxa::files::FileSet set(backupJournal(dir), backupFiles(dir));
  result = stageBackupFiles(db, dir, set, monitor);
  if (result.ok && !(set.putInPlace(&result.error) && set.commit(&result.error))) result.ok = false;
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

namespace {

// A file can be made in `folder` (its permission bits do not say so for
// every user, nor on a drive mounted read-only).
bool canWriteIn(const QString& folder) {
  const QString name = QDir(folder).filePath(QStringLiteral("uxa-prova"));
  // A probe left by a run that was killed goes with the next one.
  uxa::removeTemporaries(name);
  QTemporaryFile probe(name + QStringLiteral(".XXXXXX"));
  return probe.open();
}

// Why a batch performed outside a set may not write `archive`: it writes
// only where the backup's may be, an archive (".zip") of the working
// directory or of the backup folder (never through a link in place of it),
// and only over a regular file.
QString archiveRefusal(const QString& workDir, const QString& archive) {
  const QString folder = backupFolder(workDir);
  uxa::files::SetFiles where;
  where.endingIn(workDir, QStringLiteral(".zip"));
  if (!linkedBackupFolder(workDir)) where.endingIn(folder, QStringLiteral(".zip"));
  if (!where.contains(archive)) {
    const QFileInfo info(archive);
    return QStringLiteral("o arquivo %1 da pasta %2 não é gravado: o programa grava um arquivo compactado (.zip) só "
                          "na pasta de trabalho (%3) ou na pasta de backup (%4).")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), QDir::toNativeSeparators(workDir),
             QDir::toNativeSeparators(folder));
  }
  if (uxa::isOtherThanRegularFile(archive)) return uxa::notRegularFileMessage(archive);
  return QString();
}

}  // namespace

QString noDiskMessage() { return QStringLiteral("Não há Disco no drive A:\rTente novamente."); }

BackupFolder prepareBackupFolder(const QString& workDir) {
  BackupFolder folder;
  folder.path = backupFolder(workDir);
  const QFileInfo info(folder.path);
  if (linkedBackupFolder(workDir)) {
    // A link in place of the folder leads where the settings do not say.
    folder.problem = QStringLiteral("no lugar da pasta há um atalho");
  } else if (!info.exists()) {
    folder.created = QDir(info.absolutePath()).mkdir(info.fileName());
    if (!folder.created) folder.problem = QStringLiteral("não foi possível criar a pasta");
  } else if (!info.isDir()) {
    folder.problem = QStringLiteral("não é uma pasta");
  }
  if (folder.problem.isEmpty() && !canWriteIn(folder.path)) folder.problem = QStringLiteral("a pasta não aceita gravação");
  return folder;
}

BatchOutcome performBatch(const QString& workDir, const QString& batchName, const TransferMonitor& monitor,
                          uxa::files::FileSet* set) {
  BatchOutcome outcome;
  uxa::zip::BatchSettings settings = batchSettings(workDir);
  if (set) settings.stage = [set](const QString& archive, QString* error) { return set->add(archive, error); };
  if (!set) settings.refuse = [&](const QString& archive) { return archiveRefusal(workDir, archive); };
  const uxa::zip::BatchResult r =
      uxa::zip::runBatch(batchPath(workDir, batchName), settings,
                         monitor.progress ? uxa::zip::ZipProgress(monitor.progress) : uxa::zip::ZipProgress());
  outcome.cancelled = r.cancelled;
  if (!r.error.isEmpty()) {
    outcome.error = r.error;
    return outcome;
  }
  for (const uxa::zip::BatchLine& l : r.lines) {
    if (l.outcome == uxa::zip::BatchLine::Performed) {
      ++outcome.archives;
      say(monitor, QStringLiteral("Arquivo compactado: ") + QDir::toNativeSeparators(l.archive));
    } else if (l.outcome == uxa::zip::BatchLine::NotSupported) {
      say(monitor, QStringLiteral("Linha de ") + batchName + QStringLiteral(" não suportada: ") + l.text);
    } else {
      say(monitor, QStringLiteral("Falha na compactação: ") + l.text + QStringLiteral(" - ") + l.message);
    }
  }
  if (!r.ok) outcome.error = r.failures().join(QLatin1Char('\n'));
  if (r.cancelled) outcome.error = QStringLiteral("Compactação cancelada.");
  outcome.ok = r.ok && !r.cancelled;
  return outcome;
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
  BackupResult result;
  // A backup another program left cut (the start put back its own), or a
  // journal set aside: the memo says so before this run's lines.
  QString recovered;
  if (!recoverBackup(dir, &result.error, &recovered)) return result;
  if (!recovered.isEmpty()) say(monitor, recovered);
  const QDir folder(dir);
  // The run writes its own "bak.bat" unless the school keeps one (bak.bak).
  const bool ownBatch = uxa::findFileIgnoringCase(folder.filePath(QStringLiteral("bak.bak"))).isEmpty();
  uxa::files::FileSet set(backupJournal(dir), backupFiles(dir, ownBatch ? Batch::Default : Batch::AsItIs));
  result = stageBackupFiles(scope.db(), dir, set, monitor);
  if (!result.ok) return result;
  // From here on a failure puts the previous backup back and says so.
  auto stop = [&](const QString& error, bool cancelled = false) {
    result.ok = false;
    result.cancelled = cancelled;
    result.error = error;
    QString undo;
    if (!set.rollback(&undo)) {
      result.cancelled = false;
      result.error += QLatin1Char('\n') + undo;
    } else if (!cancelled) {
      say(monitor, QStringLiteral("Cópia de segurança não gravada: os arquivos anteriores foram mantidos."));
    }
    return result;
  };

  if (ownBatch) {
    const QString batchFile = folder.filePath(QStringLiteral("bak.bat"));
    QString batchError;
    const QString staged = set.add(batchFile, &batchError);
    if (staged.isEmpty()) return stop(batchError);
    if (!uxa::core::writeTextFile(staged, {backupBatchLine()}, "windows-1252", &batchError))
      return stop(uxa::files::FileSet::toldOfTarget(batchFile, batchError));
  }
  if (!set.putInPlace(&result.error)) return stop(result.error);

  // What the last line says was not done; empty when an archive was written.
  QString notDone;
  const BackupFolder drive = prepareBackupFolder(dir);
  if (drive.created) say(monitor, QStringLiteral("Pasta de backup criada: ") + QDir::toNativeSeparators(drive.path));
  if (drive.problem.isEmpty()) {
    const BatchOutcome zipped = performBatch(dir, QStringLiteral("bak.bat"), monitor, &set);
    // Our sentence first; the archiver's own text (libzip's, in English at
    // times) only on the lines below.
    if (!zipped.ok)
      return stop(QStringLiteral("Cópia compactada não gravada: a compactação dos arquivos falhou.\n") + zipped.error,
                  zipped.cancelled);
    if (!set.putInPlace(&result.error)) return stop(result.error);
    if (zipped.archives == 0) notDone = QStringLiteral("bak.bat não tem linha pkzip");
  } else {
    const QString where = QDir::toNativeSeparators(drive.path);
    say(monitor, QStringLiteral("Pasta de backup indisponível: ") + where + QStringLiteral(" (") + drive.problem +
                     QStringLiteral(")"));
    if (monitor.message) monitor.message(noDiskMessage());
    notDone = QStringLiteral("pasta ") + where + QStringLiteral(" indisponível");
  }
  if (!set.commit(&result.error)) return stop(result.error);

  if (monitor.colour) monitor.colour(kBlue);
  say(monitor, QStringLiteral("... "));
  say(monitor, QStringLiteral("... "));
  if (notDone.isEmpty())
    say(monitor, QStringLiteral("Processo finalizado... "));
  else
    say(monitor, QStringLiteral("Processo encerrado sem a cópia compactada: ") + notDone);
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
      !uxa::core::writeTextFile(folder.filePath(QStringLiteral("inter.bat")), {interBatchLine()}, "windows-1252",
                                &result.error)) {
    return result;
  }
  const BatchOutcome zipped = performBatch(dir, QStringLiteral("inter.bat"), monitor);
  if (!zipped.ok) {
    say(monitor, QStringLiteral("Arquivo internet não compactado: a compactação dos arquivos falhou."));
    say(monitor, zipped.error);
  }
  scope.auditLine(transferAuditLine(scope, QStringLiteral(" Arq. da Internet ")));
  if (monitor.colour) monitor.colour(kNavy);
  say(monitor, QStringLiteral("Fim do processo... "));
  say(monitor, QStringLiteral("... "));
  result.ok = true;
  return result;
}

}  // namespace uxa::utilities
