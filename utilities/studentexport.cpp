/*
 * Writes one of two exports of the scope's year to the working folder: the student data file
 * "aludados.txt" or a guardian e-mail file whose name starts with "Resp". exportStudents chooses
 * the columns, and readExportRows collects their values through the roster and the family rows.
 * Each row then becomes a line. Student lines are joined by semicolons and have their empty fields
 * marked by ftiravazio. Guardian lines are joined by commas in guardianExportLine. The optional
 * row callback sees each pupil as his line is built, and the monitor can cancel. The file is
 * written as windows-1252 only after every line is built.
 */
#include "utilities/studentexport.h"

#include <QDir>
#include <QSet>

#include "core/auditlog.h"
#include "core/codelengths.h"
#include "core/roster/pupilsearch.h"
#include "core/roster/roster.h"
#include "core/school/series.h"
#include "core/textfiles.h"
#include "platform/db/sql.h"

namespace uxa::utilities {

using uxa::core::Scope;

namespace {

// A value of a line: `separator`, CR and LF become blanks.
QString field(const QVariant& value, QChar separator) {
  QString v = backupValue(value);
  for (QChar& c : v)
    if (c == separator || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return v;
}

QString textField(const QString& text, QChar separator) { return field(QVariant(text), separator); }

// Same order as the twenty headings of studentExportHeader().
const char* const kStudentColumns[] = {"A.ALUNUMMAT", "A.ALUNOMALU", "A.ALUTIPSEX", "H.HISNUMSER", "H.HISTIPTUR",
                                       "H.HISNUMCHA", "A.ALUMAERES", "R.RESNOMPAI", "R.RESTELPAI", "R.RESNOMMAE",
                                       "R.RESTELMAE", "R.RESDESEND", "R.RESDESBAI", "R.RESNUMCEP", "R.RESDESCID",
                                       "R.RESDESUFE", "R.RESNUMTEL", "A.ALUDATNAS", "A.ALUNUMRG", "A.ALUNUMRA"};

// The values of `columns` ("A.", "H." of the roster, "R." of the family)
// of each student the export takes: enrolled in the scope's year, neither
// "A" nor "T", with a série (and the série and turma typed, each where
// given), with a family row; the guardian file also wants a pedagogical
// guardian and a série of the unit's register. By year, série, turma and
// roll number.
bool readExportRows(const Scope& scope, bool students, const QString& serie, const QString& turma,
                    const QStringList& columns, QList<QVariantList>* rows, QString* error) {
  // A box of blanks only names a série or class no pupil has.
  if ((!serie.isEmpty() && serie.trimmed().isEmpty()) || (!turma.isEmpty() && turma.trimmed().isEmpty())) return true;
  const QString code = QStringLiteral("A.ALUNUMCOD");
  const QString guardian = QStringLiteral("A.ALURESPEDA");
  uxa::roster::RosterQuery query;
  // The guardian code and the pedagogical guardian are always read, because the filtering below
  // needs them. "R." columns are not roster columns, so they are filled from the family rows
  // instead.
  query.excludedTypes = {QStringLiteral("A"), QStringLiteral("T")};
  query.extraColumns = {code, guardian};
  for (const QString& c : columns)
    if (!c.startsWith(QLatin1String("R.")) && !query.extraColumns.contains(c)) query.extraColumns << c;
  uxa::roster::RosterMatch match;
  match.serie = serie.trimmed();
  match.turma = turma.trimmed();
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readMatchingPupils(scope, match, query, &pupils, error)) return false;
  uxa::core::SchoolSeries registered;
  if (!students && !uxa::core::readSchoolSeries(scope, &registered, error)) return false;
  QStringList codes;
  // The codes of all matched pupils are gathered so that the families are read in one call.
  for (const uxa::roster::RosterPupil& p : pupils) codes << p.text(code);
  QHash<QString, QVariantMap> families;
  if (!uxa::roster::readFamilies(scope, codes, &families, error)) return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    const auto family = families.constFind(p.text(code));
    // A pupil whose guardian code has no family row is left out of both exports.
    if (family == families.constEnd()) continue;
    if (!students && (p.text(guardian).isEmpty() || !registered.contains(p.serie))) continue;
    QVariantList row;
    for (const QString& c : columns)
      row << (c.startsWith(QLatin1String("R.")) ? family->value(c.mid(2)) : p.value(c));
    rows->append(row);
  }
  return true;
}

}  // namespace

// Marks an empty field between two separators with "-". For example, "a;;b" becomes "a;-;b". The
// pair is consumed as a whole, so "a;;;b" becomes "a;-;;b". A field that is empty at the start or
// end of the line is not marked.
QString ftiravazio(const QString& line) {
  QString out;
  out.reserve(line.size() + 16);
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c != QLatin1Char(';')) {
      out += c;
    } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char(';')) {
      out += QStringLiteral(";-;");
      ++i;
    } else {
      out += QLatin1Char(';');
    }
  }
  return out;
}

// Only the ASCII letters A to Z are lowered; accented capitals such as "É" are kept as they are.
QString lowerAsciiLetters(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return out;
}

