/*
 * Looks codes up in a unit's register and searches it by name, building each SELECT from a
 * CodeSource. The table and column names are formatted into the statement text, while the unit,
 * code and prefix are bound. Every row is read in the column order that selectColumns sets.
 * checkCodeCell sorts a typed cell into one CodeCheck outcome, which the code panel then acts on.
 */
#include "core/forms/codelookup.h"

#include "platform/db/errors.h"
#include "platform/db/sql.h"

namespace uxa::core {

namespace {

// The columns read for a row: code, label, then the fields.
QString selectColumns(const CodeSource& s) {
  // readRow depends on this order: the code at 0, the label at 1 and field i at 2 + i. Both
  // sources also list the code column among their fields, so it is selected twice.
  QStringList columns = {s.codeColumn, s.labelColumn};
  for (const auto& f : s.fields) columns << f.second;
  return columns.join(QStringLiteral(", "));
}

CodeRow readRow(const CodeSource& s, const db::RowReader& r) {
  CodeRow row;
  row.code = r.text(0);
  row.label = r.text(1);
  for (int i = 0; i < s.fields.size(); ++i) row.fields << r.text(2 + i);
  return row;
}

}  // namespace

CodeSource subjectSource() {
  // The arguments follow CodeSource's member order: the table and the unit, code, name and label
  // columns, then the panel's fields, then the panel, search box and close button names, and last
  // the prompt. Subjects are both searched and labelled by MATDESMAT.
  return CodeSource{QStringLiteral("UXADMAT"),
                    QStringLiteral("MATNUMUNI"),
                    QStringLiteral("MATCODMAT"),
                    QStringLiteral("MATDESMAT"),
                    QStringLiteral("MATDESMAT"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("MATCODMAT")},
                     {QStringLiteral("DESCRIÇÃO"), QStringLiteral("MATDESMAT")},
                     {QStringLiteral("NOME REDUZIDO"), QStringLiteral("MATREDMAT")},
                     {QStringLiteral("GRAU"), QStringLiteral("MATGRAMAT")},
                     {QStringLiteral("DIVERSIFICADA OU COMUM"), QStringLiteral("MATTIPMAT")}},
                    QStringLiteral("PMMAT"),
                    QStringLiteral("EMATD"),
                    QStringLiteral("SpeedButton3"),
                    QStringLiteral("DIGITE A DESCRIÇÃO DA DISCIPLINA")};
}

CodeSource teacherSource() {
  // Teachers are searched by the full name PRONOMPRO but labelled with the short name PRONOMRED.
  return CodeSource{QStringLiteral("UXADPRO"),
                    QStringLiteral("PRONUMUNI"),
                    QStringLiteral("PRONUMCOD"),
                    QStringLiteral("PRONOMPRO"),
                    QStringLiteral("PRONOMRED"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("PRONUMCOD")},
                     {QStringLiteral("NOME"), QStringLiteral("PRONOMPRO")},
                     {QStringLiteral("NOME REDUZIDO"), QStringLiteral("PRONOMRED")}},
                    QStringLiteral("PMPRO"),
                    QStringLiteral("EPROFD"),
                    QStringLiteral("SpeedButton4"),
                    QStringLiteral("DIGITE A O NOME DO PROFESSOR")};
}

std::optional<CodeRow> findCode(QSqlDatabase db, const CodeSource& s, const QString& unit, const QString& code,
                                QString* error) {
  std::optional<CodeRow> found;
  // Should more than one row match, the last row read is the one kept.
  db::forEachRow(
      db,
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
          .arg(selectColumns(s), s.table, s.unitColumn, s.codeColumn),
      {unit, code}, [&](const db::RowReader& r) { found = readRow(s, r); }, error);
  return found;
}

QList<CodeRow> searchCodes(QSqlDatabase db, const CodeSource& s, const QString& unit, const QString& prefix,
                           QString* error) {
  // ORDER BY 1 sorts by the first selected column, which is the code.
  QList<CodeRow> rows;
  // STARTING WITH takes the text as it is (no wildcards); the collation makes
  // the comparison blind to case and accents.
  db::forEachRow(
      db,
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 COLLATE WIN_PTBR STARTING WITH ? ORDER BY 1")
          .arg(selectColumns(s), s.table, s.unitColumn, s.nameColumn),
      {unit, prefix}, [&](const db::RowReader& r) { rows << readRow(s, r); }, error);
  return rows;
}

QString unknownCodeMessage() { return QStringLiteral("Não existe esse código!"); }

CodeCheck checkCodeCell(QSqlDatabase db, const CodeSource& source, const QString& unit, const QString& typed) {
  CodeCheck check;
  // Surrounding spaces are ignored, so " 12 " is checked as "12" and a cell holding only spaces is
  // Empty.
  const QString t = typed.trimmed();
  if (t.isEmpty()) return check;
  if (t == QLatin1String("0")) {
    check.outcome = CodeCheck::Outcome::Search;
    return check;
  }
  QString error;
  const auto row = findCode(db, source, unit, threeDigitCode(t), &error);
  // A missing row together with an error text means the register could not be read; only a read
  // that succeeds and finds no row is Unknown.
  if (!row && !error.isEmpty()) {
    check.outcome = CodeCheck::Outcome::ReadFailed;
    check.message = db::errorMessage(QStringLiteral("Não foi possível consultar o código."), error);
    return check;
  }
  if (!row) {
    check.outcome = CodeCheck::Outcome::Unknown;
    check.message = unknownCodeMessage();
    return check;
  }
  check.outcome = CodeCheck::Outcome::Accepted;
  check.row = *row;
  return check;
}

}  // namespace uxa::core
