#include "core/admin/siteexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QTextEdit>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/codelengths.h"
#include "core/numbers.h"
#include "core/textfiles.h"
#include "core/textroutines.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/files/fileset.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

const QString kZeroCpf = QStringLiteral("00000000000");

QString joinFields(const QStringList& fields) {
  QStringList out;
  out.reserve(fields.size());
  for (const QString& f : fields) out << exportField(f);
  return out.join(QLatin1Char(';'));
}

// The site's database: a connection of its own, closed when the export ends.
class SiteDatabase {
 public:
  explicit SiteDatabase(const QString& path)
      : name_(QStringLiteral("basesite-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    // The file is this run's own new copy: another hold on it is a fault to
    // report, not a turn to wait for.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
  }
  ~SiteDatabase() {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

 private:
  QString name_;
};

// The four tables, made when the file is new.
bool createTables(QSqlDatabase db, QString* error) {
  const char* const statements[] = {
      "CREATE TABLE IF NOT EXISTS aluno (rgm TEXT, data_nasc DATE, nome TEXT, num_cha TEXT, turma TEXT, "
      "serie TEXT, curso TEXT, turno TEXT)",
      "CREATE INDEX IF NOT EXISTS ALUNORGM ON aluno (rgm)",
      "CREATE TABLE IF NOT EXISTS responsavel (rgm TEXT PRIMARY KEY, cpf TEXT, nome TEXT)",
      "CREATE TABLE IF NOT EXISTS disciplina (id_disciplina INTEGER, nome TEXT)",
      "CREATE TABLE IF NOT EXISTS media (rgm TEXT, id_disciplina INTEGER, na1 REAL, na2 REAL, na3 REAL, na4 REAL, "
      "na5 REAL, tf1 INTEGER, tf2 INTEGER, tf3 INTEGER, tf4 INTEGER, tf5 INTEGER)",
      "CREATE INDEX IF NOT EXISTS rgm ON media (rgm)",
  };
  for (const char* s : statements)
    if (!db::execute(db, QString::fromLatin1(s), {}, error)) return false;
  return true;
}

// A text of the school's database as a whole number for the site's database
// (NULL when it is not one).
QVariant wholeNumber(const QString& text) {
  const auto n = parseInteger(text.trimmed());
  return n ? QVariant(*n) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant gradeNumber(const QString& text) {
  const auto d = Decimal::parse(text);
  return d ? QVariant(d->toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

// Inserts one row; a failure is the caller's to report.
bool insertRow(QSqlDatabase db, const QString& table, const QStringList& columns, const QVariantList& values,
               QString* error) {
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  return db::execute(db,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values, error);
}

}  // namespace

// ---------------------------------------------------------------------------

QString exportField(const QString& value) {
  QString v = value;
  for (QChar& c : v)
    if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return v;
}

QString alunoHeader() { return QStringLiteral("rgm;data_nasc;nome;num_cha;turma;serie;curso;turno"); }
QString responsHeader() { return QStringLiteral("rgm;nome;cpf"); }
QString discipHeader() { return QStringLiteral("id_disciplina;nome"); }
QString mediaHeader() {
  return QStringLiteral("rgm;id_disciplina;na1;na2;na3;na4;na5;na6;na7;na8;na9;") +
         QStringLiteral("nr1;nr2;nr3;nr4;nr5;nr6;nr7;nr8;nr9;") +
         QStringLiteral("tf1;tf2;tf3;tf4;tf5;tf6;tf7;tf8;tf9");
}

QString alunoLine(const SiteStudent& s) {
  const QString nascimento = s.nascimento.isValid() ? formatDate(s.nascimento) : QStringLiteral("00/00/0000");
  return joinFields({s.rgm, nascimento, s.nome, s.chamada, s.turma, s.serie, nomeCursoAbrev(s.serie), s.periodo});
}

namespace {
void textGuardian(const SiteStudent& s, QString* nome, QString* cpf) {
  *nome = QStringLiteral("sem cadastro ");
  *cpf = formataCPF(s.cpfResponsavel);
  if (s.pagante == QLatin1String("P")) {
    *nome = s.nomePai;
    *cpf = formataCPF(s.cpfPai);
  }
  if (s.pagante == QLatin1String("M")) {
    *nome = s.nomeMae;
    *cpf = formataCPF(s.cpfMae);
  }
  if (s.pagante == QLatin1String("T")) {
    *nome = s.nomeTerceiro;
    *cpf = formataCPF(s.cpfResponsavel);
  }
}
}  // namespace

QString responsLine(const SiteStudent& s) {
  QString nome, cpf;
  textGuardian(s, &nome, &cpf);
  return joinFields({s.rgm, nome, cpf});
}

void responsavelRow(const SiteStudent& s, QString* nome, QString* cpf) {
  textGuardian(s, nome, cpf);
  if (*cpf == kZeroCpf || s.pagante.isEmpty()) {
    *cpf = formataCPF(s.cpfResponsavel);
    if (*cpf == kZeroCpf) {
      *nome = s.nomeMae;
      *cpf = formataCPF(s.cpfMae);
      if (*cpf == kZeroCpf) {
        *nome = s.nomePai;
        *cpf = formataCPF(s.cpfPai);
      }
    }
  }
}

QDate siteBirthDate(const QDate& nascimento) {
  if (!nascimento.isValid() || nascimento < QDate(1950, 1, 1)) return QDate(2000, 1, 1);
  return nascimento;
}

QString mediaLine(const SiteGrades& g) {
  QStringList fields{g.rgm, g.materia};
  for (const QString& n : g.notas) fields << n;
  QString line = joinFields(fields);
  line += QStringLiteral(";0,0;0,0;0,0;0,0;") + QStringLiteral("0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0");
  for (const QString& f : g.faltas) line += QLatin1Char(';') + exportField(f);
  line += QStringLiteral(";0,0;0,0;0,0;0,0");
  return line;
}

// ---------------------------------------------------------------------------

namespace {

// The guardians of a unit by their code: mother, father, third person and CPFs.
struct SiteGuardian {
  QString nomeMae, nomePai, nomeTerceiro, cpfMae, cpfPai, cpf;
};

bool readGuardians(QSqlDatabase db, const QString& unit, QHash<QString, SiteGuardian>* guardians, QString* error) {
  return db::forEachRow(
      db,
      QStringLiteral("SELECT RESNUMCOD, RESNOMMAE, RESNOMPAI, RESNOMTER, RESCPFMAE, RESCPFPAI, RESCPF FROM UXADRES "
                     "WHERE RESNUMUNI = ?"),
      {unit},
      [&](const db::RowReader& r) {
        guardians->insert(r.text(0), {r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6)});
      },
      error);
}

// The students of every unit in year `ano`, by student number and unit. The
// site receives the enrolments of a type other than "T" (one without a type
// is not sent) that have a série; a student whose guardian row is missing is
// still exported, with an empty guardian.
bool readSiteStudents(QSqlDatabase db, const QString& ano, QList<SiteStudent>* students, QString* error) {
  static const QString kNascimento = QStringLiteral("A.ALUDATNAS");
  static const QString kPeriodo = QStringLiteral("H.HISTIPPER");
  static const QString kPagante = QStringLiteral("A.ALUMAERES");
  static const QString kGuardianCode = QStringLiteral("A.ALUNUMCOD");
  static const QString kTipo = QStringLiteral("H.HISTIPMAT");
  QStringList units;
  if (!db::forEachRow(db, QStringLiteral("SELECT DISTINCT HISNUMUNI FROM UXADHIS WHERE HISANOLET = ? ORDER BY 1"),
                      {ano}, [&](const db::RowReader& r) { units << r.text(0); }, error))
    return false;
  QList<std::pair<QString, SiteStudent>> byUnit;
  for (const QString& unit : units) {
    Scope scope;
    scope.connectionName = db.connectionName();
    scope.unit = unit;
    scope.year = ano;
    uxa::roster::RosterQuery query;
    query.excludedTypes = {QStringLiteral("T")};
    query.extraColumns = {kNascimento, kPeriodo, kPagante, kGuardianCode, kTipo};
    QList<uxa::roster::RosterPupil> pupils;
    QHash<QString, SiteGuardian> guardians;
    if (!uxa::roster::readYearRoster(scope, query, &pupils, error) || !readGuardians(db, unit, &guardians, error))
      return false;
    for (const uxa::roster::RosterPupil& p : pupils) {
      if (p.value(kTipo).isNull() || p.serie.isEmpty()) continue;
      SiteStudent s;
      static_cast<uxa::roster::RosterPupil&>(s) = p;
      s.nascimento = p.value(kNascimento).toDateTime().date();
      s.periodo = p.text(kPeriodo);
      s.pagante = p.text(kPagante).trimmed();
      if (!p.value(kGuardianCode).isNull()) {
        const SiteGuardian g = guardians.value(p.text(kGuardianCode));
        s.nomeMae = g.nomeMae;
        s.nomePai = g.nomePai;
        s.nomeTerceiro = g.nomeTerceiro;
        s.cpfMae = g.cpfMae;
        s.cpfPai = g.cpfPai;
        s.cpfResponsavel = g.cpf;
      }
      byUnit.append({unit, s});
    }
  }
  std::stable_sort(byUnit.begin(), byUnit.end(), [](const auto& a, const auto& b) {
    return a.second.rgm != b.second.rgm ? a.second.rgm < b.second.rgm : a.first < b.first;
  });
  students->clear();
  for (const auto& [unit, s] : byUnit) students->append(s);
  return true;
}

}  // namespace

namespace {

QString siteJournal(const QString& dir) { return QDir(dir).filePath(QStringLiteral("basesite.pendente")); }

// What an export writes, and so all its journal may name.
uxa::files::SetFiles siteFiles(const QString& dir) {
  uxa::files::SetFiles files(QStringLiteral("da exportação para a internet"));
  files.named(dir, {QStringLiteral("basesite.db"), QStringLiteral("aluno.txt"), QStringLiteral("respons.txt"),
                    QStringLiteral("discip.txt"), QStringLiteral("media.txt")});
  return files;
}

// Whether the site's database failed for want of room. Its new copy and
// SQLite's journal of it are written in the working folder: the full disk
// is that folder's, never the school's database's.
bool fullDisk(const QString& reason) { return uxa::db::errorCause(reason) == uxa::db::ErrorCause::DiskFull; }

// The file and the folder, SQLite's own text only on the line below.
QString fullDiskMessage(const QString& basesite, const QString& reason) {
  return uxa::writeFailure(basesite, ENOSPC) + QLatin1Char('\n') + reason;
}

}  // namespace

bool recoverSiteExport(const QString& dir, QString* error, QString* notice) {
  QString reason;
  if (uxa::files::FileSet::recoverAndTell(siteJournal(dir), siteFiles(dir), &reason, notice)) return true;
  if (error) *error = QStringLiteral("Os arquivos anteriores da exportação para a internet não puderam ser restaurados: ") + reason;
  return false;
}

bool exportaSite(QSqlDatabase db, const QString& dir, const QString& ano, const ExportProgress& progress,
                 QString* error) {
  // An export keeps nothing typed: its failure says only what was not done.
  const db::NothingTypedKept nothingTyped;
  if (const QString tooLong = tooLongCode({{CodeKind::Year, ano}}); !tooLong.isEmpty()) {
    if (error) *error = tooLong;
    return false;
  }
  auto add = [&](const QString& line) {
    if (progress.addLine) progress.addLine(line);
  };
  bool red = false;
  auto failed = [&](const QString& line) {
    if (!red && progress.setColour) progress.setColour(Qt::red);
    red = true;
    add(line);
  };
  if (progress.setColour) progress.setColour(QColor(0, 0, 128));  // navy
  add(QStringLiteral("Processo  de exportação dos dados para internet... "));
  add(QStringLiteral("... "));
  add(QStringLiteral("... "));

  // The four files and the site's database are replaced as one set: each is
  // written as a new file, the database's transaction is committed last, and
  // only then do they take their places. The memo's lines of the tables wait
  // for that moment, so "finalizado" is never said of a file that stays old.
  const QDir folder(dir);
  QString recovered;
  if (!recoverSiteExport(dir, error, &recovered)) return false;
  if (!recovered.isEmpty()) add(recovered);
  uxa::files::FileSet files(siteJournal(dir), siteFiles(dir));
  QList<std::pair<QString, bool>> memoLines;  // and whether each tells of a failure
  auto say = [&](const QString& line) { memoLines.append({line, false}); };
  auto rowFailed = [&](const QString& line) { memoLines.append({line, true}); };
  const QString basesite = folder.filePath(QStringLiteral("basesite.db"));
  // The set takes in only a regular file: what else stands under the name
  // is neither opened nor copied.
  const QString newBase = files.add(basesite, error);
  if (newBase.isEmpty()) return false;
  if (QFileInfo::exists(basesite)) {
    QString why;
    if (!uxa::copyWholeFile(basesite, newBase, &why)) {
      // Told of the file the secretary knows: a full disk named as such.
      if (error) *error = uxa::files::FileSet::toldOfTarget(basesite, why);
      return false;
    }
  }
  {
    // Owner-only before the first row goes in (SQLite gives its journal the
    // database's mode): an empty file is a new database to SQLite.
    QFile created(newBase);
    if (!created.exists()) created.open(QIODevice::WriteOnly, uxa::kOwnerOnly);
  }
  uxa::makeOwnerOnly(newBase);
  SiteDatabase site(newBase);
  QSqlDatabase sdb = site.db();
  // Every failure of the site's database stops the export, told of its file.
  const QString notWritten = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(basesite);
  auto baseFailed = [&](const QString& whatFailed, const QString& engineText) {
    const QString reason = basesite + QStringLiteral(": ") + engineText;
    if (error)
      *error = fullDisk(reason) ? fullDiskMessage(basesite, reason) : uxa::db::errorMessage(whatFailed, reason);
    return false;
  };
  if (!sdb.open() || !sdb.transaction())
    return baseFailed(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(basesite),
                      uxa::db::engineText(sdb.lastError(), sdb.driver()));
  QString baseError;
  if (!createTables(sdb, &baseError)) return baseFailed(notWritten, baseError);
  // A row the site's database refuses is named in the memo and skipped; a
  // full disk refuses every row after it and stops the export.
  auto rowRefused = [&](const QString& line) {
    if (fullDisk(baseError)) return false;
    rowFailed(line);
    return true;
  };
  QList<std::pair<QString, QStringList>> texts;  // each text file's name and lines

  // --- students of the year: parts A and B -----------------------------------
  QList<SiteStudent> students;
  if (!readSiteStudents(db, ano, &students, error)) return false;

  // The students.
  if (!db::execute(sdb, QStringLiteral("DELETE FROM aluno"), {}, &baseError)) return baseFailed(notWritten, baseError);
  {
    QStringList lines{alunoHeader()};
    for (const SiteStudent& s : students) {
      lines << alunoLine(s);
      const QString turno = s.periodo.isEmpty() ? QStringLiteral(" ") : s.periodo;
      if (!insertRow(sdb, QStringLiteral("aluno"),
                     {QStringLiteral("rgm"), QStringLiteral("data_nasc"), QStringLiteral("nome"), QStringLiteral("num_cha"),
                      QStringLiteral("turma"), QStringLiteral("serie"), QStringLiteral("curso"), QStringLiteral("turno")},
                     {s.rgm, siteBirthDate(s.nascimento).toString(Qt::ISODate), s.nome, s.chamada, s.turma, s.serie,
                      nomeCursoAbrev(s.serie), turno},
                     &baseError) &&
          !rowRefused(QStringLiteral("rgm:") + s.rgm + QStringLiteral(" não foi gravado")))
        return baseFailed(notWritten, baseError);
    }
    texts.append({QStringLiteral("aluno.txt"), lines});
    say(QStringLiteral("aluno.txt finalizado"));
  }

  // The guardians.
  if (!db::execute(sdb, QStringLiteral("DELETE FROM responsavel"), {}, &baseError)) return baseFailed(notWritten, baseError);
  {
    QStringList lines{responsHeader()};
    for (const SiteStudent& s : students) {
      lines << responsLine(s);
      QString nome, cpf;
      responsavelRow(s, &nome, &cpf);
      if (!insertRow(sdb, QStringLiteral("responsavel"), {QStringLiteral("rgm"), QStringLiteral("cpf"), QStringLiteral("nome")},
                     {s.rgm, cpf, nome}, &baseError) &&
          !rowRefused(QStringLiteral("responsavel:") + nome + QStringLiteral(" não foi gravado")))
        return baseFailed(notWritten, baseError);
    }
    texts.append({QStringLiteral("respons.txt"), lines});
    say(QStringLiteral("responsavel.txt finalizado"));
  }

  // The subjects of every unit.
  {
    QList<QPair<QString, QString>> subjects;
    if (!db::forEachRow(db,
                        QStringLiteral("SELECT MATCODMAT, MATDESMAT FROM UXADMAT ORDER BY MATCODMAT, MATNUMUNI"), {},
                        [&](const db::RowReader& row) { subjects.append({row.text(0), row.text(1)}); }, error))
      return false;
    if (!db::execute(sdb, QStringLiteral("DELETE FROM disciplina"), {}, &baseError))
      return baseFailed(notWritten, baseError);
    QStringList lines{discipHeader()};
    for (const auto& [codigo, nome] : subjects) {
      lines << joinFields({codigo, nome});
      if (!insertRow(sdb, QStringLiteral("disciplina"), {QStringLiteral("id_disciplina"), QStringLiteral("nome")},
                     {wholeNumber(codigo), nome}, &baseError) &&
          !rowRefused(QStringLiteral("disciplina:") + codigo + QStringLiteral(" não foi gravada")))
        return baseFailed(notWritten, baseError);
    }
    texts.append({QStringLiteral("discip.txt"), lines});
    say(QStringLiteral("disciplina.txt finalizado"));
  }

  // The grades of unit "01".
  {
    if (!db::execute(sdb, QStringLiteral("DELETE FROM media"), {}, &baseError))
      return baseFailed(notWritten, baseError);
    QList<SiteGrades> groups;
    if (!db::forEachRow(
            db,
            QStringLiteral("SELECT MED.MEDNUMMAT, MED.MEDCODMAT, MED.MEDDATBIM, MED.MEDVALNOT, MED.MEDFALME1 "
                           "FROM UXADMED MED JOIN UXADMAT MAT ON MAT.MATNUMUNI = MED.MEDNUMUNI "
                           "AND MAT.MATCODMAT = MED.MEDCODMAT "
                           "WHERE MED.MEDNUMUNI = ? AND MED.MEDDATLET = ? "
                           "ORDER BY MED.MEDNUMMAT, MED.MEDCODMAT, MED.MEDDATBIM"),
            {QStringLiteral("01"), ano},
            [&](const db::RowReader& row) {
              const QString rgm = row.text(0).remove(QLatin1Char(' '));
              const QString materia = row.text(1).remove(QLatin1Char(' '));
              if (groups.isEmpty() || groups.last().rgm != rgm || groups.last().materia != materia) {
                SiteGrades g;
                g.rgm = rgm;
                g.materia = materia;
                groups << g;
              }
              SiteGrades& g = groups.last();
              const QString bim = row.text(2).trimmed();
              const int b = bim.size() == 2 ? bim.toInt() : 0;
              if (b < 1 || b > 5) return;
              const QVariant nota = row.value(3);
              g.notas[b - 1] =
                  nota.isValid() && !nota.isNull() ? formatNumber(nota.toDouble(), u"#0.0") : QStringLiteral("0,0");
              const QVariant faltas = row.value(4);
              g.faltas[b - 1] = faltas.isValid() && !faltas.isNull() ? QString::number(faltas.toLongLong()) : QString();
            },
            error))
      return false;
    QStringList lines{mediaHeader()};
    for (const SiteGrades& g : groups) {
      QVariantList values{g.rgm, wholeNumber(g.materia)};
      for (const QString& n : g.notas) values << gradeNumber(n);
      for (const QString& f : g.faltas) values << wholeNumber(f);
      if (!insertRow(sdb, QStringLiteral("media"),
                     {QStringLiteral("rgm"), QStringLiteral("id_disciplina"), QStringLiteral("na1"), QStringLiteral("na2"),
                      QStringLiteral("na3"), QStringLiteral("na4"), QStringLiteral("na5"), QStringLiteral("tf1"),
                      QStringLiteral("tf2"), QStringLiteral("tf3"), QStringLiteral("tf4"), QStringLiteral("tf5")},
                     values, &baseError) &&
          !rowRefused(QStringLiteral("medias do rgm :'") + g.rgm + QStringLiteral("'") +
                      QStringLiteral(" e da disciplina:") + g.materia + QStringLiteral(" não foi gravada")))
        return baseFailed(notWritten, baseError);
      lines << mediaLine(g);
    }
    texts.append({QStringLiteral("media.txt"), lines});
    say(QStringLiteral("medias.txt finalizado"));
    say(QStringLiteral("... "));
  }

  // The text files, then the database's commit, then all in place.
  for (const auto& [name, fileLines] : texts) {
    const QString target = folder.filePath(name);
    const QString staged = files.add(target, error);
    if (staged.isEmpty()) return false;
    QString why;
    if (!writeTextFile(staged, fileLines, "windows-1252", &why)) {
      // Told of the file the secretary knows, in the same folder.
      if (error) *error = uxa::files::FileSet::toldOfTarget(target, why);
      return false;
    }
  }
  if (!sdb.commit()) {
    const QString engineText = uxa::db::engineText(sdb.lastError(), sdb.driver());
    const QString reason = basesite + QStringLiteral(": ") + engineText;
    sdb.rollback();
    const QString notDone =
        QStringLiteral("Exportação não gravada: %1; os arquivos anteriores foram mantidos.").arg(basesite);
    failed(fullDisk(reason) ? notDone + QLatin1Char(' ') + fullDiskMessage(basesite, reason)
                            : uxa::db::errorMessage(notDone, reason));
    return baseFailed(notWritten, engineText);
  }
  sdb.close();
  if (!files.putInPlace(error) || !files.commit(error)) return false;
  for (const auto& [line, isFailure] : memoLines) {
    if (isFailure)
      failed(line);
    else
      add(line);
  }
  return true;
}

bool exportaSite(const Scope& scope, const QString& ano, QTextEdit* memo) {
  ExportProgress progress;
  if (memo) {
    progress.addLine = [memo](const QString& line) { memo->append(line); };
    progress.setColour = [memo](const QColor& colour) { memo->setTextColor(colour); };
  }
  QString error;
  const QString dir = scope.workDir.isEmpty() ? QDir::currentPath() : scope.workDir;
  if (exportaSite(scope.db(), dir, ano, progress, &error)) return true;
  // A read of the school's database that failed comes as the engine's text:
  // it is told in Portuguese (a message of ours stays as it is).
  showError(uxa::db::errorMessage(QString(), error));
  return false;
}

}  // namespace uxa::core