QString studentExportHeader() {
  return QStringLiteral(
      "RGM ; NOME DO ALUNO ; SEXO ; SERIE ; TURMA ; CHAMADA ;RESPONSAVEL ; NOME DO DO PAI ;FONE PAI; NOME DA MÃE ;"
      "FONE MÃE; ENDEREÇO ; BAIRRO ; CEP ; CIDADE ; ESTADO ;FONE;NASCIMENTO ;RG aluno ;RA aluno");
}

QString guardianExportHeader() { return QStringLiteral("RGM ; RESPONSAVEL ; EMAIL"); }

// Serie "1" and turma "A" give "Resp" followed by nomeArquivoSeguro("1A") and ".txt". Both empty
// give "Resp.txt".
QString guardianExportFileName(const QString& serie, const QString& turma) {
  const QString typed = serie + turma;
  return QStringLiteral("Resp") + (typed.isEmpty() ? QString() : uxa::core::nomeArquivoSeguro(typed)) +
         QStringLiteral(".txt");
}

QString guardianExportLine(const GuardianExportRow& row) {
  const QChar comma(QLatin1Char(','));
  // The parent's own e-mail is used unless it is blank. In that case the family's general e-mail
  // is used.
  auto email = [](const QString& own, const QString& record) {
    return lowerAsciiLetters(own.trimmed().isEmpty() ? record : own);
  };
  // Guardian type "P" or "A" names the father, and "M" names the mother. Any other type gives an
  // empty string, which exportStudents still adds as a line.
  if (row.respeda == QLatin1String("P") || row.respeda == QLatin1String("A"))
    return QStringList{textField(row.rgm, comma), textField(row.nomePai, comma),
                       textField(email(row.emailPai, row.email), comma)}
        .join(comma);
  if (row.respeda == QLatin1String("M"))
    return QStringList{textField(row.rgm, comma), textField(row.nomeMae, comma),
                       textField(email(row.emailMae, row.email), comma)}
        .join(comma);
  return QString();
}

StudentExportResult exportStudents(const Scope& scope, StudentExportKind kind, const QString& serie,
                                   const QString& turma, const TransferMonitor& monitor,
                                   const std::function<void(const QString& row)>& row) {
  StudentExportResult result;
  using uxa::core::CodeKind;
  result.error = uxa::core::tooLongCode({{CodeKind::Serie, serie}, {CodeKind::Turma, turma}});
  if (!result.error.isEmpty()) return result;
  const bool students = kind == StudentExportKind::Students;
  QStringList columns;
  if (students) {
    for (const char* c : kStudentColumns) columns << QString::fromLatin1(c);
  } else {
    // Values 0 to 6 of each row are read by position when the guardian line is built below.
    columns = {QStringLiteral("H.HISNUMMAT"), QStringLiteral("A.ALURESPEDA"), QStringLiteral("R.RESNOMPAI"),
               QStringLiteral("R.RESNOMMAE"), QStringLiteral("R.RESEMAILPAI"), QStringLiteral("R.RESEMAILMAE"),
               QStringLiteral("R.RESEMAIL"), QStringLiteral("A.ALUNOMALU")};
  }
  QList<QVariantList> rows;
  if (!readExportRows(scope, students, serie, turma, columns, &rows, &result.error)) return result;

  result.fileName = students ? QStringLiteral("aludados.txt") : guardianExportFileName(serie, turma);
  result.lines << (students ? studentExportHeader() : guardianExportHeader());
  for (int n = 0; n < rows.size(); ++n) {
    const QVariantList& r = rows[n];
    if (students) {
      // The callback receives the student number and the name joined by "-".
      if (row) row(backupValue(r[0]) + QLatin1Char('-') + backupValue(r[1]));
      QStringList fields;
      for (const QVariant& v : r) fields << field(v, QLatin1Char(';'));
      result.lines << ftiravazio(fields.join(QLatin1Char(';')));
    } else {
      if (row) row(backupValue(r[0]) + QLatin1Char('-') + backupValue(r[2]));
      GuardianExportRow g;
      g.rgm = backupValue(r[0]);
      g.respeda = backupValue(r[1]);
      g.nomePai = backupValue(r[2]);
      g.nomeMae = backupValue(r[3]);
      g.emailPai = backupValue(r[4]);
      g.emailMae = backupValue(r[5]);
      g.email = backupValue(r[6]);
      result.lines << guardianExportLine(g);
    }
    // Progress is the share of rows done: the first of four rows reports 0.25. A false answer
    // drops every line and writes no file. With no rows the loop does not run, and the file holds
    // only the header.
    if (monitor.progress && !monitor.progress(double(n + 1) / double(rows.size()))) {
      result.cancelled = true;
      result.lines.clear();
      return result;
    }
  }
  // An empty working folder means the process's current directory.
  const QString dir = scope.workDir.isEmpty() ? QDir::currentPath() : scope.workDir;
  if (!uxa::core::writeTextFile(QDir(dir).filePath(result.fileName), result.lines, "windows-1252", &result.error)) {
    result.lines.clear();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace uxa::utilities
